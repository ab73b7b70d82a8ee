// The skewed pipeline schedule: every pass sees every sub-sample once and in
// order, never before the pass ahead of it, and never after the ring slot that
// carries the sub-sample has been reused; known phases are right, and the
// steady part (known phases only) lies between its enter and leave calls.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "dsp/SkewedPipeline.h"

using namespace lurio;

namespace
{
struct Call
{
    int pass, phase, sub;
    bool steady; // between enterSteady and leaveSteady
};

template <int F, int NumPasses, int Skew, int Unroll>
void checkSchedule (int numFrames)
{
    using S = pipeline::SkewedSchedule<F, NumPasses, Skew, Unroll>;
    SCOPED_TRACE (testing::Message() << "F " << F << ", passes " << NumPasses << ", skew " << Skew << ", unroll "
                                     << Unroll << ", frames " << numFrames);

    std::vector<Call> calls;
    bool inSteady = false;
    int enters = 0, leaves = 0;
    auto body = [&] (auto pass, auto phase, int m) {
        calls.push_back ({ decltype (pass)::value, decltype (phase)::value, m, inSteady });
    };
    S::run (
        numFrames, body, [&] { inSteady = true; ++enters; }, [&] { inSteady = false; ++leaves; });

    const int numSubs = numFrames * F;
    ASSERT_EQ (calls.size(), (size_t) (numSubs * NumPasses));
    EXPECT_EQ (enters, leaves);
    EXPECT_LE (enters, 1);
    // A steady part exists once a whole frame is left after the pipeline has filled.
    EXPECT_EQ (enters == 1, (numFrames - 1) * F >= S::span);

    std::vector<int> nextSub (NumPasses, 0);
    std::map<std::pair<int, int>, size_t> when; // (pass, sub) -> position in the call order
    for (size_t i = 0; i < calls.size(); ++i)
    {
        const Call& c = calls[i];
        ASSERT_EQ (c.sub, nextSub[(size_t) c.pass]++) << "pass " << c.pass << " in order";
        if (c.pass > 0)
        {
            ASSERT_TRUE (when.count ({ c.pass - 1, c.sub })) << "pass " << c.pass << " ahead of its predecessor";
        }
        if (c.phase == pipeline::unknownPhase)
            EXPECT_FALSE (c.steady);
        else
        {
            EXPECT_TRUE (c.steady);
            EXPECT_EQ (c.phase, c.sub % Unroll);
        }
        // Pass 0 fills a ring slot: the sub-sample that held it before must be done.
        if (c.pass == 0 && c.sub >= S::ringSize)
        {
            ASSERT_TRUE (when.count ({ NumPasses - 1, c.sub - S::ringSize })) << "slot of " << c.sub << " reused early";
        }
        when[{ c.pass, c.sub }] = i;
    }
    EXPECT_GT (S::ringSize, S::span);
}

template <int F, int NumPasses, int Skew, int Unroll = F>
void checkAllLengths()
{
    for (int frames : { 0, 1, 2, 3, 5, 7, 8, 13, 16, 33, 64 })
        checkSchedule<F, NumPasses, Skew, Unroll> (frames);
}
} // namespace

TEST (SkewedPipeline, EveryPassSeesEverySubSampleInOrderBehindThePassAhead)
{
    checkAllLengths<1, 1, 1>();
    checkAllLengths<1, 3, 4>();
    checkAllLengths<2, 3, 4>();
    checkAllLengths<2, 8, 4>();
    checkAllLengths<4, 6, 4>();
    checkAllLengths<8, 8, 4>();
    checkAllLengths<8, 3, 3>();
    checkAllLengths<4, 5, 1>();
    checkAllLengths<8, 8, 4, 4>();
    checkAllLengths<8, 6, 4, 2>();
    checkAllLengths<4, 6, 3, 1>();
}

TEST (SkewedPipeline, PhaseInGroupIsExactWhateverTheUnroll)
{
    using Whole = pipeline::SkewedSchedule<8, 3, 4>;
    using Half = pipeline::SkewedSchedule<8, 3, 4, 4>;
    for (int m : { 0, 1, 5, 7, 8, 12, 13, 31 })
    {
        EXPECT_EQ (Whole::phaseInGroup<pipeline::unknownPhase> (m), m % 8);
        EXPECT_EQ (Half::phaseInGroup<pipeline::unknownPhase> (m), m % 8);
    }
    EXPECT_EQ (Whole::phaseInGroup<5> (13), 5);
    EXPECT_EQ (Half::phaseInGroup<1> (13), 5); // told only m mod 4
    EXPECT_EQ (Half::phaseOf (1, 2), 1);       // 8 sub-samples behind: same phase mod 4
    EXPECT_EQ (Whole::phaseOf (1, 1), 5);
}
