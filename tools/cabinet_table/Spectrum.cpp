/*
 * Zero-pads a real response into a complex buffer of size n, transforms it with an in-place
 * iterative radix-2 FFT and returns the magnitudes of bins 0 to n/2.
 */
#include "Spectrum.h"

#include <cmath>
#include <complex>
#include <utility>

namespace cabinet_table
{

namespace
{
void fft (std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // Bit-reversal permutation: j follows i in reversed bit order, and swapping only when i < j
    // exchanges each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        // The negative angle gives the forward transform, unscaled; n must be a power of two for
        // the stages to cover the buffer.
        const double angle = -2.0 * 3.14159265358979323846 / (double) len;
        for (std::size_t start = 0; start < n; start += len)
            for (std::size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> w = std::polar (1.0, angle * (double) k);
                const auto u = a[start + k];
                const auto v = a[start + k + len / 2] * w;
                a[start + k] = u + v;
                a[start + k + len / 2] = u - v;
            }
    }
}
} // namespace

std::vector<double> magnitudeSpectrum (const double* response, int length, int n)
{
    std::vector<std::complex<double>> a ((std::size_t) n);
    for (int i = 0; i < length && i < n; ++i)
        a[(std::size_t) i] = response[i];
    fft (a);
    std::vector<double> magnitude ((std::size_t) n / 2 + 1);
    for (std::size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::abs (a[k]);
    return magnitude;
}

} // namespace cabinet_table
