// Rendering offline (a host's bounce): automation delivered on the rendering thread
// lands at the block it belongs to, and what the real-time path leaves to timers (the
// dispatch of such changes, the end of an oversampling change, a stomp's pre-roll)
// happens at the next block boundary. So the same render is the same every time,
// whatever its speed and whether a message loop runs beside it.

#include "processor/ProcessorFixture.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include "HostThreadPool.h"
#include "MessageLoop.h"

using namespace lurio;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

struct Point
{
    int block;
    int index;
    float value;
};

struct Speed
{
    const char* name;
    bool messageLoop;  // the message thread runs its timers beside the render
    bool sleepBetween; // the render takes its time between blocks
};

float input (int channel, long long frame)
{
    const double t = (double) frame / rate;
    return (float) (0.3 * std::sin (2.0 * 3.14159265358979 * 110.0 * t + channel)
                    + 0.1 * std::sin (2.0 * 3.14159265358979 * 443.0 * t));
}

void prepareOffline (TornavelLurioAudioProcessor& p)
{
    p.parameter (param::fxOn).setValueNotifyingHost (0.0f);
    p.parameter (param::limiterOn).setValueNotifyingHost (1.0f);
    p.setNonRealtime (true);
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
}

// Runs one block: the automation points of that block first, on the calling thread
// inside the process call, as a plug-in wrapper delivers them.
void renderBlock (TornavelLurioAudioProcessor& p, const std::vector<Point>& points, int block,
                  std::vector<float>& out)
{
    const TornavelLurioAudioProcessor::ScopedProcessCall call (p);
    for (const auto& point : points)
        if (point.block == block)
            p.parameter (point.index).setValueNotifyingHost (point.value);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, input (ch, (long long) block * blockSize + i));
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (int i = 0; i < blockSize; ++i)
        for (int ch = 0; ch < 2; ++ch)
            out.push_back (buffer.getSample (ch, i));
}

// The whole render on a thread of its own (the host's rendering thread), this thread
// being the message thread.
std::vector<float> renderOffline (TornavelLurioAudioProcessor& p, const std::vector<Point>& points, int numBlocks,
                                  Speed speed)
{
    std::vector<float> out;
    out.reserve ((size_t) numBlocks * blockSize * 2);
    std::atomic<bool> done { false };
    std::thread render ([&] {
        for (int b = 0; b < numBlocks; ++b)
        {
            renderBlock (p, points, b, out);
            if (speed.sleepBetween)
                std::this_thread::sleep_for (std::chrono::microseconds (300 + 500 * (b % 3)));
        }
        done = true;
    });
    while (speed.messageLoop && ! done.load())
        lurio::testing::runMessageLoopFor (1);
    render.join();
    return out;
}

std::vector<float> renderOffline (const std::vector<Point>& points, int numBlocks, Speed speed)
{
    TornavelLurioAudioProcessor p;
    prepareOffline (p);
    return renderOffline (p, points, numBlocks, speed);
}

bool identical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// The first frame at which two renders differ; -1 when they do not.
long long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return (long long) i / 2;
    return a.size() == b.size() ? -1 : (long long) std::min (a.size(), b.size()) / 2;
}

const Speed speeds[] = {
    { "no message loop, flat out", false, false },
    { "message loop, flat out", true, false },
    { "message loop, sleeping between blocks", true, true },
    { "no message loop, sleeping between blocks", false, true },
};

// Changes that commit at once, through crossfades, through a cabinet rebuild, a
// stomp's pre-roll after its fade-out, and the amplifier's oversampling change.
std::vector<Point> variedPoints()
{
    return {
        { 10, param::ampGain, 0.8f },
        { 20, param::fxOn, 1.0f },
        { 45, param::fxOn, 0.0f },
        { 50, param::hiq, 0.0f },
        { 75, param::fxOn, 1.0f },
        { 100, param::cabType1, 0.5f },
        { 105, param::micType1, 1.0f },
        { 120, param::fxType, 0.0f },
        { 135, param::ampType, 0.5f },
        { 150, param::ampChannel, 0.0f },
        { 160, param::hiq, 2.0f / 3.0f },
        { 200, param::ampMaster, 0.2f },
        { 205, param::gateOn, 1.0f },
        { 206, param::gateThr, 0.2f },
        { 215, param::fxOn, 0.0f },
    };
}

