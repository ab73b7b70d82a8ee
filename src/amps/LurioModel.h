/*
 * Runs one of three amplifier stages with on/off fades, channel crossfades and an oversampling
 * change that fades to silence and back. Parameter writes land in atomics on the control side and
 * only post request flags. Each audio block first drains those flags in takeRequests, so the
 * stages, gains and fade state are only touched by the audio thread. An oversampling change is
 * done in steps. The audio side fades the wet signal to silence and raises oversamplingReady. The
 * timer tick, or the block itself when rendering offline, then triggers finishOversamplingChange,
 * which redesigns the selected stage and fades back in.
 */
#pragma once

// One amplifier model: three stages (clean, lead, lead-boost), the eight channel
// parameters, the bypass fades, the channel crossfade and the oversampling change.
//
// Threads (docs/threads.md): everything that touches the stages or the fade state is
// a request the audio thread carries out at the start of its next block; the 10 ms
// timer (message thread) is started and stopped only on the control side. Rendering
// offline, the block that follows the fade to silence ends the oversampling change
// itself: the timer's moment has nothing to do with the audio's there.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <tuple>
#include <vector>

#include <juce_events/juce_events.h>

#include "dsp/ChoiceRounding.h"
#include "dsp/DryWetFade.h"
#include "dsp/SampleRateBands.h"
#include "dsp/threading/RequestSet.h"
#include "processor/ModuleModel.h"

namespace lurio
{

// clang-format off
inline constexpr ModuleParameterSpec ampParameterTable[] = {
    { "OnBypass", 1.0f }, { "Channel", 0.0f }, { "Gain", 0.5f }, { "Low", 0.5f },
    { "Mid", 0.5f },      { "High", 0.5f },    { "Master", 0.5f }, { "Oversampling", 0.0f },
};
// clang-format on

// Bypass and oversampling fade states of an amplifier model.
enum class AmpBypassState : int
{
    off = 0,
    fadingIn = 1,
    on = 2,
    fadingOut = 3,
    fadingInFromSilence = 4,
    fadingOutToSilence = 5,
    silent = 6
};

template <class CleanStage, class LeadStage, class BoostStage>
class LurioModel : public ModuleModel, private juce::Timer
{
public:
    LurioModel()
    {
        setName ("Lurio I");
        // Eight values, one per entry of ampParameterTable, which the switch in setParameter
        // indexes as 0..7.
        allocateValues (8);
        for (int i = 0; i < 8; ++i)
            setParameter (i, getParameterDefault (i));
        // Nothing has been posted to an audio thread yet: bring the stages in line now.
        pushSettingsToStages();
        forEachStage ([] (auto& s) { s.clearState(); });
        forEachStage ([] (auto& s) { s.initialise(); });
    }

    // Stopped here rather than left to juce::Timer's own destructor, which runs after timerMutex
    // and the atomics are gone, so no tick can reach destroyed members.
    ~LurioModel() override { stopTimer(); }

    //==========================================================================
    void setSampleRate (float fs) override
    {
        sampleRate = fs;
        // The stages only store the rate; it takes effect at their next design(), through activate
        // or finishOversamplingChange.
        forEachStage ([fs] (auto& s) { s.setSampleRate (fs); });
    }

    // Posted, not done, because the stages belong to the audio thread; act carries these out at
    // the next block.
    void clearState() override { requests.post (requestClear); }
    void initialise() override { requests.post (requestInitialise); }
    void update() override {}

    void setParameter (int index, float value) override
    {
        // When storeValue refuses the value, neither the atomics nor the settings request change.
        if (! storeValue (index, value))
            return;
        switch (index)
        {
            case 0: isOn.store (value > 0.5f, std::memory_order_relaxed); break;
            // The stored int is the stage index used by withStage, where anything outside 0..2
            // runs no stage.
            case 1: requestedChannel.store (roundedChoice (value, 2), std::memory_order_relaxed); break;
            case 2: gain.store (value, std::memory_order_relaxed); break;
            case 3: low.store (value, std::memory_order_relaxed); break;
            case 4: mid.store (value, std::memory_order_relaxed); break;
            case 5: high.store (value, std::memory_order_relaxed); break;
            case 6: master.store (value, std::memory_order_relaxed); break;
            case 7: oversamplingIndex.store (roundedChoice (value, 3), std::memory_order_relaxed); break;
            default: break;
        }
        // Only the stored values move into the stages (set* stores only); nothing becomes audible
        // until the matching commitParameter.
        settingsChanged.post (0);
    }

