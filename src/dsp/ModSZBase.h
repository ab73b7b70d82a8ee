#pragma once

// Ramped-coefficient filters for knob-controlled circuit networks: a new design does not
// act at once; the owner commits it once per block and every coefficient then glides
// linearly from where it is to the design over L samples, landing on it exactly.
//
// How a circuit network uses this family
// --------------------------------------
// Derive from the class that fits and override update() exactly as for the switching
// filters (dsp/SZBase.h):
//
//     class MyToneStack : public lurio::ModSZBase3yTII
//     {
//     public:
//         void setLow (float v) { low = v; }          // store only
//         void update() override
//         {
//             beginUpdate();
//             double den[4], num[4];                  // ascending powers of s
//             ... from low/mid/high and the component values ...
//             design (den, num);
//         }
//     };
//
// The owner (a stage or stomp):
//   - setSampleRate(rate the filter runs at), prepare(), update(): the first design after
//     prepare()/initialise() sounds at once (no ramp from silence);
//   - on a knob change: setter, then update(); this may run on any ONE thread (message or
//     host thread) while the audio thread processes, and it only queues the design;
//   - at the start of EVERY block, on the audio thread, before the block's first sample:
//     commitCoefficients(); a design queued since the last block starts its ramp here;
//   - per sample: processMono() or processStereo().
// setSampleRate, prepare, initialise and clearState are lifecycle calls: make them while
// the audio thread is not processing this filter.
//
// Suffixes: "y" ramps by interpolation (current = start + n*delta), "x" by accumulated
// deltas (current += delta); "TII" runs the transposed direct form II. Direct-form-I
// outputs are rounded to 32-bit float precision (the recursion keeps 64 bits).
// The TII form has no anti-denormal offset: fed silence, its state decays into subnormal
// numbers and stays there unless the audio thread flushes denormals to zero.
//
// Interpolating coefficients is only as safe as the designs are close: between two
// stable high-order designs far apart (a 5th-order low-pass moved from 250 Hz to 3 kHz)
// the intermediate sets can be unstable. Check a network's extreme knob positions.
//
// Threads (docs/threads.md): designs reach the audio thread as LatestValue sets, so it
// always ramps toward a complete coefficient set; with every call on one thread the
// results are exactly those of applying each design when it is made.

#include "dsp/FloatRounding.h"
#include "dsp/SZBase.h"
#include "dsp/SampleRateBands.h"
#include "dsp/threading/LatestValue.h"

namespace lurio
{

enum class SZRamp
{
    interpolated, // "y": ramp length by the system's ramp bands, 1024 .. 8192
    accumulated   // "x": twice as long, 2048 .. 16384
};

template <int N, SZRamp Kind>
class ModSZBase : public SZBase
{
public:
    static constexpr int order = N;
    static constexpr SZRamp rampKind = Kind;

    // Ramp length for a sample rate: the system's ramp bands; doubled for "x".
    static int rampLengthFor (float hz) noexcept
    {
        const int interpolated = rampLengthForRate (hz);
        return Kind == SZRamp::interpolated ? interpolated : 2 * interpolated;
    }

    ModSZBase() noexcept
    {
        ModSZBase::initialise();
        ModSZBase::clearState();
    }

    // Sets L by sample-rate band for the ramps that later commits start; neither
    // redesigns nor touches a ramp in progress (it keeps the length it started with, so
    // a rate change can never stretch a ramp past its target).
    void setSampleRate (float hz) override
    {
        SZBase::setSampleRate (hz);
        rampLength = rampLengthFor (hz);
        inverseRampLength = 1.0 / (double) rampLength;
    }

    // The reverse of the usual order: coefficients first, then the histories.
    void prepare() override
    {
        initialise();
        clearState();
    }

    void clearState() override
    {
        left.clear();
        right.clear();
    }

    // Silent, no ramp, nothing queued; the next design will sound at once.
    void initialise() override
    {
        Design silent;
        silent.a0 = 1.0;
        designs.reset (silent);
        firstDesign.reset (silent);
        firstDesignOutstanding = true;

        current = start = delta = SZCoefficients<N>();
        stepCount = 0;
        runLength = rampLength;
        awaitingFirstDesign = true;
        holdingDesign = false;
    }

    void processStereo (double* l, double* r) override
    {
        advanceRamp();
        *l = roundToFloat (runDirectFormI (current, left, *l));
        *r = roundToFloat (runDirectFormI (current, right, *r));
    }

    void processMono (double* sample) override
    {
        advanceRamp();
        *sample = roundToFloat (runDirectFormI (current, left, *sample));
    }

    void beginUpdate() override {}

    // Queues a design at the stored rate; commitCoefficients() starts its ramp.
    // Interpolated classes hold a running ramp where it is as soon as a design is queued.
    void design (const double* den, const double* num) override
    {
        Design& slot = designs.writeSlot();
        if (! designBilinear<N> (den, num, (double) sampleRate, slot.a0, slot.coeffs))
            return;

        if (firstDesignOutstanding)
        {
            firstDesign.post (slot);
            firstDesignOutstanding = false;
        }
        designs.publish();
    }

