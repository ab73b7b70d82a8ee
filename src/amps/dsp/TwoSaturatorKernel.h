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
// The members and the hooks below are driven by the stage frame (AmpStage).

#include "amps/dsp/SaturatingOnePole.h"
#include "amps/dsp/ShaperFeedback.h"
#include "amps/dsp/StageVolume.h"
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

    // The kernel in two halves: the stage runs each half over a run of
    // sub-samples in turn (see AmpStage). Every member sees the same values in
    // the same order either way.
    void processFrontMono (double* x) noexcept
    {
        gainNetwork.processMono (x);
        *x *= Voicing::inputGain;
        afg1.processMono (x);
        *x = first.processMono (static_cast<const TanhLUT&> (*this), ACLUT2::lookup (*x));
    }

    void processBackMono (double* x) noexcept
    {
        afg2.processMono (x);
        if constexpr (Voicing::secondGain != 1.0)
            *x *= Voicing::secondGain;
        *x = second.processMono (static_cast<const TanhLUT&> (*this), ACLUT2::lookup (*x));
        toneStack.processMono (x);
        *x = shaper.processMono (static_cast<const ACLUT3&> (*this), *x);
        *x *= Voicing::outputGain;
        masterVolume.processMono (x);
        *x = roundToFloat (*x);
    }

    void processFrontStereo (double* left, double* right) noexcept
    {
        gainNetwork.processStereo (left, right);
        *left *= Voicing::inputGain;
        *right *= Voicing::inputGain;
        afg1.processStereo (left, right);
        *left = ACLUT2::lookup (*left);
        *right = ACLUT2::lookup (*right);
        first.processStereo (static_cast<const TanhLUT&> (*this), left, right);
    }

    void processBackStereo (double* left, double* right) noexcept
    {
        afg2.processStereo (left, right);
        if constexpr (Voicing::secondGain != 1.0)
        {
            *left *= Voicing::secondGain;
            *right *= Voicing::secondGain;
        }
        *left = ACLUT2::lookup (*left);
        *right = ACLUT2::lookup (*right);
        second.processStereo (static_cast<const TanhLUT&> (*this), left, right);
        toneStack.processStereo (left, right);
        shaper.processStereo (static_cast<const ACLUT3&> (*this), left, right);
        *left *= Voicing::outputGain;
        *right *= Voicing::outputGain;
        masterVolume.processStereo (left, right);
        *left = roundToFloat (*left);
        *right = roundToFloat (*right);
    }

    // One sub-sample in place (left-channel state).
    void processSampleMono (double* x) noexcept
    {
        processFrontMono (x);
        processBackMono (x);
    }

    // One sub-sample per channel: shared coefficients and ramp steps,
    // separate filter, saturator and feedback states.
    void processSampleStereo (double* left, double* right) noexcept
    {
        processFrontStereo (left, right);
        processBackStereo (left, right);
    }

    void commitCoefficients() noexcept
    {
        gainNetwork.commitCoefficients();
        toneStack.commitCoefficients();
    }

    const GainNetwork& getGainNetwork() const noexcept { return gainNetwork; }
    const ToneStack& getToneStack() const noexcept { return toneStack; }
    const SmoothVolume& getMasterVolume() const noexcept { return masterVolume; }
    const SaturatingOnePole& getSaturator (int index) const noexcept { return index == 0 ? first : second; }
    static constexpr int numSaturators = 2;
    double getFeedbackLeft() const noexcept { return shaper.feedbackLeft; }
    double getFeedbackRight() const noexcept { return shaper.feedbackRight; }

protected:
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
