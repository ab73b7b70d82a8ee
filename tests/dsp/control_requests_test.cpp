/*
 * Tests ControlRequests with four kinds: drain visits each pending kind once, ordered by its
 * latest post; out-of-range kinds and discarded requests are dropped; concurrent posts are not
 * lost while another thread drains.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dsp/ControlRequests.h"

using lurio::ControlRequests;

namespace
{
// Collects the kinds one drain visits, in visiting order.
std::vector<int> drainAll (ControlRequests<4>& r)
{
    std::vector<int> order;
    r.drain ([&] (int k) { order.push_back (k); });
    return order;
}
} // namespace

TEST (ControlRequests, DrainsInTheOrderLastPostedAndOnlyOnce)
{
    ControlRequests<4> r;
    EXPECT_TRUE (drainAll (r).empty());
    r.post (2);
    r.post (0);
    r.post (3);
    r.post (2); // re-posted: now the newest
    EXPECT_TRUE (r.isPending (2));
    // Kind 2, posted first and again last, is visited once, after 0 and 3.
    EXPECT_EQ ((std::vector<int> { 0, 3, 2 }), drainAll (r));
    EXPECT_FALSE (r.isPending (2));
    EXPECT_TRUE (drainAll (r).empty());
}

TEST (ControlRequests, IgnoresUnknownKindsAndDiscards)
{
    ControlRequests<4> r;
    r.post (-1);
    r.post (4);
    EXPECT_TRUE (drainAll (r).empty());
    r.post (1);
    r.discardPending();
    EXPECT_TRUE (drainAll (r).empty());
}

TEST (ControlRequests, PostsFromSeveralThreadsAreNeverLost)
{
    ControlRequests<4> r;
    std::atomic<bool> stop { false };
    int drained[4] = {};
    std::thread consumer ([&] {
        while (! stop.load())
            r.drain ([&] (int k) { ++drained[k]; });
    });
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back ([&r, t] { for (int i = 0; i < 10000; ++i) r.post (t); });
    for (auto& p : producers)
        p.join();
    stop = true;
    consumer.join();
    r.drain ([&] (int k) { ++drained[k]; });
    for (int k = 0; k < 4; ++k)
    {
        // Repeated posts of one kind merge, so counts can be far below 10000; the final drain
        // after every producer has joined catches any post the consumer missed.
        EXPECT_GE (drained[k], 1) << k;  // the last post of every kind is seen
        EXPECT_FALSE (r.isPending (k));
    }
}
