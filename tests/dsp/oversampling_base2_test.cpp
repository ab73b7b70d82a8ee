#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/OversamplingBase2.h"
#include "processor/DspBase.h"

using namespace lurio;

namespace
{
constexpr long double pi = 3.141592653589793238462643383279502884L;

OversamplingBase2 designedAt (int factorIndex, float baseRate = 44100.0f)
{
    OversamplingBase2 os;
    os.setSampleRate (baseRate);
    os.setFactorIndex (factorIndex);
    os.applyFactor();
    os.design();
    return os;
}

// Frequency response of the installed set at f (in units of the base rate), for
// factor F. Long double keeps the evaluation of the large x8 coefficients far
// more precise than the figures checked.
std::complex<long double> response (const OversamplingBase2& os, long double fOverBase)
{
    const long double w = 2.0L * pi * fOverBase / (long double) os.getOversamplingFactor();
    const std::complex<long double> zInv = std::polar (1.0L, -w);
    std::complex<long double> zk = 1.0L, num = 0.0L, den = 0.0L;
    for (int k = 0; k <= 14; ++k)
    {
        num += (long double) os.getNumeratorCoefficient (k) * zk;
        den += (long double) os.getDenominatorCoefficient (k) * zk;
        zk *= zInv;
    }
    return num / den;
}

long double gainDb (const OversamplingBase2& os, long double fOverBase)
{
    return 20.0L * std::log10 (std::abs (response (os, fOverBase)));
}

// Largest and smallest gain over [from, to] (units of the base rate).
std::pair<long double, long double> gainRange (const OversamplingBase2& os, long double from, long double to, int points)
{
    long double lo = 1e9L, hi = -1e9L;
    for (int i = 0; i <= points; ++i)
    {
        const long double g = gainDb (os, from + (to - from) * i / points);
        lo = std::min (lo, g);
        hi = std::max (hi, g);
    }
    return { lo, hi };
}

// The recursion exactly as documented: direct form I, shifted histories.
struct ReferenceFilter
{
    explicit ReferenceFilter (int factorIndex)
    {
        const auto& set = oversampling::ellipticSets[factorIndex];
        for (int k = 0; k <= 14; ++k)
        {
            b[k] = set.b[k <= 7 ? k : 14 - k];
            a[k] = set.a[k];
        }
    }

    double run (double x)
    {
        double y = b[0] * (x + x_[14]) + b[1] * (x_[1] + x_[13]) + b[2] * (x_[2] + x_[12])
                   + b[3] * (x_[3] + x_[11]) + b[4] * (x_[4] + x_[10]) + b[5] * (x_[5] + x_[9])
                   + b[6] * (x_[6] + x_[8]) + b[7] * x_[7]
                   - (a[1] * y_[1] + a[2] * y_[2] + a[3] * y_[3] + a[4] * y_[4] + a[5] * y_[5]
                      + a[6] * y_[6] + a[7] * y_[7] + a[8] * y_[8] + a[9] * y_[9] + a[10] * y_[10]
                      + a[11] * y_[11] + a[12] * y_[12] + a[13] * y_[13] + a[14] * y_[14]);
        y = (y + 1e-20) - 1e-20;
        for (int k = 14; k > 1; --k)
        {
            x_[k] = x_[k - 1];
            y_[k] = y_[k - 1];
        }
        x_[1] = x;
        y_[1] = y;
        return y;
    }

    double b[15] {}, a[15] {}, x_[15] {}, y_[15] {};
};

struct ReferenceOversampler
{
    explicit ReferenceOversampler (int factorIndex) : F (1 << factorIndex), up (factorIndex), down (factorIndex) {}

    template <typename Kernel>
    double run (double x, Kernel& kernel)
    {
        double kept = 0.0;
        for (int p = 0; p < F; ++p)
        {
            double s = p == 0 ? x * (double) F : 0.0;
            s = up.run (s);
            kernel (&s);
            s = down.run (s);
            if (p == 0)
                kept = s;
        }
        return kept;
    }

