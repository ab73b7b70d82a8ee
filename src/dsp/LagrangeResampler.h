#pragma once

// Converts a whole impulse response from one sample rate to another with 4-point
// Lagrange interpolation and the anti-alias low-pass (20 kHz set of the higher of the
// two rates): before the interpolation when the rate goes down (or stays), after it
// when the rate goes up.
//
// Output length m = floor(n * outputRate / inputRate), step s = inputRate /
// outputRate; output[i] is the cubic through input[k .. k+3] at k + mu, where
// k + mu = i * s (points past the input count as 0): the interpolation only looks
// forward from k.
//
// Safety: a rate of 0 or below (a WAV header can carry one) never reaches the
// arithmetic: such a resampler is invalid and yields an empty output. A caller that
// needs at most N outputs says so (maxOutputs); the resampler then computes, copies
// and filters no more than those N outputs need, and they are identical to the first
// N outputs of the unbounded conversion (the filter is causal and the interpolation
// looks forward). A hostile rate therefore cannot make it ask for gigabytes. Memory
// is taken without throwing: if even that fails, the output is empty.
//
// Built, run once and destroyed on the loading thread; never on the audio thread.

#include <limits>
#include <memory>

#include "dsp/AntiAliasLowpass.h"

namespace lurio
{

class LagrangeResampler
{
public:
    static constexpr int unbounded = std::numeric_limits<int>::max();

    // Copies what the conversion needs of `input` (numInputSamples samples). The
    // output is cut to maxOutputs samples; pass `unbounded` only for rates that are
    // known to be sane.
    LagrangeResampler (const double* input, int numInputSamples, int inputRate, int outputRate,
                       int maxOutputs) noexcept;

    LagrangeResampler (const LagrangeResampler&) = delete;
    LagrangeResampler& operator= (const LagrangeResampler&) = delete;

    // False when a rate is not positive, or the input is missing while samples are
    // announced: the output is then empty.
    bool isValid() const noexcept { return valid; }

    // Runs the conversion (once; later calls return the same array). The array stays
    // owned by the resampler; it is null when the output length is 0.
    const double* resample() noexcept;

    int getOutputLength() const noexcept { return outputLength; }
    // The output length the conversion would have without maxOutputs (may exceed int).
    double getUnboundedOutputLength() const noexcept { return unboundedLength; }
    double getStep() const noexcept { return step; }
    bool isDownsampling() const noexcept { return downsampling; }

private:
    std::unique_ptr<double[]> inputCopy;
    std::unique_ptr<double[]> output;
    int inputLength = 0; // samples copied: the prefix the outputs can reach
    int outputLength = 0;
    double unboundedLength = 0.0;
    double step = 1.0;
    bool downsampling = true;
    bool valid = false;
    bool done = false;
    AntiAliasLowpassDouble lowpass;
};

} // namespace lurio
