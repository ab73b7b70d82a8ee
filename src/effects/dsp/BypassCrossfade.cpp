#include "effects/dsp/BypassCrossfade.h"

#include <algorithm>

namespace lurio
{

void BypassCrossfade::allocate (int numSamples, bool reallocate)
{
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

template <typename Compose>
void BypassCrossfade::post (Compose&& compose) noexcept
{
    // Compose with a request the audio thread has not taken yet; once it has taken
    // one (the word is back to zero) the new request stands alone.
    uint64_t previous = pending.load (std::memory_order_acquire);
    while (! pending.compare_exchange_weak (previous, compose (previous), std::memory_order_acq_rel,
                                            std::memory_order_acquire))
    {
    }
}

bool BypassCrossfade::commitSwitch (int length) noexcept
{
    const bool on = isOn.load (std::memory_order_relaxed);
    if (wasOn.exchange (on, std::memory_order_relaxed) == on)
        return false;

    const uint64_t lengthBits = (uint64_t) (uint32_t) clampFadeLength (length);
    post ([&] (uint64_t previous) {
        // A jump posted before this commit still happens first.
        const uint64_t keep = previous & (hasJump | jumpOn);
        return keep | hasFade | (on ? fadeIn : 0) | lengthBits;
    });
    return true;
}

void BypassCrossfade::applyAll (int length) noexcept
{
    const int clamped = clampFadeLength (length);
    const bool on = isOn.load (std::memory_order_relaxed);
    wasOn.store (on, std::memory_order_relaxed);
    bandFadeLength.store (clamped, std::memory_order_relaxed);

    // A jump sets the whole fade state, so it replaces anything still pending.
    const uint64_t word = hasJump | (on ? jumpOn : 0) | (uint64_t) (uint32_t) clamped;
    post ([&] (uint64_t) { return word; });
}

void BypassCrossfade::takeRequest() noexcept
{
    if (pending.load (std::memory_order_relaxed) == 0)
        return;
    const uint64_t word = pending.exchange (0, std::memory_order_acq_rel);
    if (word == 0)
        return;

    if ((word & hasJump) != 0)
    {
        const bool on = (word & jumpOn) != 0;
        state.store ((int) (on ? BypassState::On : BypassState::Off), std::memory_order_relaxed);
        wetGain.store (on ? 1.0f : 0.0f, std::memory_order_relaxed);
        dryGain.store (on ? 0.0f : 1.0f, std::memory_order_relaxed);
    }
    if ((word & hasFade) != 0)
    {
        const bool in = (word & fadeIn) != 0;
        state.store ((int) (in ? BypassState::FadingIn : BypassState::FadingOut), std::memory_order_relaxed);
    }

    const int length = clampFadeLength ((long long) (word & lengthMask));
    fadeLength.store (length, std::memory_order_relaxed);
    fadeStep = 1.0f / (float) length;
}

void BypassCrossfade::mixFrames (float* left, float* right, const float* dryL, const float* dryR, int count) noexcept
{
    auto s = (BypassState) state.load (std::memory_order_relaxed);
    float wet = wetGain.load (std::memory_order_relaxed);
    float dry = dryGain.load (std::memory_order_relaxed);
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

    state.store ((int) s, std::memory_order_relaxed);
    wetGain.store (wet, std::memory_order_relaxed);
    dryGain.store (dry, std::memory_order_relaxed);
}

} // namespace lurio
