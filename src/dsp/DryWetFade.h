#pragma once

// Pieces shared by the modules that fade per frame between their processed signal
// (wet) and a dry signal kept in scratch buffers of the block size: the input for a
// switch fade, or zeros for a fade to or from silence.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace lurio
{

// Control side, between blocks: with `reallocate`, or when the buffer is shorter than
// n, it is allocated anew with n floats; in every case its first n floats are zeroed.
inline void sizeScratchBuffer (std::vector<float>& buffer, int numSamples, bool reallocate)
{
    const size_t n = (size_t) std::max (0, numSamples);
    if (reallocate || buffer.size() < n)
        buffer.assign (n, 0.0f);
    std::fill (buffer.begin(), buffer.begin() + (std::ptrdiff_t) n, 0.0f);
}

// The dry side of `count` frames, before the effect runs in place: a copy of the
// input, or zeros. `right` and `dryRight` are null for mono.
inline void takeDrySignal (const float* left, const float* right, float* dryLeft, float* dryRight, int count,
                           bool zeros) noexcept
{
    if (zeros)
    {
        std::fill (dryLeft, dryLeft + count, 0.0f);
        if (right != nullptr)
            std::fill (dryRight, dryRight + count, 0.0f);
    }
    else
    {
        std::copy (left, left + count, dryLeft);
        if (right != nullptr)
            std::copy (right, right + count, dryRight);
    }
}

enum class FadeDirection
{
    none,     // mix with the gains as they are
    inwards,  // towards wet 1, dry 0
    outwards, // towards dry 1, wet 0
};

// Mixes `count` frames in place, out = wet * out + dry * dry input, and after every
// frame steps both gains by `step` in the fade's direction. The frame that finds the
// end gain reached (tested before the step) sets the gains to their end values and
// ends the fade; the rest of the frames are mixed with those. Returns true when the
// fade ended in these frames. `right` and `dryRight` are null for mono.
inline bool mixDryWetFade (float* left, float* right, const float* dryLeft, const float* dryRight, int count,
                           float& wetGain, float& dryGain, float step, FadeDirection direction) noexcept
{
    bool ended = false;
    for (int i = 0; i < count; ++i)
    {
        left[i] = wetGain * left[i] + dryGain * dryLeft[i];
        if (right != nullptr)
            right[i] = wetGain * right[i] + dryGain * dryRight[i];

        if (ended || direction == FadeDirection::none)
            continue;
        if (direction == FadeDirection::inwards)
        {
            if (wetGain < 1.0f)
            {
                wetGain += step;
                dryGain -= step;
            }
            else
            {
                wetGain = 1.0f;
                dryGain = 0.0f;
                ended = true;
            }
        }
        else if (dryGain < 1.0f)
        {
            dryGain += step;
            wetGain -= step;
        }
        else
        {
            dryGain = 1.0f;
            wetGain = 0.0f;
            ended = true;
        }
    }
    return ended;
}

} // namespace lurio
