/*
 * Carries out the control-side and audio-side halves of the bypass crossfade. Commits and applyAll
 * only store their values and post a request; takeRequests turns them into state, gains and fade
 * length on the audio thread at the start of a block. mixFrames then advances the gains frame by
 * frame and writes the reached gains and state back for the next block. allocate sizes the dry
 * buffers that processBlock splits long blocks by.
 */
#include "effects/dsp/BypassCrossfade.h"

#include <algorithm>

namespace lurio
{

void BypassCrossfade::allocate (int numSamples, bool reallocate)
{
    // A negative size counts as 0; reallocating with 0 leaves capacity 0, so blocks fall back to
    // the 64-frame arrays.
    const int n = std::max (0, numSamples);
    if (reallocate)
    {
        dryLeft.reset();
        dryRight.reset();
        capacity = 0;
        if (n > 0)
        {
            dryLeft = std::make_unique<float[]> ((size_t) n);
            dryRight = std::make_unique<float[]> ((size_t) n);
            capacity = n;
        }
    }
    // Without reallocation the buffers keep their size: clear only what exists.
    const int clearCount = std::min (n, capacity);
    if (clearCount > 0)
    {
        std::fill (dryLeft.get(), dryLeft.get() + clearCount, 0.0f);
        std::fill (dryRight.get(), dryRight.get() + clearCount, 0.0f);
    }
}

bool BypassCrossfade::commitSwitch (int length) noexcept
{
    const bool on = isOn.load (std::memory_order_relaxed);
    // exchange records the new switch as committed and returns the previous one, so a repeated
    // commit of an unchanged switch posts nothing.
    if (wasOn.exchange (on, std::memory_order_relaxed) == on)
        return false;

    // The direction and length are stored before the post, so the audio side reads them when it
    // takes the fade request.
    fadeIn.store (on, std::memory_order_relaxed);
    requestedFadeLength.store (clampFadeLength (length), std::memory_order_relaxed);
    requests.post (fadeRequest);
    return true;
}

void BypassCrossfade::applyAll (int length) noexcept
{
    const int clamped = clampFadeLength (length);
    const bool on = isOn.load (std::memory_order_relaxed);
    // Marking the switch as committed here keeps a later commitSwitch with the same switch from
    // starting a fade.
    wasOn.store (on, std::memory_order_relaxed);
    bandFadeLength.store (clamped, std::memory_order_relaxed);

    jumpOn.store (on, std::memory_order_relaxed);
    jumpLength.store (clamped, std::memory_order_relaxed);
    requests.post (jumpRequest);
}

void BypassCrossfade::takeRequests() noexcept
{
    // A jump sets the whole fade state; a fade posted after it starts from there.
    requests.drain ([this] (int kind) {
        // A jump sets the gains outright; a fade only changes state and length and keeps the
        // gains, so a reversal continues from where it is.
        if (kind == jumpRequest)
        {
            const bool on = jumpOn.load (std::memory_order_relaxed);
            state.store ((int) (on ? BypassState::On : BypassState::Off), std::memory_order_relaxed);
            wetGain.store (on ? 1.0f : 0.0f, std::memory_order_relaxed);
            dryGain.store (on ? 0.0f : 1.0f, std::memory_order_relaxed);
            setFadeLength (jumpLength.load (std::memory_order_relaxed));
        }
        else
        {
            const bool in = fadeIn.load (std::memory_order_relaxed);
            state.store ((int) (in ? BypassState::FadingIn : BypassState::FadingOut), std::memory_order_relaxed);
            setFadeLength (requestedFadeLength.load (std::memory_order_relaxed));
        }
    });
}

void BypassCrossfade::setFadeLength (int length) noexcept
{
    fadeLength.store (length, std::memory_order_relaxed);
    // Callers pass lengths clamped to at least 1, so this never divides by zero.
    fadeStep = 1.0f / (float) length;
}

void BypassCrossfade::mixFrames (float* left, float* right, const float* dryL, const float* dryR, int count) noexcept
{
    auto s = (BypassState) state.load (std::memory_order_relaxed);
    float wet = wetGain.load (std::memory_order_relaxed);
    float dry = dryGain.load (std::memory_order_relaxed);
    // With fadeLength 4 the step is 0.25: fading in from wet 0, frames mix at wet 0, 0.25, 0.5,
    // 0.75 and 1, and the fifth frame ends the fade in state On.
    const float step = fadeStep;

    for (int i = 0; i < count; ++i)
    {
        left[i] = dryL[i] * dry + left[i] * wet;
        if (right != nullptr)
            right[i] = dryR[i] * dry + right[i] * wet;

        // Test against 1 with the value before the step; the frame that finds the
        // fade complete clamps the gains and ends it. The rest of the block is
        // still mixed, with the clamped gains.
        if (s == BypassState::FadingIn)
        {
            if (wet < 1.0f)
            {
                wet += step;
                dry -= step;
            }
            else
            {
                wet = 1.0f;
                dry = 0.0f;
                s = BypassState::On;
            }
        }
        else if (s == BypassState::FadingOut)
        {
            if (dry < 1.0f)
            {
                dry += step;
                wet -= step;
            }
            else
            {
                dry = 1.0f;
                wet = 0.0f;
                s = BypassState::Off;
            }
        }
    }

    // Stored back so the next block continues the fade, and so processBlock can see that a
    // fade-out ended here.
    state.store ((int) s, std::memory_order_relaxed);
    wetGain.store (wet, std::memory_order_relaxed);
    dryGain.store (dry, std::memory_order_relaxed);
}

} // namespace lurio