    int F;
    ReferenceFilter up, down;
};

uint64_t bitsOf (double v)
{
    uint64_t u;
    std::memcpy (&u, &v, sizeof u);
    return u;
}

// Deterministic test signal: noise bursts, silence (both signs of zero), a loud
// sine and a tiny one, so both filters see every kind of history.
std::vector<double> mixedSignal (int n)
{
    std::vector<double> s ((size_t) n);
    uint32_t state = 12345u;
    for (int i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double noise = (double) (state >> 8) / (double) (1u << 24) * 2.0 - 1.0;
        const int segment = (i / 500) % 5;
        s[(size_t) i] = segment == 0   ? noise
                        : segment == 1 ? 0.0
                        : segment == 2 ? -0.0
                        : segment == 3 ? 3.0 * std::sin (0.05 * i)
                                       : 1e-30 * noise;
    }
    return s;
}

// A nonlinear kernel, so the downsampling filter sees non-trivial sub-samples.
struct Shaper
{
    void operator() (double* s) const { *s = *s / (1.0 + std::fabs (*s)) + 0.01 * *s * *s; }
    void operator() (double* l, double* r) const
    {
        (*this) (l);
        (*this) (r);
    }
};
} // namespace

//==============================================================================
TEST (OversamplingBase2, FreshObjectIsOffAtBaseRate)
{
    OversamplingBase2 os;
    EXPECT_EQ (0, os.getRequestedFactorIndex());
    EXPECT_EQ (0, os.getAppliedFactorIndex());
    EXPECT_FALSE (os.isOversamplingEnabled());
    EXPECT_EQ (44100.0f, os.getOversampledRate());
    for (int k = 0; k <= 14; ++k)
    {
        EXPECT_EQ (0.0, os.getNumeratorCoefficient (k));
        EXPECT_EQ (0.0, os.getDenominatorCoefficient (k));
    }
}