    void commitParameter (int index) override
    {
        switch (index)
        {
            case 0: requests.post (requestBypass); break;
            case 1: requests.post (requestChannel); break;
            case 2: requests.post (requestGain); break;
            case 3:
            case 4:
            case 5: requests.post (requestTone); break;
            case 6: requests.post (requestMaster); break;
            case 7:
            {
                // Serialised with the tick: a commit racing a tick that is about to stop
                // the timer must leave it running, or the model would stay silent.
                const std::lock_guard<std::mutex> lock (timerMutex);
                // Cleared before posting, so the tick cannot finish this change on a ready flag
                // left from before it. It waits until the audio side reports silence, or an off
                // model, again.
                oversamplingReady.store (false, std::memory_order_relaxed);
                requests.post (requestOversampling);
                // The tick runs every 10 ms until it has posted the finish; a second commit just
                // restarts it.
                startTimer (10);
                break;
            }
            default: break;
        }
    }

    float getParameterDefault (int index) const override { return specDefault (ampParameterTable, index); }
    const char* getParameterName (int index) const override { return specName (ampParameterTable, index); }

    void setBlockSize (int numSamples, bool reallocate) override
    {
        // Negative sizes become 0, which processBlock treats as "use the buffers' capacity".
        blockSize = std::max (0, numSamples);
        allocateBuffers (blockSize, reallocate);
    }

    void allocateBuffers (int numSamples, bool reallocate) override
    {
        // One dry copy and one crossfade copy per channel, each needing blockSize samples.
        for (auto* b : { &dryLeft, &dryRight, &crossfadeLeft, &crossfadeRight })
            sizeScratchBuffer (*b, numSamples, reallocate);
    }

    void applyAllParameters() override { requests.post (requestApplyAll); }

    // Whether the host renders offline; the processor tells every block.
    void setOfflineRendering (bool offline) noexcept { renderingOffline.store (offline, std::memory_order_relaxed); }

    // A null right channel means mono all the way down; every path checks it.
    void processMono (float* samples, int n) override { processBlock (samples, nullptr, n); }
    void processStereo (float* left, float* right, int n) override { processBlock (left, right, n); }

    //==========================================================================
    // Inspection (audio-side state; read between blocks).
    AmpBypassState getBypassState() const noexcept { return bypassState; }
    int getFadeLength() const noexcept { return fadeLength; }
    float getWetGain() const noexcept { return wetGain; }
    float getDryGain() const noexcept { return dryGain; }
    int getSelectedStage() const noexcept { return selectedStage; }
    int getPlayingStage() const noexcept { return playingStage; }
    bool isCrossfading() const noexcept { return crossfading; }
    bool isOversamplingReady() const noexcept { return oversamplingReady.load (std::memory_order_relaxed); }
    bool isTimerRunningForTest() const noexcept { return isTimerRunning(); }
    void tickTimerForTest() { timerCallback(); }

    CleanStage& cleanStage() noexcept { return std::get<0> (stages); }
    LeadStage& leadStage() noexcept { return std::get<1> (stages); }
    BoostStage& boostStage() noexcept { return std::get<2> (stages); }

private:
    enum Request
    {
        requestClear,
        requestInitialise,
        requestBypass,
        requestChannel,
        requestGain,
        requestTone,
        requestMaster,
        requestOversampling,
        requestFinishOversampling,
        requestApplyAll,
        numRequests
    };

    template <typename F>
    void forEachStage (F&& f)
    {
        f (std::get<0> (stages));
        f (std::get<1> (stages));
        f (std::get<2> (stages));
    }

    // An index outside 0..2 silently does nothing.
    template <typename F>
    void withStage (int index, F&& f)
    {
        switch (index)
        {
            case 0: f (std::get<0> (stages)); break;
            case 1: f (std::get<1> (stages)); break;
            case 2: f (std::get<2> (stages)); break;
            default: break;
        }
    }

    //==========================================================================
    // Message thread.
    void timerCallback() override
    {
        // Same mutex as the factor commit, so a commit cannot slip between the exchange and
        // stopTimer.
        const std::lock_guard<std::mutex> lock (timerMutex);
        // Offline the blocks end the change; the timer waits for real time to come back.
        if (renderingOffline.load (std::memory_order_relaxed))
            return;
        // exchange consumes the flag: one report of silence yields at most one finish request.
        if (! oversamplingReady.exchange (false, std::memory_order_relaxed))
            return;
        requests.post (requestFinishOversampling);
        stopTimer();
    }

