// Parameter, type and program changes from a control thread while the audio thread
// runs blocks, as a host does it: the output stays finite and bounded throughout,
// and settles once the changes stop.

#include "processor/ProcessorFixture.h"

#include <chrono>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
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

// Runs `step` over and over on a thread of its own until stopped.
class RepeatingThread
{
public:
    explicit RepeatingThread (std::function<void()> s)
        : step (std::move (s)), thread ([this] {
              while (! stopping.load())
                  step();
          })
    {
    }
    ~RepeatingThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

private:
    std::function<void()> step;
    std::atomic<bool> stopping { false };
    std::thread thread; // last: starts once the rest is there
};

// The audio thread, as a host runs it: blocks of 128 samples of a sine, under the
// processor's callback lock as a host's wrapper takes it.
struct AudioThread
{
    explicit AudioThread (TornavelLurioAudioProcessor& p) : processor (p) {}

    void block()
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (phase + 0.05 * i));
        phase += 0.05 * 128;
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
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
    void stop() { thread.stop(); }

    TornavelLurioAudioProcessor& processor;
    juce::AudioBuffer<float> buffer { 2, 128 };
    juce::MidiBuffer midi;
    double phase = 0.0;
    std::atomic<bool> finite { true };
    std::atomic<float> peak { 0.0f };
    std::atomic<int> blocks { 0 };
    RepeatingThread thread { [this] { block(); } }; // last
};

// Whether changes have gone on long enough since `start`: for `least`, and on a machine
// too busy for `wantedBlocks` blocks in that time until the audio thread has run that
// many, for at most a minute (an audio thread that stalls ends the changes too; the
// tests then find too few blocks).
bool changedLongEnough (std::chrono::steady_clock::time_point start, std::chrono::milliseconds least, const AudioThread& audio,
                        int wantedBlocks)
{
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return elapsed >= std::chrono::minutes (1) || (elapsed >= least && audio.blocks.load() >= wantedBlocks);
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

        AudioThread audio (processor);

        // Host automation from a thread of its own: deferred to the message thread.
        std::uniform_int_distribution<int> pickAutomated (param::gateOn, param::micRatio);
        std::uniform_real_distribution<float> automatedValue (0.0f, 1.0f);
        RepeatingThread automation ([&, rng = std::mt19937 (99u + (unsigned) layout)]() mutable {
            processor.parameter (pickAutomated (rng)).setValueNotifyingHost (automatedValue (rng));
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        });

        // This thread is the message thread: the editor's changes, program changes,
        // the A/B switch, and the timer that dispatches the deferred changes.
        std::mt19937 rng (1234u + (unsigned) layout);
        std::uniform_int_distribution<int> pick (0, numHostParameters - 1);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        // For 1.5 s and at least 200 blocks (for at most a minute).
        const auto start = std::chrono::steady_clock::now();
        for (int n = 1; ! changedLongEnough (start, std::chrono::milliseconds (1500), audio, 200); ++n)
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
        automation.stop();
        audio.stop();
        processor.dispatchDeferredParameterChanges();
        EXPECT_TRUE (audio.finite.load());
        EXPECT_GT (audio.blocks.load(), 100);
        EXPECT_LT (audio.peak.load(), 64.0f);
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

// Values no parameter can hold (not numbers, infinities, far outside 0..1) mixed into
// a host's automation from a thread of its own while the audio thread runs blocks:
// every parameter and the program table keep finite values within 0..1, the output
// stays finite, and nothing sticks (an input volume of NaN left the gain ramp NaN
// and the output silent for good): once the changes stop, the chain sounds as a
// fresh processor given the same settings.
TEST (ProcessorStress, ValuesNoParameterCanHoldFromAHostThreadWhileAudioRuns)
{
    TornavelLurioAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 128);
    processor.prepareToPlay (48000.0, 128);

    AudioThread audio (processor);

    const float sent[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 5.0f, -3.0f, 0.3f, 0.7f };
    std::uniform_int_distribution<int> pick (0, numHostParameters - 1);
    std::uniform_int_distribution<int> which (0, (int) std::size (sent) - 1);
    RepeatingThread automation ([&, rng = std::mt19937 (7u)]() mutable {
        processor.parameter (pick (rng)).setValueNotifyingHost (sent[which (rng)]);
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    });

    // The message thread: the timer dispatches what was deferred. For 1 s and at least
    // 100 blocks (for at most a minute).
    const auto start = std::chrono::steady_clock::now();
    while (! changedLongEnough (start, std::chrono::milliseconds (1000), audio, 100))
        lurio::testing::runMessageLoopFor (1);
    automation.stop();
    audio.stop();
    processor.dispatchDeferredParameterChanges();
    EXPECT_GE (audio.blocks.load(), 100) << "blocks the audio thread ran";
    EXPECT_TRUE (audio.finite.load());

    // Every parameter holds a value within 0..1, and the program table (what a save
    // writes) stands for the same setting.
    for (int i = 0; i < numHostParameters; ++i)
    {
        const auto& info = processor.getParameterInfos()[(size_t) i];
        const float v = processor.parameter (i).getValue();
        const float stored = processor.getProgramValue (i);
        SCOPED_TRACE (processor.getParameterInfoName (i) + " holds " + juce::String (v) + ", stored as " + juce::String (stored));
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f);
        EXPECT_TRUE (stored >= 0.0f && stored <= 1.0f);
        if (info.isChoice)
            EXPECT_EQ (std::lround (v * (float) info.numSteps), std::lround (stored * (float) info.numSteps));
        else if (info.numSteps == 0)
            EXPECT_EQ (v >= 0.5f, stored >= 0.5f);
        else
            EXPECT_NEAR (v, stored, 1.0e-5f);
    }

    // Given valid values again (the defaults), it sounds as a fresh processor.
    for (int i = 0; i < numHostParameters; ++i)
        processor.parameter (i).setValueNotifyingHost (processor.getParameterInfos()[(size_t) i].normalisedDefault());
    TornavelLurioAudioProcessor fresh;
    fresh.setPlayConfigDetails (2, 2, 48000.0, 128);
    fresh.prepareToPlay (48000.0, 128);
    const float stressedLevel = steadyLevel (processor);
    const float freshLevel = steadyLevel (fresh);
    EXPECT_GT (freshLevel, 0.01f);
    EXPECT_TRUE (std::isfinite (stressedLevel));
    EXPECT_NEAR (freshLevel, stressedLevel, 0.12f * freshLevel + 1e-6f);
}
