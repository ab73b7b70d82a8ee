#include "effects/NewAmpLimiter.h"

namespace lurio
{

NewAmpLimiter::NewAmpLimiter()
{
    setName ("New Amp Limiter");
    allocateValues (1);
    for (int i = 0; i < getNumParameters(); ++i)
        setParameter (i, getParameterDefault (i));
    clearState();
    initialise();
}

void NewAmpLimiter::setSampleRate (float hz)
{
    sampleRate = hz;
    requestedRate.store (hz, std::memory_order_relaxed);
    requests.post (rateRequest);
}

void NewAmpLimiter::setParameter (int index, float value)
{
    if (storeValue (index, value) && index == 0)
        fade.setSwitch (value > 0.0f);
}

void NewAmpLimiter::commitParameter (int index)
{
    if (index == 0)
        fade.commitSwitch();
}

void NewAmpLimiter::update()
{
    fade.commitSwitch();
}

void NewAmpLimiter::clearState()
{
    // The rings belong to the audio thread: it clears them at its next block.
    requests.post (clearRequest);
}

void NewAmpLimiter::beginBlock() noexcept
{
    requests.drain ([this] (int kind) {
        if (kind == clearRequest)
        {
            core.clear();
            return;
        }
        // A new rate: window, ceiling and coefficients (a few dozen multiplies).
        const float rate = requestedRate.load (std::memory_order_relaxed);
        if (rate != appliedRate)
        {
            appliedRate = rate;
            core.setSetup (limiterSetupForRate (rate));
        }
    });
}

void NewAmpLimiter::processStereo (float* left, float* right, int numSamples)
{
    beginBlock();
    fade.processStereo (left, right, numSamples, [this] (float* l, float* r, int n) { core.processStereo (l, r, n); });
}

void NewAmpLimiter::processMono (float* samples, int numSamples)
{
    beginBlock();
    fade.processMono (samples, numSamples, [this] (float* x, int n) { core.processMono (x, n); });
}

} // namespace lurio
