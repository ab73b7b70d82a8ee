#pragma once

// Ramp starts for the amp stages' gain and master volumes.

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
inline double roundToFloat (double x) noexcept { return (double) (float) x; }

} // namespace lurio
