#include "effects/dsp/NoiseGateCore.h"

#include <cmath>
#include <limits>

namespace lurio
{

namespace
{
struct Follower
{
    float threshold, attack, oneMinusAttack, decay;

    // The comparison is strict: a magnitude equal to the threshold counts as below,
    // so with a threshold of 0 only exact zeros (and NaN) let the gain decay. A NaN
    // input therefore never reaches the gain.
    inline float next (float gain, float magnitude) const noexcept
    {
        if (threshold < magnitude)
            return attack * gain + oneMinusAttack;
        // A closed gate would otherwise decay into subnormals and stay there (the
        // product rounds back to the same tiny value); end at 0 instead, as the
        // flush-to-zero mode the audio callback runs in would.
        const float decayed = decay * gain;
        return decayed < std::numeric_limits<float>::min() ? 0.0f : decayed;
    }
};

Follower makeFollower (const GateSettings& s) noexcept
{
    return { s.threshold, s.attackCoefficient, 1.0f - s.attackCoefficient, s.decayCoefficient };
}
} // namespace

float gateCoefficient (float v, float rangeMs, float sampleRate) noexcept
{
    const float samplesPerMs = (v * rangeMs + 1.0f) * sampleRate / 1000.0f;
    if (! (samplesPerMs > 0.0f))
        return 0.0f;
    return 1.0f / powf (10.0f, 1.0f / samplesPerMs);
}

int gateFadeLength (float sampleRate) noexcept
{
    const float frames = sampleRate * 0.0045f;
    if (! (frames >= 1.0f))
        return 1;
    if (frames >= 1073741824.0f)
        return 1073741824;
    return (int) frames;
}

void NoiseGateCore::processMono (float* samples, int numSamples, const GateSettings& settings) noexcept
{
    const auto f = makeFollower (settings);
    float g = gainLeft;
    for (int i = 0; i < numSamples; ++i)
    {
        g = f.next (g, std::fabs (samples[i]));
        samples[i] = g * samples[i];
    }
    gainLeft = gainRight = g;
}

void NoiseGateCore::processStereo (float* left, float* right, int numSamples, const GateSettings& settings) noexcept
{
    const auto f = makeFollower (settings);
    float gl = gainLeft;
    float gr = gainRight;
    if (settings.linked)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float l = std::fabs (left[i]);
            const float r = std::fabs (right[i]);
            gl = f.next (gl, l < r ? r : l);
            left[i] = gl * left[i];
            right[i] = gl * right[i];
        }
        gr = gl;
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            gl = f.next (gl, std::fabs (left[i]));
            gr = f.next (gr, std::fabs (right[i]));
            left[i] = gl * left[i];
            right[i] = gr * right[i];
        }
    }
    gainLeft = gl;
    gainRight = gr;
}

} // namespace lurio
