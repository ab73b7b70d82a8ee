#pragma once

// The frame of the modules that convolve their input with a response built on a
// control thread (the cabinet, the impulse-response loader): the zero-delay
// convolution runs inside the module's bypass crossfade.
//
// Threads (docs/threads.md): the control calls take controlMutex, which the audio
// thread never takes; a derived module takes it in its own control calls too, and
// builds its response under it (the *Locked hooks run with it held). What clearState
// and initialise clear on the audio side is a request the convolver takes at the start
// of its next block, so prepare may run while audio plays.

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
};

} // namespace lurio
