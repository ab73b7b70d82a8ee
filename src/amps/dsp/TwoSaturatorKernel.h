#pragma once

// The lead path of the second and third model: two shaper-and-integrator
// stages between fixed coupling networks, then the tone stack and the shaper
// with feedback:
//
//   gain network -> x P1 -> afg1 -> ACLUT2 -> saturating one-pole (fc1)
//   -> afg2 -> x P2 -> ACLUT2 -> saturating one-pole (fc2)
//   -> tone stack -> shaper with feedback (ACLUT3) -> x P3 -> master -> float
//
// The "Gain" knob lives in the gain network (a pot inside a coupling network),
// so it moves both level and response. Per-model data (a Voicing type):
//   using GainNetwork, FirstNetwork, SecondNetwork, ToneStack
//   double inputGain (P1), secondGain (P2; 1 skips the multiply), outputGain (P3)
//   double firstCorner, secondCorner (Hz)
//   ShaperFeedbackVoicing shaper
//
// The members and the hooks below are driven by the stage frame (AmpStage),
// which runs each step as a pass of its pipelined block loop (see KernelSteps.h).

#include "amps/dsp/KernelSteps.h"
#include "amps/dsp/SaturatingOnePole.h"
#include "amps/dsp/ShaperFeedback.h"
#include "amps/dsp/StageVolume.h"
#include "dsp/FloatRounding.h"
#include "dsp/SmoothVolume.h"
#include "dsp/WaveshaperTables.h"

namespace lurio
{

template <class Voicing>
class TwoSaturatorKernel : public ACLUT2, public ACLUT3, public TanhLUT
{
public:
    using GainNetwork = typename Voicing::GainNetwork;
    using FirstNetwork = typename Voicing::FirstNetwork;
    using SecondNetwork = typename Voicing::SecondNetwork;
    using ToneStack = typename Voicing::ToneStack;

    static constexpr int numSteps = 7;

    // Step S of the kernel on one sub-sample, in place (left-channel state).
    template <int S>
    void stepMono (double* x) noexcept
    {
        if constexpr (S == 0)
        {
            gainNetwork.processMono (x);
            *x *= Voicing::inputGain;
        }
        else if constexpr (S == 1)
        {
            afg1.processMono (x);
        }
        else if constexpr (S == 2)
        {
            *x = first.processMono (tanhTable(), ACLUT2::lookup (*x));
        }
        else if constexpr (S == 3)
        {
            afg2.processMono (x);
            if constexpr (Voicing::secondGain != 1.0)
                *x *= Voicing::secondGain;
        }
        else if constexpr (S == 4)
        {
            *x = second.processMono (tanhTable(), ACLUT2::lookup (*x));
        }
        else if constexpr (S == 5)
        {
            toneStack.processMono (x);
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
            gainNetwork.processStereo (left, right);
            *left *= Voicing::inputGain;
            *right *= Voicing::inputGain;
        }
        else if constexpr (S == 1)
        {
            afg1.processStereo (left, right);
        }
        else if constexpr (S == 2)
        {
            *left = ACLUT2::lookup (*left);
            *right = ACLUT2::lookup (*right);
            first.processStereo (tanhTable(), left, right);
        }
        else if constexpr (S == 3)
        {
            afg2.processStereo (left, right);
            if constexpr (Voicing::secondGain != 1.0)
            {
                *left *= Voicing::secondGain;
                *right *= Voicing::secondGain;
            }
        }
        else if constexpr (S == 4)
        {
            *left = ACLUT2::lookup (*left);
            *right = ACLUT2::lookup (*right);
            second.processStereo (tanhTable(), left, right);
        }
        else if constexpr (S == 5)
        {
            toneStack.processStereo (left, right);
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
    void commitCoefficients() noexcept
    {
        gainNetwork.commitCoefficients();
        toneStack.commitCoefficients();
    }

    const GainNetwork& getGainNetwork() const noexcept { return gainNetwork; }
    const ToneStack& getToneStack() const noexcept { return toneStack; }
    const SmoothVolume& getMasterVolume() const noexcept { return masterVolume; }
    static constexpr int numSaturators = 2;
    const SaturatingOnePole& getSaturator (int index) const noexcept { return index == 0 ? first : second; }
    double getFeedbackLeft() const noexcept { return shaper.feedbackLeft; }
    double getFeedbackRight() const noexcept { return shaper.feedbackRight; }

protected:
    const TanhLUT& tanhTable() const noexcept { return *this; }

    void setMemberRates (float hz)
    {
        gainNetwork.setSampleRate (hz);
        afg1.setSampleRate (hz);
        afg2.setSampleRate (hz);
        toneStack.setSampleRate (hz);
        shaper.setSampleRate (hz);
        masterVolume.setSampleRate (hz);
    }

    void setGainKnob (float g) noexcept { gainNetwork.setGain (g); }
    void commitGainKnob() { gainNetwork.update(); }

    void clearMembers()
    {
        gainNetwork.clearState();
        afg1.clearState();
        afg2.clearState();
        toneStack.clearState();
        first.clearState();
        second.clearState();
        shaper.clearState();
    }

    void initialiseMembers()
    {
        toneStack.initialise();
        gainNetwork.initialise();
        afg1.initialise();
        afg2.initialise();
        masterVolume.initialise();
    }

    void designCorners (float runRate) noexcept
    {
        first.setCorner (Voicing::firstCorner, runRate);
        second.setCorner (Voicing::secondCorner, runRate);
    }

    void updateMembers()
    {
        gainNetwork.update();
        afg1.update();
        afg2.update();
        toneStack.update();
        shaper.setCutoffs();
        shaper.update();
        startVolumeRamp (masterVolume);
    }

    GainNetwork gainNetwork;
    FirstNetwork afg1;
    SecondNetwork afg2;
    ToneStack toneStack;
    SaturatingOnePole first;
    SaturatingOnePole second;
    ShaperFeedback<Voicing::shaper> shaper;
    SmoothVolume masterVolume;
};

} // namespace lurio