    //==========================================================================
    // Audio thread.
    void pushSettingsToStages() noexcept
    {
        // Each value is loaded once, so all three stages receive the same snapshot.
        const float g = gain.load (std::memory_order_relaxed);
        const float lo = low.load (std::memory_order_relaxed);
        const float mi = mid.load (std::memory_order_relaxed);
        const float hi = high.load (std::memory_order_relaxed);
        const float ma = master.load (std::memory_order_relaxed);
        const int factor = oversamplingIndex.load (std::memory_order_relaxed);
        forEachStage ([&] (auto& s) {
            s.setGain (g);
            s.setLow (lo);
            s.setMid (mi);
            s.setHigh (hi);
            s.setMaster (ma);
            s.setFactorIndex (factor);
        });
    }

    void takeRequests() noexcept
    {
        // Settings are pushed before requests are acted on, so a commit arriving in the same block
        // makes the new value audible, not the previous one.
        settingsChanged.drain ([this] (int) { pushSettingsToStages(); });
        requests.drain ([this] (int kind) { act (kind); });
        // What the timer's tick would do, at once (no deadline offline): as soon as the
        // fade to silence has ended, or at once when the model was off.
        if (renderingOffline.load (std::memory_order_relaxed)
            && (bypassState == AmpBypassState::silent || oversamplingReady.load (std::memory_order_relaxed)))
            finishOversamplingChange();
    }

    int bandFadeLength() const noexcept { return rampLengthForRate (sampleRate); }
    // At 48000 Hz this is (int) 216.0 = 216 samples. The max keeps it at least 1 so fadeStep stays
    // finite at a zero rate.
    int bypassFadeLength() const noexcept { return std::max (1, (int) (sampleRate * 0.0045f)); }
    // A quarter second: 12000 samples at 48000 Hz.
    int silenceFadeLength() const noexcept { return std::max (1, (int) ((double) sampleRate * 0.25)); }

    void setFade (int length) noexcept
    {
        fadeLength = length;
        // Per-sample gain change: a length of 216 gives about 0.00463, so the gains cross over in
        // 216 samples.
        fadeStep = 1.0f / (float) length;
    }

    void act (int kind) noexcept
    {
        switch (kind)
        {
            case requestClear: forEachStage ([] (auto& s) { s.clearState(); }); break;
            case requestInitialise: forEachStage ([] (auto& s) { s.initialise(); }); break;
            case requestBypass: startBypassFade(); break;
            case requestChannel: startChannelCrossfade(); break;
            case requestGain: withStage (selectedStage, [] (auto& s) { s.commitGain(); }); break;
            case requestTone: withStage (selectedStage, [] (auto& s) { s.commitTone(); }); break;
            case requestMaster: withStage (selectedStage, [] (auto& s) { s.commitMaster(); }); break;
            case requestOversampling: startOversamplingChange(); break;
            case requestFinishOversampling: finishOversamplingChange(); break;
            case requestApplyAll: applyAllNow(); break;
            default: break;
        }
    }

    void startBypassFade() noexcept
    {
        const bool on = isOn.load (std::memory_order_relaxed);
        // A commit that does not change on/off starts nothing. A change mid-fade restarts from the
        // end gains (wet 0 or 1).
        if (on == wasOn)
            return;
        setFade (bypassFadeLength());
        if (on)
        {
            bypassState = AmpBypassState::fadingIn;
            wetGain = 0.0f;
            dryGain = 1.0f;
        }
        else
        {
            bypassState = AmpBypassState::fadingOut;
            wetGain = 1.0f;
            dryGain = 0.0f;
        }
        wasOn = on;
    }

    void startChannelCrossfade() noexcept
    {
        selectedStage = requestedChannel.load (std::memory_order_relaxed);
        // Cleared before the new stage is activated, then set again once the gains are reset, so
        // the crossfade always starts from outgoing 1, incoming 0.
        crossfading = false;
        // activate gives the incoming stage cleared state at the stored values and requested
        // factor.
        withStage (selectedStage, [] (auto& s) { s.activate(); });
        setFade (bandFadeLength());
        incomingGain = 0.0f;
        outgoingGain = 1.0f;
        crossfading = true;
    }

    void startOversamplingChange() noexcept
    {
        // Only an audible model needs the fade to silence. An off model passes the dry signal, so
        // it is ready at once.
        if (wasOn)
        {
            bypassState = AmpBypassState::fadingOutToSilence;
            wetGain = 1.0f;
            dryGain = 0.0f;
        }
        else
        {
            oversamplingReady.store (true, std::memory_order_relaxed);
        }
        setFade (silenceFadeLength());
    }

