// The embedded cabinet response table: its layout and lookup, the properties every
// response needs for the cabinet's interpolation and rate conversion, and the
// physical character the synthesis is meant to give it, as measured figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "effects/dsp/CabinetIrTable.h"
#include "spectrum/Spectrum.h"

using namespace lurio;
using lurio::tools::Spectrum;
using Table = CabinetIrTable;

namespace
{
constexpr int n = Table::responseLength;
constexpr double rate = Table::sampleRate;

enum Cabinet
{
    metalUs,
    modernUs,
    modernBritish,
    vintageBritish,
    standardBritish
};
enum Microphone
{
    dynamic57,
    dynamic441,
    condenser,
    ribbon
};

const float* responseOf (int cabinet, int microphone, bool angled, bool far, int axisPosition)
{
    return Table::response (Table::blockFor (cabinet, microphone), Table::responseIndex (angled, far, axisPosition));
}

// Every response's spectrum, computed once.
const Spectrum& spectrumOf (int cabinet, int microphone, bool angled, bool far, int axisPosition)
{
    static const std::vector<Spectrum> all = [] {
        std::vector<Spectrum> s;
        for (int i = 0; i < Table::numResponses; ++i)
            s.emplace_back (Table::block (0) + (size_t) i * n, n, rate);
        return s;
    }();
    const int block = Table::blockFor (cabinet, microphone);
    return all[(size_t) (block * Table::responsesPerBlock + Table::responseIndex (angled, far, axisPosition))];
}

int onsetOf (const float* h)
{
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (h[i]));
    for (int i = 0; i < n; ++i)
        if (std::abs (h[i]) >= 0.2f * peak)
            return i;
    return -1;
}

// Calls f(cabinet, microphone, angled, far, axisPosition) for all 240 responses.
template <typename F>
void forEachResponse (F&& f)
{
    for (int c = 0; c < Table::numCabinets; ++c)
        for (int m = 0; m < Table::numMicrophones; ++m)
            for (int g = 0; g < 2; ++g)
                for (int d = 0; d < 2; ++d)
                    for (int a = 0; a < 3; ++a)
                        f (c, m, g == 1, d == 1, a);
}

// Low (proximity) bass against the low mids, in dB.
double bassDb (const Spectrum& s)
{
    return s.ratioDb (50.0, 200.0, 300.0, 1500.0);
}

// Deep bass (below the box resonance of the tightest cabinets) against the mids, in dB.
double deepBassDb (const Spectrum& s)
{
    return s.ratioDb (40.0, 80.0, 200.0, 2000.0);
}

// Shape difference of two spectra in third-octave bands from 80 Hz to 8 kHz, with
// the overall level difference removed: RMS over the bands, in dB.
double shapeDistanceDb (const Spectrum& x, const Spectrum& y)
{
    std::vector<double> d;
    for (double f = 80.0; f < 8000.0; f *= std::pow (2.0, 1.0 / 3.0))
    {
        const double lo = f / std::pow (2.0, 1.0 / 6.0), hi = f * std::pow (2.0, 1.0 / 6.0);
        d.push_back (10.0 * std::log10 (x.energy (lo, hi) / y.energy (lo, hi)));
    }
    double mean = 0.0;
    for (double v : d)
        mean += v / (double) d.size();
    double sum = 0.0;
    for (double v : d)
        sum += (v - mean) * (v - mean);
    return std::sqrt (sum / (double) d.size());
}
} // namespace

// ---- Layout and lookup --------------------------------------------------------

TEST (CabinetTableLayout, EmbeddedDataHasTheExpectedSize)
{
    EXPECT_EQ (7864320u, Table::numBytes);
    EXPECT_EQ (Table::numBytes, Table::embeddedBytes());
    EXPECT_EQ (0u, reinterpret_cast<std::uintptr_t> (Table::block (0)) % alignof (float));
}

