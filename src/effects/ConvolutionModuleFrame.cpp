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
    audioRequests.fetch_or (clearHistories, std::memory_order_release);
}

void ConvolutionModuleFrame::initialise()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    forgetResponseLocked();
    convolver.discardPendingBuild();
    audioRequests.fetch_or (resetConvolution, std::memory_order_release);
}

void ConvolutionModuleFrame::update()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    updateLocked();
}

void ConvolutionModuleFrame::applyAllParameters()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    fade.applyAll (rampLengthForRate (sampleRate));
    applyAllLocked();
}

void ConvolutionModuleFrame::takeAudioRequests() noexcept
{
    if (audioRequests.load (std::memory_order_relaxed) == 0)
        return;
    const unsigned requests = audioRequests.exchange (0, std::memory_order_acquire);
    if ((requests & resetConvolution) != 0)
        convolver.resetProcessing();
    else if ((requests & clearHistories) != 0)
        convolver.clearState();
}

void ConvolutionModuleFrame::processStereo (float* left, float* right, int numSamples)
{
    takeAudioRequests();
    fade.processStereo (left, right, numSamples,
                        [this] (float* l, float* r, int count) { convolver.convolveStereo (l, r, count); });
}

void ConvolutionModuleFrame::processMono (float* samples, int numSamples)
{
    takeAudioRequests();
    fade.processMono (samples, numSamples, [this] (float* x, int count) { convolver.convolveMono (x, count); });
}

} // namespace lurio
