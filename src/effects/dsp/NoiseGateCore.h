#pragma once

// Per-sample gain follower of the noise gate. While the input magnitude is above
// the threshold the gain rises towards 1 with the attack factor; otherwise it decays
// towards 0 with the decay factor. The gain is updated first and then applied to the
// same sample. All in 32-bit floats.

namespace lurio
{

// Threshold (linear magnitude) for a normalised knob value v: v^3.
inline float gateThresholdFromKnob (float v) noexcept { return v * v * v; }

// Per-sample factor that shrinks the distance to the target to a tenth in
// (v * rangeMs + 1) milliseconds at `sampleRate`: 10^(-1000 / (fs * ms)).
// Attack uses a range of 99 ms, decay 999 ms. A time of zero samples or less
// (a rate of zero) gives 0: the gain jumps to its target.
float gateCoefficient (float v, float rangeMs, float sampleRate) noexcept;

// Frames of the gate's own on/off fade: trunc(fs * 0.0045), at least 1.
int gateFadeLength (float sampleRate) noexcept;

struct GateSettings
{
    float threshold = 0.0f;
    float attackCoefficient = 0.0f;
    float decayCoefficient = 0.0f;
    bool linked = false;
};

class NoiseGateCore
{
public:
    static constexpr float attackRangeMs = 99.0f;
    static constexpr float decayRangeMs = 999.0f;

    void clear() noexcept { gainLeft = gainRight = 1.0f; }

    // Mono: one gain; afterwards the right gain equals the left one.
    void processMono (float* samples, int numSamples, const GateSettings& settings) noexcept;
    // Stereo: two independent gains, or, linked, one gain following the larger
    // magnitude of the pair and scaling both samples.
    void processStereo (float* left, float* right, int numSamples, const GateSettings& settings) noexcept;

    float getGainLeft() const noexcept { return gainLeft; }
    float getGainRight() const noexcept { return gainRight; }

private:
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

} // namespace lurio
