/*
 * Places the six analog Butterworth poles, maps them through the bilinear transform and multiplies
 * out the denominator in double precision, picking R and the cut-off from a rate-band table.
 * design() feeds antiAliasNominalRate and antiAliasCutoff into that rule and rounds the result to
 * T. setSampleRate and setMode only store, so design() must follow them. Each channel then runs a
 * direct-form recursion over its own six-deep history.
 */
#include "dsp/AntiAliasLowpass.h"

#include <cmath>
#include <complex>

#include "dsp/HalfUpRounding.h"

namespace lurio
{

namespace
{
struct RateBand
{
    float below;       // upper bound of the band (excluded)
    double nominal;    // R
    double cutoffs[3]; // mode 1, mode 2, any other mode
};

// Bands rise in order and the first whose bound exceeds the rate wins; the last entry's bound is
// never read.
constexpr RateBand rateBands[] = {
    { 23025.0f, 22050.0, { 10000.0, 10000.0, 10000.0 } },
    { 34050.0f, 24000.0, { 10000.0, 10000.0, 10000.0 } },
    { 46000.0f, 44100.0, { 10000.0, 15000.0, 20000.0 } },
    { 68000.0f, 48000.0, { 10000.0, 15000.0, 20000.0 } },
    { 92000.0f, 88200.0, { 10000.0, 15000.0, 20000.0 } },
    { 136000.0f, 96000.0, { 10000.0, 15000.0, 20000.0 } },
    { 184200.0f, 176400.0, { 10000.0, 15000.0, 20000.0 } },
    { 272400.0f, 192000.0, { 10000.0, 15000.0, 20000.0 } },
    { 0.0f, 384000.0, { 10000.0, 15000.0, 20000.0 } }, // 272400 and above (and NaN)
};
constexpr int numBands = (int) (sizeof (rateBands) / sizeof (rateBands[0]));

const RateBand& bandFor (float sampleRate) noexcept
{
    // The last band is the fallback: 48000 fails 23025, 34050 and 46000, then matches 68000,
    // giving R 48000; a NaN fails every comparison and lands on the last band.
    for (int i = 0; i < numBands - 1; ++i)
        if (sampleRate < rateBands[i].below)
            return rateBands[i];
    return rateBands[numBands - 1];
}
} // namespace

AntiAliasCoefficients designAntiAliasLowpass (double nominalRate, double cutoff) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    const double twoR = 2.0 * nominalRate;
    // Pre-warping sets the analog cut-off to 2R·tan(π·fc/R), so the digital response falls at fc
    // after the bilinear map.
    const double warped = twoR * std::tan (pi * cutoff / nominalRate);

    // Denominator: product of (1 - z_k / z) over the six digital poles, expanded.
    std::complex<double> poly[7] = { 1.0 };
    for (int k = 0; k < 6; ++k)
    {
        // Angles π(2k+7)/12 for k 0..5 run from 105° to 255°, six poles in the left half-plane on
        // a circle of radius warped; k and 5-k are conjugates.
        const std::complex<double> pole = warped * std::exp (std::complex<double> (0.0, pi * (2 * k + 7) / 12.0));
        const std::complex<double> z = (twoR + pole) / (twoR - pole);
        // Descending i reads poly[i-1] before this pole changes it, multiplying the product by (1
        // - z·x).
        for (int i = k + 1; i >= 1; --i)
            poly[i] -= z * poly[i - 1];
    }

    AntiAliasCoefficients c;
    double denominatorAtDc = 0.0;
    // Summing the coefficients evaluates the denominator at z = 1; conjugate pole pairs leave the
    // imaginary parts cancelled.
    for (int i = 0; i <= 6; ++i)
        denominatorAtDc += poly[i].real();
    // The numerator at DC is gain·64, so the DC gain is exactly 1.
    const double gain = denominatorAtDc / 64.0; // (1 + 1)^6 = 64
    constexpr double binomial[7] = { 1, 6, 15, 20, 15, 6, 1 };
    for (int i = 0; i <= 6; ++i)
        c.b[(size_t) i] = gain * binomial[i];
    c.f[0] = 0.0;
    for (int i = 1; i <= 6; ++i)
        c.f[(size_t) i] = -poly[i].real();
    return c;
}

double antiAliasNominalRate (float sampleRate) noexcept
{
    return bandFor (sampleRate).nominal;
}

double antiAliasCutoff (float sampleRate, int mode) noexcept
{
    const auto& band = bandFor (sampleRate);
    // Mode 1 picks index 0, mode 2 index 1; the default 0, 3 or any other value takes the highest
    // cut-off.
    return band.cutoffs[mode == 1 ? 0 : (mode == 2 ? 1 : 2)];
}

template <typename T>
void AntiAliasLowpassT<T>::setMode (float v) noexcept
{
    // Example: v 0.25 gives 1.5, rounded up to mode 2.
    mode = roundHalfUp (2.0f * v + 1.0f);
}

template <typename T>
void AntiAliasLowpassT<T>::design() noexcept
{
    const auto c = designAntiAliasLowpass (antiAliasNominalRate (sampleRate), antiAliasCutoff (sampleRate, mode));
    for (size_t i = 0; i < 7; ++i)
    {
        b[i] = (T) c.b[i];
        f[i] = (T) c.f[i];
    }
}

template <typename T>
void AntiAliasLowpassT<T>::clearState() noexcept
{
    first = {};
    second = {};
}

template <typename T>
T AntiAliasLowpassT<T>::filter (History& h, T x) noexcept
{
    // Numerator folded on its symmetry; the sum runs left to right as written.
    T y = b[0] * (x + h.x[5]) + b[1] * (h.x[0] + h.x[4]) + b[2] * (h.x[1] + h.x[3]) + b[3] * h.x[2]
          + f[1] * h.y[0] + f[2] * h.y[1] + f[3] * h.y[2] + f[4] * h.y[3] + f[5] * h.y[4] + f[6] * h.y[5];

    // Keeps a decaying tail out of the denormal range.
    static_assert ((float) 1e-20 == 1e-20f, "the offset is the same in both precisions");
    constexpr T antiDenormal = (T) 1e-20;
    // A value far below 1e-20 is lost in the rounding of the sum and comes back as zero.
    y = (y + antiDenormal) - antiDenormal;

    // Histories shift oldest-first so no tap is overwritten before it moves.
    for (int i = 5; i > 0; --i)
    {
        h.x[i] = h.x[i - 1];
        h.y[i] = h.y[i - 1];
    }
    h.x[0] = x;
    h.y[0] = y;
    return y;
}

// These explicit instantiations back the extern declarations, so both precisions are compiled only
// here.
template class AntiAliasLowpassT<float>;
template class AntiAliasLowpassT<double>;

} // namespace lurio
