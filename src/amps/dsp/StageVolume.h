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

} // namespace lurio
