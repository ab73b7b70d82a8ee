// The host's bypass (the wrapper's "Bypass" parameter, a host's Bypass button or lane)
// through the built bundle: it sounds as the plug-in's own switch does, a fade over
// the ramp length both ways, never a jump; and keeps the latency, the input passed on
// exactly as the host was told.
//
// A 250 Hz sine at 0.25 through the default programme (an amplifier that distorts it
// into steep edges): the largest step from one sample to the next at a switch, against
// the largest step of the steady sound on either side of it.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "ExpectedParameters.h"
#include "HostedPlugin.h"

namespace lurio::vst3host
{
namespace
{
constexpr int wrapperBypass = numOwnParameters; // the host's bypass, the wrapper's parameter
constexpr int chainSwitch = 0;                  // `bypass`: the plug-in's own (on = processing)
constexpr int block = 512;

struct Switch
{
    int atBlock;
    bool bypassed;
};

// The largest step between neighbouring samples of either channel in [from, to).
float largestStep (const std::vector<std::vector<float>>& y, int from, int to)
{
    float step = 0.0f;
    for (const auto& channel : y)
        for (int i = std::max (1, from); i < std::min (to, (int) channel.size()); ++i)
            step = std::max (step, std::abs (channel[(size_t) i] - channel[(size_t) i - 1]));
    return step;
}

struct Heard
{
    std::vector<std::vector<float>> input, output;
};

// Runs the sine in blocks, with the host's bypass set before the blocks listed.
Heard play (juce::AudioPluginInstance& instance, double rate, int blocks, const std::vector<Switch>& switches)
{
    Heard h;
    const int length = blocks * block;
    h.input.assign (2, std::vector<float> ((size_t) length));
    for (int i = 0; i < length; ++i)
        h.input[0][(size_t) i] = h.input[1][(size_t) i] = 0.25f * (float) std::sin (2.0 * 3.141592653589793 * 250.0 * i / rate);
    h.output.assign (2, {});
    size_t next = 0;
    for (int b = 0; b < blocks; ++b)
    {
        if (next < switches.size() && switches[next].atBlock == b)
            setParameter (instance, wrapperBypass, switches[next++].bypassed ? 1.0f : 0.0f);
        std::vector<std::vector<float>> in (2);
        for (int ch = 0; ch < 2; ++ch)
            in[(size_t) ch].assign (h.input[(size_t) ch].begin() + b * block, h.input[(size_t) ch].begin() + (b + 1) * block);
        const auto out = runThrough (instance, in, { block });
        for (int ch = 0; ch < 2; ++ch)
            h.output[(size_t) ch].insert (h.output[(size_t) ch].end(), out[(size_t) ch].begin(), out[(size_t) ch].end());
    }
    return h;
}
} // namespace

TEST (HostBypass, SwitchesWithTheChainsFadeBothWaysAndKeepsTheLatency)
{
    struct Case
    {
        const char* what;
        double rate;
        bool chainAlreadyOff;
        std::vector<Switch> switches;
    };
    // Blocks of 512: the steady sound is heard for a second before the first switch;
    // a fade lasts 4 or 8 blocks.
    const Case cases[] = {
        { "engaged, released, 44.1 kHz", 44100.0, false, { { 100, true }, { 200, false } } },
        { "engaged, released, 96 kHz", 96000.0, false, { { 200, true }, { 300, false } } },
        { "toggled quickly, 44.1 kHz", 44100.0, false, { { 100, true }, { 101, false }, { 103, true }, { 104, false }, { 200, true }, { 300, false } } },
        { "toggled quickly, 96 kHz", 96000.0, false, { { 200, true }, { 202, false }, { 203, true }, { 206, false }, { 300, true }, { 400, false } } },
        { "the chain's own switch already off, 44.1 kHz", 44100.0, true, { { 100, true }, { 101, false }, { 150, true }, { 200, false } } },
        { "the chain's own switch already off, 96 kHz", 96000.0, true, { { 200, true }, { 250, false } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String error;
        auto instance = createInstance (error, c.rate, block);
        ASSERT_NE (instance, nullptr) << error;
        if (c.chainAlreadyOff)
            setParameter (*instance, chainSwitch, 0.0f);
        instance->prepareToPlay (c.rate, block);
        runThrough (*instance, std::vector<std::vector<float>> (2, std::vector<float> (block, 0.0f)), { block });
        settle (*instance);

        const int blocks = c.switches.back().atBlock + 100;
        const auto h = play (*instance, c.rate, blocks, c.switches);
        const int first = c.switches.front().atBlock * block;
        const int last = c.switches.back().atBlock * block;
        const int fade = c.rate < 68000.0 ? 2048 : 4096;

        // The steady sound on either side: processed before the first switch (after the
        // start-up), and after the last one; passed on in the middle, once faded.
        const float processed = largestStep (h.output, first - 20000, first);
        const float after = largestStep (h.output, last + fade + block, blocks * block);
        const float bypassed = largestStep (h.output, last - 10000, last); // engaged, until the last release
        const float steady = std::max ({ processed, after, bypassed });
        // At the switches: from the first one to the end of the last fade.
        const float atSwitches = largestStep (h.output, first - 1, last + fade + block);
        std::printf ("%-46s largest step at the switches %.4f; steady: processed %.4f, passed on %.4f\n", c.what, atSwitches,
                     processed, bypassed);
        // A crossfade between two continuous sounds steps no more than the steeper of
        // them (and 1/fade of their difference); a jump steps by their difference.
        EXPECT_LE (atSwitches, 1.05f * steady + 1.0e-3f);

        // Engaged and faded out, the input is passed on exactly, as late as the host was told.
        const int latency = instance->getLatencySamples();
        EXPECT_EQ (latency, c.rate < 46000.0 ? 21 : 47);
        for (int i = last - 2000; i < last; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (h.output[(size_t) ch][(size_t) i], h.input[(size_t) ch][(size_t) (i - latency)]) << ch << " at " << i;
    }
}

} // namespace lurio::vst3host
