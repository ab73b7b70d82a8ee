// The bundle's process() called as hosts that run plug-ins on a pool of threads call
// it (Ardour, Reaper, Bitwig): every call on whichever thread is free, the host's
// automation of the call handed to process() with it. Whatever thread is inside a
// call is the audio thread for it: the plug-in takes no lock of its own there,
// allocates nothing and posts no message, and an offline render is the same sample
// for sample whichever threads the host chose.
//
// The hand-over between the host's threads is HostThreadPool's (tests/); the counts
// are taken on the pool's threads inside process() only.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DirectVst3.h"
#include "ExpectedParameters.h"
#include "HostThreadPool.h"
#include "HostedPlugin.h"
#include "MallocCounter.h"
#include "WriteCounter.h"
#include "processor/LockWaitCounter.h"

namespace lurio::vst3host
{
namespace
{
using lurio::testing::HostThreadPool;
using lurio::testing::PoolSchedule;
using lurio::testing::PoolScheduler;

constexpr double rate = 48000.0;
constexpr int blockSize = 128;
constexpr int poolSize = 4;

// Which parameters the host automates.
enum class Lanes
{
    all,  // every parameter of the plug-in's own: switches, choices, knobs
    knobs // the continuous ones only
};

const char* nameOf (Lanes lanes) { return lanes == Lanes::all ? "all parameters" : "knobs"; }

int indexOf (const char* name)
{
    for (int i = 0; i < numOwnParameters; ++i)
        if (std::strcmp (expectedParameters[i].name, name) == 0)
            return i;
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

std::vector<int> automatedParameters (Lanes lanes)
{
    std::vector<int> indices;
    for (int i = 0; i < numOwnParameters; ++i)
        if (lanes == Lanes::all || expectedParameters[i].kind == Kind::Float)
            indices.push_back (i);
    return indices;
}

// The host's automation of a session, block by block: in every block one to four
// lanes move, to values anywhere in 0..1, queued in the order drawn (not the
// parameters' order). The same seed gives the same session.
using Automation = std::vector<std::vector<std::pair<int, double>>>;

Automation session (Lanes lanes, int numBlocks, unsigned seed)
{
    const auto indices = automatedParameters (lanes);
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> pick (0, (int) indices.size() - 1), howMany (1, 4);
    std::uniform_real_distribution<double> value (0.0, 1.0);
    Automation blocks ((size_t) numBlocks);
    for (auto& changes : blocks)
        for (int n = howMany (rng); n > 0; --n)
            changes.emplace_back (indices[(size_t) pick (rng)], value (rng));
    return blocks;
}

void queue (HostParameterChanges& changes, const std::vector<std::pair<int, double>>& block)
{
    changes.clear();
    for (const auto& [index, value] : block)
        changes.add ((Steinberg::Vst::ParamID) index, value);
}

// An instance prepared by its host, then driven straight through process() in the
// given mode, the host's parameter changes of each call in `changes`.
struct Session
{
    explicit Session (Steinberg::Vst::ProcessModes mode)
    {
        juce::String error;
        instance = createInstance (error, rate, blockSize);
        EXPECT_NE (instance, nullptr) << error;
        if (instance == nullptr)
            return;
        instance->prepareToPlay (rate, blockSize);
        direct = std::make_unique<DirectProcessing> (*instance, blockSize);
        direct->setProcessMode (mode);
        EXPECT_EQ (direct->setupProcessing (blockSize), Steinberg::kResultOk);
        direct->setParameterChanges (&changes);
    }

    bool isValid() const { return direct != nullptr && direct->isValid(); }

    void fillInput (int block)
    {
        for (int c = 0; c < direct->numInputChannels(); ++c)
            std::copy_n (input[(size_t) c].begin() + block * blockSize, blockSize, direct->input (c));
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<DirectProcessing> direct;
    HostParameterChanges changes;
    std::vector<std::vector<float>> input;
};

std::vector<std::vector<float>> guitar (int numBlocks)
{
    return { pluckedNotes (rate, numBlocks * blockSize, 0), pluckedNotes (rate, numBlocks * blockSize, 1) };
}

// What the pool's threads did inside process().
struct InsideCalls
{
    int allocations = 0;
    int locks = 0; // of the standard library's mutexes: the plug-in's own locks, locked or tried
    int writes = 0;
};

std::string describe (const InsideCalls& c)
{
    return std::to_string (c.locks) + " locks, " + std::to_string (c.allocations) + " allocations, "
           + std::to_string (c.writes) + " writes";
}

void countInsideCalls (bool on)
{
    countMallocsOnThisThread (on);
    lurio::testing::countLocksOnThisThread (on);
    countWritesOnThisThread (on);
}

// Real time, a pool of host threads, automation arriving in process(): a second of
// audio, the calls paced at four times real time so that the plug-in's message
// thread dispatches the changes beside them.
InsideCalls runInRealTime (PoolSchedule schedule, Lanes lanes)
{
    constexpr int numBlocks = 375;
    Session s (Steinberg::Vst::kRealtime);
    if (! s.isValid())
        return {};
    s.input = guitar (numBlocks);
    const auto automation = session (lanes, numBlocks, 11u);

    HostThreadPool pool (poolSize);
    // The pool has played before: a thread's first call that hands on a parameter change
    // makes the dynamic loader allocate the bundle's thread-local storage for that thread
    // (glibc allocates it lazily, once per thread and library; the framework's wrapper
    // keeps a thread-local flag while it delivers a change), which no call of a thread
    // that has played does again.
    for (int t = 0; t < poolSize; ++t)
    {
        s.changes.clear();
        s.changes.add ((Steinberg::Vst::ParamID) indexOf ("micRatio"), 0.25 + 0.1 * t);
        s.fillInput (0);
        pool.runOn (t, [&] { s.direct->process (blockSize); });
    }

    PoolScheduler next (schedule, poolSize);
    resetMallocCount();
    lurio::testing::resetLockCounts();
    resetWriteCount();
    const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / rate / 4.0));
    auto due = std::chrono::steady_clock::now();
    for (int b = 0; b < numBlocks; ++b)
    {
        queue (s.changes, automation[(size_t) b]);
        s.fillInput (b);
        pool.runOn (next.next(), [&] {
            countInsideCalls (true);
            s.direct->process (blockSize);
            countInsideCalls (false);
        });
        due += period;
        std::this_thread::sleep_until (due);
    }
    return { mallocsCounted(), lurio::testing::lockCounts().standardLocks, writesCounted() };
}

TEST (HostedPoolThreads, InsideProcessCallsNoLockAllocationOrMessageOnAnyThread)
{
    for (const auto lanes : { Lanes::all, Lanes::knobs })
        for (const auto schedule : { PoolSchedule::oneThread, PoolSchedule::rotating, PoolSchedule::random })
        {
            const auto counts = runInRealTime (schedule, lanes);
            const std::string what = std::string (nameOf (schedule)) + ", " + nameOf (lanes) + ": " + describe (counts);
            std::printf ("inside process(), %s\n", what.c_str());
            EXPECT_EQ (counts.allocations, 0) << what;
            if (lurio::testing::lockCounterInstalled())
                EXPECT_EQ (counts.locks, 0) << what;
            if (writeCounterInstalled())
                EXPECT_EQ (counts.writes, 0) << what;
        }
}

TEST (HostedPoolThreads, TheCountersSeeTheBundlesLocksAndAMessagePosted)
{
    if (! lurio::testing::lockCounterInstalled() || ! writeCounterInstalled())
        GTEST_SKIP() << "the lock and write counters need a build without a sanitizer run-time";
    // A state save takes the plug-in's control lock (counted on the calling thread,
    // the zeros above mean something), and a message posted to a JUCE message thread
    // writes to its queue's socket.
    Session s (Steinberg::Vst::kRealtime);
    ASSERT_TRUE (s.isValid());
    juce::MemoryBlock room (4 * 1024 * 1024);
    lurio::testing::resetLockCounts();
    resetWriteCount();
    countInsideCalls (true);
    EXPECT_EQ (componentStateInto (*s.instance, room), Steinberg::kResultOk);
    juce::MessageManager::callAsync ([] {});
    countInsideCalls (false);
    EXPECT_GT (lurio::testing::lockCounts().standardLocks, 0);
    EXPECT_GT (writesCounted(), 0);
}

//==============================================================================
// Offline, the same input and automation render the same whichever threads run the
// calls: every change of a call is committed at the block boundary, in one order.

// Renders the automation offline, each call on the thread the schedule picks; the call
// of block `movedBlock` on thread `movedTo` instead.
std::vector<float> renderOffline (PoolSchedule schedule, const Automation& automation, int movedBlock = -1, int movedTo = 0)
{
    const int numBlocks = (int) automation.size();
    Session s (Steinberg::Vst::kOffline);
    if (! s.isValid())
        return {};
    s.input = guitar (numBlocks);
    HostThreadPool pool (poolSize);
    PoolScheduler next (schedule, poolSize);
    std::vector<float> out;
    out.reserve ((size_t) numBlocks * blockSize * 2);
    for (int b = 0; b < numBlocks; ++b)
    {
        queue (s.changes, automation[(size_t) b]);
        s.fillInput (b);
        const int thread = next.next();
        pool.runOn (b == movedBlock ? movedTo : thread, [&] { s.direct->process (blockSize); });
        for (int i = 0; i < blockSize; ++i)
            for (int c = 0; c < 2; ++c)
                out.push_back (s.direct->output (c)[(size_t) i]);
    }
    return out;
}

// How two renders differ: the largest difference, and the longest run of frames that
// differ, in milliseconds.
std::string differences (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return "lengths differ";
    float largest = 0.0f;
    int run = 0, longest = 0;
    for (size_t frame = 0; frame < a.size() / 2; ++frame)
    {
        bool differs = false;
        for (size_t c = 0; c < 2; ++c)
        {
            const float x = a[2 * frame + c], y = b[2 * frame + c];
            differs = differs || std::memcmp (&x, &y, sizeof (float)) != 0;
            if (std::isfinite (x) && std::isfinite (y))
                largest = std::max (largest, std::abs (x - y));
        }
        run = differs ? run + 1 : 0;
        longest = std::max (longest, run);
    }
    return "largest difference " + std::to_string (largest) + ", longest run "
           + std::to_string (1000.0 * longest / rate) + " ms";
}

bool identical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

TEST (HostedPoolThreads, AnOfflineRenderIsTheSameWhicheverThreadsRunTheCalls)
{
    constexpr int numBlocks = 1500; // 4 s
    for (const auto lanes : { Lanes::all, Lanes::knobs })
    {
        const auto automation = session (lanes, numBlocks, 5u);
        const auto reference = renderOffline (PoolSchedule::oneThread, automation);
        ASSERT_EQ (reference.size(), (size_t) numBlocks * blockSize * 2);
        const auto again = renderOffline (PoolSchedule::oneThread, automation);
        EXPECT_TRUE (identical (reference, again)) << nameOf (lanes) << ", one thread twice: " << differences (reference, again);
        for (const auto schedule : { PoolSchedule::rotating, PoolSchedule::random })
        {
            const auto pooled = renderOffline (schedule, automation);
            const auto what = std::string (nameOf (schedule)) + ", " + nameOf (lanes) + ": " + differences (reference, pooled);
            std::printf ("against one thread, %s\n", what.c_str());
            EXPECT_TRUE (identical (reference, pooled)) << what;
        }
    }
}

TEST (HostedPoolThreads, OneCallOnAnotherThreadCommitsItsChangesInTheSameOrder)
{
    // One call queues ampMaster before ampChannel (the host's order, not the
    // parameters'). Run on the thread of the calls before it, or on another of the
    // pool: the two renders are the same.
    constexpr int numBlocks = 96;
    constexpr int changeBlock = 40;
    const int ampChannel = indexOf ("ampChannel"), ampMaster = indexOf ("ampMaster");
    Automation automation ((size_t) numBlocks);
    automation[(size_t) changeBlock] = { { ampMaster, 0.9 }, { ampChannel, 0.0 } };

    const auto steady = renderOffline (PoolSchedule::oneThread, automation);
    const auto moved = renderOffline (PoolSchedule::oneThread, automation, changeBlock, 1);
    const auto untouched = renderOffline (PoolSchedule::oneThread, Automation ((size_t) numBlocks));
    EXPECT_FALSE (identical (steady, untouched)) << "the changes are not heard";
    EXPECT_TRUE (identical (steady, moved)) << differences (steady, moved);
}

} // namespace
} // namespace lurio::vst3host