TEST (CabinetTableLayout, BlocksFollowCabinetAndMicrophoneOrder)
{
    // Block 4 * cabinet + p, with p = 0, 1, 2, 3 for microphones 2, 1, 0, 3.
    const int positionOfMicrophone[] = { 2, 1, 0, 3 };
    std::set<int> seen;
    for (int c = 0; c < 5; ++c)
        for (int m = 0; m < 4; ++m)
        {
            EXPECT_EQ (m + 10 * c + 11, Table::lookupKey (c, m));
            EXPECT_EQ (4 * c + positionOfMicrophone[m], Table::blockFor (c, m)) << c << " " << m;
            seen.insert (Table::blockFor (c, m));
        }
    EXPECT_EQ (20u, seen.size());
}

TEST (CabinetTableLayout, AnyOtherKeyGivesBlockTwo)
{
    const long long keys[] = { 0, 10, 15, 16, 19, 20, 25, 55, 60, 64, -1, -11,
                               std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min() };
    for (long long key : keys)
        EXPECT_EQ (2, Table::blockForKey (key)) << key;

    const struct
    {
        long long cabinet, microphone;
    } outside[] = {
        { 5, 0 },
        { 0, 4 },
        { -1, 0 },
        { 0, -1 },
        { 7, 3 },
        { 1000000, 2 },
        { -1000000, -1000000 },
    };
    for (auto o : outside)
        EXPECT_EQ (2, Table::blockFor (o.cabinet, o.microphone)) << o.cabinet << " " << o.microphone;
    EXPECT_EQ (Table::block (2), Table::block (-1));
    EXPECT_EQ (Table::block (2), Table::block (20));
}

TEST (CabinetTableLayout, ResponsesWithinABlock)
{
    EXPECT_EQ (0, Table::responseIndex (false, false, 0));
    EXPECT_EQ (2, Table::responseIndex (false, false, 2));
    EXPECT_EQ (3, Table::responseIndex (false, true, 0));
    EXPECT_EQ (6, Table::responseIndex (true, false, 0));
    EXPECT_EQ (11, Table::responseIndex (true, true, 2));
    EXPECT_EQ (Table::block (7) + 5 * n, Table::response (7, 5));
}

// ---- Invariants ---------------------------------------------------------------

TEST (CabinetTableInvariants, EveryResponseIsFiniteAndPeaksPositiveEarly)
{
    for (int i = 0; i < Table::numResponses; ++i)
    {
        const float* h = Table::block (0) + (size_t) i * n;
        int peakIndex = 0;
        for (int k = 0; k < n; ++k)
        {
            ASSERT_TRUE (std::isfinite (h[k])) << i << " at " << k;
            if (std::abs (h[k]) > std::abs (h[peakIndex]))
                peakIndex = k;
        }
        EXPECT_NEAR (0.966f, h[peakIndex], 1e-6f) << i; // positive, at the normalised peak
        EXPECT_LT (peakIndex, 64) << i;
    }
}

TEST (CabinetTableInvariants, ResponsesBlendedTogetherStartTogether)
{
    // The six responses of one placement are blended sample by sample; the whole
    // table is in fact aligned to one onset.
    std::set<int> onsets;
    for (int b = 0; b < Table::numBlocks; ++b)
        for (int placement = 0; placement < 2; ++placement)
        {
            int lo = n, hi = 0;
            for (int r = 0; r < 6; ++r)
            {
                const int onset = onsetOf (Table::response (b, placement * 6 + r));
                lo = std::min (lo, onset);
                hi = std::max (hi, onset);
                onsets.insert (onset);
            }
            EXPECT_LE (hi - lo, 2) << "block " << b << " placement " << placement;
        }
    EXPECT_LE (*onsets.rbegin() - *onsets.begin(), 2);
    EXPECT_LT (*onsets.rbegin(), 32); // about a quarter of a millisecond at most
}

