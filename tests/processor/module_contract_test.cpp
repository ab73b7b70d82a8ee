// The contract every module of the chain keeps, checked over the chain's one list of
// modules (ChainModules): a module added there is tested here without a change.
//
//   - silence in gives silence out once prepared;
//   - after NaN, infinite and huge input, a reset leaves the output finite;
//   - without a reset too: a burst of such samples leaves the output finite at once,
//     and 100 ms later it plays as if the burst had never been, at every
//     oversampling factor;
//   - switched off, a block comes out bit for bit as it went in (delayed by the
//     module's latency, for the one that has one: the limiter's look-ahead);
//   - prepared at any rate from 44.1 to 192 kHz and any block size from 1 to 4096, a
//     full-scale input gives a bounded, finite output, blocks longer than the prepared
//     size included;
//   - processing allocates nothing, also on bad input and while the switch fades.
//
// Every check runs the stereo and the mono path. What is particular to one module is
// tested in that module's own file.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "dsp/WavTestFiles.h"
#include "processor/AllocationCounter.h"
#include "processor/ChainModules.h"

namespace lurio
{
namespace
{
template <class Chain>
struct ModuleTypesOf;

template <class... Slots>
struct ModuleTypesOf<ModuleChain<Slots...>>
{
    using type = ::testing::Types<typename Slots::ModuleType...>;
};

using ChainModuleTypes = ModuleTypesOf<ChainModules>::type;

struct ModuleNames
{
    template <class Module>
    static std::string GetName (int)
    {
        Module m;
        std::string name = m.getName();
        name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
        return name + (std::is_same_v<Module, LurioII> ? "_II" : std::is_same_v<Module, LurioIII> ? "_III"
                                                                                                  : "");
    }
};

// An impulse response for the modules that need a file to be on.
const std::string& responseFile()
{
    static testing::TempFolder folder;
    static const std::string path = [] {
        std::vector<double> h (600);
        for (size_t i = 0; i < h.size(); ++i)
            h[i] = std::exp (-0.01 * (double) i) * (i % 2 == 0 ? 0.8 : -0.5);
        return folder.write ("response.wav", testing::makeWavOf (h, 1, 48000));
    }();
    return path;
}

enum class Layout
{
    stereo,
    mono
};
const Layout layouts[] = { Layout::stereo, Layout::mono };

const char* nameOf (Layout l)
{
    return l == Layout::stereo ? "stereo" : "mono";
}

// The index of a module's "Oversampling" parameter; -1 when it has none.
template <class Module>
int oversamplingParameterOf (Module& m)
{
    for (int i = 0; i < m.getNumParameters(); ++i)
        if (std::string (m.getParameterName (i)) == "Oversampling")
            return i;
    return -1;
}

// The factor choices (0..3 for x1..x8) of a module that oversamples; { -1 } otherwise.
template <class Module>
std::vector<int> factorChoicesOf()
{
    Module m;
    return oversamplingParameterOf (m) < 0 ? std::vector<int> { -1 } : std::vector<int> { 0, 1, 2, 3 };
}

// The delay a module tells (the limiter's look-ahead), 0 for those that tell none.
template <class Module>
int latencyOf (const Module& m)
{
    if constexpr (std::is_same_v<Module, NewAmpLimiter>)
        return m.getLatencySamples();
    else
        return 0;
}

// A module prepared as the processor prepares it: rate, block size, prepare, its
// settings (on or off, the oversampling choice if one is given), applyAllParameters.
template <class Module>
std::unique_ptr<Module> prepared (float rate, int blockSize, bool on, int factorChoice = -1)
{
    auto m = std::make_unique<Module>();
    m->setSampleRate (rate);
    m->setBlockSize (blockSize, true);
    m->prepare();
    m->setParameter (0, on ? 1.0f : 0.0f);
    if (const int index = oversamplingParameterOf (*m); index >= 0 && factorChoice >= 0)
        m->setParameter (index, (float) factorChoice / 3.0f);
    if constexpr (std::is_base_of_v<TextParameterModel, Module>)
        m->setTextParameter (0, on ? juce::String (responseFile()) : juce::String());
    m->applyAllParameters();
    return m;
}

// Runs the signal through in blocks of blockSize, in place.
template <class Module>
void run (Module& m, Layout layout, std::vector<float>& left, std::vector<float>& right, int blockSize)
{
    for (size_t pos = 0; pos < left.size(); pos += (size_t) blockSize)
    {
        const int n = (int) std::min<size_t> ((size_t) blockSize, left.size() - pos);
        if (layout == Layout::stereo)
            m.processStereo (left.data() + pos, right.data() + pos, n);
        else
            m.processMono (left.data() + pos, n);
    }
}

// A full-scale test signal: a chord with a little noise, |x| <= 1.
std::vector<float> playing (size_t n, double rate, int channel)
{
    std::vector<float> x (n);
    uint32_t s = 12345u + (uint32_t) channel;
    for (size_t i = 0; i < n; ++i)
    {
        s = s * 1664525u + 1013904223u;
        const double t = (double) i / rate;
        const double v = 0.45 * std::sin (6.283185307 * 110.0 * t + channel) + 0.3 * std::sin (6.283185307 * 331.0 * t)
                         + 0.15 * std::sin (6.283185307 * 2500.0 * t) + 0.1 * ((double) (s >> 8) / 8388608.0 - 1.0);
        x[i] = (float) v;
    }
    return x;
}

float peakOf (const std::vector<float>& x, size_t from = 0)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::isfinite (x[i]) ? std::abs (x[i]) : std::numeric_limits<float>::infinity());
    return peak;
}

