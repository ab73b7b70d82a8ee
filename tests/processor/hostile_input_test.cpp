// The whole chain under what real sessions send it: samples no signal carries (from a
// broken plug-in before us), the chain switched between mono and stereo as fast as
// automation can, and blocks longer than the host prepared us for.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "processor/PluginProcessor.h"

namespace lurio::test
{
namespace
{
constexpr double rate = 48000.0;

// A chord with a little noise, about -6 dBFS: a guitar's DI signal, roughly.
float chord (int channel, int i)
{
    const double t = (double) i / rate;
    const double twoPi = 6.283185307179586;
    uint32_t h = (uint32_t) i * 2654435761u ^ (uint32_t) (channel * 40503);
    h ^= h >> 15;
    const double noise = (double) (h & 0xffffu) / 32768.0 - 1.0;
    return (float) (0.25 * std::sin (twoPi * 110.0 * t + channel) + 0.15 * std::sin (twoPi * 164.8 * t)
                    + 0.08 * std::sin (twoPi * 659.3 * t + 0.5 * channel) + 0.01 * noise);
}

// The output channels of a run, one after the other.
struct Rendered
{
    std::vector<std::vector<float>> channels;

    bool finite() const
    {
        for (const auto& c : channels)
            for (float v : c)
                if (! std::isfinite (v))
                    return false;
        return true;
    }

    float peak() const
    {
        float p = 0.0f;
        for (const auto& c : channels)
            for (float v : c)
                p = std::max (p, std::abs (v));
        return p;
    }

    double rms (size_t channel, size_t from, size_t to) const
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += (double) channels[channel][i] * channels[channel][i];
        return std::sqrt (sum / (double) (to - from));
    }
};

// A processor prepared at 48 kHz after `settings` (parameters set as a host sets
// them), fed in blocks; the input of a frame comes from input(channel, frame), and
// beforeBlock(block) may change parameters between blocks.
class Chain
{
public:
    using Input = std::function<float (int, int)>;