// The render with every block on the thread of a host's pool that the schedule picks
// (this thread being the message thread, whose loop does not run).
std::vector<float> renderOnPool (const std::vector<Point>& points, int numBlocks, lurio::testing::PoolSchedule schedule)
{
    TornavelLurioAudioProcessor p;
    prepareOffline (p);
    std::vector<float> out;
    out.reserve ((size_t) numBlocks * blockSize * 2);
    lurio::testing::HostThreadPool pool (4);
    lurio::testing::PoolScheduler next (schedule, pool.size());
    for (int b = 0; b < numBlocks; ++b)
        pool.runOn (next.next(), [&] { renderBlock (p, points, b, out); });
    return out;
}
} // namespace

TEST (OfflineRender, TheSameAutomationRendersTheSameAtAnySpeed)
{
    const auto points = variedPoints();
    const int numBlocks = 260; // 1.4 s
    const auto reference = renderOffline (points, numBlocks, speeds[0]);
    for (const auto& speed : speeds)
    {
        for (int run = 0; run < 2; ++run)
        {
            const auto out = renderOffline (points, numBlocks, speed);
            EXPECT_TRUE (identical (reference, out))
                << speed.name << ", run " << run << ": first difference at frame " << firstDifference (reference, out);
        }
    }
}

TEST (OfflineRender, TheSameAutomationRendersTheSameOnAPoolOfThreads)
{
    // Hosts run each block on whichever thread of a pool is free, and deliver its
    // automation there.
    const auto points = variedPoints();
    const int numBlocks = 260;
    const auto reference = renderOffline (points, numBlocks, speeds[0]);
    for (const auto schedule : { lurio::testing::PoolSchedule::rotating, lurio::testing::PoolSchedule::random })
    {
        const auto out = renderOnPool (points, numBlocks, schedule);
        EXPECT_TRUE (identical (reference, out))
            << lurio::testing::nameOf (schedule) << ": first difference at frame " << firstDifference (reference, out);
    }
}

TEST (OfflineRender, AnAutomationPointLandsAtItsBlock)
{
    // Rendered offline with ampMaster automated to 0 at block 30, against the same
    // change made between blocks 29 and 30, outside a process call, by the thread that
    // runs all the blocks, which takes effect at once.
    const int numBlocks = 60;
    const int pointBlock = 30;
    const auto automated = renderOffline ({ { pointBlock, param::ampMaster, 0.0f } }, numBlocks, speeds[0]);

    TornavelLurioAudioProcessor direct;
    prepareOffline (direct);
    std::vector<float> expected;
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == pointBlock)
            direct.parameter (param::ampMaster).setValueNotifyingHost (0.0f);
        renderBlock (direct, {}, b, expected);
    }
    const auto untouched = renderOffline ({}, numBlocks, speeds[0]);

    EXPECT_EQ (-1, firstDifference (expected, automated));
    // And the point does change the sound, in its block (after the limiter's look-ahead).
    const auto changed = firstDifference (untouched, automated);
    EXPECT_GE (changed, (long long) pointBlock * blockSize);
    EXPECT_LT (changed, (long long) (pointBlock + 1) * blockSize);
}

TEST (OfflineRender, AnOversamplingPointLeavesNoLongSilence)
{
    const int numBlocks = 200;
    const int pointBlock = 40;
    for (const auto& speed : speeds)
    {
        SCOPED_TRACE (speed.name);
        TornavelLurioAudioProcessor p;
        prepareOffline (p);
        const auto out = renderOffline (p, { { pointBlock, param::hiq, 1.0f } }, numBlocks, speed);

        // The change was made: fade to silence, redesign at x8, fade back in.
        EXPECT_EQ (3, p.lurioI.leadStage().getAppliedFactorIndex());
        EXPECT_EQ (AmpBypassState::on, p.lurioI.getBypassState());

        // Silence (both channels below -120 dB) lasts no longer than the rest of the
        // block in which the fade ends and one more.
        int run = 0, longest = 0;
        for (size_t i = 0; i + 1 < out.size(); i += 2)
        {
            const bool silent = std::abs (out[i]) < 1e-6f && std::abs (out[i + 1]) < 1e-6f;
            run = silent ? run + 1 : 0;
            longest = std::max (longest, run);
        }
        EXPECT_LE (longest, 2 * blockSize);
    }
}
