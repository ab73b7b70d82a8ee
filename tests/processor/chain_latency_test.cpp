// The chain's delay as the host is told it: the limiter's look-ahead (W - 1 samples) at
// the prepared rate, whether the limiter is on or off (switched off it delays its input
// by as much); known once prepareToPlay returns; never changed by a switch of the
// limiter (the host has nothing to follow); and kept by the paths that pass the input
// on (the chain switched off, the host's bypass), so that the host's compensation
// lines the sound up in every state.

#include "processor/ProcessorFixture.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>
#include "MessageLoop.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
// Records every latency the processor tells its host, and the thread it told it on.
struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;
        const std::lock_guard<std::mutex> lock (mutex);
        told.push_back ({ p->getLatencySamples(), std::this_thread::get_id() });
    }

    struct Told
    {
        int latency;
        std::thread::id thread;
    };
    std::vector<Told> snapshot()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return told;
    }

    std::mutex mutex;
    std::vector<Told> told;
};

// Runs the message loop until the processor has told `latency` (its timer tells it).
bool waitForReportedLatency (TornavelLurioAudioProcessor& p, int latency)
{
    return lurio::testing::runMessageLoopUntil ([&] { return p.getLatencySamples() == latency; });
}

float ramp (int, int i)
{
    return (float) ((i % 1000) + 1) * 1.0e-4f; // a different value at every sample of a block
}
} // namespace

