/*
 * Control calls lock controlMutex and then reach the derived module's hooks. The audio calls take
 * no lock and hand the convolver to the fade as the effect to run on each block.
 */
#include "effects/ConvolutionModuleFrame.h"

#include "dsp/SampleRateBands.h"

namespace lurio
{

void ConvolutionModuleFrame::setSampleRate (float hz)
{
    // No new response here: the processor applies all parameters after every rate change.
    const std::lock_guard<std::mutex> lock (controlMutex);
    sampleRate = hz;
    convolver.setSampleRate (hz);
}

void ConvolutionModuleFrame::prepare()
{
    clearState();
    initialise();
}

void ConvolutionModuleFrame::clearState()
{
    convolver.requestClearState();
}

void ConvolutionModuleFrame::initialise()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    forgetResponseLocked();
    convolver.requestReset();
}

void ConvolutionModuleFrame::update()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    updateLocked();
}

void ConvolutionModuleFrame::applyAllParameters()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    // CrossfadedModule's version is replaced because it calls update(), which would lock the
    // non-recursive controlMutex a second time. Here the lock is taken once and applyAllLocked
    // runs under it.
    fade.applyAll (rampLengthForRate (sampleRate));
    applyAllLocked();
}

void ConvolutionModuleFrame::processStereo (float* left, float* right, int numSamples)
{
    fade.processStereo (left, right, numSamples,
                        [this] (float* l, float* r, int count) { convolver.convolveStereo (l, r, count); });
}

void ConvolutionModuleFrame::processMono (float* samples, int numSamples)
{
    fade.processMono (samples, numSamples, [this] (float* x, int count) { convolver.convolveMono (x, count); });
}

} // namespace lurio
