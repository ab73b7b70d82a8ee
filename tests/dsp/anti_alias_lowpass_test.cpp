/*
 * Tests the anti-alias lowpass designer and filter: the printed coefficient sets reproduced in
 * double and float, the rate bands and modes that choose a nominal rate and cut-off, the
 * Butterworth shape of every set, mode rounding, and the running filter checked against its
 * difference equation, its histories, its denormal-free tail and its silence before design. The
 * helpers build a filter by setting rate and mode and then calling design(), and evaluate a
 * coefficient set's frequency response, so each test goes only through the filter's public
 * setters, design() and processing calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "dsp/AntiAliasLowpass.h"

using namespace lurio;

namespace
{
// The two sets printed for checking: R = 22050 with a 10 kHz cut-off (the same
// filter as R = 44100 with 20 kHz) and R = 48000 with 10 kHz (= 96000 with 20 kHz).
struct PrintedSet
{
    // The first four of the seven numerator coefficients; the sets are symmetric, so b[k] equals
    // b[6 - k] and the last three follow.
    double b[4];
    // Feedback coefficients 1 to 6, compared with getFeedback()[1..6]; they are added to the
    // output sum, not subtracted, as magnitudeAt and FiltersByTheDifferenceEquation show.
    double f[6];
};

constexpr PrintedSet set22050 = {
    { 0.567334434144287, 3.40400660486572, 8.5100165121643, 11.3466886828857 },
    { -4.87227599010569, -9.97981273425932, -10.9880532424332, -6.85320462001487, -2.29418883822245,
      -0.321868360198817 },
};
constexpr PrintedSet set48000 = {
    { 0.012515570545493, 0.0750934232729582, 0.187733558182396, 0.250311410909861 },
    { 0.989465082751661, -1.14362253750878, 0.53276157130857, -0.215044414422883, 0.0393599703993977,
      -0.00391618743951768 },
};

// Rate and mode are both set before design(), which computes the coefficients from them.
template <typename T>
AntiAliasLowpassT<T> designed (float rate, float modeValue)
{
    AntiAliasLowpassT<T> f;
    f.setSampleRate (rate);
    f.setMode (modeValue);
    f.design();
    return f;
}

// |H| of a designed set at frequency hz for the nominal rate r.
double magnitudeAt (const AntiAliasCoefficients& c, double hz, double r)
{
    // z^-1 on the unit circle at hz; hz = r / 2 gives -1.
    const std::complex<double> zInv = std::polar (1.0, -2.0 * M_PI * hz / r);
    std::complex<double> num = 0.0, den = 1.0, p = 1.0;
    // Sums b[k] z^-k over all seven taps for the numerator and subtracts f[k] z^-k for k >= 1 from
    // 1 for the denominator, matching y = sum b x + sum f y.
    for (int k = 0; k <= 6; ++k)
    {
        num += c.b[(size_t) k] * p;
        if (k > 0)
            den -= c.f[(size_t) k] * p;
        p *= zInv;
    }
    return std::abs (num / den);
}
} // namespace

TEST (AntiAliasLowpass, DesignRuleReproducesThePrintedSets)
{
    // clang-format off
    const struct { float rate; float mode; const PrintedSet* expected; } cases[] = {
        { 22050.0f, 1.0f, &set22050 },  // below 23025: 10 kHz in every mode
        { 22050.0f, 0.0f, &set22050 },
        { 44100.0f, 1.0f, &set22050 },  // 44.1 kHz band, mode 3: 20 kHz
        { 48000.0f, 0.0f, &set48000 },  // 48 kHz band, mode 1: 10 kHz
        { 96000.0f, 1.0f, &set48000 },  // 96 kHz band, mode 3: 20 kHz
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Each case is designed in both precisions: the double set must match the printed values
        // to a relative 1e-13, the float set to within four ULPs of the printed value rounded to
        // float.
        const auto d = designed<double> (c.rate, c.mode);
        const auto s = designed<float> (c.rate, c.mode);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (c.expected->b[k], d.getNumerator()[(size_t) k], 1e-13 * std::abs (c.expected->b[k])) << c.rate;
            EXPECT_FLOAT_EQ ((float) c.expected->b[k], s.getNumerator()[(size_t) k]) << c.rate;
            EXPECT_EQ (d.getNumerator()[(size_t) k], d.getNumerator()[(size_t) (6 - k)]); // symmetric
        }
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_NEAR (c.expected->f[k], d.getFeedback()[(size_t) k + 1], 1e-13 * std::abs (c.expected->f[k])) << c.rate;
            EXPECT_FLOAT_EQ ((float) c.expected->f[k], s.getFeedback()[(size_t) k + 1]) << c.rate;
        }
    }
}

TEST (AntiAliasLowpass, RateBandsAndModesSelectNominalRateAndCutOff)
{
    // clang-format off
    const struct { float rate; double nominal; double cutoffs[3]; } cases[] = {
        { 8000.0f, 22050.0, { 10000, 10000, 10000 } },   { 23024.9f, 22050.0, { 10000, 10000, 10000 } },
        { 23025.0f, 24000.0, { 10000, 10000, 10000 } },  { 34049.0f, 24000.0, { 10000, 10000, 10000 } },
        { 34050.0f, 44100.0, { 10000, 15000, 20000 } },  { 45999.0f, 44100.0, { 10000, 15000, 20000 } },
        { 46000.0f, 48000.0, { 10000, 15000, 20000 } },  { 67999.0f, 48000.0, { 10000, 15000, 20000 } },
        { 68000.0f, 88200.0, { 10000, 15000, 20000 } },  { 91999.0f, 88200.0, { 10000, 15000, 20000 } },
        { 92000.0f, 96000.0, { 10000, 15000, 20000 } },  { 135999.0f, 96000.0, { 10000, 15000, 20000 } },
        { 136000.0f, 176400.0, { 10000, 15000, 20000 } }, { 184199.0f, 176400.0, { 10000, 15000, 20000 } },
        { 184200.0f, 192000.0, { 10000, 15000, 20000 } }, { 272399.0f, 192000.0, { 10000, 15000, 20000 } },
        { 272400.0f, 384000.0, { 10000, 15000, 20000 } }, { 768000.0f, 384000.0, { 10000, 15000, 20000 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Rates below 34050 give 10 kHz in every mode; from 34050 up, modes 1, 2 and 3 give 10, 15
        // and 20 kHz, and any other mode value (0, -7) gives the mode-3 cut-off.
        EXPECT_EQ (c.nominal, antiAliasNominalRate (c.rate)) << c.rate;
        EXPECT_EQ (c.cutoffs[0], antiAliasCutoff (c.rate, 1)) << c.rate;
        EXPECT_EQ (c.cutoffs[1], antiAliasCutoff (c.rate, 2)) << c.rate;
        EXPECT_EQ (c.cutoffs[2], antiAliasCutoff (c.rate, 3)) << c.rate;
        EXPECT_EQ (c.cutoffs[2], antiAliasCutoff (c.rate, 0)) << c.rate; // any other mode
        EXPECT_EQ (c.cutoffs[2], antiAliasCutoff (c.rate, -7)) << c.rate;
    }
}

TEST (AntiAliasLowpass, EverySetIsAUnityGainButterworthAtItsCutOff)
{
    const double nominal[] = { 22050, 24000, 44100, 48000, 88200, 96000, 176400, 192000, 384000 };
    for (double r : nominal)
        for (double fc : { 10000.0, 15000.0, 20000.0 })
        {
            // Skips cut-offs at or above 0.45 of the nominal rate: at 22050 that bound is 9922.5
            // Hz, so nothing is checked there, and at 24000 (10800 Hz) only 10 kHz is.
            if (fc >= 0.45 * r)
                continue;
            const auto c = designAntiAliasLowpass (r, fc);
            EXPECT_NEAR (1.0, magnitudeAt (c, 0.0, r), 1e-9) << r << " " << fc;
            // Unity gain at DC and 1/sqrt(2), the -3 dB point, exactly at the cut-off, both within
            // 1e-9.
            EXPECT_NEAR (1.0 / std::sqrt (2.0), magnitudeAt (c, fc, r), 1e-9) << r << " " << fc;
            // Maximally flat: an octave below the cut-off the loss is 1/sqrt(1 + 2^-12).
            EXPECT_LT (magnitudeAt (c, 0.5 * fc, r), 1.0) << r << " " << fc;
            // 1/sqrt(1 + 2^-12) is about 0.99988, so 0.9998 leaves a small margin below the
            // maximally flat value.
            EXPECT_GT (magnitudeAt (c, 0.5 * fc, r), 0.9998) << r << " " << fc;
        }
}

TEST (AntiAliasLowpass, ModeRoundsHalvesUp)
{
    const struct
    {
        float v;
        int mode;
    } cases[] = {
        { 0.0f, 1 },
        { 0.2f, 1 },
        { 0.25f, 2 },
        { 0.5f, 2 },
        { 0.7f, 2 },
        { 0.75f, 3 },
        { 1.0f, 3 },
        { -0.25f, 1 },
        { -0.3f, 0 },
    };
    // The cases fit mode = floor(2v + 0.5) + 1: 0.75 gives floor(2.0) + 1 = 3, -0.25 gives
    // floor(0.0) + 1 = 1, -0.3 gives floor(-0.1) + 1 = 0.
    for (auto c : cases)
    {
        AntiAliasLowpass f;
        f.setMode (c.v);
        EXPECT_EQ (c.mode, f.getMode()) << c.v;
    }
    // Values no index can come from select "any other mode", without undefined conversions.
    for (float v : { std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, std::numeric_limits<float>::infinity() })
    {
        AntiAliasLowpass f;
        f.setMode (v);
        EXPECT_NE (1, f.getMode());
        EXPECT_NE (2, f.getMode());
        f.design();
        // The filter keeps its default rate of 44100, so its set must equal the 20 kHz set that
        // mode value 1.0 gives at that rate.
        EXPECT_EQ (designed<float> (44100.0f, 1.0f).getNumerator(), f.getNumerator());
    }
}

TEST (AntiAliasLowpass, FiltersByTheDifferenceEquation)
{
    // A double-precision run of the difference equation with the same float
    // coefficients agrees with the float filter to float precision, and the
    // stereo form runs two independent histories.
    auto mono = designed<float> (48000.0f, 1.0f);
    auto stereo = designed<float> (48000.0f, 1.0f);
    const auto& b = mono.getNumerator();
    const auto& f = mono.getFeedback();
    // The input is a slow sine plus a unit impulse at sample 10, run through the reference and
    // both filters from empty histories.
    std::vector<double> x (400), y (400, 0.0);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.05 * (double) i) + (i == 10 ? 1.0 : 0.0);
    for (size_t i = 0; i < x.size(); ++i)
    {
        double acc = 0.0;
        for (size_t k = 0; k <= 6 && k <= i; ++k)
            acc += (double) b[k] * x[i - k];
        // The k <= i bounds treat samples before the first as zero, as a newly designed filter's
        // histories are.
        for (size_t k = 1; k <= 6 && k <= i; ++k)
            acc += (double) f[k] * y[i - k];
        y[i] = acc;

        float sample = (float) x[i];
        mono.processMono (&sample);
        EXPECT_NEAR (y[i], sample, 2e-4) << i;

        // The right channel gets silence; a left output equal to mono and a right output of
        // exactly zero show the two histories do not mix.
        float l = (float) x[i], r = 0.0f;
        stereo.processStereo (&l, &r);
        EXPECT_EQ (sample, l) << i;
        EXPECT_EQ (0.0f, r) << i;
    }
}

TEST (AntiAliasLowpass, DesignKeepsHistoriesAndClearStateRestarts)
{
    auto reference = designed<double> (44100.0f, 1.0f);
    auto redesigned = designed<double> (44100.0f, 1.0f);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i)
    {
        const double x = i == 0 ? 1.0 : 0.0;
        first.push_back (reference.processSample (x));
        EXPECT_EQ (first.back(), redesigned.processSample (x));
        // Redesigning after sample 50 with the same rate and mode leaves the impulse response
        // bit-identical, so design() does not reset the histories.
        if (i == 50)
            redesigned.design(); // same set, histories kept: nothing changes
    }
    // After clearState the same impulse must give the same 100 outputs exactly, as from a freshly
    // designed filter.
    reference.clearState();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (first[(size_t) i], reference.processSample (i == 0 ? 1.0 : 0.0)) << i;
}

TEST (AntiAliasLowpass, DecayingTailEndsInExactZerosNotDenormals)
{
    auto f = designed<float> (44100.0f, 1.0f);
    float x = 1.0f;
    f.processMono (&x);
    bool reachedZero = false;
    for (int i = 0; i < 200000; ++i)
    {
        float s = 0.0f;
        f.processMono (&s);
        // Every output of the 200000-sample tail must be normal or zero, and reachedZero then
        // requires that the decay reaches an exact 0.
        ASSERT_NE (FP_SUBNORMAL, std::fpclassify (s)) << i;
        reachedZero = reachedZero || s == 0.0f;
    }
    EXPECT_TRUE (reachedZero);
}

TEST (AntiAliasLowpass, UndesignedFilterOutputsSilence)
{
    // Before any design() the rate reads 44100 and processing turns a nonzero input into 0.
    AntiAliasLowpass f;
    EXPECT_EQ (44100.0f, f.getSampleRate());
    float x = 1.0f;
    f.processMono (&x);
    EXPECT_EQ (0.0f, x);
}
