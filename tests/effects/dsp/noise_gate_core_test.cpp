/*
 * Tests the noise gate's knob-to-setting helpers and its per-sample gain follower. settingsAt
 * turns knob positions into GateSettings through gateThresholdFromKnob and gateCoefficient. Each
 * test then feeds buffers through processMono or processStereo, which scale the samples in place,
 * and reads the resulting gain with getGainLeft or getGainRight. In these tests a fresh
 * NoiseGateCore starts at gain 1, and clear() puts it back there. The gain carries over between
 * process calls, so consecutive calls continue one envelope.
 */
#include "effects/dsp/NoiseGateCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace lurio
{
namespace
{

// Knobs are normalised to 0..1. The attack and decay coefficients depend on the rate, so settings
// built for 44.1 kHz only describe those times at 44.1 kHz.
GateSettings settingsAt (float rate, float thresholdKnob, float attackKnob, float decayKnob, bool linked = false)
{
    GateSettings s;
    s.threshold = gateThresholdFromKnob (thresholdKnob);
    s.attackCoefficient = gateCoefficient (attackKnob, NoiseGateCore::attackRangeMs, rate);
    s.decayCoefficient = gateCoefficient (decayKnob, NoiseGateCore::decayRangeMs, rate);
    s.linked = linked;
    return s;
}

TEST (NoiseGateCore, CoefficientsShrinkTheDistanceToATenthInTheSetTime)
{
    const struct
    {
        // In these cases the set time is 1 + knob * rangeMs milliseconds: knob 0.1 with range 99
        // gives the 10.9 ms of the last row.
        float knob, rangeMs, rate;
        double ms;
    } cases[] = {
        { 0.0f, 99.0f, 44100.0f, 1.0 },     // attack knob 0: 1 ms
        { 1.0f, 99.0f, 44100.0f, 100.0 },   // attack knob 1: 100 ms
        { 0.0f, 999.0f, 44100.0f, 1.0 },    // decay knob 0: 1 ms
        { 1.0f, 999.0f, 44100.0f, 1000.0 }, // decay knob 1: 1 s
        { 0.1f, 99.0f, 96000.0f, 10.9 },    // the default attack
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.knob << " " << c.rangeMs << " " << c.rate);
        // The coefficient raised to the number of samples in the set time, rate * ms / 1000, must
        // equal 0.1. For 1 ms at 44.1 kHz that is 44.1 samples, and 10^(-1/44.1) is about 0.9491,
        // the value checked below.
        const double expected = std::pow (10.0, -1000.0 / ((double) c.rate * c.ms));
        // The tolerance is relative, 2e-6 of the expected value, which leaves room for
        // single-precision rounding of the result.
        EXPECT_NEAR (gateCoefficient (c.knob, c.rangeMs, c.rate), expected, 2e-6 * expected);
    }
    EXPECT_NEAR (gateCoefficient (0.0f, 99.0f, 44100.0f), 0.9491, 5e-5);
    EXPECT_NEAR (1.0f - gateCoefficient (0.0f, 99.0f, 44100.0f), 0.051, 5e-4); // 5.1 % per sample
}

TEST (NoiseGateCore, CoefficientAtARateOfZeroJumps)
{
    // A zero, negative or NaN rate gives a coefficient of 0, so the gain reaches its target in a
    // single sample and no non-finite power is formed.
    EXPECT_EQ (gateCoefficient (0.5f, 99.0f, 0.0f), 0.0f);
    EXPECT_EQ (gateCoefficient (0.5f, 99.0f, -44100.0f), 0.0f);
    EXPECT_EQ (gateCoefficient (0.5f, 99.0f, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (NoiseGateCore, FadeLengthIsTruncatedAndAtLeastOne)
{
    const struct
    {
        float rate;
        // Expected lengths are fs * 0.0045f truncated. 44100 gives 198.45 and so 198. At 48000 the
        // float product lands just below 216 and truncates to 215.
        int frames;
    } cases[] = { { 44100.0f, 198 }, { 48000.0f, 215 }, { 96000.0f, 431 }, { 192000.0f, 863 }, // fs * 0.0045f rounds just below

                  { 300.0f, 1 },
                  { 100.0f, 1 },
                  { 0.0f, 1 },
                  { -5.0f, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ (gateFadeLength (c.rate), c.frames) << c.rate;
    // NaN falls back to the one-frame minimum, like the low and negative rates in the table.
    EXPECT_EQ (gateFadeLength (std::numeric_limits<float>::quiet_NaN()), 1);
    // A huge rate is capped at 2^30 frames rather than overflowing the int.
    EXPECT_EQ (gateFadeLength (1e30f), 1 << 30);
}

TEST (NoiseGateCore, ThresholdIsTheCubeOfTheKnob)
{
    // 0.5^3 = 0.125 is exact in float, so exact equality is valid here.
    EXPECT_EQ (gateThresholdFromKnob (0.5f), 0.125f);
    EXPECT_EQ (gateThresholdFromKnob (0.0f), 0.0f);
    EXPECT_EQ (gateThresholdFromKnob (1.0f), 1.0f);
}

TEST (NoiseGateCore, AttackAndDecayFollowTheirTimes)
{
    // Attack 1 ms at 44.1 kHz: from a closed gate, 44.1 samples above the threshold
    // bring the gain to 0.9. Decay 1 s: 44100 samples below bring it to 0.1.
    NoiseGateCore gate;
    // Threshold knob 0.5 gives T = 0.125. Attack knob 0 gives 1 ms, and decay knob 1 gives 1000
    // ms.
    const auto s = settingsAt (44100.0f, 0.5f, 0.0f, 1.0f);

    // 0.1 is below T, so one second of it takes the gain from 1 down to 0.1 along the 1 s decay.
    std::vector<float> quiet (44100, 0.1f);
    gate.processMono (quiet.data(), (int) quiet.size(), s);
    EXPECT_NEAR (gate.getGainLeft(), 0.1f, 1e-3f);
    // The last output is its input times the final gain, with no lag of one sample between gain
    // and output.
    EXPECT_NEAR (quiet.back(), 0.1f * gate.getGainLeft(), 1e-9f);

    NoiseGateCore opening;
    std::vector<float> zeros (44100, 0.0f);
    // One second of silence with a 1 ms decay must leave the gain at exactly 0, so the attack
    // below starts from a fully closed gate.
    opening.processMono (zeros.data(), (int) zeros.size(), settingsAt (44100.0f, 0.5f, 0.0f, 0.0f));
    ASSERT_EQ (opening.getGainLeft(), 0.0f);
    std::vector<float> loud (44, 0.9f);
    // 44 samples is just under the 44.1 of a 1 ms attack at 44.1 kHz, so the gain ends slightly
    // below 0.9, within the 0.01 tolerance.
    opening.processMono (loud.data(), 44, s);
    EXPECT_NEAR (opening.getGainLeft(), 0.9f, 0.01f);
    // The gain is updated first, then applied to the same sample.
    EXPECT_NEAR (loud[0], 0.9f * (1.0f - s.attackCoefficient), 1e-6f);
}

TEST (NoiseGateCore, ComparisonWithTheThresholdIsStrict)
{
    const auto s = settingsAt (44100.0f, 0.5f, 0.0f, 0.0f); // T = 0.125
    const struct
    {
        float input;
        bool opens;
    } cases[] = { { 0.125f, false }, { -0.125f, false }, { std::nextafter (0.125f, 1.0f), true }, { -0.2f, true }, { 0.0f, false } };
    for (const auto& c : cases)
    {
        // Each case uses a fresh gate at gain 1 and a single sample. One decay step from 1 towards
        // 0 leaves exactly the decay coefficient.
        NoiseGateCore gate;
        float x = c.input;
        gate.processMono (&x, 1, s);
        if (c.opens)
            EXPECT_EQ (gate.getGainLeft(), 1.0f) << c.input; // attack from 1 stays at 1
        else
            EXPECT_EQ (gate.getGainLeft(), s.decayCoefficient) << c.input;
    }

    // Threshold 0: every non-zero sample holds the gate open; only exact zeros close it.
    const auto zeroThreshold = settingsAt (44100.0f, 0.0f, 0.0f, 0.0f);
    NoiseGateCore gate;
    float tiny[] = { 1e-30f, -1e-38f, 0.0f };
    // Only the first two samples are processed. -1e-38 is a subnormal float and still counts as
    // above a zero threshold.
    gate.processMono (tiny, 2, zeroThreshold);
    EXPECT_EQ (gate.getGainLeft(), 1.0f);
    // The exact zero at tiny[2] is the first sample that starts the decay.
    gate.processMono (tiny + 2, 1, zeroThreshold);
    EXPECT_LT (gate.getGainLeft(), 1.0f);
}

TEST (NoiseGateCore, LinkedModeFollowsTheLargerChannel)
{
    const auto unlinked = settingsAt (44100.0f, 0.5f, 0.0f, 0.0f, false);
    auto linked = unlinked;
    linked.linked = true;

    // Left is 0.01, below T = 0.125, and right is 0.5, above it.
    std::vector<float> l (200, 0.01f), r (200, 0.5f); // left below T, right above
    auto l2 = l, r2 = r;

    NoiseGateCore a;
    a.processStereo (l.data(), r.data(), 200, linked);
    // Linked detection follows the larger magnitude, so both gains stay at 1 and the quiet left
    // channel passes through unchanged.
    EXPECT_EQ (a.getGainLeft(), 1.0f);
    EXPECT_EQ (a.getGainRight(), a.getGainLeft());
    EXPECT_EQ (l.back(), 0.01f);
    EXPECT_EQ (r.back(), 0.5f);

    // Swapped channels give the same gain.
    NoiseGateCore swapped;
    std::vector<float> sl (200, 0.5f), sr (200, 0.01f);
    swapped.processStereo (sl.data(), sr.data(), 200, linked);
    EXPECT_EQ (swapped.getGainLeft(), 1.0f);

    NoiseGateCore b;
    b.processStereo (l2.data(), r2.data(), 200, unlinked);
    // Unlinked, the left channel decays alone. 200 samples at a 1 ms decay are about 4.5
    // tenths-reductions of 44.1 samples each, so the gain is near 3e-5 and the last left sample
    // near 3e-7.
    EXPECT_LT (b.getGainLeft(), 1e-3f); // left closes on its own
    EXPECT_EQ (b.getGainRight(), 1.0f);
    EXPECT_LT (l2.back(), 1e-5f);
    EXPECT_EQ (r2.back(), 0.5f);
}

TEST (NoiseGateCore, UnlinkedStereoEqualsTwoMonoGates)
{
    // At 48 kHz, threshold knob 0.3 gives T = 0.027. The attack and decay times are short but not
    // instant.
    const auto s = settingsAt (48000.0f, 0.3f, 0.2f, 0.05f);
    std::vector<float> l (1000), r (1000);
    for (int i = 0; i < 1000; ++i)
    {
        // After sample 500 the left sine drops to an amplitude of 0.015, below T, so the left gain
        // closes mid-buffer. The right cosine dips below T only near its zero crossings.
        l[(size_t) i] = 0.3f * std::sin (0.01f * (float) i) * (i > 500 ? 0.05f : 1.0f);
        r[(size_t) i] = 0.2f * std::cos (0.013f * (float) i);
    }
    auto ml = l, mr = r;
    NoiseGateCore stereo, monoL, monoR;
    stereo.processStereo (l.data(), r.data(), 1000, s);
    monoL.processMono (ml.data(), 1000, s);
    monoR.processMono (mr.data(), 1000, s);
    // Exact equality requires unlinked stereo to perform the same float operations per channel as
    // the mono path.
    EXPECT_EQ (l, ml);
    EXPECT_EQ (r, mr);
}

TEST (NoiseGateCore, MonoLeavesRightGainEqualToLeft)
{
    NoiseGateCore gate;
    std::vector<float> x (300, 0.001f);
    // 0.001 lies below T = 0.125, so with a 1 ms decay the gain falls well under 1.
    gate.processMono (x.data(), 300, settingsAt (44100.0f, 0.5f, 0.1f, 0.0f));
    EXPECT_LT (gate.getGainLeft(), 1.0f);
    // After mono processing, the right gain reads the same as the left one.
    EXPECT_EQ (gate.getGainRight(), gate.getGainLeft());
    // clear() resets both channel gains to 1.
    gate.clear();
    EXPECT_EQ (gate.getGainLeft(), 1.0f);
    EXPECT_EQ (gate.getGainRight(), 1.0f);
}

TEST (NoiseGateCore, NonFiniteInputNeverReachesTheGain)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const bool linked : { false, true })
    {
        const auto s = settingsAt (44100.0f, 0.2f, 0.1f, 0.1f, linked);
        NoiseGateCore gate;
        // NaN and both infinities are spread over both channels, and the loop runs in both linked
        // and unlinked mode.
        std::vector<float> l = { nan, inf, -inf, nan, 0.5f }, r = { 0.0f, nan, 0.3f, -inf, nan };
        gate.processStereo (l.data(), r.data(), 5, s);
        EXPECT_TRUE (std::isfinite (gate.getGainLeft()));
        EXPECT_TRUE (std::isfinite (gate.getGainRight()));

        // Afterwards the gate behaves as usual: a loud signal opens it fully.
        std::vector<float> loud (5000, 0.8f), loud2 (5000, 0.8f);
        // T is 0.2^3 = 0.008, so 0.8 is far above it. The 10.9 ms attack takes about 480 samples
        // per tenth at 44.1 kHz, so 5000 samples bring the gain back to about 1.
        gate.processStereo (loud.data(), loud2.data(), 5000, s);
        // (In 32-bit floats the attack stalls a few ulps below 1.)
        EXPECT_NEAR (loud.back(), 0.8f, 1e-5f);
        EXPECT_NEAR (loud2.back(), 0.8f, 1e-5f);
    }
}

} // namespace
} // namespace lurio
