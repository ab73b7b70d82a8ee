#pragma once

// The frame the three overdrive pedals share: five parameters, the on/off fade, the
// oversampling change with its fades to and from silence, the pre-roll that settles a
// cleared circuit, and a 10 ms timer that finishes the last two on the message thread.
//
// Parameters: 0 "OnBypass" (on above 0.5), 1 "Drive", 2 "Tone", 3 "Level",
// 4 "Oversampling" (round(v * 3), ties to even). Set stores; commit makes it heard.
// The oversampling choice becomes the circuit's factor (x1 .. x8, capped by the host
// rate) at the next redesign: the end of an oversampling change, or applyAllParameters.
//
// States (what a block puts out):
//   Off                  the input, untouched; the circuit does not run
//   FadingIn / FadingOut circuit * wet + input * dry over 4.5 ms, weights stepped per frame
//   On                   the circuit
//   FadingOutToSilence / FadingInFromSilence
//                        circuit * wet (against zeros) over 250 ms, around a factor change
//   Silent               zeros; the circuit does not run
// After a fade-out the circuit is cleared and, on the next timer tick, pre-rolled with
// 350 ms of silence so that the next switch-on starts from settled ramps.
//
// Threads (docs/threads.md): short work is a request taken at the start of the next
// block; long work (redesign and pre-roll) runs on the control thread under an
// AudioSideClaim, while blocks pass their input untouched (zeros while Silent).
// Rendering offline, the timer's work is done at the start of the next block instead:
// there is no deadline there, and the timer's moment has nothing to do with the audio's.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include <juce_events/juce_events.h>

#include "dsp/ChoiceRounding.h"
#include "dsp/DryWetFade.h"
#include "dsp/threading/AudioSideClaim.h"
#include "dsp/threading/RequestSet.h"
#include "effects/dsp/StompCircuits.h"
#include "processor/ModuleModel.h"

namespace lurio
{

// clang-format off
inline constexpr ModuleParameterSpec stompParameterTable[] = {
    { "OnBypass", 1.0f }, { "Drive", 0.5f }, { "Tone", 0.5f }, { "Level", 0.5f }, { "Oversampling", 0.0f },
};
// clang-format on

enum class StompBypassState : int
{
    Off = 0,
    FadingIn = 1,
    On = 2,
    FadingOut = 3,
    FadingInFromSilence = 4,
    FadingOutToSilence = 5,
    Silent = 6
};

template <class Circuit>
class StompModel : public ModuleModel, private juce::Timer
{
public:
    static constexpr int numStompParameters = 5;
    static constexpr int timerIntervalMs = 10;
    // Frames a fade can mix per piece before the dry buffers are allocated.
    static constexpr int fallbackFrames = 64;

    explicit StompModel (const char* displayName)
    {
        setName (displayName);
        allocateValues (numStompParameters);
        for (int i = 0; i < numStompParameters; ++i)
            setParameter (i, getParameterDefault (i));
        clearState();
        initialise();
    }

    ~StompModel() override { stopTimer(); }

    //==========================================================================
    // Lifecycle (control side).

    void setSampleRate (float fs) override
    {
        runOwned ([this, fs] {
            sampleRate = fs;
            circuit.setSampleRate (fs);
        });
    }

    void prepare() override
    {
        runOwned ([this] {
            circuit.clearState();
            initialiseOwned();
        });
    }

    void clearState() override
    {
        runOwned ([this] { circuit.clearState(); });
    }

    void initialise() override
    {
        runOwned ([this] { initialiseOwned(); });
    }

    // Clears the circuit; once a block has been processed, asks the timer to pre-roll it.
    void reset() override
    {
        runOwned ([this] { clearCircuitForReprime(); });
        if (reprimeRequested.load (std::memory_order_acquire))
            startServiceTimer();
    }

    // The switch fade, then a redesign and pre-roll that fades in from silence (on) or
    // ends Off.
    void update() override
    {
        commitSwitch();
        runOwned ([this] { applyFactorOwned(); });
    }

    //==========================================================================
    // Parameters (control side).

    void setParameter (int index, float value) override
    {
        if (! storeValue (index, value))
            return;
        switch (index)
        {
            case 0: isOn.store (value > 0.5f, std::memory_order_relaxed); break;
            case 1: drive.store (value, std::memory_order_relaxed); break;
            case 2: tone.store (value, std::memory_order_relaxed); break;
            case 3: level.store (value, std::memory_order_relaxed); break;
            case 4: requestedOversampling.store (roundedChoice (value, 3), std::memory_order_relaxed); break;
            default: break;
        }
        settingsChanged.post (0);
    }

    void commitParameter (int index) override
    {
        switch (index)
        {
            case 0: commitSwitch(); break;
            case 1: requests.post (requestDrive); break;
            case 2: requests.post (requestTone); break;
            case 3: requests.post (requestLevel); break;
            case 4: commitOversampling(); break;
            default: break;
        }
    }

