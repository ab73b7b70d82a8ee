/*
 * Checks the two signal_guard block filters. zeroUnusable sets each unusable float sample to zero.
 * boundSamples clamps samples to a given ceiling and zeroes non-finite ones. Both work in place
 * and return whether any sample changed. Usable blocks must come back bit for bit, negative zeros
 * included, and a single bad sample must be caught at the start, middle or end of short and long
 * blocks while its neighbours stay as they were; the two-channel form of zeroUnusable is checked
 * too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <limits>
#include <vector>

#include "dsp/SignalGuard.h"

using namespace lurio;

namespace
{
// notANumber and inf are non-finite, while top is the largest finite float, so the cases can tell
// huge-but-finite values apart from non-finite ones.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float top = std::numeric_limits<float>::max();

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // Compares bytes rather than values, so -0.0 against +0.0, or one NaN payload against another,
    // counts as a difference; the empty test keeps memcmp away from the data pointer of an empty
    // vector.
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0);
}

// A usable block of n samples with `bad` at `where` (the vector part of the check
// and its scalar tail both get it somewhere).
std::vector<float> blockWith (int n, int where, float bad)
{
    std::vector<float> x ((size_t) n);
    // Every sample lies within ±0.5, so until the assignment below nothing in the block is bad.
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.5f * std::sin (0.3f * (float) i) - (i % 2 == 0 ? 0.0f : -0.0f);
    x[(size_t) where] = bad;
    return x;
}
} // namespace

TEST (SignalGuard, UsableBlocksStayBitForBitAsTheyAre)
{
    for (int n : { 0, 1, 3, 4, 7, 128 })
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = i % 3 == 0 ? -0.0f : (i % 3 == 1 ? signal_guard::usableLimit : -signal_guard::inputCeiling);
        const auto before = x;
        EXPECT_FALSE (signal_guard::zeroUnusable (x.data(), n));
        EXPECT_TRUE (sameBits (x, before));
        auto y = before;
        for (float& v : y)
            v = std::max (-signal_guard::inputCeiling, std::min (signal_guard::inputCeiling, v));
        const auto bounded = y;
        EXPECT_FALSE (signal_guard::boundSamples (y.data(), n, signal_guard::inputCeiling));
        EXPECT_TRUE (sameBits (y, bounded));
    }
}

// Wherever the bad sample sits in a block, it is found and only it changes.
TEST (SignalGuard, FindsEveryKindOfBadSampleAnywhere)
{
    struct Case
    {
        float bad;
        float zeroed;  // what zeroUnusable makes of it
        float bounded; // what boundSamples makes of it
    };
    // Read across the rows: NaN of either sign and the infinities become 0 in both columns. Huge
    // finite values are zeroed by zeroUnusable but clamped by boundSamples. 5e3 survives
    // zeroUnusable yet is clamped, so the ceiling sits below 5e3. The smallest subnormal passes
    // both.
    const Case cases[] = {
        { notANumber, 0.0f, 0.0f },
        { -notANumber, 0.0f, 0.0f },
        { inf, 0.0f, 0.0f },
        { -inf, 0.0f, 0.0f },
        { top, 0.0f, signal_guard::inputCeiling },
        { -3.0e38f, 0.0f, -signal_guard::inputCeiling },
        { 2.0e6f, 0.0f, signal_guard::inputCeiling },
        { 5.0e3f, 5.0e3f, signal_guard::inputCeiling },
        { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min(),
          std::numeric_limits<float>::denorm_min() },
    };
    // For n = 1 all three positions are index 0.
    for (const auto& c : cases)
        for (int n : { 1, 5, 130 })
            for (int where : { 0, n / 2, n - 1 })
            {
                SCOPED_TRACE ("bad " + std::to_string (c.bad) + " at " + std::to_string (where) + " of " + std::to_string (n));
                const auto original = blockWith (n, where, c.bad);
                auto zeroed = original, bounded = original;
                // The expected return is whether the case alters the sample: for NaN, 0.0 != NaN
                // is true; for 5e3, zeroUnusable must report false and boundSamples true.
                EXPECT_EQ (c.zeroed != c.bad, signal_guard::zeroUnusable (zeroed.data(), n));
                EXPECT_EQ (c.bounded != c.bad, signal_guard::boundSamples (bounded.data(), n, signal_guard::inputCeiling));
                for (int i = 0; i < n; ++i)
                {
                    const float expectZeroed = i == where ? c.zeroed : original[(size_t) i];
                    const float expectBounded = i == where ? c.bounded : original[(size_t) i];
                    ASSERT_EQ (expectZeroed, zeroed[(size_t) i]) << i;
                    ASSERT_EQ (expectBounded, bounded[(size_t) i]) << i;
                }
            }
}

TEST (SignalGuard, StereoBlocksAreCheckedOnBothSides)
{
    auto left = blockWith (64, 3, 0.1f), right = blockWith (64, 63, notANumber);
    // Returns true because the right channel's NaN is zeroed; the second call finds nothing left
    // and returns false.
    EXPECT_TRUE (signal_guard::zeroUnusable (left.data(), right.data(), 64));
    EXPECT_EQ (0.0f, right[63]);
    EXPECT_EQ (0.1f, left[3]);
    EXPECT_FALSE (signal_guard::zeroUnusable (left.data(), right.data(), 64));
    right[0] = inf;
    // With a null second channel the first pointer is still checked, and the infinity at its index
    // 0 is found.
    EXPECT_TRUE (signal_guard::zeroUnusable (right.data(), nullptr, 64));
}
