/*
 * Checks the rates and input, designs the low-pass at the higher rate, sizes the output to the
 * bound asked for and copies only the input prefix those outputs reach. resample() then, once
 * only, filters that copy when downsampling, interpolates each output from four forward points,
 * and filters the outputs when upsampling.
 */
#include "dsp/LagrangeResampler.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace lurio
{

LagrangeResampler::LagrangeResampler (const double* input, int numInputSamples, int inputRate, int outputRate,
                                      int maxOutputs) noexcept
{
    valid = inputRate > 0 && outputRate > 0 && numInputSamples >= 0 && (input != nullptr || numInputSamples == 0);
    if (! valid)
        return;

    step = (double) inputRate / (double) outputRate;
    downsampling = outputRate <= inputRate;
    lowpass.setSampleRate ((float) std::max (inputRate, outputRate));
    lowpass.setMode (1.0f);
    lowpass.design();

    // Computed in double so n * outputRate cannot overflow int; for example 1000 samples from
    // 48000 to 44100 Hz give floor(918.75) = 918.
    unboundedLength = std::floor (((double) numInputSamples * outputRate) / inputRate);
    const double bounded = std::min (unboundedLength, (double) std::max (maxOutputs, 0));
    outputLength = (int) bounded;
    if (outputLength == 0)
        return;

    // The last output reads input[k .. k + 3] with k = floor((m - 1) * s); nothing
    // past that prefix can reach the outputs asked for.
    const double lastIndex = std::floor ((double) (outputLength - 1) * step);
    // Continuing the example: step 1.08844, floor(917 * 1.08844) = 998, plus 4 is 1002, clamped to
    // the 1000 samples present.
    inputLength = (int) std::min ((double) numInputSamples, lastIndex + 4.0);

    inputCopy.reset (new (std::nothrow) double[(size_t) inputLength]);
    output.reset (new (std::nothrow) double[(size_t) outputLength]());
    if (inputCopy == nullptr || output == nullptr)
    {
        inputCopy.reset();
        output.reset();
        inputLength = outputLength = 0;
        return;
    }
    std::copy (input, input + inputLength, inputCopy.get());
}

const double* LagrangeResampler::resample() noexcept
{
    if (done || outputLength == 0)
        return output.get();
    done = true;

    double* in = inputCopy.get();
    double* out = output.get();
    // Downsampling filters the input copy in place at the input rate, before the interpolation
    // reads it.
    if (downsampling)
        for (int i = 0; i < inputLength; ++i)
            lowpass.processMono (in + i);

    constexpr double c6 = 0.1666666666666667;
    const auto point = [in, this] (long long index) { return index < inputLength ? in[index] : 0.0; };
    for (int i = 0; i < outputLength; ++i)
    {
        const double t = (double) i * step;
        const double whole = std::floor (t);
        const long long k = (long long) whole;
        const double mu = t - whole;
        const double p0 = point (k), p1 = point (k + 1), p2 = point (k + 2), p3 = point (k + 3);
        // Lagrange weights for points 0..3; at mu = 0 every term but the first vanishes and the
        // output equals p0.
        out[i] = -(mu - 1.0) * (mu - 2.0) * (mu - 3.0) * p0 * c6 + (mu - 2.0) * mu * (mu - 3.0) * p1 * 0.5
                 - (mu - 1.0) * mu * (mu - 3.0) * p2 * 0.5 + (mu - 1.0) * mu * (mu - 2.0) * p3 * c6;
    }

    // Upsampling filters the outputs in place instead, at the output rate.
    if (! downsampling)
        for (int i = 0; i < outputLength; ++i)
            lowpass.processMono (out + i);

    return out;
}

} // namespace lurio
