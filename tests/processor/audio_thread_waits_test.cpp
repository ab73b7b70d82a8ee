// The audio thread never waits for the control side. Host automation reaches the
// processor inside the host's process call, on whichever thread the host runs it
// (hosts run blocks on pools of threads), through the parameter's listener, under the
// framework's listener lock of that parameter, which the message thread holds too
// while the editor moves it: the processor must neither take a lock of its own there
// nor hold the listener lock on the message thread for work (a commit, a redesign).
//
// How locks are seen: see LockWaitCounter.h (plain builds only).

#include "processor/LockWaitCounter.h"
#include "processor/ProcessorFixture.h"

#include <chrono>
#include <random>
#include <thread>
#include "MessageLoop.h"

using namespace lurio;

namespace
{
// Parameters whose commits do real work: cabinet rebuilds, a stomp's pre-roll, an
// amplifier's redesign.
const int movedParameters[] = { param::cabType1, param::micType1, param::micAngle1, param::cabType2,
                                param::fxType, param::fxDrive, param::ampGain, param::ampChannel };
} // namespace

TEST (AudioThreadWaits, TheListenerTakesNoLockInsideAProcessCallOnAnyThread)
{
    if (! lurio::testing::lockCounterInstalled())
        GTEST_SKIP() << "the lock counter needs a build without a sanitizer run-time";
    // The call after a block on the same thread, and a call on a thread that never ran
    // one (the next free thread of a host's pool; it was taken for a control thread).
    for (const bool sameThread : { true, false })
    {
        SCOPED_TRACE (sameThread ? "the thread of the last block" : "another thread of the pool");
        TornavelLurioAudioProcessor p;
        p.setPlayConfigDetails (2, 2, 48000.0, 128);
        p.prepareToPlay (48000.0, 128);

        const auto runBlock = [&p] {
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            buffer.clear();
            p.processBlock (buffer, midi);
        };
        const auto deliverAutomation = [&p] {
            const TornavelLurioAudioProcessor::ScopedProcessCall call (p); // the wrapper's mark
            return lurio::testing::locksDuring ([&] {
                for (int i = 0; i < numHostParameters; ++i)
                    p.parameterValueChanged (i, 0.25f); // as the framework calls it, under its own lock
            });
        };
        lurio::testing::LockCounts counts;
        std::thread first ([&] {
            runBlock();
            if (sameThread)
                counts = deliverAutomation();
        });
        first.join();
        if (! sameThread)
        {
            std::thread next ([&] { counts = deliverAutomation(); });
            next.join();
        }
        EXPECT_EQ (0, counts.locks);
        EXPECT_TRUE (p.hasDeferredParameterChanges());
        EXPECT_NE (0.25f, p.getProgramValue (param::ampGain)); // recorded, not stored yet
    }
}

// Under a sanitizer the threads still run (the thread sanitizer watches them); only
// the counting is left out.
TEST (AudioThreadWaits, NoWaitWhileTheMessageThreadMovesTheSameParameters)
{
    TornavelLurioAudioProcessor p;
    p.parameter (param::fxOn).setValueNotifyingHost (1.0f);
    p.setPlayConfigDetails (2, 2, 48000.0, 128);
    p.prepareToPlay (48000.0, 128);

    // The audio thread at real-time pace, delivering the host's automation of the
    // same parameters before every block inside its process call, as a plug-in
    // wrapper does.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    lurio::testing::LockCounts counts;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        std::mt19937 rng (5u);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        const auto period = std::chrono::microseconds (128 * 1000000 / 48000);
        auto next = std::chrono::steady_clock::now();
        lurio::testing::resetLockCounts();
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (ch, i, 0.3f * (float) std::sin (0.02 * (blocks.load() * 128 + i)));
            lurio::testing::countLocksOnThisThread (true);
            {
                const TornavelLurioAudioProcessor::ScopedProcessCall call (p); // the wrapper's
                for (int index : movedParameters)
                    p.parameter (index).setValueNotifyingHost (value (rng));
                p.processBlock (buffer, midi);
            }
            lurio::testing::countLocksOnThisThread (false);
            ++blocks;
            next += period;
            std::this_thread::sleep_until (next);
        }
        counts = lurio::testing::lockCounts();
    });

    // This thread is the message thread: the editor moves the parameters 200 times a
    // second (a fast drag), and the message loop runs the processor's timer.
    std::mt19937 rng (7u);
    std::uniform_int_distribution<int> pick (0, (int) std::size (movedParameters) - 1);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    // For 2 s, and on a machine too busy for 300 blocks in that time (a sanitizer build
    // beside other tests) until there have been 300, for at most a minute.
    const auto start = std::chrono::steady_clock::now();
    const auto movingLongEnough = [&] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return elapsed >= std::chrono::seconds (60) || (elapsed >= std::chrono::seconds (2) && blocks.load() >= 300);
    };
    while (! movingLongEnough())
    {
        auto& parameter = p.parameter (movedParameters[pick (rng)]);
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (value (rng));
        parameter.endChangeGesture();
        lurio::testing::runMessageLoopFor (5);
    }
    stop = true;
    audio.join();

    EXPECT_GE (blocks.load(), 300);
    if (! lurio::testing::lockCounterInstalled())
        return;
    EXPECT_GT (counts.locks, 0); // the framework's listener locks: the counter is live
    // The message thread holds a parameter's listener lock only to record or store a
    // change (about a microsecond), and the framework holds it for a gesture's
    // notification: the audio thread may rarely meet it there, but never waits for a
    // commit (milliseconds; a commit under the lock made 64 waits in this test). A wait
    // can still be long when a busy machine stops the message thread while it holds the
    // lock (once, 5 ms, in a full parallel test run): a few such waits are allowed.
    EXPECT_LE (counts.waits, 16);
    EXPECT_LE (counts.longWaits, 2) << "longest " << counts.longestWaitNs << " ns";
    std::printf ("audio thread: %d locks, %d waits, %d over 0.5 ms, longest %lld ns\n", counts.locks, counts.waits,
                 counts.longWaits, (long long) counts.longestWaitNs);
}
