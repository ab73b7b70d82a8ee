#pragma once

// What every amp stage shares: the five knob values, when they take effect,
// the redesign after a rate or factor change, and the oversampled block loop
// around the stage's kernel (CleanKernel, TwoSaturatorKernel or
// OneSaturatorKernel with a model's voicing).
//
// How an owner drives a stage:
//   setGain / setLow / setMid / setHigh / setMaster   store only
//   commitGain / commitTone / commitMaster            make a stored value audible
//                                                     (a ramp over one ramp length
//                                                     at the oversampled rate, or a
//                                                     coefficient ramp from the next
//                                                     block on)
//   setSampleRate (host rate), setFactorIndex (0..3)  store only
//   activate()  = initialise() + design(): runs at the stored values at once, no
//                 fade, with the (capped) requested factor, all state cleared
//   processMono / processStereo                       one block, in place
// Everything but the block loop happens between blocks on the thread that runs
// them (the model hands its control work to the audio thread).
//
// Per host sample x at factor F = 2^i: sub-samples F x, 0, ..., 0 each run
// through the up filter, the kernel and the down filter; the first result,
// rounded to float, is the output. The loop is OversamplingBase2's inline block
// helper with the kernel inlined into it; it skips the known zeros of the
// stuffed input, which leaves every result bit-identical to the plain loop of
// upsampleMono, processSampleMono and downsampleMono on each sub-sample.

#include "amps/dsp/StageVolume.h"
#include "dsp/OversamplingBase2.h"
#include "processor/DspBase.h"

namespace lurio
{

template <class Kernel>
class AmpStage : public FxModuleBase, public OversamplingBase2, public Kernel
{
public:
    AmpStage()
    {
        AmpStage::clearState();
        AmpStage::initialise();
    }

    //==========================================================================
    // Knob values (normalised 0..1, unmapped): stored here and in the members.

    void setGain (float g) noexcept
    {
        gain = g;
        this->setGainKnob (g);
    }

    void setLow (float v) noexcept
    {
        low = v;
        this->toneStack.setLow (v);
    }

    void setMid (float v) noexcept
    {
        mid = v;
        this->toneStack.setMid (v);
    }

    void setHigh (float v) noexcept
    {
        high = v;
        this->toneStack.setHigh (v);
    }

    void setMaster (float m) noexcept
    {
        master = m;
        this->masterVolume.setTarget (m);
    }

    void commitGain() { this->commitGainKnob(); }
    void commitTone() { this->toneStack.update(); }
    void commitMaster() noexcept { startVolumeRamp (this->masterVolume); }

    // The stored values and the requested factor, at once.
    void activate()
    {
        initialise();
        design();
    }

    float getGain() const noexcept { return gain; }
    float getLow() const noexcept { return low; }
    float getMid() const noexcept { return mid; }
    float getHigh() const noexcept { return high; }
    float getMaster() const noexcept { return master; }

    //==========================================================================
    // Lifecycle.

    // Host rate: passed to the members and, as the base rate, to the
    // oversampler. Nothing is redesigned until design().
    void setSampleRate (float hz) override
    {
        FxModuleBase::setSampleRate (hz);
        this->setMemberRates (hz);
        OversamplingBase2::setSampleRate (hz);
    }

    void prepare() override
    {
        clearState();
        initialise();
    }

    // Filter histories, feedback values and saturator states; designs and ramp
    // positions stay.
    void clearState() override
    {
        this->clearMembers();
        OversamplingBase2::clearState();
    }

    // Ramps and ramped networks back to their start: circuits silent until
    // designed, the next design and volume ramp applied at once.
    void initialise() override
    {
        this->initialiseMembers();
        OversamplingBase2::initialise();
    }

    // Applies the requested factor (capped by the host rate), brings every
    // member to the oversampled rate and the stored values, clears all state.
    void design() override
    {
        OversamplingBase2::applyFactor();
        const float runRate = getOversampledRate();

        setGain (gain);
        setLow (low);
        setMid (mid);
        setHigh (high);
        setMaster (master);

        this->setMemberRates (runRate);
        this->designCorners (runRate);
        OversamplingBase2::design();
        clearState();
        update();
    }

