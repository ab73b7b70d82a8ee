/*
 * Tests SmoothVolume, a per-sample gain that moves linearly to a target. Its ramp length L is
 * picked from bands of the sample rate. The first startRamp after construction, reset or
 * initialise jumps straight to the target. Each later one goes from the present gain to the target
 * in L equal steps and lands exactly on it. processStereo takes one step for both channels.
 */
#include <gtest/gtest.h>

#include "dsp/SmoothVolume.h"

using namespace lurio;

namespace
{
// Feeding 1.0 makes the returned value the gain used at this step.
double stepMono (SmoothVolume& v)
{
    double s = 1.0;
    v.processMono (&s);
    return s;
}
} // namespace

TEST (SmoothVolume, RampLengthFollowsTheRateBands)
{
    struct Case
    {
        float rate;
        int length;
    };
    // Pairs on either side of a band edge, such as 34049 and 34050, fix where L doubles.
    const Case cases[] = { { 22050.0f, 1024 }, { 34049.0f, 1024 }, { 34050.0f, 2048 }, { 48000.0f, 2048 }, { 68000.0f, 4096 }, { 96000.0f, 4096 }, { 136000.0f, 8192 }, { 352800.0f, 8192 } };
    EXPECT_EQ (2048, SmoothVolume().getRampLength());
    for (const auto& c : cases)
    {
        SmoothVolume v;
        v.setSampleRate (c.rate);
        EXPECT_EQ (c.length, v.getRampLength()) << c.rate;
    }
}

TEST (SmoothVolume, FirstRampJumpsToTheTarget)
{
    SmoothVolume v;
    v.setSampleRate (48000.0f);
    v.setTarget (0.7f);
    v.startRamp();
    // 3000 steps exceed L = 2048, so any ramp at all would show up as a mismatch.
    for (int n = 0; n < 3000; ++n)
        ASSERT_EQ ((double) 0.7f, stepMono (v)) << n;
}

TEST (SmoothVolume, RampReachesItsTargetExactlyAfterOneLength)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        SmoothVolume v;
        v.setSampleRate (rate);
        v.setTarget (1.0f);
        v.startRamp();
        v.setTarget (0.0f);
        v.startRamp();

        const int L = v.getRampLength();
        // ASSERT_EQ requires the class's gain to match this running sum of delta bit for bit, not
        // just approximately.
        const double delta = -1.0 / L;
        double expected = 1.0;
        for (int n = 1; n < L; ++n)
        {
            expected += delta;
            double l = 1.0, r = -2.0;
            v.processStereo (&l, &r); // one step for both channels
            ASSERT_EQ (expected, l) << n;
            ASSERT_EQ (-2.0 * expected, r) << n;
        }
        EXPECT_TRUE (v.isRamping());
        EXPECT_EQ (0.0, stepMono (v)); // sample L lands exactly on the target
        EXPECT_FALSE (v.isRamping());
        EXPECT_EQ (0.0, stepMono (v));
    }
}

TEST (SmoothVolume, RestartDuringARampGoesFromThePresentGain)
{
    SmoothVolume v;
    v.setSampleRate (44100.0f); // L = 2048
    v.setTarget (0.0f);
    v.startRamp();
    v.setTarget (1.0f);
    v.startRamp();
    for (int n = 0; n < 1024; ++n)
        stepMono (v);
    const double halfway = v.getCurrentGain();
    EXPECT_NEAR (0.5, halfway, 1e-12);

    v.setTarget (0.25f);
    v.startRamp();
    // The new ramp spans a full L again, starting from the halfway gain, so its first step covers
    // a 2048th of the remaining distance.
    EXPECT_NEAR (halfway + (0.25 - halfway) / 2048, stepMono (v), 1e-15);
    for (int n = 1; n < 2047; ++n)
        stepMono (v);
    EXPECT_EQ (0.25, stepMono (v));
}

TEST (SmoothVolume, ResetSilencesUntilTheNextRamp)
{
    SmoothVolume v;
    v.setSampleRate (30000.0f); // L = 1024
    v.setTarget (0.5f);
    v.startRamp();
    EXPECT_EQ (0.5, stepMono (v));

    // Without a new ramp: 0 for L samples, then the stored target.
    v.reset();
    for (int n = 1; n < 1024; ++n)
        ASSERT_EQ (0.0, stepMono (v)) << n;
    EXPECT_EQ (0.5, stepMono (v));

    // initialise() is reset(); the first ramp after it jumps again.
    v.initialise();
    v.setTarget (0.125f);
    v.startRamp();
    EXPECT_EQ (0.125, stepMono (v));
}

TEST (SmoothVolume, JumpToTargetSkipsTheRamp)
{
    SmoothVolume v;
    v.setTarget (1.0f);
    v.startRamp();
    v.setTarget (0.3f);
    v.startRamp();
    stepMono (v);
    // Called after one step of a ramp, it ends the ramp at once.
    v.jumpToTarget();
    EXPECT_FALSE (v.isRamping());
    EXPECT_EQ ((double) 0.3f, stepMono (v));
    EXPECT_EQ ((double) 0.3f, stepMono (v));
}
