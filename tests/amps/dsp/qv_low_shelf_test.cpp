// The low-shelf biquad: silent until designed, the cookbook shelf's gains at DC,
// at its corner and at Nyquist, the argument clamps, and the running histories.

#include "amps/dsp/QvLowShelf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
using namespace lurio;
using cplx = std::complex<double>;

// Radians per sample are 2π·f/fs: 30 Hz at 48 kHz gives about 0.003927.
constexpr double twoPi = 6.283185307179586;

// The rate is set before design because design reads the rate held at that moment. A rate set
// afterwards only counts at the next design.
QvLowShelf designedShelf (float fs, float hz, float q, float db)
{
    QvLowShelf shelf;
    shelf.setSampleRate (fs);
    shelf.design (hz, q, db);
    return shelf;
}

// Evaluates H at z = e^{jw}, with z1 = z^-1 and z2 = z^-2, taking a0 as 1. Its magnitude is the
// linear gain at w.
cplx response (const QvLowShelf::Coefficients& c, double w)
{
    const cplx z1 = std::exp (cplx (0.0, -w)), z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

// Exact equality with no tolerance: a clamped request must yield exactly the design made from the
// clamped values.
bool sameCoefficients (const QvLowShelf::Coefficients& x, const QvLowShelf::Coefficients& y)
{
    return x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2 && x.a1 == y.a1 && x.a2 == y.a2;
}

// A slow sine at 0.013 rad per sample, a fast one at 0.9 rad per sample and a DC offset of 0.05,
// so low, high and DC content all pass through the filter.
std::vector<double> testSignal (size_t n)
{
    std::vector<double> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = 0.7 * std::sin (0.013 * (double) i) + 0.2 * std::sin (0.9 * (double) i) + 0.05;
    return x;
}

// A shelf given only a rate outputs exact zeros on both stereo channels and on mono, rather than
// passing its input through.
TEST (QvLowShelf, SilentUntilDesigned)
{
    QvLowShelf shelf;
    shelf.setSampleRate (48000.0f);
    double l = 1.0, r = -0.5, m = 0.25;
    shelf.processStereo (&l, &r);
    shelf.processMono (&m);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);
    EXPECT_EQ (m, 0.0);
}

TEST (QvLowShelf, ZeroDecibelsPassesThrough)
{
    for (float fs : { 44100.0f, 96000.0f, 352800.0f })
    {
        // At 0 dB the numerator equals the denominator, so b0 is exactly 1 and each b matches its
        // a. Only accumulated rounding separates output from input.
        auto shelf = designedShelf (fs, 30.0f, 0.5f, 0.0f);
        const auto c = shelf.getCoefficients();
        EXPECT_EQ (c.b0, 1.0);
        EXPECT_EQ (c.b1, c.a1);
        EXPECT_EQ (c.b2, c.a2);

        for (double x : testSignal (2000))
        {
            double y = x;
            shelf.processMono (&y);
            ASSERT_NEAR (y, x, 1e-9); // rounding, integrated by poles near z = 1
        }
    }
}

// The stages' shelf: 30 Hz, Q 0.5, +10 dB.
TEST (QvLowShelf, StageShelfGains)
{
    for (float fs : { 44100.0f, 48000.0f, 176400.0f })
    {
        const auto c = designedShelf (fs, 30.0f, 0.5f, 10.0f).getCoefficients();
        // H(1) = (b0+b1+b2)/(1+a1+a2); 3.16227766 is 10^(10/20), the +10 dB shelf gain.
        const double dc = (c.b0 + c.b1 + c.b2) / (1.0 + c.a1 + c.a2);
        EXPECT_NEAR (dc, 3.16227766, 1e-8) << fs; // +10 dB
        // H(-1) alternates the signs; far above the corner a low shelf leaves unity gain.
        const double nyquist = (c.b0 - c.b1 + c.b2) / (1.0 - c.a1 + c.a2);
        EXPECT_NEAR (nyquist, 1.0, 1e-12) << fs;
        // Half the shelf gain in dB at the corner.
        EXPECT_NEAR (std::abs (response (c, twoPi * 30.0 / fs)), std::pow (10.0, 10.0 / 40.0), 1e-9) << fs;
    }

    // The running filter settles on the DC gain.
    auto shelf = designedShelf (48000.0f, 30.0f, 0.5f, 10.0f);
    // Two seconds of constant 1 at 48 kHz. y keeps the last output, which has settled onto the DC
    // gain within 1e-6.
    double y = 0.0;
    for (int n = 0; n < 96000; ++n)
    {
        y = 1.0;
        shelf.processMono (&y);
    }
    EXPECT_NEAR (y, 3.16227766, 1e-6);
}

TEST (QvLowShelf, CutMirrorsBoost)
{
    // The same corner and Q with ±12 dB give reciprocal magnitudes, so their product is 1 below,
    // at and above the 200 Hz corner.
    const auto cut = designedShelf (48000.0f, 200.0f, 0.8f, -12.0f).getCoefficients();
    const auto boost = designedShelf (48000.0f, 200.0f, 0.8f, 12.0f).getCoefficients();
    for (double hz : { 20.0, 200.0, 2000.0 })
    {
        const double w = twoPi * hz / 48000.0;
        EXPECT_NEAR (std::abs (response (cut, w)) * std::abs (response (boost, w)), 1.0, 1e-10) << hz;
    }
}

