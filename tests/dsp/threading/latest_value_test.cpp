#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "dsp/threading/LatestValue.h"

using namespace lurio;

TEST (LatestValue, TakesOnlyWhatIsNewAndTheNewestOfSeveral)
{
    LatestValue<int> box;
    int out = -1;
    EXPECT_FALSE (box.hasFresh());
    EXPECT_FALSE (box.take (out));
    EXPECT_EQ (-1, out);
    EXPECT_EQ (0, box.latest()); // the reset value

    box.post (1);
    box.post (2); // two before a take: only the newer arrives
    EXPECT_TRUE (box.hasFresh());
    EXPECT_TRUE (box.take (out));
    EXPECT_EQ (2, out);
    EXPECT_FALSE (box.take (out));
    EXPECT_EQ (2, box.latest());

    box.writeSlot() = 7; // filled but not published: nothing to take
    EXPECT_FALSE (box.hasFresh());
    box.publish();
    EXPECT_TRUE (box.take (out));
    EXPECT_EQ (7, out);

    box.reset (5);
    EXPECT_FALSE (box.take (out));
    EXPECT_EQ (5, box.latest());
}

// A writer publishes sets whose fields all derive from one counter; the reader, taking
// as fast as it can, must only ever see whole sets, in increasing order.
TEST (LatestValue, ReaderNeverSeesATornOrOlderValue)
{
    struct Set
    {
        std::array<long, 16> fields {};
    };
    LatestValue<Set> box;
    constexpr long count = 200000;
    std::atomic<bool> done { false };
    std::thread writer ([&] {
        for (long n = 1; n <= count; ++n)
        {
            auto& s = box.writeSlot();
            for (size_t i = 0; i < s.fields.size(); ++i)
                s.fields[i] = n * (long) (i + 1);
            box.publish();
        }
        done = true;
    });

    long last = 0, torn = 0, backwards = 0, takes = 0;
    Set s;
    for (;;)
    {
        const bool finished = done.load();
        while (box.take (s))
        {
            ++takes;
            const long n = s.fields[0];
            for (size_t i = 0; i < s.fields.size(); ++i)
                torn += s.fields[i] != n * (long) (i + 1) ? 1 : 0;
            backwards += n <= last ? 1 : 0;
            last = n;
        }
        if (finished)
            break;
    }
    writer.join();
    EXPECT_EQ (0, torn);
    EXPECT_EQ (0, backwards);
    EXPECT_EQ (count, last); // the last value always arrives
    EXPECT_GT (takes, 0);
}