TEST (CabinetTableInvariants, NoDcBandLimitedAndDecayed)
{
    for (int i = 0; i < Table::numResponses; ++i)
    {
        const float* h = Table::block (0) + (size_t) i * n;
        const Spectrum s (h, n, rate);
        EXPECT_LT (20.0 * std::log10 (s.magnitude[0] / s.peak() + 1e-300), -60.0) << i;
        EXPECT_LT (s.levelAboveDb (20000.0), -70.0) << i;

        float tail = 0.0f;
        for (int k = n - 512; k < n; ++k)
            tail = std::max (tail, std::abs (h[k]));
        EXPECT_LT (tail, 0.966f * 1e-3f) << i;
        EXPECT_LT (std::abs (h[n - 1]), 1e-5f) << i;
    }
}

// ---- Physics ------------------------------------------------------------------

TEST (CabinetTablePhysics, CentreOfTheConeIsBrighterThanTheEdge)
{
    double smallest = 1e9;
    forEachResponse ([&] (int c, int m, bool g, bool d, int a) {
        if (a == 2)
            return;
        const double ratio = spectrumOf (c, m, g, d, a).centroid() / spectrumOf (c, m, g, d, a + 1).centroid();
        smallest = std::min (smallest, ratio);
        EXPECT_GT (ratio, 1.03) << c << " " << m << " " << g << " " << d << " " << a;
    });
    EXPECT_GT (smallest, 1.03);
}

TEST (CabinetTablePhysics, StraightIsBrighterThanAngled)
{
    forEachResponse ([&] (int c, int m, bool g, bool d, int a) {
        if (g)
            return;
        const double ratio = spectrumOf (c, m, false, d, a).centroid() / spectrumOf (c, m, true, d, a).centroid();
        EXPECT_GT (ratio, 1.03) << c << " " << m << " " << d << " " << a;
    });
}

TEST (CabinetTablePhysics, NearIsBassierThanFarAndTheRibbonMostOfAll)
{
    forEachResponse ([&] (int c, int m, bool g, bool d, int a) {
        if (d)
            return;
        const double lift = bassDb (spectrumOf (c, m, g, false, a)) - bassDb (spectrumOf (c, m, g, true, a));
        EXPECT_GT (lift, 2.0) << c << " " << m << " " << g << " " << a;
        if (m != ribbon)
        {
            const double ribbonLift =
                bassDb (spectrumOf (c, ribbon, g, false, a)) - bassDb (spectrumOf (c, ribbon, g, true, a));
            EXPECT_GT (ribbonLift, lift + 2.0) << c << " " << m << " " << g << " " << a;
        }
    });
}

TEST (CabinetTablePhysics, FarPlacementsHearTheRoom)
{
    // Share of the energy between 1 and 8 kHz that arrives later than about 2 ms
    // after the onset (reflections and the diffuse tail; the band leaves out the slow
    // ringing of the box resonance that every placement has). The late part is
    // faded in over 1 ms so that the cut adds no treble of its own.
    const auto lateShareDb = [] (const float* h) {
        std::vector<float> late (h, h + n);
        const int start = onsetOf (h) + (int) (0.002 * rate), rise = (int) (0.001 * rate);
        for (int k = 0; k < start + rise; ++k)
            late[(size_t) k] *= k < start ? 0.0f : (float) (0.5 - 0.5 * std::cos (M_PI * (k - start) / rise));
        return 10.0 * std::log10 (Spectrum (late.data(), n, rate).energy (1000.0, 8000.0) / Spectrum (h, n, rate).energy (1000.0, 8000.0));
    };
    forEachResponse ([&] (int c, int m, bool g, bool d, int a) {
        if (! d)
            return;
        const double far = lateShareDb (responseOf (c, m, g, true, a));
        const double near = lateShareDb (responseOf (c, m, g, false, a));
        EXPECT_GT (far, near + 10.0) << c << " " << m << " " << g << " " << a;
        EXPECT_GT (far, -20.0) << c << " " << m << " " << g << " " << a;
    });
}

TEST (CabinetTablePhysics, VintageIsTheDarkestCabinet)
{
    forEachResponse ([&] (int c, int m, bool g, bool d, int a) {
        if (c == vintageBritish)
            return;
        EXPECT_GT (spectrumOf (c, m, g, d, a).centroid(), 1.04 * spectrumOf (vintageBritish, m, g, d, a).centroid())
            << c << " " << m << " " << g << " " << d << " " << a;
    });
}

