#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "dsp/threading/BuildHandOver.h"

using namespace lurio;

namespace
{
constexpr unsigned resetRequest = 1u, clearRequest = 2u;

// Staging state written by builders, and the audio side's copy of it.
struct Owner
{
    BuildHandOver handOver;
    std::array<int, 64> staging {};
    std::array<int, 64> active {};
    int takes = 0;

    void build (int value)
    {
        handOver.publish ([&] { staging.fill (value); });
    }

    bool take()
    {
        return handOver.take ([&] {
            active = staging;
            ++takes;
        });
    }
};
} // namespace

TEST (BuildHandOver, AFinishedBuildIsTakenOnceAndAWithdrawnOneNever)
{
    Owner o;
    EXPECT_FALSE (o.handOver.isReady());
    EXPECT_FALSE (o.take());

    o.build (1);
    o.build (2); // replaces the one not taken
    EXPECT_TRUE (o.handOver.isReady());
    EXPECT_TRUE (o.take());
    EXPECT_EQ (2, o.active[0]);
    EXPECT_FALSE (o.handOver.isReady());
    EXPECT_FALSE (o.take());
    EXPECT_EQ (1, o.takes);

    o.build (3);
    o.handOver.withdraw ([&] { o.staging.fill (0); });
    EXPECT_FALSE (o.handOver.isReady());
    EXPECT_FALSE (o.take());
    EXPECT_EQ (2, o.active[0]);
}

// The audio side looks for requests at the start of a block and takes a build later in
// it. A request and a build that both arrive in between must not be taken in the wrong
// order: the build waits for the next block, after the request.
TEST (BuildHandOver, ABuildWaitsForTheRequestsPostedBeforeIt)
{
    Owner o;
    EXPECT_EQ (0u, o.handOver.takeRequests()); // start of a block: nothing yet
    o.handOver.request (resetRequest);
    o.build (5);
    EXPECT_FALSE (o.take()); // later in the same block
    EXPECT_TRUE (o.handOver.isReady());

    EXPECT_EQ (resetRequest, o.handOver.takeRequests()); // next block: reset first,
    EXPECT_TRUE (o.take());                              // then the build
    EXPECT_EQ (5, o.active[0]);
    EXPECT_EQ (0u, o.handOver.takeRequests());
}

TEST (BuildHandOver, RequestsCollectAndSurviveBuildsAndTakes)
{
    Owner o;
    o.handOver.request (clearRequest);
    o.build (1);
    o.handOver.request (resetRequest);
    o.handOver.withdraw();
    o.build (2);
    EXPECT_EQ (resetRequest | clearRequest, o.handOver.takeRequests());

    // Posted while a take copies: kept for the next block.
    o.handOver.take ([&] { o.handOver.request (clearRequest); });
    EXPECT_FALSE (o.handOver.isReady());
    EXPECT_EQ (clearRequest, o.handOver.takeRequests());
}

TEST (BuildHandOver, AWriteThatThrowsLeavesNothingReadyAndNothingHeld)
{
    Owner o;
    o.build (1);
    EXPECT_THROW (o.handOver.publish ([] { throw std::runtime_error ("no memory"); }), std::runtime_error);
    EXPECT_FALSE (o.handOver.isReady());
    o.build (4); // not stuck
    EXPECT_TRUE (o.take());
    EXPECT_EQ (4, o.active[0]);
}

// Two builders and a busy audio side: every take copies one whole build, builds from
// each builder arrive in their order, and the last build is the one in use at the end.
TEST (BuildHandOver, TwoBuildersAndARunningAudioSide)
{
    Owner o;
    std::atomic<bool> stop { false }, running { false };
    long torn = 0, backwards = 0;
    std::thread audio ([&] {
        int lastOfBuilder[2] = { 0, 0 };
        running = true;
        while (! stop.load())
        {
            o.handOver.takeRequests();
            if (! o.take())
                continue;
            const int v = o.active[0];
            for (int x : o.active)
                torn += x != v ? 1 : 0;
            const int builder = v % 2;
            backwards += v <= lastOfBuilder[builder] ? 1 : 0;
            lastOfBuilder[builder] = v;
        }
    });
    while (! running)
        std::this_thread::yield();
    std::vector<std::thread> builders;
    for (int b = 0; b < 2; ++b)
        builders.emplace_back ([&o, b] {
            for (int n = 1; n <= 20000; ++n)
            {
                o.build (2 * n + b);
                if (n % 100 == 0)
                    o.handOver.request (clearRequest);
            }
        });
    for (auto& t : builders)
        t.join();
    const int last = o.staging[0];
    stop = true;
    audio.join();
    o.handOver.takeRequests();
    o.take();

    EXPECT_EQ (0, torn);
    EXPECT_EQ (0, backwards);
    EXPECT_EQ (last, o.active[0]);
}
