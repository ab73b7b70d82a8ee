#pragma once

// Samples no real signal carries: NaN, infinities and magnitudes far beyond any level
// an instrument, a gain stage or a filter of the chain produces. One such sample
// inside a recursive filter, an oversampler's histories or a level follower stays
// there for good (or for seconds), so the chain keeps them out:
//
//   - the processor bounds what enters it (boundSamples: non-finite to 0, the rest
//     clamped to +-inputCeiling);
//   - a module zeroes unusable samples before its effect runs (zeroUnusable), and a
//     module whose state could still run away (an oversampled stage) checks its
//     output the same way and clears its state when it finds any, so it is itself
//     again from the next block on;
//   - the processor's output is made finite last of all.
//
// For a usable block every function here changes nothing, so the sound is bit for
// bit what it was. The checks run four samples at a time (SSE2) and only a block
// that holds a bad sample takes the slow path.

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
 #include <emmintrin.h>
 #define LURIO_SIGNAL_GUARD_SSE2 1
#else
 #define LURIO_SIGNAL_GUARD_SSE2 0
#endif

namespace lurio::signal_guard
{

// What the processor lets in: 60 dB above full scale.
inline constexpr float inputCeiling = 1.0e3f;

// Beyond this (120 dB above full scale) a sample between two modules is garbage:
// no gain of the chain brings a bounded input there.
inline constexpr float usableLimit = 1.0e6f;

// True when every sample is finite and no larger in magnitude than `limit`.
inline bool allWithin (const float* samples, int numSamples, float limit) noexcept
{
    int i = 0;
    bool bad = false;
#if LURIO_SIGNAL_GUARD_SSE2
    const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 bound = _mm_set1_ps (limit);
    // "Not less than or equal": true for NaN as well as for a larger magnitude.
    const auto outsideAt = [&] (int at) noexcept {
        return _mm_cmpnle_ps (_mm_and_ps (_mm_loadu_ps (samples + at), magnitudeMask), bound);
    };
    __m128 outside = _mm_setzero_ps();
    for (; i + 16 <= numSamples; i += 16)
        outside = _mm_or_ps (outside, _mm_or_ps (_mm_or_ps (outsideAt (i), outsideAt (i + 4)),
                                                 _mm_or_ps (outsideAt (i + 8), outsideAt (i + 12))));
    for (; i + 4 <= numSamples; i += 4)
        outside = _mm_or_ps (outside, outsideAt (i));
    bad = _mm_movemask_ps (outside) != 0;
#endif
    for (; i < numSamples; ++i)
        bad = bad || ! (std::fabs (samples[i]) <= limit);
    return ! bad;
}

inline bool isUsable (float x) noexcept { return std::fabs (x) <= usableLimit; }

// Replaces every sample that is not finite or beyond usableLimit by 0. Returns true
// when there was one.
inline bool zeroUnusable (float* samples, int numSamples) noexcept
{
    if (allWithin (samples, numSamples, usableLimit))
        return false;
    for (int i = 0; i < numSamples; ++i)
        if (! isUsable (samples[i]))
            samples[i] = 0.0f;
    return true;
}

// Both channels of a block (`right` may be null).
inline bool zeroUnusable (float* left, float* right, int numSamples) noexcept
{
    const bool leftBad = zeroUnusable (left, numSamples);
    const bool rightBad = right != nullptr && zeroUnusable (right, numSamples);
    return leftBad || rightBad;
}

// NaN and infinities to 0, finite magnitudes beyond `ceiling` clamped to it. Returns
// true when a sample changed.
inline bool boundSamples (float* samples, int numSamples, float ceiling) noexcept
{
    if (allWithin (samples, numSamples, ceiling))
        return false;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        if (! std::isfinite (x))
            samples[i] = 0.0f;
        else if (x > ceiling)
            samples[i] = ceiling;
        else if (x < -ceiling)
            samples[i] = -ceiling;
    }
    return true;
}

} // namespace lurio::signal_guard
