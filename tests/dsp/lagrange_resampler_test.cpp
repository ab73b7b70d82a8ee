#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ThreadCpuTime.h"
#include "dsp/LagrangeResampler.h"

using namespace lurio;

namespace
{
std::vector<double> testSignal (int n)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = std::sin (0.013 * i) * std::exp (-0.0005 * i) + (i == 3 ? 0.5 : 0.0);
    return x;
}

std::vector<double> lowpassed (std::vector<double> x, int rate)
{
    AntiAliasLowpassDouble f;
    f.setSampleRate ((float) rate);
    f.setMode (1.0f);
    f.design();
    for (double& v : x)
        f.processMono (&v);
    return x;
}

// Cubic through (0, p[k]) .. (3, p[k+3]) at mu by the Lagrange basis, with points
// past the end taken as 0: an independent form of the interpolation.
double lagrangeAt (const std::vector<double>& p, long long k, double mu)
{
    double sum = 0.0;
    for (int j = 0; j < 4; ++j)
    {
        double basis = 1.0;
        for (int m = 0; m < 4; ++m)
            if (m != j)
                basis *= (mu - m) / (double) (j - m);
        const long long index = k + j;
        sum += basis * (index < (long long) p.size() ? p[(size_t) index] : 0.0);
    }
    return sum;
}

std::vector<double> reference (const std::vector<double>& x, int inRate, int outRate)
{
    const bool down = outRate <= inRate;
    const std::vector<double> source = down ? lowpassed (x, inRate) : x;
    const int m = (int) std::floor ((double) x.size() * outRate / inRate);
    const double step = (double) inRate / outRate;
    std::vector<double> y ((size_t) m);
    for (int i = 0; i < m; ++i)
    {
        const double t = i * step;
        y[(size_t) i] = lagrangeAt (source, (long long) std::floor (t), t - std::floor (t));
    }
    return down ? y : lowpassed (y, outRate);
}
} // namespace

