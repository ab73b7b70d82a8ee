// The delay the plug-in tells its host and the delay a click through it really has,
// through the built bundle: one latency, the limiter's look-ahead at the rate, whether
// the limiter is on or off, the chain switched off or the host's bypass engaged; a
// switch of any of them moves no click in time, even while its fade runs, and tells
// the host nothing (a host that re-aligns on a change of latency splices the sound).
//
// Only the limiter's look-ahead is a delay: the amplifier's filters and the cabinet's
// response are part of the sound. So the clicks run through the chain with gate,
// stomp, amplifier and cabinet switched off, at unity gain, and arrive as single peaks.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cmath>
#include <cstdio>
#include <mutex>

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

// Counts the latencies the host hears of.
struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            ++told;
        }
    }
    int count()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return told;
    }
    std::mutex mutex;
    int told = 0;
};

struct Step
{
    const char* what;
    int parameter;
    float value;
};

// Clicks of 0.5 every `spacing` samples on both channels, the first at `spacing / 2`,
// none in the last 128 samples (each comes out within the same train).
std::vector<std::vector<float>> clickTrain (int length, int spacing)
{
    std::vector<std::vector<float>> input (2, std::vector<float> ((size_t) length, 0.0f));
    for (int i = spacing / 2; i < length - 128; i += spacing)
        input[0][(size_t) i] = input[1][(size_t) i] = 0.5f;
    return input;
}
} // namespace

TEST (HostedLatency, OneLatencyInEveryStateAndASwitchMovesNothing)
{
    const int limiterOn = indexOf ("limiterOn"), chain = indexOf ("bypass");
    // Switches both ways, each heard through a train of clicks that starts with it.
    const Step steps[] = {
        { "limiter on", limiterOn, 1.0f },
        { "limiter off", limiterOn, 0.0f },
        { "limiter on again", limiterOn, 1.0f },
        { "chain off", chain, 0.0f },
        { "chain on", chain, 1.0f },
        { "host's bypass on", wrapperBypass, 1.0f },
        { "host's bypass off", wrapperBypass, 0.0f },
        { "limiter off again", limiterOn, 0.0f },
        { "host's bypass on, limiter off", wrapperBypass, 1.0f },
        { "host's bypass off, limiter off", wrapperBypass, 0.0f },
    };
    constexpr int block = 512;
    constexpr int spacing = 499; // a click in every stretch of a fade
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        juce::String error;
        auto instance = createInstance (error, rate, block);
        ASSERT_NE (instance, nullptr) << error;
        LatencyListener listener;
        instance->addListener (&listener);
        for (const char* off : { "gateOn", "fxOn", "ampOn", "cabOn1", "cabOn2" })
            setParameter (*instance, indexOf (off), 0.0f);
        setParameter (*instance, indexOf ("inputVol"), 0.5f);
        setParameter (*instance, indexOf ("outputVol"), 0.5f);
        instance->prepareToPlay (rate, block);
        runThrough (*instance, std::vector<std::vector<float>> (2, std::vector<float> (block, 0.0f)), { block });
        settle (*instance);

        // The look-ahead: 21, 23 and 47 samples at these rates, told once prepared.
        const int delay = rate < 46000.0 ? 21 : (rate < 68000.0 ? 23 : 47);
        int told = instance->getLatencySamples();
        for (int waited = 0; told != delay && waited < 30000; waited += 10)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            told = instance->getLatencySamples();
        }
        EXPECT_EQ (told, delay) << "told when prepared";
        const int toldBeforeSwitches = listener.count();

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.what);
            // The host hands the change over with the next block; the plug-in commits a
            // switch of the limiter on its message thread. Its fade (2048 or 4096
            // samples) then runs from the train's first block.
            setParameter (*instance, step.parameter, step.value);
            runThrough (*instance, std::vector<std::vector<float>> (2, std::vector<float> (block, 0.0f)), { block });
            settle (*instance);
            const int length = (int) rate / 4 + 8192;
            const auto input = clickTrain (length, spacing);
            const auto output = runThrough (*instance, input, { block });

            // Every click comes out whole, exactly `delay` samples late, and nothing else
            // sounds: not at a click's own time (undelayed), nor anywhere else. (A fade in
            // resumes the limiter from the input it held when switched off: for W - 1
            // samples, at a weight below W / fade length, 1.2 %, so 0.006 at the most.)
            int missing = 0, early = 0, elsewhere = 0;
            for (int i = 0; i < length; ++i)
            {
                const bool due = i >= delay && input[0][(size_t) (i - delay)] != 0.0f;
                const float heard = std::max (std::abs (output[0][(size_t) i]), std::abs (output[1][(size_t) i]));
                if (due)
                    missing += heard < 0.45f ? 1 : 0;
                else if (heard > 0.01f)
                    ++(input[0][(size_t) i] != 0.0f ? early : elsewhere);
            }
            EXPECT_EQ (missing, 0);
            EXPECT_EQ (early, 0) << "clicks heard undelayed";
            EXPECT_EQ (elsewhere, 0);
            std::printf ("%6d Hz %-31s told %2d; of the clicks due %2d samples late %3d missing, %3d heard undelayed; %3d "
                         "samples sounding elsewhere\n",
                         (int) rate, step.what, instance->getLatencySamples(), delay, missing, early, elsewhere);
        }

        // However the switches went, the host heard of no new latency.
        settle (*instance);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (instance->getLatencySamples(), delay);
        EXPECT_EQ (listener.count(), toldBeforeSwitches) << "latency changes told on a switch";
        instance->removeListener (&listener);
    }
}

} // namespace lurio::vst3host
