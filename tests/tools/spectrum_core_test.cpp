// The spectrum helper the tests and the cabinet table's checks measure with.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "spectrum/Spectrum.h"

using lurio::tools::magnitudeSpectrum;
using lurio::tools::Spectrum;

namespace
{
// The value of pi used to build the test signals and the reference sums.
constexpr double pi = 3.14159265358979323846;
}

// Known transforms, against the plain DFT sum where a closed form is awkward.
TEST (ToolsSpectrum, MagnitudesMatchTheDefinition)
{
    // n is the transform size and length is the number of samples. Cases with length below n are
    // zero-padded, and cases above n are cut.
    struct Case
    {
        const char* name;
        int n, length;
        double (*signal) (int i);
    };
    const Case cases[] = {
        { "impulse at 0", 16, 16, [] (int i) { return i == 0 ? 1.0 : 0.0; } },
        { "delayed impulse", 64, 64, [] (int i) { return i == 5 ? -2.0 : 0.0; } },
        { "cosine on bin 3", 32, 32, [] (int i) { return std::cos (2.0 * pi * 3.0 * i / 32.0); } },
        { "decay, zero-padded", 128, 40, [] (int i) { return std::exp (-0.1 * i) * (i % 3 == 0 ? 1.0 : -0.4); } },
        { "longer than n: cut", 8, 20, [] (int i) { return 1.0 + 0.1 * i; } },
        { "two points", 2, 2, [] (int i) { return i == 0 ? 1.0 : 3.0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<double> x ((size_t) c.length);
        for (int i = 0; i < c.length; ++i)
            x[(size_t) i] = c.signal (i);
        const auto m = magnitudeSpectrum (x.data(), c.length, c.n);
        // Bins 0 to n/2 are returned, so an n of 16 gives 9 magnitudes.
        ASSERT_EQ (m.size(), (size_t) c.n / 2 + 1);
        for (int k = 0; k <= c.n / 2; ++k)
        {
            std::complex<double> sum;
            // The reference sum only uses the first min(length, n) samples, which matches
            // zero-padding a short signal and dropping the tail of a long one.
            for (int i = 0; i < std::min (c.length, c.n); ++i)
                sum += x[(size_t) i] * std::polar (1.0, -2.0 * pi * k * i / c.n);
            // The tolerance grows with the magnitude, so large bins are judged by their relative
            // error.
            EXPECT_NEAR (m[(size_t) k], std::abs (sum), 1e-9 * (1.0 + std::abs (sum))) << "bin " << k;
        }
    }
}

TEST (ToolsSpectrum, FloatAndDoubleInputGiveTheSameSpectrum)
{
    std::vector<float> f (100);
    std::vector<double> d (100);
    for (int i = 0; i < 100; ++i)
        d[(size_t) i] = f[(size_t) i] = (float) std::sin (0.3 * i) * 0.5f;
    EXPECT_EQ (magnitudeSpectrum (f.data(), 100, 256), magnitudeSpectrum (d.data(), 100, 256));
}

// Band measures on a response with known content: two sines of different levels.
TEST (ToolsSpectrum, BandEnergyCentroidAndLevels)
{
    const double rate = 48000.0;
    const int n = 4096;
    std::vector<float> h (n);
    // Bins 64 (750 Hz) and 512 (6 kHz), the second 20 dB lower.
    for (int i = 0; i < n; ++i)
        h[(size_t) i] = (float) (std::sin (2.0 * pi * 64 * i / n) + 0.1 * std::sin (2.0 * pi * 512 * i / n));
    // 4096 samples at 48 kHz with a 4096-point transform give a bin width of 48000 / 4096 ≈ 11.72
    // Hz, so bin 64 is 750 Hz and bin 512 is 6 kHz.
    const Spectrum s (h.data(), n, rate, n);
    EXPECT_DOUBLE_EQ (s.binHz, rate / n);
    // An amplitude ratio of 10 to 1 is 20 dB.
    EXPECT_NEAR (s.ratioDb (700.0, 800.0, 5900.0, 6100.0), 20.0, 0.01);
    EXPECT_NEAR (s.levelAboveDb (1000.0), -20.0, 0.01);
    // A unit sine that fits exactly into n samples has a bin magnitude of n/2, which is 2048 here.
    EXPECT_NEAR (s.at (750.0), n / 2.0, 1e-3);
    EXPECT_NEAR (s.peak(), n / 2.0, 1e-3);
    // Power-weighted: (750 * 1 + 6000 * 0.01) / 1.01.
    EXPECT_NEAR (s.centroid (50.0, 12000.0), (750.0 + 60.0) / 1.01, 0.5);
    // Energy sums squared magnitudes: 2048² for the first sine plus 0.01 times that for the
    // second.
    EXPECT_NEAR (s.energy (0.0, 24000.0), (n / 2.0) * (n / 2.0) * 1.01, 1.0);
}
