#pragma once

// Ramp starts for the amp stages' gain and master volumes.

#include <emmintrin.h>

#include "dsp/SmoothVolume.h"

namespace lurio
{

// Starts the ramp of v toward its target. A ramp that would only add zeros
// (the gain already sits on its target, as after the jump of the first ramp)
// is finished at once instead: the gain is the same on every sample, but the
// kernel no longer steps a ramp that changes nothing.
inline void startVolumeRamp (SmoothVolume& v) noexcept
{
    v.startRamp();
    if (v.getCurrentGain() == v.getTargetGain())
        v.jumpToTarget();
}

// A 64-bit value rounded to the nearest 32-bit float and widened back.
//
// Written with the scalar conversion instructions on purpose: GCC 12 at -O2
// and above, when it pairs the left and right channel of a stereo kernel into
// one vector, has been seen to drop a plain (double) (float) x round trip
// altogether. The instructions are opaque to that optimisation.
inline double roundToFloat (double x) noexcept
{
    const __m128d v = _mm_set_sd (x);
    return _mm_cvtsd_f64 (_mm_cvtss_sd (v, _mm_cvtsd_ss (_mm_castpd_ps (v), v)));
}

} // namespace lurio
