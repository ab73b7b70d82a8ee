#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "dsp/threading/RequestSet.h"

using namespace lurio;

namespace
{
template <typename Set>
std::vector<int> drainAll (Set& set)
{
    std::vector<int> order;
    set.drain ([&] (int k) { order.push_back (k); });
    return order;
}

struct OrderCase
{
    const char* name;
    std::vector<int> posts;
    std::vector<int> latestPostOrder;
    std::vector<int> kindOrder;
};
} // namespace

TEST (RequestSet, DrainsEachPendingKindOnceInItsOrder)
{
    const OrderCase cases[] = {
        { "nothing", {}, {}, {} },
        { "one", { 2 }, { 2 }, { 2 } },
        { "reposted kind moves last", { 2, 0, 3, 2 }, { 0, 3, 2 }, { 0, 2, 3 } },
        { "same kind many times", { 1, 1, 1 }, { 1 }, { 1 } },
        { "unknown kinds ignored", { -1, 3, 4, 99, 0 }, { 3, 0 }, { 0, 3 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RequestSet<4> latest;
        RequestSet<4, RequestOrder::kind> byKind;
        for (int k : c.posts)
        {
            latest.post (k);
            byKind.post (k);
        }
        for (int k : c.latestPostOrder)
        {
            EXPECT_TRUE (latest.isPending (k));
            EXPECT_TRUE (byKind.isPending (k));
        }
        EXPECT_EQ (! c.kindOrder.empty(), byKind.hasPending());
        EXPECT_EQ (c.latestPostOrder, drainAll (latest));
        EXPECT_EQ (c.kindOrder, drainAll (byKind));
        // Taken: nothing is left for the next drain.
        EXPECT_TRUE (drainAll (latest).empty());
        EXPECT_TRUE (drainAll (byKind).empty());
        EXPECT_FALSE (byKind.hasPending());
        for (int k = 0; k < 4; ++k)
            EXPECT_FALSE (latest.isPending (k));
    }
}

TEST (RequestSet, KindOrderTakesUpToSixtyFourKinds)
{
    RequestSet<64, RequestOrder::kind> set;
    set.post (63);
    set.post (0);
    set.post (40);
    EXPECT_EQ ((std::vector<int> { 0, 40, 63 }), drainAll (set));
}

template <typename Set>
class RequestSetThreads : public ::testing::Test
{
};
using BothOrders = ::testing::Types<RequestSet<4>, RequestSet<4, RequestOrder::kind>>;
TYPED_TEST_SUITE (RequestSetThreads, BothOrders);

// Four posting threads and a draining one: the last post of every kind is acted on.
TYPED_TEST (RequestSetThreads, PostsFromSeveralThreadsAreNeverLost)
{
    TypeParam set;
    std::atomic<bool> stop { false };
    int drained[4] = {};
    std::thread consumer ([&] {
        while (! stop.load())
            set.drain ([&] (int k) { ++drained[k]; });
    });
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back ([&set, t] {
            for (int i = 0; i < 10000; ++i)
                set.post (t);
        });
    for (auto& p : producers)
        p.join();
    stop = true;
    consumer.join();
    set.drain ([&] (int k) { ++drained[k]; });
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_GE (drained[k], 1) << k;
        EXPECT_FALSE (set.isPending (k));
    }
}

// A thread posts kind 0 and then kind 31, round after round, while another drains
// without pause; kind 0 sets the state to 0 and kind 31 to 31. Once kind 31 has been
// acted on, the state must stay 31: a drain that saw the later post but not the
// earlier one would act on the two in the wrong order, across two blocks.
TEST (RequestSet, PostsAreNeverActedOnBeforeOnesMadeEarlier)
{
    RequestSet<32> set;
    std::atomic<bool> stop { false };
    std::atomic<long> drains { 0 }, actedOn31 { 0 };
    std::atomic<int> published { -1 };
    // The posting thread sleeps while it waits for the drainer (never inside a drain):
    // on a busy machine a thread that only yielded would give its core to the other
    // programs for a time slice at every wait of every round.
    std::mutex drainsMutex;
    std::condition_variable drained;
    std::thread drainer ([&] {
        int state = -1;
        while (! stop.load (std::memory_order_relaxed))
        {
            set.drain ([&] (int k) {
                state = k;
                if (k == 31)
                    actedOn31.fetch_add (1, std::memory_order_release);
            });
            published.store (state, std::memory_order_relaxed);
            {
                const std::lock_guard<std::mutex> lock (drainsMutex);
                drains.fetch_add (1, std::memory_order_release);
            }
            drained.notify_one();
        }
    });
    const auto waitFor = [&] (auto done) {
        std::unique_lock<std::mutex> lock (drainsMutex);
        drained.wait (lock, done);
    };

    int wrong = 0;
    for (int round = 0; round < 20000; ++round)
    {
        const long before = actedOn31.load (std::memory_order_acquire);
        set.post (0);
        set.post (31);
        waitFor ([&] { return actedOn31.load (std::memory_order_acquire) != before; });
        // The drain that acted on 31 and the one after it have ended.
        const long seen = drains.load (std::memory_order_acquire);
        waitFor ([&] { return drains.load (std::memory_order_acquire) >= seen + 2; });
        if (published.load (std::memory_order_relaxed) != 31)
            ++wrong;
    }
    stop = true;
    drainer.join();
    EXPECT_EQ (0, wrong);
}