TEST (LagrangeResampler, ConvertsLikeFilteringAndInterpolating)
{
    // clang-format off
    const struct { int n, inRate, outRate, expectedLength; } cases[] = {
        { 4000, 48000, 48000, 4000 },                 // equal rates: filtered input back
        { 48000, 48000, 44100, 44100 },               // down: filtered first
        { 3000, 44100, 96000, 6530 },                 // up: filtered after
        { 1001, 96000, 44100, 459 },
        { 777, 22050, 192000, 6765 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto x = testSignal (c.n);
        LagrangeResampler resampler (x.data(), c.n, c.inRate, c.outRate, LagrangeResampler::unbounded);
        ASSERT_TRUE (resampler.isValid());
        ASSERT_EQ (c.expectedLength, resampler.getOutputLength()) << c.inRate << " -> " << c.outRate;
        EXPECT_EQ (c.outRate <= c.inRate, resampler.isDownsampling());
        EXPECT_DOUBLE_EQ ((double) c.inRate / c.outRate, resampler.getStep());

        const double* y = resampler.resample();
        const auto expected = reference (x, c.inRate, c.outRate);
        for (int i = 0; i < c.expectedLength; ++i)
            ASSERT_NEAR (expected[(size_t) i], y[i], 1e-12) << c.inRate << " -> " << c.outRate << " at " << i;
    }
}

TEST (LagrangeResampler, EqualRatesReturnTheFilteredSamples)
{
    const auto x = testSignal (512);
    LagrangeResampler resampler (x.data(), 512, 44100, 44100, LagrangeResampler::unbounded);
    const double* y = resampler.resample();
    const auto filtered = lowpassed (x, 44100);
    for (int i = 0; i < 512; ++i)
        EXPECT_NEAR (filtered[(size_t) i], y[i], 1e-15 * std::abs (filtered[(size_t) i]) + 1e-300) << i;
    EXPECT_EQ (y, resampler.resample()); // runs once; the array stays owned
}

TEST (LagrangeResampler, LastOutputsReadZerosPastTheEnd)
{
    // Equal rates would hide it (mu = 0); at a third of the step the last outputs
    // interpolate toward the zeros that follow the input.
    const std::vector<double> ones (64, 1.0);
    LagrangeResampler resampler (ones.data(), 64, 3000, 1000, LagrangeResampler::unbounded);
    ASSERT_EQ (21, resampler.getOutputLength());
    const double* y = resampler.resample();
    const auto filtered = lowpassed (ones, 3000);
    // Output 20 sits on input 60 exactly; no output reads past index 63 here, so
    // compare an upsampling where they do.
    EXPECT_NEAR (filtered[60] * 6.0 * 0.1666666666666667, y[20], 1e-15);

    LagrangeResampler up (ones.data(), 64, 1000, 3000, LagrangeResampler::unbounded);
    ASSERT_EQ (192, up.getOutputLength());
    const double* z = up.resample();
    const auto expected = reference (ones, 1000, 3000);
    for (int i = 180; i < 192; ++i)
        EXPECT_NEAR (expected[(size_t) i], z[i], 1e-10) << i;
    // With the points past the end taken as 1 instead, the last output would be
    // close to 1; with zeros it is well below.
    EXPECT_LT (z[191], 0.5);
}

TEST (LagrangeResampler, RatesOfZeroOrBelowNeverReachTheArithmetic)
{
    const auto x = testSignal (100);
    const struct
    {
        int inRate, outRate;
    } cases[] = { { 0, 44100 }, { 44100, 0 }, { -48000, 44100 }, { 44100, -1 }, { 0, 0 } };
    for (auto c : cases)
    {
        LagrangeResampler resampler (x.data(), 100, c.inRate, c.outRate, LagrangeResampler::unbounded);
        EXPECT_FALSE (resampler.isValid()) << c.inRate << " " << c.outRate;
        EXPECT_EQ (0, resampler.getOutputLength());
        EXPECT_EQ (nullptr, resampler.resample());
    }
    LagrangeResampler missingInput (nullptr, 10, 44100, 48000, 100);
    EXPECT_FALSE (missingInput.isValid());
    LagrangeResampler empty (nullptr, 0, 44100, 48000, 100);
    EXPECT_TRUE (empty.isValid());
    EXPECT_EQ (0, empty.getOutputLength());
    EXPECT_EQ (nullptr, empty.resample());
}

TEST (LagrangeResampler, BoundedOutputsEqualTheStartOfTheFullConversion)
{
    const struct
    {
        int n, inRate, outRate, bound;
    } cases[] = {
        { 1000, 1000, 48000, 500 },    // up: the post-filter is causal
        { 48000, 48000, 44100, 1000 }, // down: only the needed input prefix is filtered
        { 5000, 96000, 44100, 1 },
        { 300, 44100, 44100, 299 },
    };
    for (const auto& c : cases)
    {
        const auto x = testSignal (c.n);
        LagrangeResampler full (x.data(), c.n, c.inRate, c.outRate, LagrangeResampler::unbounded);
        LagrangeResampler bounded (x.data(), c.n, c.inRate, c.outRate, c.bound);
        ASSERT_EQ (c.bound, bounded.getOutputLength());
        EXPECT_EQ (full.getOutputLength(), (int) bounded.getUnboundedOutputLength());
        const double* a = full.resample();
        const double* b = bounded.resample();
        for (int i = 0; i < c.bound; ++i)
            ASSERT_EQ (a[i], b[i]) << c.inRate << " -> " << c.outRate << " at " << i;
    }

    // A bound above the natural length changes nothing; a bound of 0 gives nothing.
    const auto x = testSignal (100);
    EXPECT_EQ (217, LagrangeResampler (x.data(), 100, 44100, 96000, 1 << 20).getOutputLength());
    EXPECT_EQ (0, LagrangeResampler (x.data(), 100, 44100, 96000, 0).getOutputLength());
}

TEST (LagrangeResampler, HostileHeaderRateAsksForNoMoreThanTheBound)
{
    // A header claiming 1 Hz would make a million samples into 48 billion outputs.
    const std::vector<double> x (1000000, 0.25);
    // Milliseconds of work (the bound, not the claim, sets the cost); the claim would
    // take hours or exhaust the memory. The thread's own processor time is measured,
    // so a busy machine does not count.
    const auto cpuMs = lurio::testing::threadCpuMillisecondsOf ([&] {
        LagrangeResampler resampler (x.data(), (int) x.size(), 1, 48000, 8192);
        EXPECT_EQ (8192, resampler.getOutputLength());
        EXPECT_DOUBLE_EQ (48.0e9, resampler.getUnboundedOutputLength());
        const double* y = resampler.resample();
        for (int i = 0; i < 8192; ++i)
            ASSERT_TRUE (std::isfinite (y[i])) << i;
    });
    EXPECT_LT (cpuMs, 2000.0);
}
