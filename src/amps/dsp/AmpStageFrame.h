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
// steps as a pipeline (KernelSteps.h): the block is cut into runs of host
// samples, and while the first pass (up filter and first step) works on run r,
// the second works on run r - 1, and so on up to the last pass (last step and
// down filter). Each step still sees every sub-sample in order, so the output
// is bit-identical to the plain loop of upsampleMono, processSampleMono and
// downsampleMono on each sub-sample; the neighbouring work in the loop belongs
// to independent chains that the processor overlaps. A single-pass kernel uses
// OversamplingBase2's block helper with the kernel inlined instead.

#include <utility>

#include "amps/dsp/KernelSteps.h"
#include "amps/dsp/StageVolume.h"
#include "dsp/OversamplingBase2.h"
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

    LURIO_STAGE_FLATTEN void processMono (float* samples, int numSamples) override
    {
        this->commitCoefficients();
        switch (getAppliedFactorIndex())
        {
            case 1:  runMono<2> (samples, numSamples); break;
            case 2:  runMono<4> (samples, numSamples); break;
            case 3:  runMono<8> (samples, numSamples); break;
            default: runMono<1> (samples, numSamples); break;
        }
    }

    LURIO_STAGE_FLATTEN void processStereo (float* left, float* right, int numSamples) override
    {
        this->commitCoefficients();
        switch (getAppliedFactorIndex())
        {
            case 1:  runStereo<2> (left, right, numSamples); break;
            case 2:  runStereo<4> (left, right, numSamples); break;
            case 3:  runStereo<8> (left, right, numSamples); break;
            default: runStereo<1> (left, right, numSamples); break;
        }
    }

