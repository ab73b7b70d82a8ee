#pragma once

// Switching a module's effect in and out with a linear crossfade between the
// untouched input (dry) and the processed signal (wet).
//
// While on, the effect runs alone; while off, the block is left exactly as it came
// and the effect is not run (its state does not advance). A block the effect runs
// on is cleaned first: NaN, infinities and magnitudes beyond signal_guard's
// usableLimit become silence, for the effect and the dry side alike, so no effect
// state (a level follower, a convolution's history) ever holds one. A fade mixes
// dry * dryGain + wet * wetGain per frame and then steps both gains by 1/fadeLength;
// a switch reversed mid-fade goes back from the gains it has reached.
//
// How a module uses it (one BypassCrossfade member per module):
//
//   Control thread (setParameter / commitParameter / applyAllParameters / prepare):
//     setBlockSize(n, re)       -> fade.allocate (n, re);          // dry buffers
//     setParameter(0, v)        -> fade.setSwitch (v > 0.5f);       // store only
//     commitParameter(0)        -> fade.commitSwitch();             // band fade length
//                                  (or fade.commitSwitch (ownLength) for a module
//                                   with a fade length of its own)
//     applyAllParameters()      -> fade.applyAll (rampLengthForRate (sampleRate));
//
//   Audio thread (processStereo / processMono):
//     const bool fadeOutEnded = fade.processStereo (left, right, n,
//         [this] (float* l, float* r, int count) { runEffectInPlace (l, r, count); });
//     // processMono: fade.processMono (samples, n, [this] (float* x, int count) {...});
//
// Threads (docs/threads.md): the fade state belongs to the audio thread; commits and
// applyAll post requests it takes at the start of its next process call (a 0-sample
// call included), in the order they were made, so nothing committed is ever lost.
// allocate() runs only while no block is processed.
//
// An effect that delays its signal (the limiter's look-ahead) gives the fade a dry
// side delayed as much (a PassThroughDelay, or anything with its remember and
// delayInPlace): every block's input is written into it while the effect runs alone,
// the dry copy passes through it while fading, and the block itself while off. A
// switch then moves nothing in time. Without one the dry side is the input as it came.
//
// Blocks longer than the dry buffers are processed in pieces of the buffer size
// (a fading block still counts as one block: its mode is fixed at its start), so
// nothing is written past a buffer and nothing is allocated on the audio thread. The
// effect callback therefore sees at most max(allocated size, 64) frames per call.

#include <atomic>
#include <memory>

#include "dsp/SignalGuard.h"
#include "dsp/threading/RequestSet.h"

namespace lurio
{

enum class BypassState : int
{
    Off = 0,
    FadingIn = 1,
    On = 2,
    FadingOut = 3,
};

class BypassCrossfade
{
public:
    // Fade length until applyAll gives one (the length of the 44.1/48 kHz band).
    static constexpr int defaultFadeLength = 2048;
    // Longest fade accepted; longer requests are shortened to it.
    static constexpr int maxFadeLength = 1 << 30;
    // Frames the fade can handle per piece before any buffer is allocated.
    static constexpr int fallbackFrames = 64;

    BypassCrossfade() noexcept = default;
    BypassCrossfade (const BypassCrossfade&) = delete;
    BypassCrossfade& operator= (const BypassCrossfade&) = delete;

    // ---- Control side --------------------------------------------------------

    // The module's setBlockSize/allocateBuffers: with `reallocate`, both dry buffers
    // are allocated anew with n floats; in every case their first n floats (as far
    // as the buffers reach) are zeroed. Not while a block is being processed.
    void allocate (int numSamples, bool reallocate);
    int getCapacity() const noexcept { return capacity; }

    // Stores the switch as set; nothing is heard until a commit or applyAll.
    void setSwitch (bool on) noexcept { isOn.store (on, std::memory_order_relaxed); }
    bool isSwitchOn() const noexcept { return isOn.load (std::memory_order_relaxed); }
    bool wasSwitchOn() const noexcept { return wasOn.load (std::memory_order_relaxed); }

    // When the switch differs from the last committed one: fade in (switched on) or
    // out (switched off) from the current gains over `fadeLength` frames (at least 1).
    // Returns true when a fade was requested.
    bool commitSwitch (int fadeLength) noexcept;
    // The same with the fade length last given to applyAll.
    bool commitSwitch() noexcept { return commitSwitch (bandFadeLength.load (std::memory_order_relaxed)); }

    // Ends any fade at once in the state of the switch (on: wet 1, dry 0; off: dry 1,
    // wet 0) and makes `fadeLength` (at least 1) the length of later fades.
    void applyAll (int fadeLength) noexcept;

    // ---- Audio side ----------------------------------------------------------

    // The dry side as it came.
    struct UndelayedDry
    {
        void remember (const float*, const float*, int) noexcept {}
        void delayInPlace (float*, float*, int) noexcept {}
    };

    // Run `effect (left, right, count)` on the block, crossfaded with the dry input
    // (through `dry`) as the state requires. Returns true when the block was a fading
    // block and the fade-out ended in it (the module may then reset its effect state).
    template <typename Effect, typename Dry = UndelayedDry>
    bool processStereo (float* left, float* right, int numSamples, Effect&& effect, Dry&& dry = Dry {}) noexcept;

