#pragma once

// Signals and reference results shared by the FFT and convolution tests.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace lurio::testing
{

inline std::vector<float> randomSignal (size_t length, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> signal (length);
    for (auto& v : signal)
        v = distribution (generator);
    return signal;
}

// y[n] = gain * sum_k h[k] x[n - delay - k] in double precision, for n < outputLength.
inline std::vector<double> directConvolution (const std::vector<float>& x, const float* h, size_t taps,
                                              size_t outputLength, size_t delay = 0, double gain = 1.0)
{
    std::vector<double> y (outputLength, 0.0);
    for (size_t n = delay; n < outputLength; ++n)
    {
        const size_t last = std::min (taps, n - delay + 1);
        double sum = 0.0;
        for (size_t k = 0; k < last; ++k)
        {
            const size_t i = n - delay - k;
            if (i < x.size())
                sum += (double) h[k] * (double) x[i];
        }
        y[n] = sum * gain;
    }
    return y;
}

inline double peakMagnitude (const std::vector<double>& v)
{
    double peak = 0.0;
    for (double s : v)
        peak = std::max (peak, std::abs (s));
    return peak;
}

// Largest deviation between a float result and a double reference.
inline double maxDeviation (const std::vector<float>& actual, const std::vector<double>& expected)
{
    double worst = 0.0;
    for (size_t i = 0; i < std::min (actual.size(), expected.size()); ++i)
        worst = std::max (worst, std::abs ((double) actual[i] - expected[i]));
    return worst;
}

} // namespace lurio::testing
