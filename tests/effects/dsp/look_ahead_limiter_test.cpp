/*
 * Tests LookAheadLimiter: the window, ceiling and coefficients that limiterSetupForRate derives
 * from the sample rate, the delay of window minus one samples, and the gain it applies to quiet,
 * loud, transient, stereo, non-finite, block-split and cleared input. The Limiter wrapper sets up
 * a limiter for one rate and runs a copy of a signal through processMono in place. Most tests
 * trace one signal and compare output samples with the ceiling, with a second limiter fed cleaner
 * input, or with the same limiter fed the input in pieces.
 */
#include "effects/dsp/LookAheadLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace lurio
{
namespace
{

// The ceiling is computed exactly as the setup computes it, so equality checks can use it;
// SetupValues puts it near 10^(-0.1/20), about 0.988553.
const double ceilingValue = (double) expf (-0.0115129258f);

struct Limiter
{
    // The setup must be set before processing; run works on a copy and returns the processed
    // samples.
    explicit Limiter (float rate) { core.setSetup (limiterSetupForRate (rate)); }
    std::vector<float> run (std::vector<float> x)
    {
        core.processMono (x.data(), (int) x.size());
        return x;
    }
    LookAheadLimiter core;
};

// Each band boundary is checked on both sides, for example 23024 Hz gives 11 and 23025 Hz gives
// 12.
TEST (LookAheadLimiter, WindowByRateBand)
{
    const struct
    {
        float rate;
        int window;
    } cases[] = { { 8000.0f, 11 }, { 22050.0f, 11 }, { 23024.0f, 11 }, { 23025.0f, 12 }, { 32000.0f, 12 }, { 34049.0f, 12 }, { 34050.0f, 22 }, { 44100.0f, 22 }, { 45999.0f, 22 }, { 46000.0f, 24 }, { 48000.0f, 24 }, { 67999.0f, 24 }, { 68000.0f, 44 }, { 88200.0f, 44 }, { 92000.0f, 48 }, { 96000.0f, 48 }, { 136199.0f, 48 }, { 136200.0f, 88 }, { 176400.0f, 88 }, { 184199.0f, 88 }, { 184200.0f, 96 }, { 192000.0f, 96 }, { 768000.0f, 96 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (limiterWindowForRate (c.rate), c.window) << c.rate;
        EXPECT_EQ (limiterSetupForRate (c.rate).window, c.window) << c.rate;
    }
}

TEST (LookAheadLimiter, SetupValues)
{
    for (const float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        const auto s = limiterSetupForRate (rate);
        // Both the dB formula and exact equality with ceilingValue are checked.
        EXPECT_NEAR (s.ceiling, std::pow (10.0, -0.1 / 20.0), 1e-7);
        EXPECT_EQ (s.ceiling, ceilingValue);

        // Over W + 1 samples the smoother keeps 1/101 of its distance.
        const double c = 1.0 - s.attackCoefficient;
        // With c = 1 - attack, c^(W + 1) = 1/101. At 44100 Hz, W = 22 and c is about 0.8181927,
        // and 0.8181927^23 is about 0.0099.
        EXPECT_NEAR (std::pow (c, s.window + 1), 1.0 / 101.0, 1e-12);

        double sum = 0.0;
        for (int d = 2; d <= s.window + 1; ++d)
            sum += std::pow (c, d);
        // averageFactor is the mean of c^d over d = 2 to W + 1, that is, over W terms.
        EXPECT_NEAR (s.averageFactor, sum / s.window, 1e-13);

        EXPECT_NEAR (s.releaseCoefficient, std::exp (-1.0 / (rate * 0.1)), 1e-9); // 100 ms
    }
    EXPECT_NEAR (limiterSetupForRate (44100.0f).attackCoefficient, 1.0 - 0.8181927, 1e-7);
    EXPECT_NEAR (ceilingValue, 0.988553, 1e-6);
    // Rate 0 gives a release coefficient of 0 instead of exp(-1/0).
    EXPECT_EQ (limiterSetupForRate (0.0f).releaseCoefficient, 0.0); // no division by zero
}

TEST (LookAheadLimiter, DelayIsWindowMinusOne)
{
    const struct
    {
        float rate;
        int delay;
    } cases[] = { { 22050.0f, 10 }, { 44100.0f, 21 }, { 48000.0f, 23 }, { 96000.0f, 47 }, { 192000.0f, 95 } };
    for (const auto& c : cases)
    {
        Limiter lim (c.rate);
        // A single 0.5 impulse at 50 must come out as one sample, delayed by W - 1 (21 at 44100
        // Hz), scaled only by the ceiling.
        std::vector<float> x (200, 0.0f);
        x[50] = 0.5f;
        const auto y = lim.run (x);
        int peakAt = -1;
        for (int i = 0; i < 200; ++i)
            if (std::fabs (y[(size_t) i]) > 0.1f)
            {
                EXPECT_EQ (peakAt, -1) << "one output sample only";
                peakAt = i;
            }
        EXPECT_EQ (peakAt, 50 + c.delay) << c.rate;
        EXPECT_EQ (y[(size_t) (50 + c.delay)], (float) (0.5 * ceilingValue)) << c.rate;
    }
}

TEST (LookAheadLimiter, QuietInputIsOnlyScaledByTheCeiling)
{
    // The envelope overshoots 0.5 at the start and settles with the release; the
    // gain stays 1 all along.
    Limiter lim (44100.0f);
    const auto y = lim.run (std::vector<float> (88200, 0.5f));
    // From sample 21, the delay at 44100 Hz, every output is exactly 0.5 times the ceiling.
    for (size_t i = 21; i < y.size(); ++i)
        ASSERT_EQ (y[i], (float) (0.5 * ceilingValue)) << i;
    // The envelope ends settled on the input level.
    EXPECT_NEAR (lim.core.getEnvelope(), 0.5, 1e-6);
}

TEST (LookAheadLimiter, SilenceGivesTheDenormalGuardTimesTheCeiling)
{
    Limiter lim (44100.0f);
    const auto y = lim.run (std::vector<float> (100, 0.0f));
    for (size_t i = 0; i < 21; ++i)
        EXPECT_EQ (y[i], 0.0f) << i; // the zeros the rings started with
    for (size_t i = 21; i < y.size(); ++i)
        EXPECT_EQ (y[i], (float) ((double) 1e-20f * ceilingValue)) << i;
}

TEST (LookAheadLimiter, ConstantLoudInputSettlesAtTheCeiling)
{
    Limiter lim (44100.0f);
    std::vector<float> x (200, 0.0f);
    // 200 zeros, then 2.0 long enough for its first 44100 samples to leave the 21-sample delay.
    x.resize (200 + 44100 + 21, 2.0f);
    const auto y = lim.run (x);
    const float first = y[200 + 21];
    // The first loud output is already limited, to about 0.83, not passed at 2.0.
    EXPECT_NEAR (first, 0.83f, 0.02f);
    for (size_t i = 200; i < y.size(); ++i)
        ASSERT_LT (y[i], (float) ceilingValue) << i;
    // Risen with the 100 ms release to within 0.01 % after one second.
    EXPECT_NEAR (y.back(), ceilingValue, 1e-4 * ceilingValue);
    // 4410 samples is 100 ms at 44100 Hz; the output is still rising towards the ceiling at the
    // end.
    EXPECT_GT (y.back(), y[200 + 21 + 4410]);
}

TEST (LookAheadLimiter, SpikeIsAlreadyLimitedWhenItLeavesTheDelay)
{
    Limiter lim (44100.0f);
    std::vector<float> x (300, 0.0f);
    x[100] = 4.0f;
    const auto y = lim.run (x);
    // The 4.0 spike at 100 leaves the delay at 121, already reduced below the ceiling.
    EXPECT_NEAR (y[121], 0.83f, 0.02f);
    EXPECT_LT (y[121], (float) ceilingValue);
}

TEST (LookAheadLimiter, ReleaseRecoversWithAHundredMilliseconds)
{
    // Settled on 2.0, then 0.5: the envelope falls as 0.5 + 1.5 * r^t, so 100 ms
    // after the drop the gain is about 0.5 / (0.5 + 1.5 / e).
    Limiter lim (44100.0f);
    std::vector<float> x (44100 * 2, 2.0f);
    x.resize (x.size() + 44100, 0.5f);
    const auto y = lim.run (x);
    // The first 0.5 input leaves the delay 21 samples after the drop.
    const size_t drop = 44100 * 2 + 21;
    // 100 ms later the envelope is 0.5 + 1.5/e (about 1.05), so the gain is about 0.475.
    EXPECT_NEAR (y[drop + 4410], 0.5 / (0.5 + 1.5 / std::exp (1.0)) * ceilingValue, 0.01);
    EXPECT_LT (y[drop + 4410], y[drop + 8820]);
    // After a further second the gain is exactly 1 again.
    EXPECT_EQ (y.back(), (float) (0.5 * ceilingValue)); // fully recovered
}

TEST (LookAheadLimiter, HardTransientsStayBelowTheCeiling)
{
    // Steps from silence, single spikes and a step down after a loud start, of
    // heights from 0.5 to about 1000.
    for (const float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (int shape = 0; shape < 3; ++shape)
        {
            SCOPED_TRACE (::testing::Message() << rate << " shape " << shape);
            float largest = 0.0f;
            // Heights grow by 7 % per step, and each height gets a new limiter, so no state
            // carries over between heights.
            for (float h = 0.5f; h < 1000.0f; h *= 1.07f)
            {
                std::vector<float> x (3000, 0.0f);
                for (size_t i = 100; i < x.size(); ++i)
                    x[i] = shape == 0 ? h : (shape == 1 ? (i == 100 ? h : 0.0f) : (i < 130 ? h : 0.3f * h));
                Limiter lim (rate);
                for (float v : lim.run (x))
                    largest = std::max (largest, std::fabs (v));
            }
            EXPECT_LE (largest, (float) ceilingValue);
        }
}

TEST (LookAheadLimiter, RandomBurstsNeverReachFullScale)
{
    // Noise bursts whose peaks keep rising within the window can pass the ceiling
    // by a hair (the look-ahead correction is exact only for a single rise); never
    // by more than 0.05 %, and never up to full scale.
    for (const float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        // A fixed seed makes the bursts the same on every run.
        std::mt19937 rng (1234);
        std::uniform_real_distribution<float> amp (-10.0f, 10.0f);
        std::uniform_int_distribution<int> len (1, 400);
        std::uniform_int_distribution<int> kind (0, 3);
        std::vector<float> x;
        while (x.size() < 200000)
        {
            const int n = len (rng);
            const int k = kind (rng);
            for (int i = 0; i < n; ++i)
                x.push_back (k == 0 ? 0.0f : (k == 1 ? amp (rng) : (k == 2 ? amp (rng) * 0.05f : (i == 0 ? amp (rng) : 0.0f))));
        }
        Limiter lim (rate);
        const auto y = lim.run (x);
        float largest = 0.0f;
        for (float v : y)
            largest = std::max (largest, std::fabs (v));
        EXPECT_LT (largest, 1.0f);
        EXPECT_LE (largest, (float) (ceilingValue * 1.0005));
    }
}

TEST (LookAheadLimiter, StereoChannelsShareOneGain)
{
    Limiter stereo (48000.0f), mono (48000.0f);
    std::vector<float> l (2000), r (2000);
    for (int i = 0; i < 2000; ++i)
    {
        l[(size_t) i] = 3.0f * std::sin (0.05f * (float) i);
        r[(size_t) i] = 0.1f * std::sin (0.07f * (float) i);
    }
    auto ml = l;
    auto inR = r;
    // The left channel is 30 times louder than the right and limited; the right is quiet.
    stereo.core.processStereo (l.data(), r.data(), 2000);
    mono.core.processMono (ml.data(), 2000);

    // The louder left channel sets the gain for both: equal to the mono result on
    // the left, and the right channel scaled by the same factor.
    EXPECT_EQ (l, ml);
    int limited = 0;
    for (int i = 1000; i < 2000; ++i)
    {
        // At 48000 Hz W = 24, so the output lags the input by 23 samples.
        const float in = inR[(size_t) (i - 23)];
        const float dry = (float) ((double) in * ceilingValue);
        if (std::fabs (in) > 0.05f)
        {
            const double gainL = (double) l[(size_t) i] / (3.0 * std::sin (0.05 * (i - 23)));
            // The gain ratio is compared only where left input exceeds 1, which is where limiting
            // happens and the division is well conditioned.
            if (std::fabs (3.0 * std::sin (0.05 * (i - 23))) > 1.0)
                EXPECT_NEAR ((double) r[(size_t) i] / in, gainL, 1e-4) << i;
            // Counts right samples cut by more than 10 %, which shows the left gain really reaches
            // the right channel.
            limited += std::fabs (r[(size_t) i]) < std::fabs (dry) * 0.9f;
        }
    }
    EXPECT_GT (limited, 100);
}

TEST (LookAheadLimiter, NonFiniteInputEntersAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float bad : { nan, inf, -inf })
    {
        SCOPED_TRACE (bad);
        std::vector<float> x (3000, 0.0f), clean (3000, 0.0f);
        for (int i = 0; i < 3000; ++i)
            x[(size_t) i] = clean[(size_t) i] = 1.5f * std::sin (0.03f * (float) i);
        for (int i = 100; i < 140; ++i)
        {
            x[(size_t) i] = bad;
            // The reference signal has zeros where the other has NaN or infinity.
            clean[(size_t) i] = 0.0f;
        }
        Limiter a (44100.0f), b (44100.0f);
        const auto y = a.run (x);
        const auto expected = b.run (clean);
        // Bitwise comparison: non-finite samples must act exactly as zeros, in the output and in
        // the state they leave.
        ASSERT_EQ (std::memcmp (y.data(), expected.data(), y.size() * sizeof (float)), 0);
        EXPECT_TRUE (std::isfinite (a.core.getEnvelope()));
        for (float v : y)
            ASSERT_TRUE (std::isfinite (v));
    }
}

TEST (LookAheadLimiter, BlockSplitDoesNotChangeTheOutput)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> amp (-3.0f, 3.0f);
    std::vector<float> l (5000), r (5000);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = amp (rng) * (i % 700 < 100 ? 1.0f : 0.1f);
        r[i] = amp (rng) * 0.5f;
    }
    auto l2 = l, r2 = r;
    // Both limiters keep their default setup; only the way the block is split differs.
    LookAheadLimiter whole, pieces;
    whole.processStereo (l.data(), r.data(), 5000);
    // Lengths from 0 to 300, zero-length calls included, which must leave the state untouched.
    std::uniform_int_distribution<int> len (0, 300);
    for (int pos = 0; pos < 5000;)
    {
        const int n = std::min (len (rng), 5000 - pos);
        pieces.processStereo (l2.data() + pos, r2.data() + pos, n);
        pos += n;
    }
    EXPECT_EQ (l, l2);
    EXPECT_EQ (r, r2);
}

TEST (LookAheadLimiter, ClearStartsAfresh)
{
    Limiter a (44100.0f), fresh (44100.0f);
    a.run (std::vector<float> (777, 3.0f));
    // After clear, the envelope and the delay line must be as in a new limiter, so the outputs
    // match sample for sample.
    a.core.clear();
    EXPECT_EQ (a.core.getEnvelope(), 0.0);
    std::vector<float> x (500);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 2.0f * std::sin (0.1f * (float) i);
    EXPECT_EQ (a.run (x), fresh.run (x));
}

} // namespace
} // namespace lurio
