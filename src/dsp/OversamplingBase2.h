#pragma once

// Oversampling mix-in for the nonlinear stages: runs their inner circuit at 1, 2,
// 4 or 8 times the host rate between a 14th-order elliptic anti-imaging filter
// (on the zero-stuffed input) and the same filter again before decimation.
//
// Owners derive from it next to their module base, override applyFactor or design
// and call the base versions from there. A factor change is:
//   setSampleRate (host rate), setFactorIndex (0..3)  -> stored only
//   applyFactor()   caps the index by the host rate, sets the oversampled rate
//   design()        loads the coefficient set, clears the filter histories
//
// Per-sample work happens in the inline operations below. The stomp circuits use
// oversampleBlockMono / oversampleBlockStereo, which pick the factor once per
// block and skip the known zeros of the stuffed input; the amp stages run their
// own pipelined loop over upsampleStuffed* and downsample*; circuits that put
// the filters inside their own per-sample function call upsample* /
// downsample* on each sub-sample. All give identical results. Owners that run
// a loop of their own call beginMonoBlock / beginStereoBlock before each block.
//
// Not thread-safe: the owner must not redesign while a block is being processed.

#include <utility>

#include "dsp/OversamplingCoefficients.h"
#include "dsp/OversamplingFilter.h"
#include "dsp/SignalGuard.h"

namespace lurio
{

class OversamplingBase2
{
public:
    static constexpr int maxFactorIndex = oversampling::numFactorIndices - 1;

    OversamplingBase2() noexcept;
    virtual ~OversamplingBase2() = default;

    virtual void prepare()
    {
        clearState();
        initialise();
    }

    // Zeroes the four filter histories (both lanes in step again); keeps the
    // coefficients.
    virtual void clearState();
    virtual void initialise() {}

    // Stores the requested factor index (0..3 for x1, x2, x4, x8); anything outside
    // is clamped, so a stray state value can never select a missing set.
    virtual void setFactorIndex (int index) { requestedIndex = clampFactorIndex (index); }

    // Lowers the requested index to what the host rate allows and sets the
    // oversampled rate.
    virtual void applyFactor();

    // Installs the coefficient set of the requested index, enables the filters
    // unless it is 0, then clears the histories (through clearState).
    virtual void design();

    void setSampleRate (float baseRate) noexcept { baseSampleRate = baseRate; }

    float getBaseSampleRate() const noexcept { return baseSampleRate; }
    float getOversampledRate() const noexcept { return oversampledRate; }
    int getRequestedFactorIndex() const noexcept { return requestedIndex; }
    int getAppliedFactorIndex() const noexcept { return appliedIndex; }
    int getOversamplingFactor() const noexcept { return 1 << appliedIndex; }
    bool isOversamplingEnabled() const noexcept { return enabled; }

    // Coefficients of the applied set (k = 0..14; 0 outside).
    double getNumeratorCoefficient (int k) const noexcept;
    double getDenominatorCoefficient (int k) const noexcept;

    static int clampFactorIndex (int index) noexcept
    {
        return index < 0 ? 0 : (index > maxFactorIndex ? maxFactorIndex : index);
    }

    // The highest factor index allowed at a host rate, applied to `index`:
    // x4 at most from 68100 Hz, x2 from 136200 Hz, none from 272400 Hz.
    static int capFactorIndex (int index, float baseRate) noexcept;

    //==========================================================================
    // One sub-sample through the anti-imaging (up) or anti-aliasing (down) filter,
    // in place. Do nothing while oversampling is off.

    void upsampleMono (double* sample) noexcept
    {
        if (enabled)
            *sample = oversampling::Dense<oversampling::MonoLane>::step (upHistory, coefficients, *sample);
    }

    void downsampleMono (double* sample) noexcept
    {
        if (enabled)
            *sample = oversampling::Dense<oversampling::MonoLane>::step (downHistory, coefficients, *sample);
    }

    void upsampleStereo (double* left, double* right) noexcept
    {
        if (enabled)
            stereoStep<oversampling::Dense<oversampling::StereoLane>> (upHistory, left, right);
    }

    void downsampleStereo (double* left, double* right) noexcept
    {
        if (enabled)
            stereoStep<oversampling::Dense<oversampling::StereoLane>> (downHistory, left, right);
    }