    void update() override { this->updateMembers(); }

    //==========================================================================
    // Block processing (audio thread), in place.

    void processMono (float* samples, int numSamples) override
    {
        this->commitCoefficients();
#ifdef LURIO_STAGE_SINGLE_PASS
        this->oversampleBlockMono (samples, numSamples,
                                   [this] (double* x) noexcept { this->processSampleMono (x); });
#else
        switch (getAppliedFactorIndex())
        {
            case 1:  runMono<2> (samples, numSamples); break;
            case 2:  runMono<4> (samples, numSamples); break;
            case 3:  runMono<8> (samples, numSamples); break;
            default: runMono<1> (samples, numSamples); break;
        }
#endif
    }

    void processStereo (float* left, float* right, int numSamples) override
    {
        this->commitCoefficients();
#ifdef LURIO_STAGE_SINGLE_PASS
        this->oversampleBlockStereo (left, right, numSamples,
                                     [this] (double* l, double* r) noexcept { this->processSampleStereo (l, r); });
#else
        switch (getAppliedFactorIndex())
        {
            case 1:  runStereo<2> (left, right, numSamples); break;
            case 2:  runStereo<4> (left, right, numSamples); break;
            case 3:  runStereo<8> (left, right, numSamples); break;
            default: runStereo<1> (left, right, numSamples); break;
        }
#endif
    }

private:
    // Host samples per run of the two kernel halves.
    static constexpr int runLength = 64;

    template <int F>
    void runMono (float* samples, int numSamples) noexcept
    {
        double sub[runLength * F];
        for (int offset = 0; offset < numSamples; offset += runLength)
        {
            float* io = samples + offset;
            const int length = numSamples - offset < runLength ? numSamples - offset : runLength;

            for (int i = 0; i < length; ++i)
            {
                double* group = sub + i * F;
                group[0] = (double) io[i] * (double) F;
                for (int p = 1; p < F; ++p)
                    group[p] = 0.0;
                for (int p = 0; p < F; ++p)
                {
                    if constexpr (F > 1)
                        upsampleMono (group + p);
                    this->processFrontMono (group + p);
                }
            }

            for (int i = 0; i < length; ++i)
            {
                double* group = sub + i * F;
                for (int p = 0; p < F; ++p)
                {
                    this->processBackMono (group + p);
                    if constexpr (F > 1)
                        downsampleMono (group + p);
                }
                io[i] = (float) group[0];
            }
        }
    }

    template <int F>
    void runStereo (float* left, float* right, int numSamples) noexcept
    {
        double subLeft[runLength * F];
        double subRight[runLength * F];
        for (int offset = 0; offset < numSamples; offset += runLength)
        {
            float* l = left + offset;
            float* r = right + offset;
            const int length = numSamples - offset < runLength ? numSamples - offset : runLength;

            for (int i = 0; i < length; ++i)
            {
                double* gl = subLeft + i * F;
                double* gr = subRight + i * F;
                gl[0] = (double) l[i] * (double) F;
                gr[0] = (double) r[i] * (double) F;
                for (int p = 1; p < F; ++p)
                    gl[p] = gr[p] = 0.0;
                for (int p = 0; p < F; ++p)
                {
                    if constexpr (F > 1)
                        upsampleStereo (gl + p, gr + p);
                    this->processFrontStereo (gl + p, gr + p);
                }
            }

            for (int i = 0; i < length; ++i)
            {
                double* gl = subLeft + i * F;
                double* gr = subRight + i * F;
                for (int p = 0; p < F; ++p)
                {
                    this->processBackStereo (gl + p, gr + p);
                    if constexpr (F > 1)
                        downsampleStereo (gl + p, gr + p);
                }
                l[i] = (float) gl[0];
                r[i] = (float) gr[0];
            }
        }
    }

    float gain = 0.0f;
    float low = 0.0f;
    float mid = 0.0f;
    float high = 0.0f;
    float master = 0.0f;
};

} // namespace lurio