    void finishOversamplingChange() noexcept
    {
        // Only the selected stage is redesigned; the others take the new factor at their next
        // activate.
        withStage (selectedStage, [] (auto& s) { s.design(); });
        dryGain = 1.0f;
        setFade (silenceFadeLength());
        wasOn = isOn.load (std::memory_order_relaxed);
        // On: fade the wet signal back in from silence over 0.25 s; off: go straight to dry.
        bypassState = wasOn ? AmpBypassState::fadingInFromSilence : AmpBypassState::off;
        // Cleared so neither the tick nor the offline check in takeRequests finishes the same
        // change twice.
        oversamplingReady.store (false, std::memory_order_relaxed);
        wetGain = 0.0f;
    }

    void applyAllNow() noexcept
    {
        // Everything at once, with no fades. Playing and selected stage become the same, so no
        // crossfade is pending.
        playingStage = selectedStage = requestedChannel.load (std::memory_order_relaxed);
        pushSettingsToStages();
        crossfading = false;
        forEachStage ([] (auto& s) { s.activate(); });
        wasOn = isOn.load (std::memory_order_relaxed);
        if (wasOn)
        {
            bypassState = AmpBypassState::on;
            wetGain = 1.0f;
            dryGain = 0.0f;
        }
        else
        {
            bypassState = AmpBypassState::off;
            dryGain = 1.0f;
            wetGain = 0.0f;
        }
        oversamplingReady.store (false, std::memory_order_relaxed);
    }

    void processBlock (float* left, float* right, int n) noexcept
    {
        takeRequests();
        // An empty block still reports silence, so a host sending zero-length blocks does not
        // stall a pending oversampling change.
        if (n <= 0)
        {
            if (bypassState == AmpBypassState::silent)
                oversamplingReady.store (true, std::memory_order_relaxed);
            return;
        }
        // The buffers hold blockSize samples: a longer block is run in pieces. Before
        // any buffers were sized, a small built-in set serves.
        const bool sized = ! dryLeft.empty();
        scratch = sized ? Scratch { dryLeft.data(), dryRight.data(), crossfadeLeft.data(), crossfadeRight.data() }
                        : Scratch { fallback[0], fallback[1], fallback[2], fallback[3] };
        const int capacity = sized ? (int) dryLeft.size() : fallbackFrames;
        // Example: blockSize 512 and 512-sample buffers give chunks of 512; a 1300-sample block
        // runs as 512, 512 and 276. The min keeps chunks within the buffers if blockSize and their
        // size differ. With nothing sized it is 64.
        const int chunk = std::max (1, blockSize > 0 ? std::min (blockSize, capacity) : capacity);
        for (int offset = 0; offset < n; offset += chunk)
        {
            const int length = std::min (chunk, n - offset);
            processChunk (left + offset, right != nullptr ? right + offset : nullptr, length);
        }
    }

    void processChunk (float* left, float* right, int n) noexcept
    {
        const bool stereo = right != nullptr;
        switch (bypassState)
        {
            case AmpBypassState::silent:
                // Reported on every silent chunk; the tick or takeRequests picks it up.
                oversamplingReady.store (true, std::memory_order_relaxed);
                std::fill (left, left + n, 0.0f);
                if (stereo)
                    std::fill (right, right + n, 0.0f);
                return;
            // Input left untouched: the dry signal passes.
            case AmpBypassState::off:
                return;
            case AmpBypassState::on:
                runStages (left, right, n);
                // runStages doubled the input, so halving restores the level; the fade branch
                // below does the same.
                scale (left, right, n, 0.5f);
                return;
            case AmpBypassState::fadingIn:
            case AmpBypassState::fadingOut:
            case AmpBypassState::fadingInFromSilence:
            case AmpBypassState::fadingOutToSilence:
                break;
        }

        const bool inwards = bypassState == AmpBypassState::fadingIn
                             || bypassState == AmpBypassState::fadingInFromSilence;
        // True only for the two silence fades, whose dry side takeDrySignal is told about.
        const bool againstZeros = bypassState == AmpBypassState::fadingInFromSilence
                                  || bypassState == AmpBypassState::fadingOutToSilence;
        takeDrySignal (left, right, scratch.dryLeft, scratch.dryRight, n, againstZeros);
        runStages (left, right, n);
        scale (left, right, n, 0.5f);

        // The return value marks the end of the fade; the state then settles.
        if (mixDryWetFade (left, right, scratch.dryLeft, scratch.dryRight, n, wetGain, dryGain, fadeStep,
                           inwards ? FadeDirection::inwards : FadeDirection::outwards))
        {
            if (inwards)
                bypassState = AmpBypassState::on;
            else
                bypassState = bypassState == AmpBypassState::fadingOut ? AmpBypassState::off : AmpBypassState::silent;
        }
        // Only reached in the chunk where the fade ends, since off returns early. Clearing then
        // lets a later fade-in start without old tails.
        if (bypassState == AmpBypassState::off)
            forEachStage ([] (auto& s) { s.clearState(); });
    }