    // The up filter on a sub-sample of zero-stuffed input whose phase in its
    // group is known to be P modulo G (G a divisor of the factor, so that
    // G = factor names the phase itself): reads only the input lags that
    // stuffing can make non-zero. P < 0 means nothing is known: the full
    // recursion. All give the same result.
    template <int G, int P>
    void upsampleStuffedMono (double* sample) noexcept
    {
        using namespace oversampling;
        if constexpr (P < 0)
            *sample = Dense<MonoLane>::step (upHistory, coefficients, *sample);
        else
            *sample = Stuffed<MonoLane, G, P>::step (upHistory, coefficients, *sample);
    }

    template <int G, int P>
    void upsampleStuffedStereo (double* left, double* right) noexcept
    {
        using namespace oversampling;
        if constexpr (P < 0)
            stereoStep<Dense<StereoLane>> (upHistory, left, right);
        else
            stereoStep<Stuffed<StereoLane, G, P>> (upHistory, left, right);
    }

    //==========================================================================
    // Mono work runs the left lanes of the histories alone, and moves the ring
    // position they share with the right lanes: afterwards the right lanes hold no
    // history of any signal, and the recursion (the x8 set above all) would run
    // away from them. Owners bracket their blocks: beginMonoBlock() before mono
    // work, beginStereoBlock() before stereo work, which first gives the right
    // lanes a copy of the left ones, so the right channel goes on from the mono
    // signal's history. The block loops below do it themselves; owners with a loop
    // of their own call them.

    void beginMonoBlock() noexcept { rightLanesBehind = true; }

    void beginStereoBlock() noexcept
    {
        if (! rightLanesBehind)
            return;
        oversampling::copyLane (upHistory, 0, upHistory, 1);
        oversampling::copyLane (downHistory, 0, downHistory, 1);
        rightLanesBehind = false;
    }

    // The end of an owner's block: an output sample that is not usable
    // (signal_guard: NaN, infinite, or far beyond any signal) means the owner's
    // state has run away. Such samples are silenced and the owner's clearState()
    // runs, so the next block starts afresh. `right` may be null.
    void clearIfRunAway (float* left, float* right, int numSamples) noexcept
    {
        if (signal_guard::zeroUnusable (left, right, numSamples))
            clearState();
    }

    //==========================================================================
    // A mono block loop that keeps the up filter of one sub-sample and the down
    // filter of an earlier one in step can run both as the two lanes of one
    // paired step: pack the left lanes of both histories into `pair`, call
    // upDownStepMono for each step, and unpack before any other filter call.
    // Each lane performs exactly the operations of its own filter.

    void packMonoPair (oversampling::FilterHistory& pair) const noexcept
    {
        pair.pos = 0;
        oversampling::copyLane (upHistory, 0, pair, 0);
        oversampling::copyLane (downHistory, 0, pair, 1);
    }

    void unpackMonoPair (const oversampling::FilterHistory& pair) noexcept
    {
        oversampling::copyLane (pair, 0, upHistory, 0);
        oversampling::copyLane (pair, 1, downHistory, 0);
    }

    void upDownStepMono (oversampling::FilterHistory& pair, double* up, double* down) noexcept
    {
        stereoStep<oversampling::Dense<oversampling::StereoLane>> (pair, up, down);
    }

    //==========================================================================
    // Whole oversampled loop for a block of host samples, in place. For each host
    // sample x at factor F: sub-samples F x, 0, ..., 0 each go through the up
    // filter, kernel and down filter; the first result, rounded to float, is the
    // output. At factor 1 the kernel runs once on x.
    //
    // kernel(double* s) processes one sub-sample in place (stereo:
    // kernel(double* left, double* right)). It is inlined into the loop.

    template <typename Kernel>
    void oversampleBlockMono (float* samples, int numSamples, Kernel&& kernel) noexcept
    {
        beginMonoBlock();
        switch (appliedIndex)
        {
            case 1: runBlockMono<2> (samples, numSamples, kernel); break;
            case 2: runBlockMono<4> (samples, numSamples, kernel); break;
            case 3: runBlockMono<8> (samples, numSamples, kernel); break;
            default: runBlockMono<1> (samples, numSamples, kernel); break;
        }
    }