    Chain (int numIn, int numOut, int blockSize, const std::function<void (Chain&)>& settings = {})
        : channels (std::max (numIn, numOut))
    {
        if (settings)
            settings (*this);
        processor.setPlayConfigDetails (numIn, numOut, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    void set (int index, float value) { processor.parameter (index).setValueNotifyingHost (value); }

    Rendered render (int numFrames, const std::vector<int>& blockSizes, const Input& input,
                     const std::function<void (int block)>& beforeBlock = {})
    {
        Rendered r;
        r.channels.assign ((size_t) channels, {});
        juce::MidiBuffer midi;
        for (int b = 0, done = 0; done < numFrames; ++b)
        {
            if (beforeBlock)
                beforeBlock (b);
            const int n = std::min (blockSizes[(size_t) b % blockSizes.size()], numFrames - done);
            juce::AudioBuffer<float> buffer (channels, n);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, input (ch, done + i));
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < channels; ++ch)
                r.channels[(size_t) ch].insert (r.channels[(size_t) ch].end(), buffer.getReadPointer (ch),
                                                buffer.getReadPointer (ch) + n);
            done += n;
        }
        return r;
    }

private:
    TornavelLurioAudioProcessor processor;
    int channels;
};

//==============================================================================
// One bad sample, or a short square of them, in the middle of playing.

enum class Bad
{
    nan,
    plusInfinity,
    minusInfinity,
    huge,
    floatLimitSquare
};

struct BadCase
{
    Bad bad;
    int oversampling; // the hiq choice, 0..3
    bool ampOn;
};

std::string badName (const ::testing::TestParamInfo<BadCase>& info)
{
    static const char* names[] = { "NaN", "PlusInfinity", "MinusInfinity", "ThreeE38", "FloatLimitSquare" };
    return std::string (names[(int) info.param.bad]) + "_x" + std::to_string (1 << info.param.oversampling)
           + (info.param.ampOn ? "" : "_AmpOffCabinetOn");
}

class BadSamples : public ::testing::TestWithParam<BadCase>
{
};

constexpr int badAt = 24000 + 61;   // 0.5 s, mid-block
constexpr int squareLength = 480;   // 10 ms
constexpr int recoveredBy = 4800;   // 100 ms after it ends
constexpr int levelWindow = 4800;   // judged in 100 ms windows
constexpr int badRunLength = 96000; // 2 s

float badSample (Bad bad, int i)
{
    const int k = i - badAt;
    switch (bad)
    {
        case Bad::nan: return k == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
        case Bad::plusInfinity: return k == 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        case Bad::minusInfinity: return k == 0 ? -std::numeric_limits<float>::infinity() : 0.0f;
        case Bad::huge: return k == 0 ? 3.0e38f : 0.0f;
        case Bad::floatLimitSquare:
            return k >= 0 && k < squareLength ? ((k / 48) % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max() : 0.0f;
    }
    return 0.0f;
}

bool isBad (Bad bad, int i)
{
    return i == badAt || (bad == Bad::floatLimitSquare && i >= badAt && i < badAt + squareLength);
}

// The default program at 48 kHz in blocks of 128, both channels of a stereo input
// hit: the output is finite throughout, and from 100 ms after the bad samples on
// every 100 ms of it is within 1 dB of a run that never saw them.
TEST_P (BadSamples, AreForgottenWithin100ms)
{
    const auto c = GetParam();
    const auto settings = [&] (Chain& chain) {
        chain.set (param::hiq, (float) c.oversampling / 3.0f);
        chain.set (param::ampOn, c.ampOn ? 1.0f : 0.0f);
    };
    const auto reference = Chain (2, 2, 128, settings).render (badRunLength, { 128 }, chord);
    const auto hit = Chain (2, 2, 128, settings).render (badRunLength, { 128 }, [&] (int ch, int i) {
        return isBad (c.bad, i) ? badSample (c.bad, i) : chord (ch, i);
    });

    EXPECT_TRUE (hit.finite());
    const int end = badAt + (c.bad == Bad::floatLimitSquare ? squareLength : 1);
    for (size_t ch = 0; ch < 2; ++ch)
        for (int from = end + recoveredBy; from + levelWindow <= badRunLength; from += levelWindow)
        {
            const double expected = reference.rms (ch, (size_t) from, (size_t) (from + levelWindow));
            ASSERT_GT (expected, 0.01) << "the program plays";
            const double db = 20.0 * std::log10 (hit.rms (ch, (size_t) from, (size_t) (from + levelWindow)) / expected);
            ASSERT_NEAR (db, 0.0, 1.0) << "channel " << ch << ", " << (double) (from - end) / rate << " s after";
        }
}

std::vector<BadCase> badCases()
{
    std::vector<BadCase> cases;
    for (Bad bad : { Bad::nan, Bad::plusInfinity, Bad::minusInfinity, Bad::huge, Bad::floatLimitSquare })
        for (int oversampling = 0; oversampling < 4; ++oversampling)
            cases.push_back ({ bad, oversampling, true });
    for (Bad bad : { Bad::nan, Bad::plusInfinity, Bad::huge })
        cases.push_back ({ bad, 1, false });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (DefaultProgram, BadSamples, ::testing::ValuesIn (badCases()), badName);

//==============================================================================
// The chain switched between mono and stereo: the input choice between "Input L"
// and "Stereo" (the stomp and the amplifier change paths), and the stereo cabinet
// switch (the cabinet, the loader and the limiter do).

struct SwitchCase
{
    int ampType;
    int oversampling;
};

struct Switched
{
    const char* name;
    int parameter;
    float mono, stereo;
};

const Switched switchedParameters[] = {
    { "input choice", param::inChannel, 0.0f, 1.0f },
    { "stereo cabinet", param::cabIrType, 0.0f, 1.0f },
};

class MonoStereoSwitching : public ::testing::TestWithParam<SwitchCase>
{
protected:
    // Stereo in and out, the stomp on, the selected amplifier at the factor, and the
    // switched parameter as stereoAt(block) says before each block.
    Rendered play (const Switched& what, int numFrames, int blockSize, const std::function<bool (int)>& stereoAt)
    {
        const auto valueAt = [&] (int block) { return stereoAt (block) ? what.stereo : what.mono; };
        Chain chain (2, 2, 128, [&] (Chain& c) {
            c.set (param::fxOn, 1.0f);
            c.set (param::ampType, (float) GetParam().ampType / 2.0f);
            c.set (param::hiq, (float) GetParam().oversampling / 3.0f);
            c.set (what.parameter, valueAt (0));
        });
        return chain.render (numFrames, { blockSize }, chord, [&] (int block) { chain.set (what.parameter, valueAt (block)); });
    }
};

std::string switchName (const ::testing::TestParamInfo<SwitchCase>& info)
{
    static const char* types[] = { "I", "II", "III" };
    return std::string ("Amp") + types[info.param.ampType] + "_x" + std::to_string (1 << info.param.oversampling);
}

// Every block, every second block, and every sample (automation a host delivers
// with each sample, in blocks of one): the output stays finite and within twice the
// peak of either setting held still.
TEST_P (MonoStereoSwitching, AtAnyRateStaysFiniteAndBounded)
{
    const int length = 96000;
    struct Pattern
    {
        const char* name;
        int frames;
        int blockSize;
        int period; // blocks between switches
    };
    const Pattern patterns[] = {
        { "every block", length, 128, 1 },
        { "every 2 blocks", length, 128, 2 },
        { "every sample", 12000, 1, 1 },
    };

    for (const auto& what : switchedParameters)
    {
        SCOPED_TRACE (what.name);
        const float mono = play (what, length, 128, [] (int) { return false; }).peak();
        const float stereo = play (what, length, 128, [] (int) { return true; }).peak();
        const float bound = 2.0f * std::max (mono, stereo);
        ASSERT_GT (bound, 0.1f) << "the program plays";

        for (const auto& p : patterns)
        {
            SCOPED_TRACE (p.name);
            const auto out = play (what, p.frames, p.blockSize, [&] (int block) { return (block / p.period) % 2 == 1; });
            EXPECT_TRUE (out.finite());
            EXPECT_LE (out.peak(), bound);
        }
    }
}

std::vector<SwitchCase> switchCases()
{
    std::vector<SwitchCase> cases;
    for (int type = 0; type < 3; ++type)
        for (int oversampling = 0; oversampling < 4; ++oversampling)
            cases.push_back ({ type, oversampling });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (EveryAmpAndFactor, MonoStereoSwitching, ::testing::ValuesIn (switchCases()), switchName);

//==============================================================================
// Blocks longer than the prepared size.

struct LongBlockCase
{
    int numIn, numOut;
    int multiple; // of the prepared size
};

std::string longBlockName (const ::testing::TestParamInfo<LongBlockCase>& info)
{
    const auto& c = info.param;
    return std::to_string (c.numIn) + "In" + std::to_string (c.numOut) + "Out_" + std::to_string (c.multiple) + "TimesPrepared";
}

class LongBlocks : public ::testing::TestWithParam<LongBlockCase>
{
};

// Every module on that runs without a file (gate, stomp, amplifier at x8, cabinet,
// limiter): a block of 2, 16 or 128 times the prepared 128 frames comes out exactly as
// the same input in blocks of 128 (and, in the sanitizer build, nothing is written
// past a buffer).
TEST_P (LongBlocks, AreRunInPreparedPieces)
{
    const auto c = GetParam();
    const int prepared = 128;
    const int length = prepared * 128 * 2;
    const auto settings = [&] (Chain& chain) {
        chain.set (param::gateOn, 1.0f);
        chain.set (param::fxOn, 1.0f);
        chain.set (param::hiq, 1.0f);
        chain.set (param::limiterOn, 1.0f);
        if (c.numIn == 2)
            chain.set (param::inChannel, 1.0f);
    };
    const auto reference = Chain (c.numIn, c.numOut, prepared, settings).render (length, { prepared }, chord);
    const auto result = Chain (c.numIn, c.numOut, prepared, settings).render (length, { prepared * c.multiple }, chord);

    ASSERT_EQ (result.channels.size(), reference.channels.size());
    for (size_t ch = 0; ch < result.channels.size(); ++ch)
        EXPECT_EQ (result.channels[ch], reference.channels[ch]) << "channel " << ch;
    EXPECT_GT (reference.rms (0, (size_t) length / 2, (size_t) length), 0.01) << "the chain plays";
}

std::vector<LongBlockCase> longBlockCases()
{
    std::vector<LongBlockCase> cases;
    for (int multiple : { 2, 16, 128 })
    {
        cases.push_back ({ 1, 1, multiple });
        cases.push_back ({ 1, 2, multiple });
        cases.push_back ({ 2, 2, multiple });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Layouts, LongBlocks, ::testing::ValuesIn (longBlockCases()), longBlockName);

} // namespace
} // namespace lurio::test