// Rates from every band of the limiter's window, and its edges.
TEST (ChainLatency, PrepareToPlayToldTheLimitersLookAheadForTheRate)
{
    const struct
    {
        double rate;
        int window;
    } cases[] = { { 22050.0, 11 }, { 23025.0, 12 }, { 32000.0, 12 }, { 44100.0, 22 }, { 48000.0, 24 }, { 88200.0, 44 },
                  { 96000.0, 48 }, { 176400.0, 88 }, { 184200.0, 96 }, { 768000.0, 96 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        for (const bool on : { true, false })
        {
            TornavelLurioAudioProcessor p;
            p.parameter (param::limiterOn).setValueNotifyingHost (on ? 1.0f : 0.0f);
            p.setPlayConfigDetails (2, 2, c.rate, 256);
            p.prepareToPlay (c.rate, 256);
            EXPECT_EQ (p.getLatencySamples(), c.window - 1) << (on ? "limiter on" : "limiter off");
            EXPECT_EQ (p.getChainLatency(), p.getLatencySamples());
        }
    }

    // Prepared again at another rate, the host hears of the new window at once.
    TornavelLurioAudioProcessor p;
    p.parameter (param::limiterOn).setValueNotifyingHost (1.0f);
    for (const double rate : { 44100.0, 96000.0, 48000.0 })
    {
        p.setPlayConfigDetails (2, 2, rate, 256);
        p.prepareToPlay (rate, 256);
        EXPECT_EQ (p.getLatencySamples(), rate == 44100.0 ? 21 : (rate == 96000.0 ? 47 : 23)) << rate;
    }
}

// A switch of the limiter moves nothing in time, so it tells the host nothing, however
// it comes: from a control thread, or with the blocks (a wrapper delivering automation
// on the audio thread, rendering in real time or offline). The delay stays the rate's.
TEST (ChainLatency, ASwitchOfTheLimiterTellsTheHostNothing)
{
    struct Way
    {
        const char* what;
        bool fromBlocksThread;
        bool offline;
    };
    for (const auto& way : { Way { "from a control thread", false, false }, Way { "with the blocks, in real time", true, false },
                             Way { "with the blocks, offline", true, true } })
    {
        SCOPED_TRACE (way.what);
        TornavelLurioAudioProcessor p;
        p.setNonRealtime (way.offline);
        p.setPlayConfigDetails (2, 2, 48000.0, 256);
        p.prepareToPlay (48000.0, 256);
        ASSERT_EQ (p.getLatencySamples(), 23);
        LatencyListener listener;
        p.addListener (&listener);

        std::atomic<int> step { 0 }; // 1, 3: switch on; 2, 4: switch off; 5: stop
        std::thread blocks ([&] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            int seen = 0;
            while (step.load() != 5)
            {
                const int now = step.load();
                if (now != seen && way.fromBlocksThread)
                    p.parameter (param::limiterOn).setValueNotifyingHost (now % 2 == 1 ? 1.0f : 0.0f);
                seen = now;
                buffer.clear();
                p.processBlock (buffer, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

        for (const int s : { 1, 2, 3, 4 })
        {
            const bool on = s % 2 == 1;
            step = s;
            if (! way.fromBlocksThread)
            {
                std::thread control ([&] { p.parameter (param::limiterOn).setValueNotifyingHost (on ? 1.0f : 0.0f); });
                control.join();
            }
            // Committed (the limiter fades to it), and the timer has ticked since.
            EXPECT_TRUE (lurio::testing::runMessageLoopUntil ([&] { return p.limiter.getFade().wasSwitchOn() == on; }));
            lurio::testing::runMessageLoopFor (30);
            EXPECT_EQ (p.getChainLatency(), 23);
            EXPECT_EQ (p.getLatencySamples(), 23);
        }
        step = 5;
        blocks.join();
        p.removeListener (&listener);
        EXPECT_TRUE (listener.snapshot().empty()) << listener.snapshot().size() << " latency changes told";
    }
}

// Switched off and faded out, the chain passes its input on delayed by the limiter's
// look-ahead, on or off, and a mono input on both outputs; the host's bypass does the
// same (when on from the first block, it is set at once, as the chain's own switch is
// when prepared).
TEST (ChainLatency, TheInputPassedOnKeepsTheToldDelay)
{
    struct Case
    {
        const char* what;
        bool limiter;
        bool hostBypass;
        int numIn;
    };
    const Case cases[] = {
        { "chain off, limiter on, stereo", true, false, 2 }, { "chain off, limiter on, mono to stereo", true, false, 1 },
        { "chain off, limiter off", false, false, 2 },        { "host bypass, limiter on, stereo", true, true, 2 },
        { "host bypass, limiter on, mono to stereo", true, true, 1 }, { "host bypass, limiter off", false, true, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TornavelLurioAudioProcessor p;
        p.parameter (param::limiterOn).setValueNotifyingHost (c.limiter ? 1.0f : 0.0f);
        p.parameter (param::bypass).setValueNotifyingHost (c.hostBypass ? 1.0f : 0.0f); // `bypass` off: chain off
        p.setPlayConfigDetails (c.numIn, 2, 48000.0, 256);
        p.prepareToPlay (48000.0, 256);
        const int delay = 23;
        ASSERT_EQ (p.getLatencySamples(), delay);

        juce::MidiBuffer midi;
        int frame = 0;
        std::vector<float> in, outLeft, outRight;
        for (int b = 0; b < 6; ++b)
        {
            const int n = b % 2 == 0 ? 256 : 77;
            juce::AudioBuffer<float> buffer (2, n);
            buffer.clear();
            for (int i = 0; i < n; ++i)
            {
                in.push_back (ramp (0, frame + i));
                for (int ch = 0; ch < c.numIn; ++ch)
                    buffer.setSample (ch, i, ramp (0, frame + i) * (ch == 0 ? 1.0f : -1.0f));
            }
            if (c.hostBypass)
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);
            for (int i = 0; i < n; ++i)
            {
                outLeft.push_back (buffer.getSample (0, i));
                outRight.push_back (buffer.getSample (1, i));
            }
            frame += n;
        }

        for (int i = 0; i < frame; ++i)
        {
            const float expected = i < delay ? 0.0f : in[(size_t) (i - delay)];
            ASSERT_EQ (outLeft[(size_t) i], expected) << "sample " << i;
            // Mono to stereo: the input on both outputs.
            const float right = c.numIn == 2 ? -expected : expected;
            ASSERT_EQ (outRight[(size_t) i], right) << "sample " << i;
        }
    }
}

// A host prepares the plug-in on a thread of its own while the message thread works
// on the control side: the limiter's switch committed (and its delay worked out), the
// A/B switch re-applying every parameter, the timer's dispatch and report. The rate
// and the window prepareToPlay sets never race what the control side reads of them
// (the ThreadSanitizer build runs this), and the delay the host is told ends as the
// last rate's.
TEST (ChainLatency, PreparingOnAHostThreadDoesNotRaceTheControlSide)
{
    TornavelLurioAudioProcessor p;
    p.setPlayConfigDetails (2, 2, 44100.0, 256);
    p.prepareToPlay (44100.0, 256);

    const double rates[] = { 44100.0, 96000.0, 48000.0 };
    constexpr int preparations = 60;
    std::atomic<bool> done { false };
    std::thread host ([&] {
        for (int i = 0; i < preparations; ++i)
        {
            const double rate = rates[i % 3];
            p.setRateAndBufferSizeDetails (rate, 256);
            p.prepareToPlay (rate, 256);
        }
        done = true;
    });

    bool on = false;
    while (! done.load())
    {
        on = ! on;
        p.parameter (param::limiterOn).setValueNotifyingHost (on ? 1.0f : 0.0f);
        p.reapplyAllParameters();
        lurio::testing::runMessageLoopFor (1);
    }
    host.join();

    const int lastWindow = limiterWindowForRate ((float) rates[(preparations - 1) % 3]);
    EXPECT_EQ (p.limiter.getWindowLength(), lastWindow);
    EXPECT_EQ (p.getChainLatency(), lastWindow - 1);
    EXPECT_TRUE (waitForReportedLatency (p, lastWindow - 1)) << "told " << p.getLatencySamples();
}