    template <typename Kernel>
    void oversampleBlockStereo (float* left, float* right, int numSamples, Kernel&& kernel) noexcept
    {
        beginStereoBlock();
        switch (appliedIndex)
        {
            case 1: runBlockStereo<2> (left, right, numSamples, kernel); break;
            case 2: runBlockStereo<4> (left, right, numSamples, kernel); break;
            case 3: runBlockStereo<8> (left, right, numSamples, kernel); break;
            default: runBlockStereo<1> (left, right, numSamples, kernel); break;
        }
    }

    // One host sample at a fixed factor F (1, 2, 4 or 8), for owners that keep
    // their own block loop. F must equal getOversamplingFactor().
    template <int F, typename Kernel>
    double oversampleSampleMono (double x, Kernel& kernel) noexcept
    {
        if constexpr (F == 1)
        {
            kernel (&x);
            return x;
        }
        else
        {
            double kept = 0.0;
            monoGroup<F> (x, kernel, kept, std::make_integer_sequence<int, F>());
            return kept;
        }
    }

    template <int F, typename Kernel>
    void oversampleSampleStereo (double* left, double* right, Kernel& kernel) noexcept
    {
        if constexpr (F == 1)
        {
            kernel (left, right);
        }
        else
        {
            using Lane = oversampling::StereoLane;
            typename Lane::Value kept = Lane::splat (0.0);
            stereoGroup<F> (Lane::make (*left, *right), kernel, kept, std::make_integer_sequence<int, F>());
            *left = Lane::left (kept);
            *right = Lane::right (kept);
        }
    }

private:
    template <class Recursion>
    void stereoStep (oversampling::FilterHistory& h, double* left, double* right) noexcept
    {
        using Lane = oversampling::StereoLane;
        const auto y = Recursion::step (h, coefficients, Lane::make (*left, *right));
        *left = Lane::left (y);
        *right = Lane::right (y);
    }

    template <int F, int P, typename Kernel>
    void monoSubSample (double x, Kernel& kernel, double& kept) noexcept
    {
        using namespace oversampling;
        double s = Stuffed<MonoLane, F, P>::step (upHistory, coefficients, P == 0 ? x * (double) F : 0.0);
        kernel (&s);
        s = Dense<MonoLane>::step (downHistory, coefficients, s);
        if constexpr (P == 0)
            kept = s;
    }

    template <int F, typename Kernel, int... P>
    void monoGroup (double x, Kernel& kernel, double& kept, std::integer_sequence<int, P...>) noexcept
    {
        (monoSubSample<F, P> (x, kernel, kept), ...);
    }

    template <int F, int P, typename Kernel>
    void stereoSubSample (oversampling::StereoLane::Value x, Kernel& kernel,
                          oversampling::StereoLane::Value& kept) noexcept
    {
        using namespace oversampling;
        using Lane = StereoLane;
        const auto in = P == 0 ? Lane::mul (x, Lane::splat ((double) F)) : Lane::splat (0.0);
        const auto up = Stuffed<Lane, F, P>::step (upHistory, coefficients, in);
        double l = Lane::left (up), r = Lane::right (up);
        kernel (&l, &r);
        const auto down = Dense<Lane>::step (downHistory, coefficients, Lane::make (l, r));
        if constexpr (P == 0)
            kept = down;
    }

    template <int F, typename Kernel, int... P>
    void stereoGroup (oversampling::StereoLane::Value x, Kernel& kernel,
                      oversampling::StereoLane::Value& kept, std::integer_sequence<int, P...>) noexcept
    {
        (stereoSubSample<F, P> (x, kernel, kept), ...);
    }

    template <int F, typename Kernel>
    void runBlockMono (float* samples, int numSamples, Kernel& kernel) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = (float) oversampleSampleMono<F> ((double) samples[i], kernel);
    }

    template <int F, typename Kernel>
    void runBlockStereo (float* left, float* right, int numSamples, Kernel& kernel) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double l = left[i], r = right[i];
            oversampleSampleStereo<F> (&l, &r, kernel);
            left[i] = (float) l;
            right[i] = (float) r;
        }
    }

    int requestedIndex = 0;
    int appliedIndex = 0;
    bool enabled = false;
    float baseSampleRate = 44100.0f;
    float oversampledRate = 44100.0f;

    oversampling::PairedCoefficients coefficients {};
    oversampling::FilterHistory upHistory {};
    oversampling::FilterHistory downHistory {};
    bool rightLanesBehind = false; // mono work since the right lanes were last in step
};

} // namespace lurio