    float getParameterDefault (int index) const override { return specDefault (stompParameterTable, index); }
    const char* getParameterName (int index) const override { return specName (stompParameterTable, index); }

    void setBlockSize (int numSamples, bool reallocate) override
    {
        blockSize = std::max (0, numSamples);
        allocateBuffers (blockSize, reallocate);
    }

    // With `reallocate` both dry buffers are allocated anew with n floats (and grown if
    // they are shorter than n in any case); their first n floats are zeroed.
    void allocateBuffers (int numSamples, bool reallocate) override
    {
        runOwned ([this, numSamples, reallocate] {
            for (auto* buffer : { &dryLeft, &dryRight })
                sizeScratchBuffer (*buffer, numSamples, reallocate);
        });
    }

    // Every stored value at once: redesign, pre-roll, and the switch state without a fade.
    // (setParameter keeps the settings in the atomics below as well as in `values`, so
    // they are current already and nothing needs setting again.)
    void applyAllParameters() override
    {
        runOwned ([this] {
            applyFactorOwned();
            const bool on = isOn.load (std::memory_order_relaxed);
            wasOn.store (on, std::memory_order_relaxed);
            bypassState = on ? StompBypassState::On : StompBypassState::Off;
            wetGain = on ? 1.0f : 0.0f;
            dryGain = on ? 0.0f : 1.0f;
            oversamplingReady.store (false, std::memory_order_relaxed);
        });
    }

    // Whether the host renders offline; the processor tells every block.
    void setOfflineRendering (bool offline) noexcept { renderingOffline.store (offline, std::memory_order_relaxed); }

    //==========================================================================
    // Blocks (audio thread), in place.

    void processMono (float* samples, int numSamples) override { processBlock (samples, nullptr, numSamples); }
    void processStereo (float* left, float* right, int numSamples) override { processBlock (left, right, numSamples); }

    //==========================================================================
    // Inspection. The owner-side values are for reading between blocks; the flags and
    // the published state may be read from any thread.

    StompBypassState getBypassState() const noexcept { return bypassState; }
    StompBypassState getPublishedState() const noexcept
    {
        return (StompBypassState) publishedState.load (std::memory_order_acquire);
    }
    float getWetGain() const noexcept { return wetGain; }
    float getDryGain() const noexcept { return dryGain; }
    int getFadeLength() const noexcept { return fadeLength; }
    float getFadeStep() const noexcept { return fadeStep; }
    bool isPrimed() const noexcept { return primed; }
    bool isOversamplingReady() const noexcept { return oversamplingReady.load (std::memory_order_acquire); }
    bool isReprimeRequested() const noexcept { return reprimeRequested.load (std::memory_order_acquire); }
    bool hasProcessedBlock() const noexcept { return hasProcessed.load (std::memory_order_relaxed); }
    int getRequestedOversampling() const noexcept { return requestedOversampling.load (std::memory_order_relaxed); }
    int getAppliedOversampling() const noexcept { return appliedOversampling.load (std::memory_order_relaxed); }
    int getDryCapacity() const noexcept { return (int) dryLeft.size(); }
    const Circuit& getCircuit() const noexcept { return circuit; }

    bool isTimerRunningForTest() const noexcept { return isTimerRunning(); }
    void tickTimerForTest() { timerCallback(); }

private:
    enum Request
    {
        requestFadeIn,
        requestFadeOut,
        requestDrive,
        requestTone,
        requestLevel,
        requestFadeToSilence,
        requestSilenceFadeLength,
        numRequests
    };

    //==========================================================================
    // Control side.

    // Runs work as the owner of the circuit and fade state: waits for a running block,
    // carries out the requests still waiting, then the work; publishes the result.
    template <typename Work>
    void runOwned (Work&& work)
    {
        claim.run ([this, &work] {
            takeRequests();
            work();
            publishState();
        });
    }

    // (Restarting a running timer only delays its next tick; asking whether it runs
    // from a thread other than the message thread would race with the tick.)
    void startServiceTimer() { startTimer (timerIntervalMs); }

    void commitSwitch()
    {
        const bool on = isOn.load (std::memory_order_relaxed);
        if (wasOn.exchange (on, std::memory_order_relaxed) == on)
            return;
        // A fade-out ends with the circuit cleared; the timer then pre-rolls it.
        if (! on)
            startServiceTimer();
        requests.post (on ? requestFadeIn : requestFadeOut);
    }

    void commitOversampling()
    {
        const int requested = requestedOversampling.load (std::memory_order_relaxed);
        if (appliedOversampling.exchange (requested, std::memory_order_relaxed) == requested)
            return;
        oversamplingReady.store (false, std::memory_order_relaxed);
        startServiceTimer();
        if (wasOn.load (std::memory_order_relaxed))
        {
            requests.post (requestFadeToSilence);
        }
        else
        {
            requests.post (requestSilenceFadeLength);
            oversamplingReady.store (true, std::memory_order_release);
        }
    }