// The largest magnitude of the processed channels (NaN and infinity count as infinite).
float peakOut (Layout layout, const std::vector<float>& left, const std::vector<float>& right, size_t from = 0)
{
    return std::max (peakOf (left, from), layout == Layout::stereo ? peakOf (right, from) : 0.0f);
}

// Silence: the filters' anti-denormal offsets may leave residues, never more than this.
constexpr float silenceBound = 1.0e-15f;
// A full-scale input stays within this (24 dB above full scale: the loader's response
// above adds up to a gain of about 4).
constexpr float outputBound = 16.0f;

template <class Module>
class ModuleContract : public ::testing::Test
{
};
TYPED_TEST_SUITE (ModuleContract, ChainModuleTypes, ModuleNames);

TYPED_TEST (ModuleContract, SilenceInGivesSilenceOut)
{
    for (auto layout : layouts)
    {
        SCOPED_TRACE (nameOf (layout));
        auto m = prepared<TypeParam> (48000.0f, 256, true);
        std::vector<float> l (48000, 0.0f), r (48000, 0.0f);
        run (*m, layout, l, r, 256);
        EXPECT_LE (peakOut (layout, l, r), silenceBound);
    }
}

TYPED_TEST (ModuleContract, OffLeavesTheBlockBitExact)
{
    auto l = playing (1000, 44100.0, 0), r = playing (1000, 44100.0, 1);
    l[3] = -0.0f;
    l[4] = std::numeric_limits<float>::quiet_NaN();
    r[5] = std::numeric_limits<float>::infinity();
    l[6] = std::numeric_limits<float>::denorm_min();
    r[7] = 1.0e30f;
    const auto inL = l, inR = r;
    for (auto layout : layouts)
    {
        SCOPED_TRACE (nameOf (layout));
        auto m = prepared<TypeParam> (44100.0f, 128, false);
        // What the module delays its signal by, switched on or off (silence before).
        const size_t d = (size_t) latencyOf (*m);
        ASSERT_LT (d, l.size());
        l = inL;
        r = inR;
        run (*m, layout, l, r, 128);
        for (size_t i = 0; i < d; ++i)
            ASSERT_EQ (l[i], 0.0f) << i;
        EXPECT_EQ (0, std::memcmp (l.data() + d, inL.data(), (l.size() - d) * sizeof (float)));
        if (layout == Layout::stereo)
            EXPECT_EQ (0, std::memcmp (r.data() + d, inR.data(), (r.size() - d) * sizeof (float)));
    }
}

