#pragma once

// Linear gain ramp: after startRamp() the gain moves from its present value to
// the target in L equal steps (L = 1024 .. 8192 by sample-rate band), landing on
// the target exactly. The first ramp after construction or reset() jumps.
//
// Single-threaded: owners call setTarget / startRamp between blocks, never while
// the ramp is being stepped on another thread.

#include <cstdint>

#include "dsp/SampleRateBands.h"
#include "processor/DspBase.h"

namespace lurio
{

// `final`, so calls on a SmoothVolume member are direct and inline even through
// the virtual per-sample operations.
class SmoothVolume final : public CommonBase
{
public:
    SmoothVolume() noexcept { SmoothVolume::reset(); }

    void setSampleRate (float hz) override
    {
        sampleRate = hz;
        rampLength = rampLengthForRate (hz);
        rampLengthAsDouble = (double) rampLength;
    }

    void reset() override
    {
        firstRamp = true;
        stepCount = 0;
        currentGain = 0.0;
        delta = 0.0;
    }

    void processStereo (double* left, double* right) override
    {
        const double g = nextGain();
        *left *= g;
        *right *= g;
    }

    void processMono (double* sample) override { *sample *= nextGain(); }

    void clearState() noexcept {}
    void initialise() noexcept { reset(); }

    void setTarget (float gain) noexcept { targetGain = (double) gain; }

    void startRamp() noexcept
    {
        if (firstRamp)
        {
            currentGain = targetGain;
            firstRamp = false;
        }
        stepCount = 0;
        delta = (targetGain - currentGain) * (1.0 / rampLengthAsDouble);
    }

    void jumpToTarget() noexcept
    {
        stepCount = (int16_t) rampLength;
        currentGain = targetGain;
        delta = 0.0;
    }

    // Advances the ramp by one sample and returns the gain for that sample.
    double nextGain() noexcept
    {
        if (stepCount < rampLength)
        {
            ++stepCount;
            currentGain += delta;
            if (stepCount == rampLength)
                currentGain = targetGain;
        }
        return currentGain;
    }

    double getCurrentGain() const noexcept { return currentGain; }
    double getTargetGain() const noexcept { return targetGain; }
    int getRampLength() const noexcept { return rampLength; }
    bool isRamping() const noexcept { return stepCount < rampLength; }

private:
    double currentGain = 0.0;
    double targetGain = 0.0;
    double delta = 0.0;
    int16_t stepCount = 0;
    bool firstRamp = true;
    int rampLength = 2048;
    double rampLengthAsDouble = 2048.0;
};

} // namespace lurio
