#pragma once

// The lead path of the first model: one shaper-and-integrator stage driven
// through a squared gain ramp, then tone stack, low shelf and the shaper with
// feedback:
//
//   input high-pass -> x inputGain -> gain ramp (Gain squared) -> ACLUT2
//   -> saturating one-pole -> tone stack -> x toneGain -> low shelf
//   -> shaper with feedback (ACLUT3) -> x outputGain -> master -> float
//
// The input high-pass thins the lows before the drive; the low shelf puts
// weight back after the tone stack. Per-model data (a Voicing type):
//   using ToneStack
//   float inputHighPassHz; double saturatorCorner (Hz)
//   double inputGain, toneGain, outputGain
//   float shelfHz, shelfQ, shelfDb
//   ShaperFeedbackVoicing shaper
//
// The members and the hooks below are driven by the stage frame (AmpStage),
// which runs each step as a pass of its pipelined block loop (see KernelSteps.h).

#include "amps/dsp/KernelSteps.h"
#include "amps/dsp/QvLowShelf.h"
#include "amps/dsp/SaturatingOnePole.h"
#include "amps/dsp/ShaperFeedback.h"
#include "amps/dsp/StageVolume.h"
#include "dsp/OnePole.h"
#include "dsp/FloatRounding.h"
#include "dsp/SmoothVolume.h"
#include "dsp/WaveshaperTables.h"

namespace lurio
{

template <class Voicing>
class OneSaturatorKernel : public ACLUT2, public ACLUT3, public TanhLUT
{
public:
    using ToneStack = typename Voicing::ToneStack;

    static constexpr int numSteps = 5;

    // Step S of the kernel on one sub-sample, in place (left-channel state).
    template <int S>
    void stepMono (double* x) noexcept
    {
        if constexpr (S == 0)
        {
            inputHighPass.highPassMono (x);
            *x *= Voicing::inputGain;
            gainVolume.processMono (x);
        }
        else if constexpr (S == 1)
        {
            *x = saturator.processMono (tanhTable(), ACLUT2::lookup (*x));
        }
        else if constexpr (S == 2)
        {
            toneStack.processMono (x);
            *x *= Voicing::toneGain;
        }
        else if constexpr (S == 3)
        {
            lowShelf.processMono (x);
        }
        else
        {
            *x = shaper.processMono (static_cast<const ACLUT3&> (*this), *x);
            *x *= Voicing::outputGain;
            masterVolume.processMono (x);
            *x = roundToFloat (*x);
        }
    }

    // Step S on one sub-sample per channel: shared coefficients and ramp steps,
    // separate filter, saturator and feedback states.
    template <int S>
    void stepStereo (double* left, double* right) noexcept
    {
        if constexpr (S == 0)
        {
            inputHighPass.highPassStereo (left, right);
            *left *= Voicing::inputGain;
            *right *= Voicing::inputGain;
            gainVolume.processStereo (left, right);
        }
        else if constexpr (S == 1)
        {
            *left = ACLUT2::lookup (*left);
            *right = ACLUT2::lookup (*right);
            saturator.processStereo (tanhTable(), left, right);
        }
        else if constexpr (S == 2)
        {
            toneStack.processStereo (left, right);
            *left *= Voicing::toneGain;
            *right *= Voicing::toneGain;
        }
        else if constexpr (S == 3)
        {
            lowShelf.processStereo (left, right);
        }
        else
        {
            shaper.processStereo (static_cast<const ACLUT3&> (*this), left, right);
            *left *= Voicing::outputGain;
            *right *= Voicing::outputGain;
            masterVolume.processStereo (left, right);
            *left = roundToFloat (*left);
            *right = roundToFloat (*right);
        }
    }

    // The whole kernel on one sub-sample.
    void processSampleMono (double* x) noexcept { kernel_steps::runMono<0, numSteps> (*this, x); }
    void processSampleStereo (double* left, double* right) noexcept
    {
        kernel_steps::runStereo<0, numSteps> (*this, left, right);
    }

    // Starts the coefficient ramps toward designs made since the last block.
    // Once per block, before its first sub-sample.
    void commitCoefficients() noexcept { toneStack.commitCoefficients(); }

    const ToneStack& getToneStack() const noexcept { return toneStack; }
    const SmoothVolume& getGainVolume() const noexcept { return gainVolume; }
    const SmoothVolume& getMasterVolume() const noexcept { return masterVolume; }
    const SaturatingOnePole& getSaturator (int) const noexcept { return saturator; }
    static constexpr int numSaturators = 1;
    double getFeedbackLeft() const noexcept { return shaper.feedbackLeft; }
    double getFeedbackRight() const noexcept { return shaper.feedbackRight; }

protected:
    const TanhLUT& tanhTable() const noexcept { return *this; }

    void setMemberRates (float hz)
    {
        inputHighPass.setSampleRate (hz);
        gainVolume.setSampleRate (hz);
        toneStack.setSampleRate (hz);
        lowShelf.setSampleRate (hz);
        shaper.setSampleRate (hz);
        masterVolume.setSampleRate (hz);
    }

    // The ramp follows Gain squared (product in single precision).
    void setGainKnob (float g) noexcept { gainVolume.setTarget (g * g); }
    void commitGainKnob() noexcept { startVolumeRamp (gainVolume); }

    void clearMembers()
    {
        inputHighPass.clearState();
        toneStack.clearState();
        lowShelf.clearState();
        saturator.clearState();
        shaper.clearState();
    }

    void initialiseMembers()
    {
        gainVolume.initialise();
        toneStack.initialise();
        masterVolume.initialise();
    }

    void designCorners (float runRate) noexcept { saturator.setCorner (Voicing::saturatorCorner, runRate); }

    void updateMembers()
    {
        inputHighPass.setCutoff (Voicing::inputHighPassHz);
        lowShelf.design (Voicing::shelfHz, Voicing::shelfQ, Voicing::shelfDb);
        shaper.setCutoffs();
        inputHighPass.update();
        shaper.update();
        startVolumeRamp (gainVolume);
        toneStack.update();
        startVolumeRamp (masterVolume);
    }

    OnePole inputHighPass;
    SmoothVolume gainVolume;
    ToneStack toneStack;
    QvLowShelf lowShelf;
    SaturatingOnePole saturator;
    ShaperFeedback<Voicing::shaper> shaper;
    SmoothVolume masterVolume;
};

} // namespace lurio