TEST (QvLowShelf, ArgumentsAreClamped)
{
    struct Case
    {
        float hz, q, db;          // asked for
        float useHz, useQ, useDb; // designed with
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Frequency is clamped to 20 Hz–20 kHz, Q to 0.001–24 and gain to ±24 dB. NaN in all three
    // gives 20 Hz, Q 0.001 and -24 dB, the lower bounds.
    const Case cases[] = {
        { 10.0f, 0.5f, 10.0f, 20.0f, 0.5f, 10.0f },
        { 30000.0f, 0.5f, 10.0f, 20000.0f, 0.5f, 10.0f },
        { 30.0f, 0.0f, 10.0f, 30.0f, 0.001f, 10.0f },
        { 30.0f, 100.0f, 10.0f, 30.0f, 24.0f, 10.0f },
        { 30.0f, 0.5f, 30.0f, 30.0f, 0.5f, 24.0f },
        { 30.0f, 0.5f, -40.0f, 30.0f, 0.5f, -24.0f },
        { nan, nan, nan, 20.0f, 0.001f, -24.0f },
    };
    for (const auto& c : cases)
    {
        const auto asked = designedShelf (48000.0f, c.hz, c.q, c.db).getCoefficients();
        const auto expected = designedShelf (48000.0f, c.useHz, c.useQ, c.useDb).getCoefficients();
        EXPECT_TRUE (sameCoefficients (asked, expected)) << c.hz << " Hz, q " << c.q << ", " << c.db << " dB";
    }

    // Inside the ranges nothing is clamped.
    EXPECT_FALSE (sameCoefficients (designedShelf (48000.0f, 21.0f, 0.5f, 10.0f).getCoefficients(),
                                    designedShelf (48000.0f, 20.0f, 0.5f, 10.0f).getCoefficients()));
    // 21 Hz against 20 Hz, and 23 dB against 24 dB, differ, so values just inside the bounds are
    // used as given.
    EXPECT_FALSE (sameCoefficients (designedShelf (48000.0f, 30.0f, 0.5f, 23.0f).getCoefficients(),
                                    designedShelf (48000.0f, 30.0f, 0.5f, 24.0f).getCoefficients()));
}

// setSampleRate alone leaves the current coefficients as they were. The following design uses 96
// kHz and matches a shelf designed at that rate from the start.
TEST (QvLowShelf, RateIsUsedAtTheNextDesign)
{
    auto shelf = designedShelf (48000.0f, 30.0f, 0.5f, 10.0f);
    const auto at48 = shelf.getCoefficients();
    shelf.setSampleRate (96000.0f);
    EXPECT_TRUE (sameCoefficients (shelf.getCoefficients(), at48));
    shelf.design (30.0f, 0.5f, 10.0f);
    EXPECT_TRUE (sameCoefficients (shelf.getCoefficients(), designedShelf (96000.0f, 30.0f, 0.5f, 10.0f).getCoefficients()));
}

// Redesigning with the same arguments at sample 500 leaves every output sample-exact. design swaps
// the coefficients without clearing the delay histories.
TEST (QvLowShelf, DesignKeepsTheHistories)
{
    const auto x = testSignal (1000);
    auto straight = designedShelf (48000.0f, 30.0f, 0.5f, 10.0f);
    auto redesigned = designedShelf (48000.0f, 30.0f, 0.5f, 10.0f);
    for (size_t n = 0; n < x.size(); ++n)
    {
        if (n == 500)
            redesigned.design (30.0f, 0.5f, 10.0f);
        double a = x[n], b = x[n];
        straight.processMono (&a);
        redesigned.processMono (&b);
        ASSERT_EQ (a, b) << n;
    }
}

TEST (QvLowShelf, StereoChannelsAreIndependentAndMonoUsesTheLeft)
{
    const auto x = testSignal (800);
    auto stereo = designedShelf (44100.0f, 30.0f, 0.5f, 10.0f);
    auto mono = designedShelf (44100.0f, 30.0f, 0.5f, 10.0f);
    auto rightAlone = designedShelf (44100.0f, 30.0f, 0.5f, 10.0f);
    for (size_t n = 0; n < x.size(); ++n)
    {
        // The right input is reversed and scaled so it differs from the left. rightAlone gets a
        // zero left input; matching r shows the right output does not depend on the left, and
        // matching m shows mono runs the left channel's history.
        double l = x[n], r = -0.5 * x[x.size() - 1 - n], m = x[n], ra = r;
        stereo.processStereo (&l, &r);
        mono.processMono (&m);
        double unused = 0.0;
        rightAlone.processStereo (&unused, &ra);
        ASSERT_EQ (l, m) << n;
        ASSERT_EQ (r, ra) << n;
    }
}

TEST (QvLowShelf, ResetClearsTheHistoriesAndKeepsTheDesign)
{
    auto used = designedShelf (48000.0f, 30.0f, 0.5f, 10.0f);
    for (double v : testSignal (300))
        used.processMono (&v);
    // After reset the used shelf matches a freshly designed one sample for sample: the histories
    // are zeroed and the coefficients kept.
    used.reset();
    auto fresh = designedShelf (48000.0f, 30.0f, 0.5f, 10.0f);
    for (double v : testSignal (300))
    {
        double a = v, b = v;
        used.processMono (&a);
        fresh.processMono (&b);
        ASSERT_EQ (a, b);
    }
}

} // namespace
