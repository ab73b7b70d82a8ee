#pragma once

// Magnitude spectra of responses for the tests and the build-time tools: a plain
// radix-2 FFT in double precision, band energies and the spectral centroid. Not for
// the plug-in, whose convolution has its own FFT layer (dsp/RealFft.h).

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace lurio::tools
{

// |X(k)| for k = 0 .. n/2 of the first `length` samples, zero-padded to n (a power of two).
template <typename Sample>
std::vector<double> magnitudeSpectrum (const Sample* x, int length, int n)
{
    constexpr double pi = 3.14159265358979323846;
    std::vector<std::complex<double>> a ((size_t) n);
    for (int i = 0; i < length && i < n; ++i)
        a[(size_t) i] = (double) x[i];
    for (size_t i = 1, j = 0; i < (size_t) n; ++i)
    {
        size_t bit = (size_t) n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= (size_t) n; len <<= 1)
        for (size_t start = 0; start < (size_t) n; start += len)
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto w = std::polar (1.0, -2.0 * pi * (double) k / (double) len);
                const auto u = a[start + k], v = a[start + k + len / 2] * w;
                a[start + k] = u + v;
                a[start + k + len / 2] = u - v;
            }
    std::vector<double> m ((size_t) n / 2 + 1);
    for (size_t k = 0; k < m.size(); ++k)
        m[k] = std::abs (a[k]);
    return m;
}

// A response's spectrum together with its bin spacing.
struct Spectrum
{
    std::vector<double> magnitude;
    double binHz;

    template <typename Sample>
    Spectrum (const Sample* h, int length, double sampleRate, int n = 8192)
        : magnitude (magnitudeSpectrum (h, length, n)), binHz (sampleRate / n)
    {
    }

    double energy (double loHz, double hiHz) const
    {
        double e = 0.0;
        for (size_t k = 0; k < magnitude.size(); ++k)
            if ((double) k * binHz >= loHz && (double) k * binHz < hiHz)
                e += magnitude[k] * magnitude[k];
        return e;
    }

    // Energy ratio of two bands in dB.
    double ratioDb (double lo1, double hi1, double lo2, double hi2) const
    {
        return 10.0 * std::log10 (energy (lo1, hi1) / energy (lo2, hi2));
    }

    // Power-weighted mean frequency between loHz and hiHz.
    double centroid (double loHz = 50.0, double hiHz = 12000.0) const
    {
        double weighted = 0.0, total = 0.0;
        for (size_t k = 0; k < magnitude.size(); ++k)
        {
            const double f = (double) k * binHz;
            if (f >= loHz && f < hiHz)
            {
                weighted += f * magnitude[k] * magnitude[k];
                total += magnitude[k] * magnitude[k];
            }
        }
        return weighted / total;
    }

    double peak() const
    {
        double p = 0.0;
        for (double v : magnitude)
            p = std::max (p, v);
        return p;
    }

    // Largest magnitude at or above hz, relative to the overall peak, in dB.
    double levelAboveDb (double hz) const
    {
        double p = 0.0;
        for (size_t k = 0; k < magnitude.size(); ++k)
            if ((double) k * binHz >= hz)
                p = std::max (p, magnitude[k]);
        return 20.0 * std::log10 (p / peak());
    }

    // Magnitude at hz (nearest bin).
    double at (double hz) const { return magnitude[(size_t) std::lround (hz / binHz)]; }
};

} // namespace lurio::tools
