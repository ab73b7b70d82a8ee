// Parameter, type and program changes from a control thread while the audio thread
// runs blocks, as a host does it: the output stays finite and bounded throughout,
// and settles once the changes stop.

#include "processor/ProcessorFixture.h"

#include <chrono>
#include <random>
#include <thread>
#include "MessageLoop.h"

using namespace lurio;

namespace
{
float peakAndCheckFinite (const juce::AudioBuffer<float>& b, bool& finite)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float v = b.getSample (ch, i);
            finite = finite && std::isfinite (v);
            peak = std::max (peak, std::abs (v));
        }
    return peak;
}
// RMS of the last half second of two seconds of a sine through the processor,
// running the message loop between blocks so module timers can finish their work.
float steadyLevel (TornavelLurioAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    double sum = 0.0;
    int count = 0;
    for (int b = 0; b < 750; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (128 * b + i)));
        processor.processBlock (buffer, midi);
        if (b % 8 == 0)
            lurio::testing::runMessageLoopFor (1);
        if (b >= 562)
            for (int i = 0; i < 128; ++i, ++count)
                sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    return (float) std::sqrt (sum / count);
}
} // namespace

TEST (ProcessorStress, ChangesFromOtherThreadsWhileAudioRuns)
{
    for (int layout = 0; layout < 2; ++layout)
    {
        SCOPED_TRACE (layout == 0 ? "stereo" : "mono to stereo");
        TornavelLurioAudioProcessor processor;
        const int numIn = layout == 0 ? 2 : 1;
        processor.setPlayConfigDetails (numIn, 2, 48000.0, 128);
        processor.prepareToPlay (48000.0, 128);

        // The audio thread, as a host runs it.
        std::atomic<bool> stopAudio { false };
        std::atomic<bool> finite { true };
        std::atomic<float> peak { 0.0f };
        std::atomic<int> blocks { 0 };
        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            double phase = 0.0;
            while (! stopAudio.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 128; ++i)
                        buffer.setSample (ch, i, 0.5f * (float) std::sin (phase + 0.05 * i));
                phase += 0.05 * 128;
                {
                    const juce::ScopedLock lock (processor.getCallbackLock()); // as a host's wrapper does
                    processor.processBlock (buffer, midi);
                }
                bool ok = true;
                const float p = peakAndCheckFinite (buffer, ok);
                if (! ok)
                    finite = false;
                if (p > peak.load())
                    peak = p;
                ++blocks;
            }
        });

        // Host automation from a thread of its own: deferred to the message thread.
        std::atomic<bool> stopAutomation { false };
        std::thread automation ([&] {
            std::mt19937 rng (99u + (unsigned) layout);
            std::uniform_int_distribution<int> pick (param::gateOn, param::micRatio);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            while (! stopAutomation.load())
            {
                processor.parameter (pick (rng)).setValueNotifyingHost (value (rng));
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
        });

        // This thread is the message thread: the editor's changes, program changes,
        // the A/B switch, and the timer that dispatches the deferred changes.
        std::mt19937 rng (1234u + (unsigned) layout);
        std::uniform_int_distribution<int> pick (0, numHostParameters - 1);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        // For 1.5 s, and on a machine too busy for 200 blocks in that time until there
        // have been 200 (for at most a minute).
        const auto start = std::chrono::steady_clock::now();
        const auto changingLongEnough = [&] {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            return elapsed >= std::chrono::seconds (60) || (elapsed >= std::chrono::milliseconds (1500) && blocks.load() >= 200);
        };
        for (int n = 1; ! changingLongEnough(); ++n)
        {
            const int index = pick (rng);
            if (index != param::bypass && index != param::outputVol && index != param::inputVol)
                processor.parameter (index).setValueNotifyingHost (value (rng));
            if (n % 200 == 0)
                processor.setCurrentProgram (n / 200 % 3);
            if (n % 97 == 0)
                processor.reapplyAllParameters();
            // The message loop runs the timers: the processor's dispatch of deferred
            // changes and the modules' own (oversampling changes, pre-rolls).
            lurio::testing::runMessageLoopFor (1);
        }
        stopAutomation = true;
        automation.join();
        stopAudio = true;
        audio.join();
        processor.dispatchDeferredParameterChanges();
        EXPECT_TRUE (finite.load());
        EXPECT_GT (blocks.load(), 100);
        EXPECT_LT (peak.load(), 64.0f);
        EXPECT_FALSE (processor.hasDeferredParameterChanges());

        // Settles: with the changes over, the chain reaches the same steady level as a
        // fresh processor given the same settings. The gate threshold is put at its
        // lowest on both first: a threshold above the test tone closes the gate over
        // seconds, and the level would then measure how long each had been closing.
        processor.parameter (param::gateThr).setValueNotifyingHost (0.0f);
        TornavelLurioAudioProcessor fresh;
        for (int i = 0; i < numHostParameters; ++i)
            fresh.parameter (i).setValueNotifyingHost (processor.parameter (i).getValue());
        fresh.setPlayConfigDetails (numIn, 2, 48000.0, 128);
        fresh.prepareToPlay (48000.0, 128);
        const float stressedLevel = steadyLevel (processor);
        const float freshLevel = steadyLevel (fresh);
        EXPECT_TRUE (std::isfinite (stressedLevel));
        EXPECT_NEAR (freshLevel, stressedLevel, 0.12f * freshLevel + 1e-6f);
    }
}
