/*
 * Tests a one-pole filter whose coefficients are b0 = 1 - c and a1 = -c, with c =
 * exp(-2π·cutoff/rate). The filter only recomputes these from cutoff and sample rate when update()
 * runs. Until then it acts as a silent low pass and a pass-through high pass. Each test builds its
 * filter through a helper that sets the rate, then the cutoff, then calls update. Outputs are
 * checked against closed forms, against bounds for bad input, and for independent stereo lanes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/OnePole.h"

using namespace lurio;

namespace
{
// Both setters must come before update(), since setCutoff alone leaves b0 unchanged.
OnePole designed (float cutoff, float rate)
{
    OnePole p;
    p.setSampleRate (rate);
    p.setCutoff (cutoff);
    p.update();
    return p;
}
} // namespace

TEST (OnePole, FreshFilterIsSilentUntilUpdated)
{
    OnePole p;
    EXPECT_STREQ ("ModuleBase", p.getName());
    EXPECT_EQ (44100.0f, p.getSampleRate());

    double low = 1.0, high = 1.0;
    p.lowPassMono (&low);
    p.highPassMono (&high);
    EXPECT_EQ (0.0, low);
    EXPECT_EQ (1.0, high);

    // setCutoff alone changes nothing until update().
    p.setCutoff (1000.0f);
    EXPECT_EQ (1000.0f, p.getCutoff());
    // With b0 still 0, the low pass gives 0 and the high pass returns its input, as checked above.
    EXPECT_EQ (0.0, p.getB0());
    p.update();
    EXPECT_GT (p.getB0(), 0.0);
}

TEST (OnePole, CoefficientsFromCutoffAndRate)
{
    auto p = designed (1000.0f, 48000.0f);
    // For 1000 Hz at 48 kHz, c = exp(-0.1309) ≈ 0.8773, so b0 ≈ 0.1227.
    const double c = std::exp (-6.283185307179586 * 1000.0 / 48000.0);
    EXPECT_DOUBLE_EQ (1.0 - c, p.getB0());
    EXPECT_DOUBLE_EQ (-c, p.getA1());
}

TEST (OnePole, LowPassStepResponse)
{
    auto p = designed (100.0f, 44100.0f);
    const double c = std::exp (-6.283185307179586 * 100.0 / 44100.0);

    // y[n] = 1 - c^(n+1) for a unit step from rest.
    for (int n = 0; n < 2000; ++n)
    {
        double x = 1.0;
        p.lowPassMono (&x);
        // Here c ≈ 0.98585, so c^2000 ≈ 4e-13 and the last steps sit within the 1e-12 tolerance of
        // 1.
        ASSERT_NEAR (1.0 - std::pow (c, n + 1), x, 1e-12) << n;
    }

    // The high pass of the same step decays as c^(n+1).
    auto h = designed (100.0f, 44100.0f);
    for (int n = 0; n < 2000; ++n)
    {
        double x = 1.0;
        h.highPassMono (&x);
        ASSERT_NEAR (std::pow (c, n + 1), x, 1e-12) << n;
    }
}

TEST (OnePole, ZeroCutoffBlocksTheLowPassAndPassesTheHighPass)
{
    auto p = designed (0.0f, 44100.0f);
    EXPECT_EQ (0.0, p.getB0());
    // A cutoff of 0 gives c = exp(0) = 1, hence b0 = 0 and a1 = -1.
    EXPECT_EQ (-1.0, p.getA1());
    for (double v : { 1.0, -0.5, 3.0 })
    {
        double low = v, high = v;
        p.lowPassMono (&low);
        p.highPassStereo (&high, &high);
        EXPECT_EQ (0.0, low);
        EXPECT_EQ (v, high);
    }
}

TEST (OnePole, InvalidCutoffOrRateStaysFinite)
{
    struct Case
    {
        float cutoff;
        float rate;
    };
    // The cases are a negative cutoff, zero and negative rates, and a NaN cutoff; each must stay
    // finite and within ±1 after 10000 unit steps.
    const Case cases[] = { { -100.0f, 44100.0f }, { 0.0f, 0.0f }, { 100.0f, 0.0f }, { 100.0f, -44100.0f }, { std::numeric_limits<float>::quiet_NaN(), 44100.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cutoff << " Hz at " << c.rate);
        auto p = designed (c.cutoff, c.rate);
        double x = 0.0;
        for (int n = 0; n < 10000; ++n)
        {
            x = 1.0;
            p.lowPassMono (&x);
        }
        EXPECT_TRUE (std::isfinite (x));
        EXPECT_LE (std::fabs (x), 1.0);
    }
}

TEST (OnePole, StereoChannelsAreIndependentAndMonoUsesTheLeft)
{
    auto stereo = designed (500.0f, 44100.0f);
    auto mono = designed (500.0f, 44100.0f);
    for (int n = 0; n < 300; ++n)
    {
        // The right input differs from the left, so any leak between channels would make l differ
        // from the mono result.
        double l = std::sin (0.1 * n), r = n % 7 == 0 ? 1.0 : -0.25, m = l;
        stereo.lowPassStereo (&l, &r);
        mono.processMono (&m);
        ASSERT_EQ (m, l);
    }

    // Right history is separate: clearing and running only the right input
    // leaves the left output at 0.
    stereo.clearState();
    double l = 0.0, r = 1.0;
    stereo.processStereo (&l, &r);
    EXPECT_EQ (0.0, l);
    EXPECT_GT (r, 0.0);

    // prepare(): clearState then initialise -> silent until updated again.
    stereo.prepare();
    double x = 1.0;
    stereo.lowPassMono (&x);
    EXPECT_EQ (0.0, x);
}