    static void scale (float* left, float* right, int n, float factor) noexcept
    {
        for (int i = 0; i < n; ++i)
            left[i] *= factor;
        if (right != nullptr)
            for (int i = 0; i < n; ++i)
                right[i] *= factor;
    }

    void runStage (int index, float* left, float* right, int n) noexcept
    {
        withStage (index, [=] (auto& s) {
            if (right != nullptr)
                s.processStereo (left, right, n);
            else
                s.processMono (left, n);
        });
    }

    void runStages (float* left, float* right, int n) noexcept
    {
        const bool stereo = right != nullptr;
        // Doubled before the stages; the callers halve after.
        scale (left, right, n, 2.0f);
        if (! crossfading)
        {
            runStage (playingStage, left, right, n);
            return;
        }

        // The incoming stage gets its own copy of the same doubled input, since both stages work
        // in place.
        float* copyLeft = scratch.copyLeft;
        float* copyRight = stereo ? scratch.copyRight : nullptr;
        std::copy (left, left + n, copyLeft);
        if (stereo)
            std::copy (right, right + n, copyRight);
        runStage (playingStage, left, right, n);
        runStage (selectedStage, copyLeft, copyRight, n);
        // Linear crossfade, per sample. With fadeStep 1/len, outgoingGain reaches about 0 after
        // len samples. The next sample snaps the gains to 0 and 1 and hands playback to
        // selectedStage. Both stages have already run for the whole chunk.
        for (int i = 0; i < n; ++i)
        {
            left[i] = outgoingGain * left[i] + incomingGain * copyLeft[i];
            if (stereo)
                right[i] = outgoingGain * right[i] + incomingGain * copyRight[i];
            if (outgoingGain > 0.0f)
            {
                outgoingGain -= fadeStep;
                incomingGain += fadeStep;
            }
            else if (crossfading)
            {
                playingStage = selectedStage;
                outgoingGain = 0.0f;
                incomingGain = 1.0f;
                crossfading = false;
            }
        }
    }

    //==========================================================================
    std::tuple<CleanStage, LeadStage, BoostStage> stages;

    // Control side: the settings as last given, and the requests for the audio thread.
    std::atomic<bool> isOn { false };
    std::atomic<float> gain { 0.5f }, low { 0.5f }, mid { 0.5f }, high { 0.5f }, master { 0.5f };
    std::atomic<int> oversamplingIndex { 0 };
    std::atomic<int> requestedChannel { 0 };
    // One kind only: "push the stored settings", independent of any commit.
    RequestSet<1, RequestOrder::kind> settingsChanged;
    RequestSet<numRequests> requests;
    // Raised by the audio side when silence is reached (or the model was off), cleared by a factor
    // commit, consumed by the tick.
    std::atomic<bool> oversamplingReady { false };
    std::atomic<bool> renderingOffline { false };
    // Only the control side takes it; the audio thread never locks it.
    std::mutex timerMutex; // control side only: commits of the factor and the timer's ticks

    // Audio side.
    bool wasOn = false;
    // Read and written only by the audio thread, through requests and processChunk.
    AmpBypassState bypassState = AmpBypassState::off;
    int fadeLength = 1;
    float fadeStep = 1.0f;
    float wetGain = 0.0f, dryGain = 1.0f;
    // selectedStage receives commits and redesigns; playingStage is heard, and differs from it
    // only during a crossfade.
    int selectedStage = 0, playingStage = 0;
    bool crossfading = false;
    float outgoingGain = 0.0f, incomingGain = 1.0f;
    // Sized by allocateBuffers; empty until then.
    std::vector<float> dryLeft, dryRight, crossfadeLeft, crossfadeRight;

    // The buffers a block works with: the sized ones, or the built-in set.
    struct Scratch
    {
        float* dryLeft;
        float* dryRight;
        float* copyLeft;
        float* copyRight;
    };
    // Lets blocks run before any buffers are sized, in chunks of at most 64 samples.
    static constexpr int fallbackFrames = 64;
    float fallback[4][fallbackFrames] = {};
    Scratch scratch { fallback[0], fallback[1], fallback[2], fallback[3] };
};

} // namespace lurio