    // Audio thread, once at the start of every block: starts the ramp toward the newest
    // queued design (if any) from the present coefficients.
    void commitCoefficients() noexcept
    {
        if (designs.takeFresh())
            holdingDesign = true;
        absorbDesigns();
        if (! holdingDesign)
            return;
        holdingDesign = false;

        const SZCoefficients<N>& target = designs.latest().coeffs;
        if constexpr (Kind == SZRamp::interpolated)
        {
            start = current;
            for (int k = 0; k < N; ++k)
                delta.a[k] = (target.a[k] - start.a[k]) * inverseRampLength;
            for (int k = 0; k <= N; ++k)
                delta.b[k] = (target.b[k] - start.b[k]) * inverseRampLength;
        }
        else
        {
            for (int k = 0; k < N; ++k)
                delta.a[k] = (target.a[k] - current.a[k]) * inverseRampLength;
            for (int k = 0; k <= N; ++k)
                delta.b[k] = (target.b[k] - current.b[k]) * inverseRampLength;
        }
        stepCount = 0;
        runLength = rampLength;
    }

    // The audio thread's view (read it there): the coefficients in use, the design they
    // ramp toward, the unnormalised a0 of that design, the length of the next ramp and
    // the position in the present one.
    const SZCoefficients<N>& getCurrentCoefficients() const noexcept { return current; }
    const SZCoefficients<N>& getTargetCoefficients() const noexcept { return designs.latest().coeffs; }
    double getA0() const noexcept { return designs.latest().a0; }
    int getRampLength() const noexcept { return rampLength; }
    int getRampStep() const noexcept { return stepCount; }

protected:
    struct Design
    {
        double a0 = 1.0;
        SZCoefficients<N> coeffs;
    };

    // Applies, on the audio side, what designs made since the last look imply: the first
    // design after initialise() replaces the coefficients at once, and any design holds
    // an interpolated ramp at its present coefficients until the next commit.
    void absorbDesigns() noexcept
    {
        if (awaitingFirstDesign && firstDesign.takeFresh())
        {
            current = firstDesign.latest().coeffs;
            awaitingFirstDesign = false;
            if constexpr (Kind == SZRamp::interpolated)
                stepCount = runLength;
        }
        if constexpr (Kind == SZRamp::interpolated)
            if (stepCount < runLength && designs.hasFresh())
                stepCount = runLength;
    }

    // One ramp step per sample (shared by both channels).
    void advanceRamp() noexcept
    {
        absorbDesigns();
        if (stepCount >= runLength)
            return;

        const int n = ++stepCount;
        if (n == runLength)
        {
            // Land exactly on the newest design (an accumulated ramp is not held by a
            // queued design, so it lands on that one).
            if constexpr (Kind == SZRamp::accumulated)
                if (designs.takeFresh())
                    holdingDesign = true;
            current = designs.latest().coeffs;
            return;
        }

        if constexpr (Kind == SZRamp::interpolated)
        {
            const double steps = (double) n;
            for (int k = 0; k < N; ++k)
                current.a[k] = start.a[k] + steps * delta.a[k];
            for (int k = 0; k <= N; ++k)
                current.b[k] = start.b[k] + steps * delta.b[k];
        }
        else
        {
            for (int k = 0; k < N; ++k)
                current.a[k] += delta.a[k];
            for (int k = 0; k <= N; ++k)
                current.b[k] += delta.b[k];
        }
    }

    // Audio-side state.
    SZCoefficients<N> current, start, delta;
    SZHistory<N> left, right;
    int stepCount = 0;
    int rampLength = 2048; // L for the next commit, by rate band
    double inverseRampLength = 1.0 / 2048.0;
    int runLength = 2048; // L of the ramp in progress
    bool awaitingFirstDesign = true;
    bool holdingDesign = false; // a taken design waits for its commit

    // Hand-over from the designing thread.
    LatestValue<Design> designs;
    LatestValue<Design> firstDesign;    // posted once per initialise()
    bool firstDesignOutstanding = true; // designer-owned
};

// Same ramp and design; the transposed direct form II per sample, unrounded, no offset.
template <int N, SZRamp Kind>
class ModSZBaseTII : public ModSZBase<N, Kind>
{
public:
    void processStereo (double* l, double* r) override
    {
        this->advanceRamp();
        *l = runTransposedII (this->current, this->left, *l);
        *r = runTransposedII (this->current, this->right, *r);
    }

    void processMono (double* sample) override
    {
        this->advanceRamp();
        *sample = runTransposedII (this->current, this->left, *sample);
    }
};

using ModSZBase1y = ModSZBase<1, SZRamp::interpolated>;
using ModSZBase2y = ModSZBase<2, SZRamp::interpolated>;
using ModSZBase3y = ModSZBase<3, SZRamp::interpolated>;
using ModSZBase5y = ModSZBase<5, SZRamp::interpolated>;
using ModSZBase3x = ModSZBase<3, SZRamp::accumulated>;
using ModSZBase5x = ModSZBase<5, SZRamp::accumulated>;

using ModSZBase1yTII = ModSZBaseTII<1, SZRamp::interpolated>;
using ModSZBase2yTII = ModSZBaseTII<2, SZRamp::interpolated>;
using ModSZBase3yTII = ModSZBaseTII<3, SZRamp::interpolated>;
using ModSZBase5yTII = ModSZBaseTII<5, SZRamp::interpolated>;

extern template class ModSZBase<1, SZRamp::interpolated>;
extern template class ModSZBase<2, SZRamp::interpolated>;
extern template class ModSZBase<3, SZRamp::interpolated>;
extern template class ModSZBase<5, SZRamp::interpolated>;
extern template class ModSZBase<3, SZRamp::accumulated>;
extern template class ModSZBase<5, SZRamp::accumulated>;
extern template class ModSZBaseTII<1, SZRamp::interpolated>;
extern template class ModSZBaseTII<2, SZRamp::interpolated>;
extern template class ModSZBaseTII<3, SZRamp::interpolated>;
extern template class ModSZBaseTII<5, SZRamp::interpolated>;

} // namespace lurio