private:
    using PassBreaks = typename Kernel::PassBreaks;
    static constexpr int numPasses = (int) PassBreaks::size() - 1;
    static_assert (numPasses >= 1, "a kernel has at least one pass");

    template <int K, int... B>
    static constexpr int breakAt (std::integer_sequence<int, B...>) noexcept
    {
        constexpr int breaks[] = { B... };
        return breaks[K];
    }

    // First and last step of pass P.
    template <int P>
    static constexpr int passBegin = breakAt<P> (PassBreaks());
    template <int P>
    static constexpr int passEnd = breakAt<P + 1> (PassBreaks());

    // Host samples per run. A run's sub-samples stay in L1 between passes.
    static constexpr int runLength = 16;

    static int runSize (int run, int numRuns, int numSamples) noexcept
    {
        if (run < 0 || run >= numRuns)
            return 0;
        const int rest = numSamples - run * runLength;
        return rest < runLength ? rest : runLength;
    }

    // Pass P on sub-sample p of host sample i of a run. Pass 0 takes the host
    // sample (x F, then zeros) through the up filter; the last pass ends in
    // the down filter and keeps the first sub-sample of each group.
    template <int P, int F>
    void passMono (double* sub, float* io, int i, int p) noexcept
    {
        double* s = sub + i * F + p;
        if constexpr (P == 0)
        {
            *s = p == 0 ? (double) io[i] * (double) F : 0.0;
            if constexpr (F > 1)
                upsampleMono (s);
        }
        kernel_steps::runMono<passBegin<P>, passEnd<P>> (kernelRef(), s);
        if constexpr (P == numPasses - 1)
        {
            if constexpr (F > 1)
                downsampleMono (s);
            if (p == 0)
                io[i] = (float) *s;
        }
    }

    // The passes run as a pipeline over runs: while pass 0 works on run r,
    // pass 1 works on run r - 1, and so on, sub-sample by sub-sample in one
    // loop. Each pass still sees its sub-samples in order, but neighbouring
    // instructions belong to independent chains, which the processor overlaps.
    template <int F>
    void runMono (float* samples, int numSamples) noexcept
    {
        if constexpr (numPasses == 1)
        {
            this->oversampleBlockMono (samples, numSamples,
                                       [this] (double* x) noexcept { this->processSampleMono (x); });
        }
        else
        {
            double ring[numPasses][runLength * F];
            const int numRuns = (numSamples + runLength - 1) / runLength;
            for (int step = 0; step < numRuns + numPasses - 1; ++step)
                pipelineStepMono<F> (ring, samples, numSamples, numRuns, step,
                                     std::make_integer_sequence<int, numPasses>());
        }
    }

    template <int F, int... P>
    void pipelineStepMono (double (&ring)[numPasses][runLength * F], float* samples, int numSamples, int numRuns,
                           int step, std::integer_sequence<int, P...>) noexcept
    {
        const int sizes[] = { runSize (step - P, numRuns, numSamples)... };
        int common = runLength;
        for (int size : sizes)
            if (size > 0 && size < common)
                common = size;

        double* subs[] = { ring[(step - P + numPasses) % numPasses]... };
        float* ios[] = { (sizes[P] > 0 ? samples + (step - P) * runLength : samples)... };

        for (int i = 0; i < common; ++i)
            for (int p = 0; p < F; ++p)
                ((sizes[P] > 0 ? passMono<P, F> (subs[P], ios[P], i, p) : void()), ...);

        ((restOfPassMono<P, F> (subs[P], ios[P], common, sizes[P])), ...);
    }

    template <int P, int F>
    void restOfPassMono (double* sub, float* io, int from, int to) noexcept
    {
        for (int i = from; i < to; ++i)
            for (int p = 0; p < F; ++p)
                passMono<P, F> (sub, io, i, p);
    }

    template <int P, int F>
    void passStereo (double* subLeft, double* subRight, float* left, float* right, int i, int p) noexcept
    {
        double* l = subLeft + i * F + p;
        double* r = subRight + i * F + p;
        if constexpr (P == 0)
        {
            *l = p == 0 ? (double) left[i] * (double) F : 0.0;
            *r = p == 0 ? (double) right[i] * (double) F : 0.0;
            if constexpr (F > 1)
                upsampleStereo (l, r);
        }
        kernel_steps::runStereo<passBegin<P>, passEnd<P>> (kernelRef(), l, r);
        if constexpr (P == numPasses - 1)
        {
            if constexpr (F > 1)
                downsampleStereo (l, r);
            if (p == 0)
            {
                left[i] = (float) *l;
                right[i] = (float) *r;
            }
        }
    }

    template <int F>
    void runStereo (float* left, float* right, int numSamples) noexcept
    {
        if constexpr (numPasses == 1)
        {
            this->oversampleBlockStereo (left, right, numSamples, [this] (double* l, double* r) noexcept {
                this->processSampleStereo (l, r);
            });
        }
        else
        {
            double ringLeft[numPasses][runLength * F];
            double ringRight[numPasses][runLength * F];
            const int numRuns = (numSamples + runLength - 1) / runLength;
            for (int step = 0; step < numRuns + numPasses - 1; ++step)
                pipelineStepStereo<F> (ringLeft, ringRight, left, right, numSamples, numRuns, step,
                                       std::make_integer_sequence<int, numPasses>());
        }
    }

    template <int F, int... P>
    void pipelineStepStereo (double (&ringLeft)[numPasses][runLength * F],
                             double (&ringRight)[numPasses][runLength * F], float* left, float* right,
                             int numSamples, int numRuns, int step, std::integer_sequence<int, P...>) noexcept
    {
        const int sizes[] = { runSize (step - P, numRuns, numSamples)... };
        int common = runLength;
        for (int size : sizes)
            if (size > 0 && size < common)
                common = size;

        double* subsLeft[] = { ringLeft[(step - P + numPasses) % numPasses]... };
        double* subsRight[] = { ringRight[(step - P + numPasses) % numPasses]... };
        float* lefts[] = { (sizes[P] > 0 ? left + (step - P) * runLength : left)... };
        float* rights[] = { (sizes[P] > 0 ? right + (step - P) * runLength : right)... };

        for (int i = 0; i < common; ++i)
            for (int p = 0; p < F; ++p)
                ((sizes[P] > 0 ? passStereo<P, F> (subsLeft[P], subsRight[P], lefts[P], rights[P], i, p) : void()),
                 ...);

        ((restOfPassStereo<P, F> (subsLeft[P], subsRight[P], lefts[P], rights[P], common, sizes[P])), ...);
    }

    template <int P, int F>
    void restOfPassStereo (double* subLeft, double* subRight, float* left, float* right, int from, int to) noexcept
    {
        for (int i = from; i < to; ++i)
            for (int p = 0; p < F; ++p)
                passStereo<P, F> (subLeft, subRight, left, right, i, p);
    }

    Kernel& kernelRef() noexcept { return *this; }

    float gain = 0.0f;
    float low = 0.0f;
    float mid = 0.0f;
    float high = 0.0f;
    float master = 0.0f;
};

} // namespace lurio
