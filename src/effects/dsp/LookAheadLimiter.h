#pragma once

// Look-ahead peak limiter. The signal is delayed by W - 1 samples; from the peaks
// entering the window a smooth envelope is built that reaches a peak's height before
// that peak leaves the delay, and the delayed signal is divided by the envelope
// whenever it exceeds 1. Every output sample is then scaled by a ceiling of -0.1 dB,
// so the output stays below 0.988553 in magnitude. Stereo pairs share one gain.
//
// Per sample (64-bit floats), with A the settling factor of the W-sample mean:
//   v     = |input| (stereo: the larger magnitude of the pair)
//   peak  = max(v, (v - A * envelope) / (1 - A))   raised so the mean can reach v in time
//   g     = running maximum of the last W peaks
//   s     = k * s_prev + (1 - k) * g               k = attack if g > envelope, else release
//   envelope = mean of the last W values of s
//   out   = min(1, 1/envelope) * input delayed by W - 1 * ceiling

#include <memory>

namespace lurio
{

struct LimiterSetup
{
    int window = 22;                 // W
    double ceiling = 0.0;            // 10^(-0.1/20)
    double attackCoefficient = 0.0;  // 1 - c, c = (1/101)^(1/(W+1))
    double releaseCoefficient = 0.0; // 100 ms
    double averageFactor = 0.0;      // A = (1/W) * sum of c^d for d = 2 .. W+1
};

// W by sample-rate band: 11, 12, 22, 24, 44, 48, 88 or 96.
int limiterWindowForRate (float sampleRate) noexcept;
LimiterSetup limiterSetupForRate (float sampleRate) noexcept;

class LookAheadLimiter
{
public:
    static constexpr int ringSize = 128; // covers every W; indexed by masking
    static constexpr int ringMask = ringSize - 1;
    static constexpr int peakAgeAfterClear = 255;

    LookAheadLimiter();
    LookAheadLimiter (const LookAheadLimiter&) = delete;
    LookAheadLimiter& operator= (const LookAheadLimiter&) = delete;

    // Takes effect from the next sample on; the rings keep their content.
    void setSetup (const LimiterSetup& newSetup) noexcept { setup = newSetup; }
    const LimiterSetup& getSetup() const noexcept { return setup; }

    // Rings zeroed, envelope 0, write position 0; the first sample rescans the window.
    void clear() noexcept;

    // A sample that is not finite (NaN or infinite) enters as silence: one such
    // sample would otherwise stay in the smoothing recursion for good and stop the
    // limiting (or turn every later output into NaN). So does one beyond
    // signal_guard's usableLimit: the envelope would take seconds to come down
    // from it, ducking everything after it.
    void processMono (float* samples, int numSamples) noexcept;
    void processStereo (float* left, float* right, int numSamples) noexcept;

    double getEnvelope() const noexcept { return envelope; }

private:
    template <bool stereo>
    void run (float* left, float* right, int numSamples) noexcept;

    std::unique_ptr<double[]> inputLeft, inputRight, smoothRing, peakRing;
    int writeIndex = 0;
    int peakAge = peakAgeAfterClear;
    LimiterSetup setup;
    double envelope = 0.0;
};

} // namespace lurio
