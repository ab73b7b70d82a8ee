#pragma once

// The clean channel's per-sample path (one kernel for the three models):
//
//   tone stack -> x P -> gain ramp -> shaper with feedback (ACLUT1) -> master
//   [-> rounded to float]
//
// The tone stack comes first, so the knobs shape what drives the single
// soft-clipping stage. Per-model data (a Voicing type):
//   using ToneStack             the tone-stack network
//   double preGain              P
//   bool roundOutput            round each sub-sample to float after the master
//   ShaperFeedbackVoicing shaper
//
// The members and the hooks below are driven by the stage frame (AmpStage),
// which runs each step as a pass of its pipelined block loop (see KernelSteps.h).

#include "amps/dsp/KernelSteps.h"
#include "amps/dsp/ShaperFeedback.h"
#include "amps/dsp/StageVolume.h"
#include "dsp/FloatRounding.h"
#include "dsp/SmoothVolume.h"
#include "dsp/WaveshaperTables.h"

namespace lurio
{

template <class Voicing>
class CleanKernel : public ACLUT1
{
public:
    using ToneStack = typename Voicing::ToneStack;

    static constexpr int numSteps = 2;

    // Step S of the kernel on one sub-sample, in place (left-channel state).
    template <int S>
    void stepMono (double* x) noexcept
    {
        if constexpr (S == 0)
        {
            toneStack.processMono (x);
            *x *= Voicing::preGain;
            gainVolume.processMono (x);
        }
        else
        {
            *x = shaper.processMono (static_cast<const ACLUT1&> (*this), *x);
            masterVolume.processMono (x);
            if constexpr (Voicing::roundOutput)
                *x = roundToFloat (*x);
        }
    }

    // Step S on one sub-sample per channel: shared coefficients and ramp steps,
    // separate filter and feedback states.
    template <int S>
    void stepStereo (double* left, double* right) noexcept
    {
        if constexpr (S == 0)
        {
            toneStack.processStereo (left, right);
            *left *= Voicing::preGain;
            *right *= Voicing::preGain;
            gainVolume.processStereo (left, right);
        }
        else
        {
            shaper.processStereo (static_cast<const ACLUT1&> (*this), left, right);
            masterVolume.processStereo (left, right);
            if constexpr (Voicing::roundOutput)
            {
                *left = roundToFloat (*left);
                *right = roundToFloat (*right);
            }
        }
    }

    // The whole kernel on one sub-sample.
    void processSampleMono (double* x) noexcept { kernel_steps::runMono<0, numSteps> (*this, x); }
    void processSampleStereo (double* left, double* right) noexcept
    {
        kernel_steps::runStereo<0, numSteps> (*this, left, right);
    }

    // Starts the ramps toward designs made since the last block. Once per
    // block, before its first sub-sample.
    void commitCoefficients() noexcept { toneStack.commitCoefficients(); }

    const ToneStack& getToneStack() const noexcept { return toneStack; }
    const SmoothVolume& getGainVolume() const noexcept { return gainVolume; }
    const SmoothVolume& getMasterVolume() const noexcept { return masterVolume; }
    double getFeedbackLeft() const noexcept { return shaper.feedbackLeft; }
    double getFeedbackRight() const noexcept { return shaper.feedbackRight; }

protected:
    void setMemberRates (float hz)
    {
        gainVolume.setSampleRate (hz);
        toneStack.setSampleRate (hz);
        shaper.setSampleRate (hz);
        masterVolume.setSampleRate (hz);
    }

    void setGainKnob (float g) noexcept { gainVolume.setTarget (g); }
    void commitGainKnob() noexcept { startVolumeRamp (gainVolume); }

    void clearMembers()
    {
        toneStack.clearState();
        shaper.clearState();
    }

    void initialiseMembers()
    {
        gainVolume.initialise();
        toneStack.initialise();
        masterVolume.initialise();
    }

    void designCorners (float) noexcept {}

    void updateMembers()
    {
        startVolumeRamp (gainVolume);
        toneStack.update();
        shaper.setCutoffs();
        shaper.update();
        startVolumeRamp (masterVolume);
    }

    SmoothVolume gainVolume;
    ToneStack toneStack;
    ShaperFeedback<Voicing::shaper> shaper;
    SmoothVolume masterVolume;
};

} // namespace lurio