    // Message thread, every 10 ms while running: finishes an oversampling change whose
    // fade to silence has ended, else pre-rolls a circuit cleared by a fade-out.
    // Offline the blocks do it; the timer waits for real time to come back.
    void timerCallback() override
    {
        if (renderingOffline.load (std::memory_order_relaxed))
            return;
        const auto work = takeDueWork();
        if (work == DueWork::none)
            return;
        runOwned ([this, work] { doDueWork (work); });

        stopTimer();
        // Raised again while we worked (a new commit): serve it on a later tick.
        if (oversamplingReady.load (std::memory_order_acquire) || reprimeRequested.load (std::memory_order_acquire))
            startTimer (timerIntervalMs);
    }

    enum class DueWork
    {
        none,
        factor,
        preRoll
    };

    // The timer's work that is due: the end of an oversampling change first.
    DueWork takeDueWork() noexcept
    {
        if (oversamplingReady.exchange (false, std::memory_order_acq_rel))
            return DueWork::factor;
        if (reprimeRequested.load (std::memory_order_acquire))
            return DueWork::preRoll;
        return DueWork::none;
    }

    // Owner side.
    void doDueWork (DueWork work)
    {
        if (work == DueWork::factor)
        {
            reprimeRequested.store (false, std::memory_order_relaxed);
            applyFactorOwned();
        }
        else if (work == DueWork::preRoll)
        {
            preRollOwned();
            reprimeRequested.store (false, std::memory_order_relaxed);
        }
    }

    //==========================================================================
    // Owner side: the audio thread inside a block, or a control thread inside a claim.

    void takeRequests() noexcept
    {
        settingsChanged.drain ([this] (int) { pushSettings(); });
        requests.drain ([this] (int kind) { act (kind); });
    }

    void pushSettings() noexcept
    {
        circuit.setDrive (drive.load (std::memory_order_relaxed));
        circuit.setTone (tone.load (std::memory_order_relaxed));
        circuit.setLevel (level.load (std::memory_order_relaxed));
    }

    void act (int kind) noexcept
    {
        switch (kind)
        {
            case requestFadeIn:
                setFade (stompSwitchFadeLength (sampleRate));
                bypassState = StompBypassState::FadingIn;
                break;
            case requestFadeOut:
                setFade (stompSwitchFadeLength (sampleRate));
                bypassState = StompBypassState::FadingOut;
                break;
            case requestDrive: circuit.updateDrive(); break;
            case requestTone: circuit.updateTone(); break;
            case requestLevel: circuit.startLevelRamp(); break;
            case requestFadeToSilence:
                bypassState = StompBypassState::FadingOutToSilence;
                wetGain = 1.0f;
                dryGain = 0.0f;
                setFade (stompSilenceFadeLength (sampleRate));
                break;
            case requestSilenceFadeLength: setFade (stompSilenceFadeLength (sampleRate)); break;
            default: break;
        }
    }

    void setFade (int length) noexcept
    {
        fadeLength = std::max (1, length);
        fadeStep = 1.0f / (float) fadeLength;
    }

    void publishState() noexcept { publishedState.store ((int) bypassState, std::memory_order_release); }

    void initialiseOwned() noexcept
    {
        appliedOversampling.store (-1, std::memory_order_relaxed);
        circuit.initialise();
    }

    void clearCircuitForReprime() noexcept
    {
        circuit.clearState();
        if (hasProcessed.load (std::memory_order_relaxed))
            reprimeRequested.store (true, std::memory_order_release);
    }

    // The stored knobs and factor, the circuit redesigned at the oversampled rate.
    void designOwned()
    {
        pushSettings();
        circuit.setFactorIndex (requestedOversampling.load (std::memory_order_relaxed));
        circuit.design();
    }

    void preRollOwned() noexcept
    {
        primed = false;
        circuit.preRoll (stompPreRollLength (sampleRate));
        primed = true;
    }

    // Redesign, pre-roll, then fade in from silence (on) or stay Off.
    void applyFactorOwned()
    {
        designOwned();
        preRollOwned();
        dryGain = 1.0f;
        setFade (stompSilenceFadeLength (sampleRate));
        const bool on = isOn.load (std::memory_order_relaxed);
        wasOn.store (on, std::memory_order_relaxed);
        bypassState = on ? StompBypassState::FadingInFromSilence : StompBypassState::Off;
        oversamplingReady.store (false, std::memory_order_relaxed);
        wetGain = 0.0f;
    }

    //==========================================================================
    // Audio thread.