// NaN, infinities, values near the float limit and a signal a million times too loud;
// then reset(): what comes out afterwards is finite and bounded from the first sample.
TYPED_TEST (ModuleContract, BadInputThenResetLeavesTheOutputFinite)
{
    for (auto layout : layouts)
    {
        SCOPED_TRACE (nameOf (layout));
        auto m = prepared<TypeParam> (48000.0f, 256, true);
        auto l = playing (9000, 48000.0, 0), r = playing (9000, 48000.0, 1);
        for (size_t i = 0; i < l.size(); i += 7)
        {
            l[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 1.0e30f;
            r[i] = i % 2 == 0 ? -std::numeric_limits<float>::infinity() : -3.0e38f;
        }
        for (size_t i = 4500; i < l.size(); ++i)
        {
            l[i] *= 1.0e6f;
            r[i] *= 1.0e6f;
        }
        run (*m, layout, l, r, 256);

        m->reset();
        auto after = playing (24000, 48000.0, 0), afterR = playing (24000, 48000.0, 1);
        run (*m, layout, after, afterR, 256);
        EXPECT_LE (peakOut (layout, after, afterR), outputBound);
    }
}

bool allFinite (Layout layout, const std::vector<float>& left, const std::vector<float>& right)
{
    const auto finite = [] (const std::vector<float>& x) {
        return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
    };
    return finite (left) && (layout == Layout::mono || finite (right));
}

double rmsOf (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}

// What no signal carries, as a host or a broken plug-in before us may send it.
const float burst[] = {
    std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max(),
    std::numeric_limits<float>::max(),
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::min() * 0.25f,
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::max(),
    std::numeric_limits<float>::infinity(),
};

// No reset this time: the module has to get over the burst by itself. The output is
// finite throughout (the burst's own block included), and from 100 ms after the burst
// on, every 50 ms of it is within 1 dB of the same module's output without the burst.
TYPED_TEST (ModuleContract, BurstWithoutResetIsForgottenWithin100ms)
{
    constexpr float rate = 48000.0f;
    constexpr int blockSize = 256;
    constexpr size_t length = 48000;
    constexpr size_t burstAt = 12000 + 37; // mid-block
    constexpr size_t recovered = burstAt + std::size (burst) + 4800;
    constexpr size_t window = 2400;

    for (int factor : factorChoicesOf<TypeParam>())
        for (auto layout : layouts)
        {
            SCOPED_TRACE (std::string (nameOf (layout)) + (factor >= 0 ? ", oversampling choice " + std::to_string (factor) : ""));
            auto clean = prepared<TypeParam> (rate, blockSize, true, factor);
            auto hit = prepared<TypeParam> (rate, blockSize, true, factor);

            auto refL = playing (length, rate, 0), refR = playing (length, rate, 1);
            auto l = refL, r = refR;
            for (size_t k = 0; k < std::size (burst); ++k)
            {
                l[burstAt + k] = burst[k];
                r[burstAt + k] = burst[std::size (burst) - 1 - k];
            }
            run (*clean, layout, refL, refR, blockSize);
            run (*hit, layout, l, r, blockSize);

            EXPECT_TRUE (allFinite (layout, l, r));
            for (int channel = 0; channel < (layout == Layout::stereo ? 2 : 1); ++channel)
            {
                const auto& out = channel == 0 ? l : r;
                const auto& ref = channel == 0 ? refL : refR;
                double worstDb = 0.0;
                size_t worstAt = recovered;
                for (size_t from = recovered; from + window <= length; from += window)
                {
                    const double expected = rmsOf (ref, from, from + window);
                    ASSERT_GT (expected, 1.0e-3) << "the module plays";
                    const double db = std::abs (20.0 * std::log10 (rmsOf (out, from, from + window) / expected));
                    if (! (db <= worstDb) && ! std::isnan (worstDb))
                    {
                        worstDb = db;
                        worstAt = from;
                    }
                }
                EXPECT_LE (worstDb, 1.0) << "channel " << channel << ", level off by " << worstDb << " dB "
                                         << (double) (worstAt - burstAt) / rate << " s after the burst";
            }
        }
}

TYPED_TEST (ModuleContract, EveryRateAndBlockSizeStaysBounded)
{
    for (float rate : { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
        for (int blockSize : { 1, 7, 64, 512, 4096 })
            for (auto layout : layouts)
            {
                SCOPED_TRACE (std::to_string (rate) + " Hz, blocks of " + std::to_string (blockSize) + ", "
                              + nameOf (layout));
                auto m = prepared<TypeParam> (rate, blockSize, true);
                const size_t n = (size_t) std::max (3 * blockSize + 5, (int) (rate * 0.05f));
                auto l = playing (n, rate, 0), r = playing (n, rate, 1);
                run (*m, layout, l, r, blockSize);
                EXPECT_LE (peakOut (layout, l, r), outputBound);
                // Blocks longer than the prepared size.
                l = playing (n, rate, 0);
                r = playing (n, rate, 1);
                run (*m, layout, l, r, 3 * blockSize + 1);
                EXPECT_LE (peakOut (layout, l, r), outputBound);
            }
}

// Blocks of the prepared size and longer, bad input, and the switch fading out and back
// in (switched between blocks, as the control side does).
TYPED_TEST (ModuleContract, ProcessingAllocatesNothing)
{
    for (auto layout : layouts)
    {
        SCOPED_TRACE (nameOf (layout));
        auto m = prepared<TypeParam> (48000.0f, 256, true);
        auto l = playing (4 * 256, 48000.0, 0), r = playing (4 * 256, 48000.0, 1);
        l[100] = std::numeric_limits<float>::quiet_NaN();
        r[200] = 1.0e30f;
        for (int round = 0; round < 6; ++round)
        {
            if (round == 2 || round == 4)
            {
                m->setParameter (0, round == 2 ? 0.0f : 1.0f);
                m->commitParameter (0);
            }
            auto inL = l, inR = r;
            const int blockSize = round % 2 == 0 ? 256 : 3 * 256 + 1;
            EXPECT_EQ (0, testing::allocationsDuring ([&] { run (*m, layout, inL, inR, blockSize); }))
                << "round " << round;
        }
    }
}

} // namespace
} // namespace lurio
