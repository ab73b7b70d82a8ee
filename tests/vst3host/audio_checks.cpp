// Audio through the hosted plug-in: every layout it accepts, at common
// sample rates, with the block sizes hosts really use.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "HostedPlugin.h"

namespace lurio::vst3host
{
namespace
{

// Far above anything the chain should produce from a half-scale input, far
// below what an unstable filter or an unguarded gain runs to.
constexpr float sampleBound = 2.0f;

struct Figures
{
    bool finite = true;
    float peak = 0.0f;
    double rms = 0.0;
};

Figures measure (const std::vector<float>& x, size_t from = 0)
{
    Figures f;
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
    {
        f.finite = f.finite && std::isfinite (x[i]);
        f.peak = std::max (f.peak, std::abs (x[i]));
        sum += (double) x[i] * x[i];
    }
    f.rms = x.size() > from ? std::sqrt (sum / (double) (x.size() - from)) : 0.0;
    return f;
}

// Energy of the difference relative to the energy of the reference.
double relativeDifference (const std::vector<float>& a, const std::vector<float>& reference, size_t from = 0)
{
    double diff = 0.0, ref = 0.0;
    for (size_t i = from; i < a.size() && i < reference.size(); ++i)
    {
        diff += ((double) a[i] - reference[i]) * ((double) a[i] - reference[i]);
        ref += (double) reference[i] * reference[i];
    }
    return ref > 0.0 ? diff / ref : (diff > 0.0 ? 1.0 : 0.0);
}

std::vector<std::vector<float>> guitarInput (double rate, int numChannels, double seconds)
{
    std::vector<std::vector<float>> in;
    for (int c = 0; c < numChannels; ++c)
        in.push_back (pluckedNotes (rate, (int) (rate * seconds), c));
    return in;
}

enum class Setting
{
    defaultProgram,
    stereoCabinet
};

struct ChainCase
{
    double rate;
    int inputs, outputs;
    Setting setting;
};

void PrintTo (const ChainCase& c, std::ostream* os)
{
    *os << (c.setting == Setting::stereoCabinet ? "stereo cabinet, " : "default program, ") << c.inputs << " in, "
        << c.outputs << " out, " << c.rate << " Hz";
}

std::string caseName (const ::testing::TestParamInfo<ChainCase>& info)
{
    const auto& c = info.param;
    const auto set = [] (int n) { return n == 1 ? std::string ("Mono") : std::string ("Stereo"); };
    return (c.setting == Setting::stereoCabinet ? "StereoCabinet" : "Default") + set (c.inputs) + "To" + set (c.outputs)
           + "At" + std::to_string ((int) c.rate);
}

juce::AudioChannelSet channelSet (int n)
{
    return n == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

constexpr int cabIrTypeIndex = 21; // the stereo cabinet switch

class HostedChain : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P (HostedChain, GuitarComesOutProcessedFiniteAndBounded)
{
    const auto& c = GetParam();
    juce::String error;
    auto instance = createInstance (error, c.rate, 512);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->setBusesLayout (layoutOf (channelSet (c.inputs), channelSet (c.outputs))));
    if (c.setting == Setting::stereoCabinet)
    {
        setParameter (*instance, cabIrTypeIndex, 1.0f);
        settle (*instance);
    }
    instance->prepareToPlay (c.rate, 512);

    const auto input = guitarInput (c.rate, c.inputs, 2.0);
    const auto output = runThrough (*instance, input, { 512 });
    instance->releaseResources();
    ASSERT_EQ ((int) output.size(), c.outputs);

    // Judged on the second half, after start-up fades and hand-overs.
    const size_t settled = input[0].size() / 2;
    for (int ch = 0; ch < c.outputs; ++ch)
    {
        SCOPED_TRACE ("output channel " + std::to_string (ch));
        const auto whole = measure (output[(size_t) ch]);
        EXPECT_TRUE (whole.finite);
        EXPECT_LE (whole.peak, sampleBound);
        EXPECT_GT (measure (output[(size_t) ch], settled).rms, 0.01);
        // The default input choice feeds the left input to the chain.
        EXPECT_GT (relativeDifference (output[(size_t) ch], input[0], settled), 0.1);
    }
    if (c.outputs == 2)
    {
        if (c.setting == Setting::stereoCabinet)
            // One cabinet on each side.
            EXPECT_GT (relativeDifference (output[1], output[0], settled), 0.01);
        else
            // A mono chain, copied to both sides after the limiter.
            EXPECT_EQ (output[1], output[0]);
    }
}

std::vector<ChainCase> chainCases()
{
    std::vector<ChainCase> cases;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        cases.push_back ({ rate, 2, 2, Setting::defaultProgram });
        cases.push_back ({ rate, 1, 2, Setting::defaultProgram });
        cases.push_back ({ rate, 1, 1, Setting::defaultProgram });
        cases.push_back ({ rate, 2, 2, Setting::stereoCabinet });
        cases.push_back ({ rate, 1, 2, Setting::stereoCabinet });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Layouts, HostedChain, ::testing::ValuesIn (chainCases()), caseName);

// Hosts hand over whatever their buffer holds, up to the prepared size. The
// chain carries its state across blocks sample by sample, so any split of
// the same input gives the same output.
TEST (HostedChainBlocks, OddBlockSizesSoundLikeWholeBlocks)
{
    constexpr double rate = 48000.0;
    juce::String error;
    auto whole = createInstance (error, rate, 512);
    ASSERT_NE (whole, nullptr) << error;
    auto odd = createInstance (error, rate, 512);
    ASSERT_NE (odd, nullptr) << error;
    whole->prepareToPlay (rate, 512);
    odd->prepareToPlay (rate, 512);

    const auto input = guitarInput (rate, 2, 1.5);
    const auto reference = runThrough (*whole, input, { 512 });
    const auto result = runThrough (*odd, input, { 1, 7, 333, 512, 64, 100, 511 });
    for (size_t ch = 0; ch < 2; ++ch)
    {
        ASSERT_EQ (result[ch].size(), reference[ch].size());
        float largest = 0.0f;
        size_t where = 0;
        for (size_t i = 0; i < result[ch].size(); ++i)
        {
            const float d = std::abs (result[ch][i] - reference[ch][i]);
            if (! (d <= largest))
            {
                largest = d;
                where = i;
            }
        }
        EXPECT_LE (largest, 1.0e-5f) << "channel " << ch << ", largest difference at sample " << where;
    }
}

// A host changes its buffer size or sample rate by preparing the instance
// again. Blocks longer than the prepared size are not tried: a VST3 host must
// not send them (JUCE's own wrapper sizes its channel buffers to the prepared
// maximum), and the processor's handling of them is checked on its own.
TEST (HostedChainBlocks, PreparingAgainForAnotherSizeOrRateKeepsTheSound)
{
    struct Step
    {
        double rate;
        int preparedSize;
        std::vector<int> blocks;
    };
    const Step steps[] = {
        { 48000.0, 512, { 512 } },
        { 48000.0, 1024, { 1024, 1, 1023 } },
        { 44100.0, 128, { 128, 7 } },
        { 96000.0, 333, { 333, 100 } },
    };

    juce::String error;
    auto instance = createInstance (error, 48000.0, 512);
    ASSERT_NE (instance, nullptr) << error;
    for (const auto& step : steps)
    {
        SCOPED_TRACE ("prepared for " + std::to_string (step.preparedSize) + " at " + std::to_string ((int) step.rate));
        instance->releaseResources();
        instance->prepareToPlay (step.rate, step.preparedSize);
        const auto input = guitarInput (step.rate, 2, 1.5);
        const auto output = runThrough (*instance, input, step.blocks);

        // A fresh instance prepared the same way is the reference; what the
        // earlier steps left in the chain has died away well before the end.
        auto fresh = createInstance (error, step.rate, step.preparedSize);
        ASSERT_NE (fresh, nullptr) << error;
        fresh->prepareToPlay (step.rate, step.preparedSize);
        const auto reference = runThrough (*fresh, input, { step.preparedSize });

        const size_t lastHalf = input[0].size() / 2;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto f = measure (output[ch]);
            EXPECT_TRUE (f.finite);
            EXPECT_LE (f.peak, sampleBound);
            EXPECT_GT (measure (output[ch], lastHalf).rms, 0.01);
            EXPECT_LT (relativeDifference (output[ch], reference[ch], lastHalf), 1.0e-6) << "channel " << ch;
        }
    }
}

// A NaN from a plug-in before ours: the default program plays on, from the next
// moment just as an instance that never saw it (one bad sample used to silence it
// until the host prepared it again).
TEST (HostedChainBadInput, OneNaNSampleDoesNotSilenceTheDefaultProgram)
{
    constexpr double rate = 48000.0;
    juce::String error;
    auto clean = createInstance (error, rate, 128);
    ASSERT_NE (clean, nullptr) << error;
    auto hit = createInstance (error, rate, 128);
    ASSERT_NE (hit, nullptr) << error;
    clean->prepareToPlay (rate, 128);
    hit->prepareToPlay (rate, 128);

    const auto input = guitarInput (rate, 2, 3.0);
    auto hitInput = input;
    const size_t at = (size_t) rate + 17;
    for (auto& channel : hitInput)
        channel[at] = std::numeric_limits<float>::quiet_NaN();
    const auto reference = runThrough (*clean, input, { 128 });
    const auto output = runThrough (*hit, hitInput, { 128 });

    const size_t later = at + (size_t) (rate / 2);
    for (size_t ch = 0; ch < output.size(); ++ch)
    {
        SCOPED_TRACE ("output channel " + std::to_string (ch));
        EXPECT_TRUE (measure (output[ch]).finite);
        EXPECT_GT (measure (output[ch], later).rms, 0.01);
        EXPECT_LT (relativeDifference (output[ch], reference[ch], later), 1.0e-6);
    }
}

} // namespace
} // namespace lurio::vst3host
