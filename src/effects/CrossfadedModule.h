#pragma once

// Base of the modules that switch their effect in and out with one BypassCrossfade
// (effects/dsp/BypassCrossfade.h): the fade's dry buffers follow the block size, and
// applying all parameters ends any fade in the state of the switch, makes the rate
// band's length that of later fades, then updates the module.
//
// A derived module stores its switch with fade.setSwitch, commits it with
// fade.commitSwitch (in update() and its commitParameter), and runs its effect through
// fade.processStereo / fade.processMono.

#include "dsp/SampleRateBands.h"
#include "effects/dsp/BypassCrossfade.h"
#include "processor/ModuleModel.h"

namespace lurio
{

class CrossfadedModule : public ModuleModel
{
public:
    void setBlockSize (int numSamples, bool reallocate) override
    {
        blockSize = numSamples;
        allocateBuffers (numSamples, reallocate);
    }

    // Not while a block is processed (the host never prepares and processes at once).
    void allocateBuffers (int numSamples, bool reallocate) override { fade.allocate (numSamples, reallocate); }

    void applyAllParameters() override
    {
        fade.applyAll (rampLengthForRate (sampleRate));
        update();
    }

    const BypassCrossfade& getFade() const noexcept { return fade; }

protected:
    BypassCrossfade fade;
};

} // namespace lurio