    void processBlock (float* left, float* right, int numSamples) noexcept
    {
        hasProcessed.store (true, std::memory_order_relaxed);
        if (! claim.enter())
        {
            // A control thread is redesigning or pre-rolling: the circuit is not primed.
            if (numSamples > 0 && getPublishedState() == StompBypassState::Silent)
                silence (left, right, numSamples);
            return;
        }
        takeRequests();
        if (renderingOffline.load (std::memory_order_relaxed))
            doDueWork (takeDueWork());
        runBlock (left, right, numSamples);
        publishState();
        claim.leave();
    }

    void runBlock (float* left, float* right, int numSamples) noexcept
    {
        if (! primed && bypassState != StompBypassState::Silent)
            return;
        if (bypassState == StompBypassState::Silent)
        {
            oversamplingReady.store (true, std::memory_order_release);
            if (numSamples > 0)
                silence (left, right, numSamples);
            return;
        }
        if (numSamples <= 0 || bypassState == StompBypassState::Off)
            return;
        if (bypassState == StompBypassState::On)
        {
            runCircuit (left, right, numSamples);
            return;
        }

        // A fading block. Against the input or against zeros, as decided here for the
        // whole block; pieces of the dry buffers' size if the block is longer.
        const bool againstZeros = bypassState == StompBypassState::FadingInFromSilence
                                  || bypassState == StompBypassState::FadingOutToSilence;
        const bool stereo = right != nullptr;
        const bool allocated = ! dryLeft.empty();
        float* dryL = allocated ? dryLeft.data() : fallbackLeft;
        float* dryR = allocated ? dryRight.data() : fallbackRight;
        const int piece = allocated ? (int) dryLeft.size() : fallbackFrames;

        for (int offset = 0; offset < numSamples; offset += piece)
        {
            const int count = std::min (piece, numSamples - offset);
            float* l = left + offset;
            float* r = stereo ? right + offset : nullptr;
            takeDrySignal (l, r, dryL, dryR, count, againstZeros);
            runCircuit (l, r, count);
            mix (l, r, dryL, dryR, count);
        }

        if (bypassState == StompBypassState::Off)
            clearCircuitForReprime();
    }

    void runCircuit (float* left, float* right, int numSamples) noexcept
    {
        if (right != nullptr)
            circuit.processOversampledStereo (left, right, numSamples);
        else
            circuit.processOversampledMono (left, numSamples);
    }

    // out = wet * circuit + dry * dry input, the weights stepped after every frame until
    // the fade ends; the rest of the block (later pieces too) is mixed with the final
    // weights.
    void mix (float* left, float* right, const float* dryL, const float* dryR, int count) noexcept
    {
        const auto s = bypassState;
        const bool inwards = s == StompBypassState::FadingIn || s == StompBypassState::FadingInFromSilence;
        const bool outwards = s == StompBypassState::FadingOut || s == StompBypassState::FadingOutToSilence;
        const auto direction = inwards ? FadeDirection::inwards : outwards ? FadeDirection::outwards
                                                                           : FadeDirection::none;
        if (! mixDryWetFade (left, right, dryL, dryR, count, wetGain, dryGain, fadeStep, direction))
            return;
        if (inwards)
            bypassState = StompBypassState::On;
        else
            bypassState = s == StompBypassState::FadingOut ? StompBypassState::Off : StompBypassState::Silent;
    }

    static void silence (float* left, float* right, int numSamples) noexcept
    {
        std::fill (left, left + numSamples, 0.0f);
        if (right != nullptr)
            std::fill (right, right + numSamples, 0.0f);
    }

    //==========================================================================
    // Control side: the settings as last given, and what is waiting for the owner.
    std::atomic<bool> isOn { false };
    std::atomic<float> drive { 0.5f }, tone { 0.5f }, level { 0.5f };
    std::atomic<int> requestedOversampling { 0 };
    RequestSet<1, RequestOrder::kind> settingsChanged;
    std::atomic<bool> wasOn { false };           // the switch state the last fade was started for
    std::atomic<int> appliedOversampling { -1 }; // the choice the last factor change started for
    RequestSet<numRequests> requests;
    AudioSideClaim claim;

    // Raised by the owner, served by the timer.
    std::atomic<bool> oversamplingReady { false };
    std::atomic<bool> reprimeRequested { false };
    std::atomic<bool> hasProcessed { false };
    std::atomic<int> publishedState { (int) StompBypassState::Off };
    std::atomic<bool> renderingOffline { false };

    // Owner side.
    StompBypassState bypassState = StompBypassState::Off;
    int fadeLength = 1;
    float fadeStep = 1.0f;
    float wetGain = 0.0f;
    float dryGain = 1.0f;
    bool primed = false;
    std::vector<float> dryLeft, dryRight;
    float fallbackLeft[fallbackFrames] = {};
    float fallbackRight[fallbackFrames] = {};
    Circuit circuit;
};

} // namespace lurio
