#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "dsp/threading/AudioSideClaim.h"

using namespace lurio;
using namespace std::chrono_literals;

TEST (AudioSideClaim, BlocksOwnTheStateUnlessClaimed)
{
    AudioSideClaim claim;
    ASSERT_TRUE (claim.enter());
    claim.leave();

    std::atomic<bool> insideWork { false }, release { false }, blockOwned { true };
    std::thread control ([&] {
        claim.run ([&] {
            insideWork = true;
            while (! release)
                std::this_thread::yield();
        });
    });
    while (! insideWork)
        std::this_thread::yield();
    EXPECT_TRUE (claim.isClaimed());
    blockOwned = claim.enter(); // a block starting now keeps out
    EXPECT_FALSE (blockOwned.load());
    release = true;
    control.join();

    EXPECT_FALSE (claim.isClaimed());
    EXPECT_TRUE (claim.enter());
    claim.leave();
}

TEST (AudioSideClaim, ClaimWaitsForTheRunningBlockOnly)
{
    AudioSideClaim claim;
    ASSERT_TRUE (claim.enter());
    std::atomic<bool> workDone { false };
    std::thread control ([&] { claim.run ([&] { workDone = true; }); });
    std::this_thread::sleep_for (20ms);
    EXPECT_FALSE (workDone.load()); // still inside the block
    claim.leave();
    control.join();
    EXPECT_TRUE (workDone.load());
}

TEST (AudioSideClaim, ReleasedEvenWhenTheWorkThrows)
{
    AudioSideClaim claim;
    EXPECT_THROW (claim.run ([] { throw std::runtime_error ("no memory"); }), std::runtime_error);
    EXPECT_FALSE (claim.isClaimed());
    EXPECT_TRUE (claim.enter());
    claim.leave();
}

// Plain (non-atomic) state changed by a busy audio loop and by three claimers: no
// update may be lost and the two sides may never be inside at once.
TEST (AudioSideClaim, AudioAndClaimersNeverOverlap)
{
    AudioSideClaim claim;
    long long shared = 0;
    std::atomic<int> inside { 0 };
    std::atomic<bool> overlap { false }, stop { false };
    std::atomic<long long> audioAdds { 0 }, controlAdds { 0 };

    auto touch = [&] (std::atomic<long long>& adds) {
        if (inside.fetch_add (1) != 0)
            overlap = true;
        for (int i = 0; i < 50; ++i)
            ++shared;
        adds += 50;
        inside.fetch_sub (1);
    };

    std::thread audio ([&] {
        while (! stop)
            if (claim.enter())
            {
                touch (audioAdds);
                claim.leave();
            }
    });
    // The claimers start once the audio side is running (a loaded machine may start
    // its thread late), so the two sides really contend.
    while (audioAdds.load() == 0)
        std::this_thread::yield();
    std::vector<std::thread> controls;
    for (int t = 0; t < 3; ++t)
        controls.emplace_back ([&] {
            for (int i = 0; i < 2000; ++i)
                claim.run ([&] { touch (controlAdds); });
        });
    for (auto& t : controls)
        t.join();
    stop = true;
    audio.join();

    EXPECT_FALSE (overlap.load());
    EXPECT_EQ (3 * 2000 * 50, controlAdds.load());
    EXPECT_EQ (audioAdds.load() + controlAdds.load(), shared);
    EXPECT_GT (audioAdds.load(), 0);
}