TEST (OversamplingBase2, FactorIsCappedByBaseRate)
{
    struct Case
    {
        float rate;
        int requested;
        int applied;
        float oversampledRate;
    };
    const Case cases[] = {
        { 44100.0f, 3, 3, 352800.0f },
        { 48000.0f, 2, 2, 192000.0f },
        { 68099.0f, 3, 3, 544792.0f },
        { 68100.0f, 3, 2, 272400.0f },
        { 96000.0f, 3, 2, 384000.0f },
        { 96000.0f, 1, 1, 192000.0f },
        { 136199.0f, 3, 2, 544796.0f },
        { 136200.0f, 3, 1, 272400.0f },
        { 192000.0f, 2, 1, 384000.0f },
        { 192000.0f, 0, 0, 192000.0f },
        { 272399.0f, 3, 1, 544798.0f },
        { 272400.0f, 3, 0, 272400.0f },
        { 272400.0f, 1, 0, 272400.0f },
        { 768000.0f, 2, 0, 768000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, index " << c.requested);
        auto os = designedAt (c.requested, c.rate);
        EXPECT_EQ (c.applied, os.getRequestedFactorIndex());
        EXPECT_EQ (c.applied, os.getAppliedFactorIndex());
        EXPECT_EQ (c.applied != 0, os.isOversamplingEnabled());
        EXPECT_EQ (c.oversampledRate, os.getOversampledRate());
    }
}

TEST (OversamplingBase2, OutOfRangeIndicesAreClamped)
{
    struct Case
    {
        int requested;
        int applied;
    };
    const Case cases[] = { { -1, 0 }, { INT_MIN, 0 }, { 4, 3 }, { 31, 3 }, { 32, 3 }, { INT_MAX, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        OversamplingBase2 os;
        os.setFactorIndex (c.requested);
        EXPECT_EQ (c.applied, os.getRequestedFactorIndex());

        // design() straight after setFactorIndex, without applyFactor, must be safe too.
        os.design();
        EXPECT_EQ (c.applied, os.getAppliedFactorIndex());

        os.setSampleRate (44100.0f);
        os.applyFactor();
        EXPECT_EQ (44100.0f * (float) (1 << c.applied), os.getOversampledRate());
        EXPECT_EQ (1 << c.applied, os.getOversamplingFactor());

        double l = 0.25, r = -0.25;
        os.upsampleStereo (&l, &r);
        os.downsampleStereo (&l, &r);
        EXPECT_TRUE (std::isfinite (l) && std::isfinite (r));
    }
}

TEST (OversamplingBase2, SetFactorIndexAloneChangesNothingAudible)
{
    auto os = designedAt (1);
    os.setFactorIndex (3);
    EXPECT_EQ (1, os.getAppliedFactorIndex());
    EXPECT_EQ (88200.0f, os.getOversampledRate());
    os.applyFactor();
    EXPECT_EQ (1, os.getAppliedFactorIndex()); // takes effect only at design()
    os.design();
    EXPECT_EQ (3, os.getAppliedFactorIndex());
}

TEST (OversamplingBase2, IndexZeroLeavesSamplesUntouched)
{
    auto os = designedAt (0);
    for (double v : { 0.3, -1.7, 1e-30, 0.0 })
    {
        double m = v, l = v, r = -v;
        os.upsampleMono (&m);
        os.downsampleMono (&m);
        os.upsampleStereo (&l, &r);
        os.downsampleStereo (&l, &r);
        EXPECT_EQ (v, m);
        EXPECT_EQ (v, l);
        EXPECT_EQ (-v, r);
    }

    int kernelRuns = 0;
    std::vector<float> block { 0.1f, -0.2f, 0.3f };
    os.oversampleBlockMono (block.data(), 3, [&] (double*) { ++kernelRuns; });
    EXPECT_EQ (3, kernelRuns);
    EXPECT_EQ ((std::vector<float> { 0.1f, -0.2f, 0.3f }), block);
}

TEST (OversamplingBase2, InstalledCoefficientsMatchTheTables)
{
    for (int index = 1; index <= 3; ++index)
    {
        auto os = designedAt (index);
        const auto& set = oversampling::ellipticSets[index];
        EXPECT_EQ (1.0, os.getDenominatorCoefficient (0));
        for (int k = 0; k <= 14; ++k)
        {
            EXPECT_EQ (set.b[k <= 7 ? k : 14 - k], os.getNumeratorCoefficient (k));
            EXPECT_EQ (set.a[k], os.getDenominatorCoefficient (k));
        }
        EXPECT_EQ (0.0, os.getNumeratorCoefficient (15));
        EXPECT_EQ (0.0, os.getDenominatorCoefficient (-1));
    }
}

//==============================================================================
// The measured response of each set, in units of the base rate. This is what
// guards the coefficient digits: a single wrong digit moves these figures.
TEST (OversamplingBase2, FilterResponsesMeetTheirDesign)
{
    struct Case
    {
        int index;
        double flatEdge; // gain within +-flatTolerance dB from DC up to here
        double flatTolerance;
        double edge002;   // gain within +-0.02 dB up to here
        double minus3dB;  // -3 dB point
        double stopStart; // stop band from here to the oversampled Nyquist
        double stopFloor; // dB
    };
    const Case cases[] = {
        { 1, 0.447, 0.001, 0.448, 0.4544, 0.481, -90.0 },
        { 2, 0.445, 0.001, 0.447, 0.4544, 0.490, -90.0 },
        { 3, 0.445, 0.02, 0.445, 0.4539, 0.505, -98.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x" << (1 << c.index));
        auto os = designedAt (c.index);
        const long double nyquist = 0.5L * os.getOversamplingFactor();

        EXPECT_NEAR (0.0, (double) gainDb (os, 0.0L), 1e-4);

        const auto flat = gainRange (os, 0.0L, c.flatEdge, 20000);
        EXPECT_GE ((double) flat.first, -c.flatTolerance);
        EXPECT_LE ((double) flat.second, c.flatTolerance);

        const auto loose = gainRange (os, 0.0L, c.edge002, 20000);
        EXPECT_GE ((double) loose.first, -0.02);
        EXPECT_LE ((double) loose.second, 0.02);

        // Bisect for the -3 dB point.
        long double lo = 0.40L, hi = 0.50L;
        for (int i = 0; i < 60; ++i)
            (gainDb (os, 0.5L * (lo + hi)) > -3.0L ? lo : hi) = 0.5L * (lo + hi);
        EXPECT_NEAR (c.minus3dB, (double) lo, 0.0001);

        const auto stop = gainRange (os, c.stopStart, nyquist, 200000);
        EXPECT_LE ((double) stop.second, c.stopFloor);

        // Everything above the base Nyquist is at least 80 dB down.
        EXPECT_LE ((double) gainRange (os, 0.5L, nyquist, 200000).second, -80.0);
    }
}

// The recursion is stable: an impulse response dies away. The anti-denormal step
// quantises tiny outputs to multiples of about 1.5e-36, so what is left is a
// granular limit cycle far below audibility, and never a denormal (which would
// slow the arithmetic down).
TEST (OversamplingBase2, ImpulseResponseDecaysWithoutDenormals)
{
    for (int index = 1; index <= 3; ++index)
    {
        SCOPED_TRACE (index);
        auto os = designedAt (index);
        double s = 1.0;
        os.upsampleMono (&s);
        double tail = 0.0;
        for (int n = 1; n < 300000; ++n)
        {
            s = 0.0;
            os.upsampleMono (&s);
            ASSERT_TRUE (s == 0.0 || std::fabs (s) >= std::numeric_limits<double>::min()) << n;
            if (n >= 100000)
                tail = std::max (tail, std::fabs (s));
        }
        EXPECT_LT (tail, 1e-25);
    }
}

//==============================================================================
// Results must not depend on which path runs them: the stuffed-zero block path,
// the per-sub-sample calls, mono and stereo all equal the plain recursion, bit
// for bit.
TEST (OversamplingBase2, AllPathsMatchThePlainRecursionBitForBit)
{
    const auto input = mixedSignal (6000);
    Shaper shaper;

    for (int index = 1; index <= 3; ++index)
    {
        SCOPED_TRACE (index);
        const int F = 1 << index;

        ReferenceOversampler reference (index);
        std::vector<double> refKernelIn, refOut;
        auto recordingShaper = [&] (double* s) { refKernelIn.push_back (*s); shaper (s); };
        for (double x : input)
            refOut.push_back (reference.run (x, recordingShaper));

        // Block path, mono.
        {
            auto os = designedAt (index);
            std::vector<double> kernelIn, out;
            auto k = [&] (double* s) { kernelIn.push_back (*s); shaper (s); };
            for (double x : input)
            {
                switch (F)
                {
                    case 2: out.push_back (os.oversampleSampleMono<2> (x, k)); break;
                    case 4: out.push_back (os.oversampleSampleMono<4> (x, k)); break;
                    default: out.push_back (os.oversampleSampleMono<8> (x, k)); break;
                }
            }
            ASSERT_EQ (refKernelIn.size(), kernelIn.size());
            for (size_t i = 0; i < kernelIn.size(); ++i)
                ASSERT_EQ (bitsOf (refKernelIn[i]), bitsOf (kernelIn[i])) << "sub-sample " << i;
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ (bitsOf (refOut[i]), bitsOf (out[i])) << "sample " << i;
        }

        // Per-sub-sample calls, mono.
        {
            auto os = designedAt (index);
            for (size_t i = 0; i < input.size(); ++i)
            {
                double kept = 0.0;
                for (int p = 0; p < F; ++p)
                {
                    double s = p == 0 ? input[i] * F : 0.0;
                    os.upsampleMono (&s);
                    ASSERT_EQ (bitsOf (refKernelIn[i * (size_t) F + (size_t) p]), bitsOf (s));
                    shaper (&s);
                    os.downsampleMono (&s);
                    if (p == 0)
                        kept = s;
                }
                ASSERT_EQ (bitsOf (refOut[i]), bitsOf (kept)) << "sample " << i;
            }
        }

        // Stereo, block path and per-sub-sample calls: the left channel carries the
        // input, the right one the input reversed; each must equal its mono run.
        {
            ReferenceOversampler refRight (index);
            std::vector<double> rightOut;
            for (size_t i = 0; i < input.size(); ++i)
                rightOut.push_back (refRight.run (input[input.size() - 1 - i], shaper));

            auto block = designedAt (index);
            auto calls = designedAt (index);
            for (size_t i = 0; i < input.size(); ++i)
            {
                double l = input[i], r = input[input.size() - 1 - i];
                switch (F)
                {
                    case 2: block.oversampleSampleStereo<2> (&l, &r, shaper); break;
                    case 4: block.oversampleSampleStereo<4> (&l, &r, shaper); break;
                    default: block.oversampleSampleStereo<8> (&l, &r, shaper); break;
                }
                ASSERT_EQ (bitsOf (refOut[i]), bitsOf (l)) << "sample " << i;
                ASSERT_EQ (bitsOf (rightOut[i]), bitsOf (r)) << "sample " << i;

                double keptL = 0.0, keptR = 0.0;
                for (int p = 0; p < F; ++p)
                {
                    double sl = p == 0 ? input[i] * F : 0.0;
                    double sr = p == 0 ? input[input.size() - 1 - i] * F : 0.0;
                    calls.upsampleStereo (&sl, &sr);
                    shaper (&sl, &sr);
                    calls.downsampleStereo (&sl, &sr);
                    if (p == 0)
                    {
                        keptL = sl;
                        keptR = sr;
                    }
                }
                ASSERT_EQ (bitsOf (refOut[i]), bitsOf (keptL)) << "sample " << i;
                ASSERT_EQ (bitsOf (rightOut[i]), bitsOf (keptR)) << "sample " << i;
            }
        }
    }
}

//==============================================================================
// The calls a pipelined block loop uses: the up filter told the phase of its
// sub-sample, and the mono up filter of sub-sample m paired with the down filter
// of sub-sample m - lag in one step, between packing and unpacking the
// histories. Both equal the plain recursion bit for bit, and plain calls carry
// on from an unpacked pair exactly where the pair left off.
namespace
{
template <int G, int... P>
void upsampleInPhase (OversamplingBase2& os, int phase, double* s, std::integer_sequence<int, P...>)
{
    ((phase == P ? os.upsampleStuffedMono<G, P> (s) : void()), ...);
}

template <int G>
void upsampleInPhase (OversamplingBase2& os, int phase, double* s)
{
    upsampleInPhase<G> (os, phase, s, std::make_integer_sequence<int, G>());
}
} // namespace

TEST (OversamplingBase2, StuffedPhasesAndThePairedMonoStepMatchThePlainRecursion)
{
    const auto input = mixedSignal (3000);
    Shaper shaper;

    for (int index = 1; index <= 3; ++index)
    {
        SCOPED_TRACE (index);
        const int F = 1 << index;
        const size_t numSubs = input.size() * (size_t) F;
        auto stuffed = [&] (size_t m) { return m % (size_t) F == 0 ? input[m / (size_t) F] * F : 0.0; };

        // Reference: kernel inputs (up filter outputs) and down filter outputs per sub-sample.
        ReferenceFilter refUp (index), refDown (index);
        std::vector<double> upOut (numSubs), downOut (numSubs);
        for (size_t m = 0; m < numSubs; ++m)
        {
            upOut[m] = refUp.run (stuffed (m));
            double k = upOut[m];
            shaper (&k);
            downOut[m] = refDown.run (k);
        }

        // The phase told at compile time, in the group of F or modulo a divisor G of F.
        for (int G = F; G >= 1; G /= 2)
        {
            SCOPED_TRACE (G);
            auto os = designedAt (index);
            for (size_t m = 0; m < numSubs; ++m)
            {
                double s = stuffed (m);
                const int phase = (int) (m % (size_t) G);
                switch (G)
                {
                    case 1: upsampleInPhase<1> (os, phase, &s); break;
                    case 2: upsampleInPhase<2> (os, phase, &s); break;
                    case 4: upsampleInPhase<4> (os, phase, &s); break;
                    default: upsampleInPhase<8> (os, phase, &s); break;
                }
                ASSERT_EQ (bitsOf (upOut[m]), bitsOf (s)) << "sub-sample " << m;
            }
        }

        // Paired: separate calls for a while, then pairs with the down filter
        // `lag` behind, then separate calls again, in three rounds.
        for (size_t lag : { (size_t) 1, (size_t) 13, (size_t) 40 })
        {
            SCOPED_TRACE (lag);
            auto os = designedAt (index);
            std::vector<double> kernelOut (numSubs);
            size_t nextUp = 0, nextDown = 0;
            auto up = [&] (double* s) { *s = stuffed (nextUp); };
            auto checkUp = [&] (double s) {
                ASSERT_EQ (bitsOf (upOut[nextUp]), bitsOf (s)) << "up " << nextUp;
                shaper (&s);
                kernelOut[nextUp++] = s;
            };
            auto checkDown = [&] (double s) {
                ASSERT_EQ (bitsOf (downOut[nextDown]), bitsOf (s)) << "down " << nextDown;
                ++nextDown;
            };

            const size_t third = numSubs / 3;
            for (int round = 0; round < 3; ++round)
            {
                const size_t end = round == 2 ? numSubs : third * (size_t) (round + 1);
                while (nextUp < nextDown + lag && nextUp < end)
                {
                    double s;
                    up (&s);
                    os.upsampleMono (&s);
                    checkUp (s);
                }
                oversampling::FilterHistory pair;
                os.packMonoPair (pair);
                while (nextUp < end)
                {
                    double s, d = kernelOut[nextDown];
                    up (&s);
                    os.upDownStepMono (pair, &s, &d);
                    checkUp (s);
                    checkDown (d);
                }
                os.unpackMonoPair (pair);
                while (nextDown < end)
                {
                    double d = kernelOut[nextDown];
                    os.downsampleMono (&d);
                    checkDown (d);
                }
            }
            EXPECT_EQ (nextDown, numSubs);
        }
    }
}

TEST (OversamplingBase2, BlockLoopRunsTheKernelFTimesPerSampleAndRoundsToFloat)
{
    for (int index = 0; index <= 3; ++index)
    {
        SCOPED_TRACE (index);
        const int F = 1 << index;
        const auto input = mixedSignal (700);

        auto os = designedAt (index);
        ReferenceOversampler reference (index);
        std::vector<float> mono (input.begin(), input.end());
        std::vector<float> left (mono), right (mono.rbegin(), mono.rend());

        int runs = 0;
        Shaper shaper;
        os.oversampleBlockMono (mono.data(), (int) mono.size(), [&] (double* s) { ++runs; shaper (s); });
        EXPECT_EQ (F * (int) mono.size(), runs);

        auto stereo = designedAt (index);
        stereo.oversampleBlockStereo (left.data(), right.data(), (int) left.size(), shaper);

        ReferenceOversampler refRight (index);
        auto expectedOf = [&] (ReferenceOversampler& ref, double x) {
            if (index == 0)
            {
                shaper (&x);
                return x;
            }
            return ref.run (x, shaper);
        };

        for (size_t i = 0; i < input.size(); ++i)
        {
            const double expected = expectedOf (reference, (double) (float) input[i]);
            const double expectedRight = expectedOf (refRight, (double) (float) input[input.size() - 1 - i]);

            ASSERT_EQ ((float) expected, mono[i]) << i;
            ASSERT_EQ ((float) expected, left[i]) << i;
            ASSERT_EQ ((float) expectedRight, right[i]) << i;
        }
    }
}

//==============================================================================
// Up, identity, down at the host rate: a constant comes back as itself, a
// low sine with unit gain and the filters' own delay.
TEST (OversamplingBase2, RoundTripKeepsGainAndHasTheFilterDelay)
{
    const double fs = 44100.0, f0 = 200.0, w = 2.0 * (double) pi * f0 / fs;
    auto identity = [] (double*) {};

    for (int index = 1; index <= 3; ++index)
    {
        SCOPED_TRACE (index);
        auto os = designedAt (index);
        const int F = os.getOversamplingFactor();

        auto run = [&] (double x) {
            switch (F)
            {
                case 2: return os.oversampleSampleMono<2> (x, identity);
                case 4: return os.oversampleSampleMono<4> (x, identity);
                default: return os.oversampleSampleMono<8> (x, identity);
            }
        };

        // Constant.
        double out = 0.0;
        for (int n = 0; n < 30000; ++n)
            out = run (0.5);
        EXPECT_NEAR (0.5, out, 0.5 * 2e-5);

        // Sine: least-squares fit of the settled output to a sin + b cos.
        os.clearState();
        double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
        for (int n = 0; n < 60000; ++n)
        {
            const double y = run (0.5 * std::sin (w * n));
            if (n < 20000)
                continue;
            const double s = std::sin (w * n), c = std::cos (w * n);
            ss += s * s;
            sc += s * c;
            cc += c * c;
            ys += y * s;
            yc += y * c;
        }
        const double det = ss * cc - sc * sc;
        const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
        const double gain = std::hypot (a, b) / 0.5;
        const double measuredDelay = std::atan2 (-b, a) / w; // y = g sin(w (n - d))

        EXPECT_NEAR (0.0, 20.0 * std::log10 (gain), 0.01);

        // Expected: the phase of up and down in cascade, unwrapped from DC.
        long double phase = 0.0L, previous = 0.0L;
        const int steps = 1000;
        for (int i = 1; i <= steps; ++i)
        {
            const long double p = std::arg (response (os, (long double) (f0 / fs) * i / steps));
            long double d = p - previous;
            while (d > pi) d -= 2 * pi;
            while (d < -pi) d += 2 * pi;
            phase += d;
            previous = p;
        }
        const double expectedDelay = (double) (-2.0L * phase) / w;
        EXPECT_NEAR (expectedDelay, measuredDelay, 0.002);
        EXPECT_GT (measuredDelay, 1.0);
    }
}

// Images of a base-rate sine in the upsampled signal are at least 85 dB down.
TEST (OversamplingBase2, UpsampledSignalHasNoImages)
{
    for (int index = 1; index <= 3; ++index)
    {
        SCOPED_TRACE (index);
        auto os = designedAt (index);
        const int F = os.getOversamplingFactor();
        const int n = 8192 * F;                               // analysis length at the oversampled rate
        const int toneBin = n / F / 4;                        // 0.25 of the base rate
        const double w = 2.0 * (double) pi * toneBin / n * F; // per base sample

        std::vector<double> up;
        auto capture = [&] (double* s) { up.push_back (*s); };
        const int settle = 20000;
        for (int i = 0; i < settle + n / F; ++i)
        {
            if (i == settle)
                up.clear();
            const double x = std::sin (w * i);
            switch (F)
            {
                case 2: os.oversampleSampleMono<2> (x, capture); break;
                case 4: os.oversampleSampleMono<4> (x, capture); break;
                default: os.oversampleSampleMono<8> (x, capture); break;
            }
        }
        ASSERT_EQ ((size_t) n, up.size());

        auto binMagnitude = [&] (int bin) {
            std::complex<long double> acc = 0.0L;
            for (int i = 0; i < n; ++i)
                acc += (long double) up[(size_t) i] * std::polar (1.0L, -2.0L * pi * (long double) bin * i / n);
            return std::abs (acc);
        };

        const long double tone = binMagnitude (toneBin);
        const int basePeriodBins = n / F; // the base rate in bins
        for (int j = 1; j <= F / 2; ++j)
            for (int image : { j * basePeriodBins - toneBin, j * basePeriodBins + toneBin })
            {
                if (image >= n / 2)
                    continue;
                SCOPED_TRACE (image);
                EXPECT_LT ((double) (20.0L * std::log10 (binMagnitude (image) / tone)), -85.0);
            }
    }
}

TEST (OversamplingBase2, DesignAndClearStateSilenceTheFilters)
{
    auto os = designedAt (3);
    auto identity = [] (double*) {};
    for (int i = 0; i < 100; ++i)
        os.oversampleSampleMono<8> (1.0, identity);

    os.clearState();
    EXPECT_EQ (0.0, os.oversampleSampleMono<8> (0.0, identity));

    for (int i = 0; i < 100; ++i)
        os.oversampleSampleMono<8> (1.0, identity);
    os.setFactorIndex (2);
    os.applyFactor();
    os.design();
    EXPECT_EQ (0.0, os.oversampleSampleMono<4> (0.0, identity));

    // prepare() is clearState then initialise.
    for (int i = 0; i < 100; ++i)
        os.oversampleSampleMono<4> (1.0, identity);
    os.prepare();
    EXPECT_EQ (0.0, os.oversampleSampleMono<4> (0.0, identity));
    EXPECT_EQ (2, os.getAppliedFactorIndex());
}

// Owners derive from it next to their module base and override design; the
// base's clearState call reaches the owner's override, which covers both bases.
TEST (OversamplingBase2, MixesIntoAModuleAndReachesItsClearState)
{
    struct Owner : FxModuleBase, OversamplingBase2
    {
        void prepare() override
        {
            clearState();
            initialise();
        }
        void clearState() override
        {
            ++clears;
            OversamplingBase2::clearState();
        }
        void initialise() override {}
        void setSampleRate (float hz) override
        {
            FxModuleBase::setSampleRate (hz);
            OversamplingBase2::setSampleRate (hz);
        }
        void processMono (float* samples, int n) override
        {
            oversampleBlockMono (samples, n, [] (double* s) { *s = -*s; });
        }
        void processStereo (float*, float*, int) override {}
        int clears = 0;
    };

    Owner owner;
    owner.setSampleRate (96000.0f);
    owner.setFactorIndex (3);
    owner.applyFactor();
    owner.design();
    EXPECT_EQ (1, owner.clears);
    EXPECT_EQ (2, owner.getAppliedFactorIndex());
    EXPECT_EQ (384000.0f, owner.getOversampledRate());

    std::vector<float> block (4000, 0.25f);
    owner.processMono (block.data(), (int) block.size());
    EXPECT_NEAR (-0.25f, block.back(), 1e-5f);
}

// Mono blocks run the left lanes alone. A stereo block after them goes on from the
// mono signal's history on both sides: with the same input on both channels, right
// comes out as left, bit for bit, however the blocks alternate; and it stays bounded.
TEST (OversamplingBase2, StereoAfterMonoGoesOnFromTheMonoHistoryOnBothSides)
{
    Shaper shaper;
    for (int index = 1; index <= 3; ++index)
        for (int monoBlocks : { 1, 2, 5 })
        {
            SCOPED_TRACE ("index " + std::to_string (index) + ", " + std::to_string (monoBlocks) + " mono blocks between");
            auto os = designedAt (index);
            const auto input = mixedSignal (6000);
            int pos = 0;
            for (int round = 0; pos + 64 * (monoBlocks + 1) <= (int) input.size(); ++round)
            {
                for (int b = 0; b < monoBlocks; ++b, pos += 64)
                {
                    std::vector<float> mono (input.begin() + pos, input.begin() + pos + 64);
                    os.oversampleBlockMono (mono.data(), 64, shaper);
                }
                std::vector<float> left (input.begin() + pos, input.begin() + pos + 64), right (left);
                os.oversampleBlockStereo (left.data(), right.data(), 64, shaper);
                pos += 64;
                ASSERT_EQ (left, right) << "round " << round;
                for (float v : right)
                    ASSERT_LE (std::abs (v), 10.0f) << "round " << round;
            }
        }
}
