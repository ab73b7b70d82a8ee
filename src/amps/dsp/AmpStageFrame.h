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
// rounded to float, is the output.
//
// Speed: the kernel is a long chain of dependent operations (filters, table
// lookups, saturators), so one sub-sample after the other through all of it
// leaves the processor waiting. The block loop therefore runs the kernel's
// steps (KernelSteps.h) as the passes of a skewed pipeline (SkewedPipeline.h):
// pass 0 (up filter and first step) on sub-sample j while pass 1 works on
// sub-sample j - 4, pass 2 on j - 8, and so on to the last pass (the down
// filter). Each pass still sees its sub-samples in order, so the output is bit-identical to the plain loop of upsampleMono,
// processSampleMono and downsampleMono on each sub-sample; the neighbouring
// work in the loop belongs to independent chains that the processor overlaps.
// The up filter skips the input lags that zero-stuffing leaves at zero.

#include "amps/dsp/KernelSteps.h"
#include "amps/dsp/StageVolume.h"
#include "dsp/OversamplingBase2.h"
#include "dsp/SignalGuard.h"
#include "dsp/SkewedPipeline.h"
#include "processor/DspBase.h"

// The block loop is compiled as one piece: every filter step, table lookup and
// ramp step of the kernel is inlined into it, whatever the compiler's size
// heuristics would choose (they leave the lookups as calls otherwise).
#if defined(__GNUC__)
 #define LURIO_STAGE_FLATTEN __attribute__ ((flatten))
#else
 #define LURIO_STAGE_FLATTEN
#endif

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

    // Unusable input samples (signal_guard) enter as silence; a block whose output
    // has run away anyway is silenced where it did, and the stage cleared, so the
    // next block starts afresh.
    LURIO_STAGE_FLATTEN void processMono (float* samples, int numSamples) override
    {
        this->commitCoefficients();
        signal_guard::zeroUnusable (samples, numSamples);
        beginMonoBlock();
        switch (getAppliedFactorIndex())
        {
            case 1: runMono<2> (samples, numSamples); break;
            case 2: runMono<4> (samples, numSamples); break;
            case 3: runMono<8> (samples, numSamples); break;
            default: runMono<1> (samples, numSamples); break;
        }
        clearIfRunAway (samples, nullptr, numSamples);
    }

    LURIO_STAGE_FLATTEN void processStereo (float* left, float* right, int numSamples) override
    {
        this->commitCoefficients();
        signal_guard::zeroUnusable (left, right, numSamples);
        beginStereoBlock();
        switch (getAppliedFactorIndex())
        {
            case 1: runStereo<2> (left, right, numSamples); break;
            case 2: runStereo<4> (left, right, numSamples); break;
            case 3: runStereo<8> (left, right, numSamples); break;
            default: runStereo<1> (left, right, numSamples); break;
        }
        clearIfRunAway (left, right, numSamples);
    }

private:
    // Every kernel step is a pass of the pipeline; one more pass runs the down filter.
    static constexpr int numSteps = Kernel::numSteps;
    static_assert (numSteps >= 1, "a kernel has at least one step");

    // Sub-samples between one pass and the next in the pipeline.
    static constexpr int passSkew = 4;

    // Sub-samples per round of the steady loop, at most: a whole group of 8
    // sub-samples of a stereo lead kernel unrolled is more code than the
    // processor's instruction cache holds, and measurably slower.
    static constexpr int maxUnroll = 4;

    template <int F>
    using Schedule = pipeline::SkewedSchedule<F, numSteps + 1, passSkew, (F < maxUnroll ? F : maxUnroll)>;

    // Pass P on sub-sample m (phase Q) of the block. Pass 0 takes host sample
    // m / F (x F at phase 0, zero otherwise) through the up filter and kernel
    // step 0; pass P < numSteps runs kernel step P; the last pass runs the down
    // filter and keeps phase 0 as the output.
    //
    // Mono, oversampled, in the steady part of the block: the up filter of pass
    // 0 and the down filter of the last pass run as one paired step (two lanes,
    // each exactly its own filter), and the last pass has nothing left to do.
    template <int F>
    void runMono (float* samples, int numSamples) noexcept
    {
        using S = Schedule<F>;
        constexpr int downLag = S::span; // sub-samples between pass 0 and the down filter
        double ring[S::ringSize];
        oversampling::FilterHistory pair;

        auto pass = [this, samples, &ring, &pair] (auto passIndex, auto phase, int m) noexcept {
            constexpr int P = decltype (passIndex)::value;
            constexpr int Q = decltype (phase)::value;
            constexpr bool paired = F > 1 && Q != pipeline::unknownPhase;
            double* s = ring + S::ringSlot (m);

            if constexpr (P == 0)
            {
                *s = S::template phaseInGroup<Q> (m) == 0 ? (double) samples[m / F] * (double) F : 0.0;
                if constexpr (paired)
                {
                    double* d = ring + S::ringSlot (m - downLag);
                    upDownStepMono (pair, s, d);
                    if (S::template phaseInGroup<S::phaseOf (Q, numSteps)> (m - downLag) == 0)
                        samples[(m - downLag) / F] = (float) *d;
                }
                else if constexpr (F > 1)
                {
                    this->template upsampleStuffedMono<S::unroll, Q> (s);
                }
            }
            if constexpr (P < numSteps)
            {
                this->template stepMono<P> (s);
            }
            else if constexpr (! paired)
            {
                if constexpr (F > 1)
                    downsampleMono (s);
                if (S::template phaseInGroup<Q> (m) == 0)
                    samples[m / F] = (float) *s;
            }
        };

        if constexpr (F > 1)
            S::run (
                numSamples, pass, [this, &pair] { packMonoPair (pair); }, [this, &pair] { unpackMonoPair (pair); });
        else
            S::run (numSamples, pass);
    }

    template <int F>
    void runStereo (float* left, float* right, int numSamples) noexcept
    {
        using S = Schedule<F>;
        alignas (16) double ring[S::ringSize][2];

        auto pass = [this, left, right, &ring] (auto passIndex, auto phase, int m) noexcept {
            constexpr int P = decltype (passIndex)::value;
            constexpr int Q = decltype (phase)::value;
            double* l = &ring[S::ringSlot (m)][0];
            double* r = &ring[S::ringSlot (m)][1];

            if constexpr (P == 0)
            {
                const bool first = S::template phaseInGroup<Q> (m) == 0;
                *l = first ? (double) left[m / F] * (double) F : 0.0;
                *r = first ? (double) right[m / F] * (double) F : 0.0;
                if constexpr (F > 1)
                    this->template upsampleStuffedStereo<S::unroll, Q> (l, r);
            }
            if constexpr (P < numSteps)
            {
                this->template stepStereo<P> (l, r);
            }
            else
            {
                if constexpr (F > 1)
                    downsampleStereo (l, r);
                if (S::template phaseInGroup<Q> (m) == 0)
                {
                    left[m / F] = (float) *l;
                    right[m / F] = (float) *r;
                }
            }
        };
        S::run (numSamples, pass);
    }

    float gain = 0.0f;
    float low = 0.0f;
    float mid = 0.0f;
    float high = 0.0f;
    float master = 0.0f;
};

} // namespace lurio