    // Mono: `effect (samples, count)`.
    template <typename Effect, typename Dry = UndelayedDry>
    bool processMono (float* samples, int numSamples, Effect&& effect, Dry&& dry = Dry {}) noexcept;

    // The audio side's view, as of the last process call. Reading them from another
    // thread while blocks run gives a recent value, nothing more.
    BypassState getState() const noexcept { return (BypassState) state.load (std::memory_order_relaxed); }
    float getWetGain() const noexcept { return wetGain.load (std::memory_order_relaxed); }
    float getDryGain() const noexcept { return dryGain.load (std::memory_order_relaxed); }
    int getFadeLength() const noexcept { return fadeLength.load (std::memory_order_relaxed); }
    float getFadeStep() const noexcept { return 1.0f / (float) getFadeLength(); }

    static int clampFadeLength (long long length) noexcept
    {
        return length < 1 ? 1 : (length > maxFadeLength ? maxFadeLength : (int) length);
    }

private:
    // Requests for the audio side, and what each carries: a jump to the switch's state
    // (applyAll) and a fade (commitSwitch).
    enum Request
    {
        jumpRequest,
        fadeRequest,
        numRequests
    };

    // Audio side: take over the pending requests, if any.
    void takeRequests() noexcept;
    void setFadeLength (int length) noexcept;

    // Mixes frames [0, count) of one channel pair with the running gains; returns
    // with the gains and state advanced. `right` and `dryR` may be null (mono).
    void mixFrames (float* left, float* right, const float* dryL, const float* dryR, int count) noexcept;

    // Off: passOn() gets the whole block.
    template <typename RunPiece, typename PassOn>
    bool processBlock (int numSamples, RunPiece&& runPiece, PassOn&& passOn) noexcept;


    // Control side.
    std::atomic<bool> isOn { false };
    std::atomic<bool> wasOn { false };
    std::atomic<int> bandFadeLength { defaultFadeLength };
    RequestSet<numRequests> requests;
    std::atomic<bool> jumpOn { false }, fadeIn { false };
    std::atomic<int> jumpLength { defaultFadeLength }, requestedFadeLength { defaultFadeLength };

    // Audio side (atomic only so that tests and meters may look at them).
    std::atomic<int> state { (int) BypassState::Off };
    std::atomic<float> wetGain { 0.0f };
    std::atomic<float> dryGain { 1.0f };
    std::atomic<int> fadeLength { defaultFadeLength };
    float fadeStep = 1.0f / (float) defaultFadeLength;

    // Dry copies of the input while fading.
    std::unique_ptr<float[]> dryLeft, dryRight;
    int capacity = 0;
    float fallbackLeft[fallbackFrames] = {};
    float fallbackRight[fallbackFrames] = {};
};

// ---- Template bodies ---------------------------------------------------------

template <typename RunPiece, typename PassOn>
bool BypassCrossfade::processBlock (int numSamples, RunPiece&& runPiece, PassOn&& passOn) noexcept
{
    takeRequests();
    if (numSamples <= 0)
        return false;

    const auto startState = getState();
    if (startState == BypassState::Off)
    {
        passOn();
        return false;
    }

    const bool fading = startState != BypassState::On;
    float* dryL = capacity > 0 ? dryLeft.get() : fallbackLeft;
    float* dryR = capacity > 0 ? dryRight.get() : fallbackRight;
    const int piece = capacity > 0 ? capacity : fallbackFrames;

    for (int offset = 0; offset < numSamples; offset += piece)
    {
        const int count = numSamples - offset < piece ? numSamples - offset : piece;
        runPiece (offset, count, fading, dryL, dryR);
    }
    return fading && getState() == BypassState::Off;
}

template <typename Effect, typename Dry>
bool BypassCrossfade::processStereo (float* left, float* right, int numSamples, Effect&& effect, Dry&& dry) noexcept
{
    return processBlock (
        numSamples,
        [&] (int offset, int count, bool fading, float* dryL, float* dryR) {
            float* l = left + offset;
            float* r = right + offset;
            signal_guard::zeroUnusable (l, r, count);
            if (! fading)
            {
                dry.remember (l, r, count);
                effect (l, r, count);
                return;
            }
            for (int i = 0; i < count; ++i)
            {
                dryL[i] = l[i];
                dryR[i] = r[i];
            }
            dry.delayInPlace (dryL, dryR, count);
            effect (l, r, count);
            mixFrames (l, r, dryL, dryR, count);
        },
        [&] { dry.delayInPlace (left, right, numSamples); });
}

template <typename Effect, typename Dry>
bool BypassCrossfade::processMono (float* samples, int numSamples, Effect&& effect, Dry&& dry) noexcept
{
    return processBlock (
        numSamples,
        [&] (int offset, int count, bool fading, float* dryL, float*) {
            float* x = samples + offset;
            signal_guard::zeroUnusable (x, count);
            if (! fading)
            {
                dry.remember (x, nullptr, count);
                effect (x, count);
                return;
            }
            for (int i = 0; i < count; ++i)
                dryL[i] = x[i];
            dry.delayInPlace (dryL, nullptr, count);
            effect (x, count);
            mixFrames (x, nullptr, dryL, nullptr, count);
        },
        [&] { dry.delayInPlace (samples, nullptr, numSamples); });
}

} // namespace lurio
