// The delay the plug-in tells its host and the delay a click through it really has,
// through the built bundle: the limiter's look-ahead while the limiter is on, nothing
// while it is off, at each rate, after each switch and each new rate; and the same
// while the plug-in is bypassed (its own chain switch, or the host's bypass), so that
// the host's compensation lines the sound up in every state.
//
// Only the limiter's look-ahead is a delay: the amplifier's filters and the cabinet's
// response are part of the sound. So the click runs through the chain with gate,
// stomp, amplifier and cabinet switched off, at unity gain, and arrives as one peak.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cmath>
#include <cstdio>

#include "ExpectedParameters.h"
#include "HostedPlugin.h"

namespace lurio::vst3host
{
namespace
{
int indexOf (const char* name)
{
    for (int i = 0; i < numOwnParameters; ++i)
        if (juce::String (expectedParameters[i].name) == name)
            return i;
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

constexpr int wrapperBypass = numOwnParameters; // the host's bypass, the wrapper's parameter

enum class Passing
{
    processed,     // the chain runs
    chainOff,      // the plug-in's own switch (`bypass` off): the input passes on
    hostBypassed   // the host's bypass: the wrapper passes the input on
};

struct Step
{
    double rate;
    bool limiter;
    Passing passing;
    int delay; // what a click must show, and the host be told
};

const char* describe (Passing p)
{
    return p == Passing::processed ? "processed" : (p == Passing::chainOff ? "chain off" : "host bypass");
}

// The sample at which the largest magnitude of channel 0 lies.
int peakIndex (const std::vector<float>& x)
{
    int at = 0;
    for (int i = 1; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) at]))
            at = i;
    return at;
}
} // namespace

TEST (HostedLatency, TheReportedLatencyIsTheDelayOfAClickInEveryState)
{
    // One instance through every step: switches and new rates in turn, as a session
    // meets them. The limiter's window is 22, 24 and 48 samples at these rates.
    const Step steps[] = {
        { 44100.0, false, Passing::processed, 0 },
        { 44100.0, true, Passing::processed, 21 },
        { 48000.0, true, Passing::processed, 23 },
        { 48000.0, false, Passing::processed, 0 },
        { 96000.0, false, Passing::processed, 0 },
        { 96000.0, true, Passing::processed, 47 },
        { 48000.0, true, Passing::chainOff, 23 },
        { 48000.0, true, Passing::hostBypassed, 23 },
        { 48000.0, false, Passing::hostBypassed, 0 },
        { 44100.0, true, Passing::processed, 21 },
    };
    constexpr int block = 512;

    juce::String error;
    auto instance = createInstance (error, steps[0].rate, block);
    ASSERT_NE (instance, nullptr) << error;
    for (const char* off : { "gateOn", "fxOn", "ampOn", "cabOn1", "cabOn2" })
        setParameter (*instance, indexOf (off), 0.0f);
    setParameter (*instance, indexOf ("inputVol"), 0.5f);
    setParameter (*instance, indexOf ("outputVol"), 0.5f);

    double preparedRate = 0.0;
    for (const auto& step : steps)
    {
        const auto what = std::to_string ((int) step.rate) + " Hz, limiter " + (step.limiter ? "on" : "off") + ", "
                          + describe (step.passing);
        SCOPED_TRACE (what);
        setParameter (*instance, indexOf ("limiterOn"), step.limiter ? 1.0f : 0.0f);
        setParameter (*instance, indexOf ("bypass"), step.passing == Passing::chainOff ? 0.0f : 1.0f);
        setParameter (*instance, wrapperBypass, step.passing == Passing::hostBypassed ? 1.0f : 0.0f);
        if (step.rate != preparedRate)
        {
            instance->releaseResources();
            instance->prepareToPlay (step.rate, block);
            preparedRate = step.rate;
        }
        // The host hands its parameter changes over with the next block; the plug-in
        // dispatches them on its message thread.
        runThrough (*instance, std::vector<std::vector<float>> (2, std::vector<float> (block, 0.0f)), { block });
        settle (*instance);

        // A second of silence (every switch's fade ends well within it), then a click.
        const int length = (int) step.rate + 4096;
        const int clickAt = (int) step.rate + 1000;
        std::vector<std::vector<float>> input (2, std::vector<float> ((size_t) length, 0.0f));
        input[0][(size_t) clickAt] = input[1][(size_t) clickAt] = 0.5f;
        const auto output = runThrough (*instance, input, { block });
        const int measured = peakIndex (output[0]) - clickAt;
        EXPECT_GT (std::abs (output[0][(size_t) (clickAt + measured)]), 0.4f) << "the click must come through";

        // The host hears of a change through the plug-in's message thread and its own:
        // wait for the told latency to reach the measured delay (or time out, after 30 s
        // at the least: only a hang takes that long, however busy the machine).
        int reported = instance->getLatencySamples();
        for (int waited = 0; reported != measured && waited < 30000; waited += 10)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            reported = instance->getLatencySamples();
        }
        std::printf ("%-36s reported %2d, measured %2d\n", what.c_str(), reported, measured);
        EXPECT_EQ (measured, step.delay);
        EXPECT_EQ (reported, measured);
    }
}

} // namespace lurio::vst3host