TEST (CabinetTablePhysics, MetalUsHasTheTightestLowEnd)
{
    forEachResponse ([&] (int c, int m, bool g, bool d, int a) {
        if (c == metalUs)
            return;
        EXPECT_GT (deepBassDb (spectrumOf (c, m, g, d, a)), deepBassDb (spectrumOf (metalUs, m, g, d, a)) + 1.0)
            << c << " " << m << " " << g << " " << d << " " << a;
    });
}

TEST (CabinetTablePhysics, CabinetsHaveResonancesAndBreakUpWhereTheyBelong)
{
    // Near, straight, at the centre, through the flat condenser: the low resonance
    // lies between 60 and 130 Hz, the largest peak between 1.5 and 5 kHz lies above
    // the level at 1 kHz, and by 12 kHz the roll-off has taken more than 30 dB.
    for (int c = 0; c < 5; ++c)
    {
        const Spectrum& s = spectrumOf (c, condenser, false, false, 0);
        double lowPeakHz = 0.0, lowPeak = 0.0, breakUp = 0.0;
        for (size_t k = 1; k < s.magnitude.size(); ++k)
        {
            const double f = (double) k * s.binHz;
            if (f >= 30.0 && f < 250.0 && s.magnitude[k] > lowPeak)
            {
                lowPeak = s.magnitude[k];
                lowPeakHz = f;
            }
            if (f >= 1500.0 && f <= 5000.0)
                breakUp = std::max (breakUp, s.magnitude[k]);
        }
        EXPECT_GT (lowPeakHz, 60.0) << c;
        EXPECT_LT (lowPeakHz, 130.0) << c;
        EXPECT_GT (breakUp, 1.2 * s.at (1000.0)) << c;
        EXPECT_LT (20.0 * std::log10 (s.at (12000.0) / s.peak()), -30.0) << c;
    }
}

TEST (CabinetTablePhysics, TheFiveCabinetsSoundDifferent)
{
    forEachResponse ([&] (int c, int m, bool g, bool d, int a) {
        for (int other = c + 1; other < 5; ++other)
            EXPECT_GT (shapeDistanceDb (spectrumOf (c, m, g, d, a), spectrumOf (other, m, g, d, a)), 1.5)
                << c << " vs " << other << ", " << m << " " << g << " " << d << " " << a;
    });
}

TEST (CabinetTablePhysics, MicrophonesHaveTheirOwnVoices)
{
    forEachResponse ([&] (int c, int m, bool g, bool d, int a) {
        if (m != condenser)
            return;
        const Spectrum& flat = spectrumOf (c, condenser, g, d, a);
        // Ribbon darkest of the four.
        for (int other : { dynamic57, dynamic441, condenser })
            EXPECT_GT (spectrumOf (c, other, g, d, a).centroid(), 1.1 * spectrumOf (c, ribbon, g, d, a).centroid())
                << c << " " << other << " " << g << " " << d << " " << a;

        // The dynamics lift the presence region against the condenser, each at its
        // own frequency: the 57 higher and narrower than the 441.
        const auto presencePeakHz = [&] (int mic) {
            const Spectrum& s = spectrumOf (c, mic, g, d, a);
            double best = 0.0, bestHz = 0.0;
            for (double f = 1500.0; f <= 7000.0; f += 50.0)
            {
                const double lift = s.energy (f - 300.0, f + 300.0) / flat.energy (f - 300.0, f + 300.0);
                if (lift > best)
                {
                    best = lift;
                    bestHz = f;
                }
            }
            return bestHz;
        };
        const double hz57 = presencePeakHz (dynamic57), hz441 = presencePeakHz (dynamic441);
        EXPECT_GT (hz57, 4000.0) << c << " " << g << " " << d << " " << a;
        EXPECT_LT (hz441, 4000.0) << c << " " << g << " " << d << " " << a;
    });
}
