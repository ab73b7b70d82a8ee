#pragma once

// The frame of the modules that convolve their input with a response built on a
// control thread (the cabinet, the impulse-response loader): the zero-delay
// convolution runs inside the module's bypass crossfade.
//
// Threads: setSampleRate, initialise, update and applyAllParameters run on control
// threads (the message thread, a host's thread) and take controlMutex, which the
// audio thread never takes; a derived module takes it in its own control calls too,
// so they are all serialised and its response is built under it (the *Locked hooks
// are called with it held). What prepare and clearState clear on the audio side (the
// input histories, the running engines) is a request the audio thread takes at the
// start of its next block, so prepare may run while audio plays.

#include <atomic>
#include <mutex>

#include "effects/CrossfadedModule.h"
#include "effects/dsp/ThreeStageConvolver.h"

namespace lurio
{

class ConvolutionModuleFrame : public CrossfadedModule
{
public:
    void setSampleRate (float hz) override;
    void prepare() override;
    void clearState() override;
    // Silent until the next build: the derived module forgets its response, a build
    // not yet picked up is dropped, and the audio side drops the response it runs
    // with (and the engines' running state).
    void initialise() override;
    void update() override;
    void applyAllParameters() override;

    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    const ThreeStageConvolver& getConvolver() const noexcept { return convolver; }

protected:
    // Called with controlMutex held.
    virtual void forgetResponseLocked() = 0; // by initialise
    virtual void updateLocked() = 0;         // by update
    // By applyAllParameters, once the switch is settled without a fade.
    virtual void applyAllLocked() { updateLocked(); }

    mutable std::mutex controlMutex; // control threads only, never the audio thread
    ThreeStageConvolver convolver;

private:
    // Audio-side work requested by clearState and initialise.
    enum AudioRequest : unsigned
    {
        clearHistories = 1u,
        resetConvolution = 2u,
    };

    void takeAudioRequests() noexcept;

    std::atomic<unsigned> audioRequests { 0 };
};

} // namespace lurio
