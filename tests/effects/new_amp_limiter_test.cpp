#include "effects/NewAmpLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace lurio
{
namespace
{

const float ceilingHalf = (float) (0.5 * (double) expf (-0.0115129258f));

struct PreparedLimiter
{
    PreparedLimiter (float rate, bool on, int block = 512)
    {
        limiter.setSampleRate (rate);
        limiter.setBlockSize (block, true);
        limiter.prepare();
        limiter.setParameter (0, on ? 1.0f : 0.0f);
        limiter.applyAllParameters();
    }

    std::vector<float> runMono (std::vector<float> x)
    {
        for (size_t pos = 0; pos < x.size(); pos += 512)
            limiter.processMono (x.data() + pos, (int) std::min<size_t> (512, x.size() - pos));
        return x;
    }

    NewAmpLimiter limiter;
};

TEST (NewAmpLimiter, NamesDefaultsAndSwitch)
{
    NewAmpLimiter limiter;
    EXPECT_STREQ (limiter.getName(), "New Amp Limiter");
    ASSERT_EQ (limiter.getNumParameters(), 1);
    EXPECT_STREQ (limiter.getParameterName (0), "onBypass");
    EXPECT_STREQ (limiter.getParameterName (1), "");
    EXPECT_EQ (limiter.getParameterDefault (0), 0.0f);
    EXPECT_EQ (limiter.getParameter (0), 0.0f);
    EXPECT_EQ (limiter.getWindowLength(), 22);
    EXPECT_FALSE (limiter.getFade().isSwitchOn());

    // On above 0, not above 0.5.
    limiter.setParameter (0, 0.001f);
    EXPECT_TRUE (limiter.getFade().isSwitchOn());
    limiter.setParameter (0, 0.0f);
    EXPECT_FALSE (limiter.getFade().isSwitchOn());
    limiter.setParameter (1, 1.0f);
    EXPECT_FALSE (limiter.getFade().isSwitchOn());
}

TEST (NewAmpLimiter, WindowDelayAndFadeLengthByRate)
{
    const struct
    {
        float rate;
        int window, fadeLength;
    } cases[] = { { 22050.0f, 11, 1024 }, { 32000.0f, 12, 1024 }, { 44100.0f, 22, 2048 }, { 48000.0f, 24, 2048 }, { 96000.0f, 48, 4096 }, { 176400.0f, 88, 8192 }, { 192000.0f, 96, 8192 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PreparedLimiter p (c.rate, true);
        EXPECT_EQ (p.limiter.getWindowLength(), c.window);
        EXPECT_EQ (p.limiter.getLatencySamples(), c.window - 1);

        std::vector<float> x (400, 0.0f);
        x[100] = 0.5f;
        const auto y = p.runMono (x);
        EXPECT_EQ (y[(size_t) (100 + c.window - 1)], ceilingHalf);
        EXPECT_LT (std::fabs (y[(size_t) (100 + c.window - 2)]), 1e-6f);
        EXPECT_EQ (p.limiter.getFade().getFadeLength(), c.fadeLength);
    }
}

TEST (NewAmpLimiter, ConstantHalfComesOutTimesTheCeiling)
{
    PreparedLimiter p (44100.0f, true);
    const auto y = p.runMono (std::vector<float> (3000, 0.5f));
    for (size_t i = 21; i < y.size(); ++i)
        ASSERT_EQ (y[i], ceilingHalf) << i;
}

TEST (NewAmpLimiter, LoudStereoNeverPassesTheCeilingAndSharesTheGain)
{
    PreparedLimiter p (48000.0f, true);
    std::vector<float> l (4096), r (4096);
    for (int i = 0; i < 4096; ++i)
    {
        l[(size_t) i] = 6.0f * std::sin (0.02f * (float) i);
        r[(size_t) i] = 0.5f * l[(size_t) i];
    }
    for (int pos = 0; pos < 4096; pos += 512)
        p.limiter.processStereo (l.data() + pos, r.data() + pos, 512);
    for (int i = 0; i < 4096; ++i)
    {
        ASSERT_LE (std::fabs (l[(size_t) i]), ceilingHalf * 2.0f) << i;
        // Away from the zero crossings (where the 1e-20 guard shows) the right
        // channel is exactly half the left: one gain for both.
        if (std::fabs (l[(size_t) i]) > 1e-6f)
            ASSERT_EQ (r[(size_t) i], 0.5f * l[(size_t) i]) << i;
    }
}

TEST (NewAmpLimiter, SwitchedBackOnResumesFromTheStoredRings)
{
    // While off the rings keep their content: the first W - 1 samples after
    // switching on come from the input stored when it was switched off.
    PreparedLimiter p (44100.0f, true);
    std::vector<float> a (100);
    for (int i = 0; i < 100; ++i)
        a[(size_t) i] = 0.001f * (float) i;
    p.runMono (a);

    p.limiter.setParameter (0, 0.0f);
    p.limiter.applyAllParameters();
    p.runMono (std::vector<float> (300, 0.7f)); // not stored

    p.limiter.setParameter (0, 1.0f);
    p.limiter.applyAllParameters();
    const auto y = p.runMono (std::vector<float> (50, 0.2f));
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ (y[(size_t) i], (float) ((double) (a[(size_t) (79 + i)] + 1e-20f) * (double) expf (-0.0115129258f))) << i;
    EXPECT_FLOAT_EQ (y[21], 0.2f * 2.0f * ceilingHalf);
}

TEST (NewAmpLimiter, PrepareClearsTheRings)
{
    PreparedLimiter p (44100.0f, true);
    p.runMono (std::vector<float> (100, 0.9f));
    p.limiter.prepare();
    const auto y = p.runMono (std::vector<float> (30, 0.1f));
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ (y[(size_t) i], 0.0f) << i;
}

TEST (NewAmpLimiter, RateChangeTakesEffectAtTheNextBlock)
{
    PreparedLimiter p (44100.0f, true);
    p.limiter.setSampleRate (96000.0f);
    p.limiter.prepare();
    p.limiter.applyAllParameters();
    std::vector<float> x (200, 0.0f);
    x[10] = 0.5f;
    const auto y = p.runMono (x);
    EXPECT_EQ (y[57], ceilingHalf);
    EXPECT_EQ (p.limiter.getFade().getFadeLength(), 4096);
}

TEST (NewAmpLimiter, FadeInMixesDryAndLimitedSignal)
{
    PreparedLimiter p (32000.0f, false);
    p.limiter.setParameter (0, 1.0f);
    p.limiter.commitParameter (0);
    const auto y = p.runMono (std::vector<float> (1100, 0.5f));
    // Both sides are delayed by W - 1 = 11 samples: first the silence before the
    // block; the wet share grows by 1/1024 per frame; from frame 1025 on the limited
    // signal alone.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (y[(size_t) i], 0.0f) << i;
    EXPECT_NEAR (y[11], 0.5f, 0.01f);
    EXPECT_EQ (p.limiter.getFade().getState(), BypassState::On);
    EXPECT_EQ (y[1099], ceilingHalf);
    EXPECT_NEAR (y[512], 0.5f * (512.0f / 1024.0f) * 2.0f * ceilingHalf + 0.5f * (512.0f / 1024.0f), 1e-6f);
}

// Switched off, the limiter delays its input by its look-ahead, untouched: the chain's
// delay is the same whether it is on or off, and a switch either way moves nothing in
// time. Clicks before, during and after each switch (a fade in, a fade out reversed
// half-way, a complete fade out) all come out W - 1 samples later, at every rate band.
TEST (NewAmpLimiter, OnOrOffTheDelayIsTheLookAheadAndASwitchMovesNothing)
{
    for (const float rate : { 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        for (const bool stereo : { false, true })
        {
            PreparedLimiter p (rate, false, 256);
            const int delay = p.limiter.getLatencySamples();
            const int fade = p.limiter.getFade().getFadeLength();
            const int length = 6 * fade;
            std::vector<float> x ((size_t) length, 0.0f);
            for (int i = 37; i < length; i += 97)
                x[(size_t) i] = 0.4f;
            std::vector<float> y = x, yr = x;
            auto runTo = [&, at = 0] (int end) mutable {
                for (; at < end; at += std::min (256, end - at))
                {
                    const int n = std::min (256, end - at);
                    if (stereo)
                        p.limiter.processStereo (y.data() + at, yr.data() + at, n);
                    else
                        p.limiter.processMono (y.data() + at, n);
                }
            };
            const auto commit = [&] (bool on) {
                p.limiter.setParameter (0, on ? 1.0f : 0.0f);
                p.limiter.commitParameter (0);
            };
            runTo (fade);
            commit (true);
            runTo (3 * fade);
            commit (false);
            runTo (3 * fade + fade / 2);
            commit (true);
            runTo (4 * fade + fade / 2);
            commit (false);
            runTo (length);

            for (int i = 0; i < length; ++i)
            {
                // Each click comes out where the delay puts it (scaled by the fade's
                // gains and the ceiling), and nothing comes out anywhere else.
                const float in = i >= delay ? x[(size_t) (i - delay)] : 0.0f;
                if (in != 0.0f)
                    ASSERT_GT (y[(size_t) i], 0.39f) << i;
                else
                    ASSERT_LT (std::fabs (y[(size_t) i]), 1e-6f) << i;
                if (stereo)
                    ASSERT_EQ (yr[(size_t) i], y[(size_t) i]) << i;
            }
            // Off, the delayed input is the input itself.
            EXPECT_EQ (y[(size_t) (37 + delay)], 0.4f);
        }
    }
}

TEST (NewAmpLimiter, NonFiniteInputLeavesNoLastingTrace)
{
    // NaN and infinite samples are taken as silence; everything after them is as
    // if they had been zeros.
    PreparedLimiter p (44100.0f, true), clean (44100.0f, true);
    std::vector<float> x (2000, 1.5f), zeros (2000, 1.5f);
    x[500] = std::numeric_limits<float>::quiet_NaN();
    x[501] = std::numeric_limits<float>::infinity();
    zeros[500] = zeros[501] = 0.0f;
    const auto y = p.runMono (x);
    for (float v : y)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (y, clean.runMono (zeros));
}

} // namespace
} // namespace lurio
