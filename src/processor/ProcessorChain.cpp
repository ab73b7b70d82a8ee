// The audio chain: input selection, gate, input volume and meter, stomp and amplifier
// models with their crossfades, cabinet, impulse-response stage, wet/dry mix with
// output volume and clip indicator, limiter.

#include "processor/PluginProcessor.h"

#include "dsp/SignalGuard.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace lurio
{

namespace
{
constexpr float silenceThreshold = 1e-15f;
constexpr float meterFloor = 2e-8f;

inline void copySamples (const float* from, float* to, int n) noexcept
{
    std::copy (from, from + n, to);
}

inline float decayMeter (float level, float decay) noexcept
{
    level *= decay;
    return level < meterFloor ? 0.0f : level;
}
} // namespace

void TornavelLurioAudioProcessor::runBlock (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    juce::ScopedNoDenormals noDenormals;
    const ScopedProcessCall processCall (*this); // within a wrapper's, or the only mark
    noteBlockThread();

    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numIn = std::min (getTotalNumInputChannels(), numChannels);
    const int numOut = std::min (getTotalNumOutputChannels(), numChannels);

    for (int ch = std::max (0, numIn); ch < numOut; ++ch)
        buffer.clear (ch, 0, n);

    if (! isPrepared() || n <= 0 || numChannels <= 0)
        return;

    if (isSuspended())
    {
        buffer.clear();
        return;
    }

    prepareBlockBoundary(); // offline: the deferred work, here (ProcessorDispatch.cpp)

    float* left = buffer.getWritePointer (0);
    const bool stereoOut = numOut > 1;
    float* right = (numIn > 1 || stereoOut) && numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    if (right == nullptr && (numIn > 1 || stereoOut))
        return; // a layout that claims two channels but hands us one: leave it alone

    // The modules hold buffers of the prepared size: run longer blocks in pieces.
    const int chunk = std::max (1, blockSize);
    for (int offset = 0; offset < n; offset += chunk)
    {
        const int length = std::min (chunk, n - offset);
        const bool passedThrough = processChunk (left + offset, right != nullptr ? right + offset : nullptr, length,
                                                 std::max (1, numIn), stereoOut, hostBypassed);
        // Bypassed and faded out: a mono input goes to every output.
        if (passedThrough && numIn == 1)
            for (int ch = 1; ch < numOut; ++ch)
                buffer.copyFrom (ch, offset, buffer, 0, offset, length);
    }
}

// Returns true when the chain was bypassed and faded out and the input passed on
// (delayed by the chain's delay).
bool TornavelLurioAudioProcessor::processChunk (float* L, float* R, int n, int numIn, bool stereoOut, bool hostBypassed)
{
    // What the control side posted since the last block. The host's bypass is a
    // switch of the chain like `bypass`: where that is set at once, so is it.
    ChainJump jump;
    if (chainJumps.take (jump))
    {
        inputGainRamp.jump (jump.inputGain, rampLength);
        mixRamp.jump (hostBypassed ? 0.0f : jump.mix, rampLength);
        outputGainRamp.jump (jump.outputGain, rampLength);
        clipHoldTime = 1.0f;
    }
    stompCrossfade.applyRequest();
    ampCrossfade.applyRequest();

    const float bypassValue = parameterValue (param::bypass);
    processingOn = bypassValue >= 0.5f && ! hostBypassed;

    // The input as it came, for the block that passes it on (now, or after a switch).
    passThrough.beginBlock();
    float* const inputRight = numIn > 1 ? R : nullptr;

    float meter = inputMeterLevel.load (std::memory_order_relaxed);
    if (! processingOn)
    {
        if (mixRamp.value <= silenceThreshold)
        {
            inputMeterLevel.store (0.0f, std::memory_order_relaxed);
            clipHoldTime = 1.0f;
            outputClipLevel.store (0.0f, std::memory_order_relaxed);
            // Delayed as the chain delays it (the limiter's look-ahead): the host keeps
            // compensating the delay it was told.
            keepLimiterCurrent (L, inputRight, n, stereoOut);
            passThrough.delayInPlace (L, inputRight, n);
            return true;
        }
        for (int i = 0; i < n; ++i)
            meter = decayMeter (meter, inputMeterDecay);
    }
    passThrough.remember (L, inputRight, n);

    // What enters is bounded: NaN and infinities become silence, magnitudes far beyond
    // any real signal are clamped. (A chain bypassed and faded out, above, passes its
    // input untouched.)
    signal_guard::boundSamples (L, n, signal_guard::inputCeiling);
    if (numIn > 1)
        signal_guard::boundSamples (R, n, signal_guard::inputCeiling);

    // Input channel selection and the gate.
    const int choice = choiceIndex (param::inChannel);
    bool stereo = false;
    if (choice == 1)
    {
        if (numIn < 2)
            std::fill (L, L + n, 0.0f);
        else
            copySamples (R, L, n);
    }
    else if (choice == 2 && numIn > 1)
    {
        for (int i = 0; i < n; ++i)
            L[i] = (L[i] + R[i]) * 0.5f;
    }

    float* dryL = dryLeft.data();
    float* dryR = dryRight.data();
    if (choice == 3 && numIn >= 2)
    {
        stereo = true;
        copySamples (L, dryL, n);
        copySamples (R, dryR, n);
        gate.processStereo (L, R, n);
    }
    else
    {
        copySamples (L, dryL, n);
        copySamples (L, dryR, n);
        gate.processMono (L, n);
    }

    // Input volume and meter.
    const float inputTarget = parameterValue (param::inputVol) * 2.0f;
    if (inputTarget != inputGainRamp.target)
        inputGainRamp.start (inputTarget, rampStep, rampLength);
    for (int i = 0; i < n; ++i)
    {
        inputGainRamp.advance (rampLength);
        const float g = inputGainRamp.value;
        L[i] *= g;
        float peak = std::abs (L[i]);
        if (stereoOut)
        {
            if (stereo)
            {
                R[i] *= g;
                peak = std::max (peak, std::abs (R[i]));
            }
            else
            {
                R[i] = 0.0f;
            }
        }
        peak = std::min (peak, 1.0f);
        if (peak > meter)
            meter = peak;
        else
            meter = decayMeter (meter, inputMeterDecay);
    }
    inputMeterLevel.store (meter, std::memory_order_relaxed);

    runModelStage (ModuleRole::stomp, L, R, stereo, n, stompCopyLeft.data(), stompCopyRight.data());
    runModelStage (ModuleRole::amp, L, R, stereo, n, ampCopyLeft.data(), ampCopyRight.data());

    // Cabinet.
    bool wide = stereo;
    if (! wide && parameterValue (param::cabIrType) >= 0.5f && stereoOut)
    {
        copySamples (L, R, n);
        wide = true;
    }
    if (parameterValue (param::cabOn1) >= 0.5f || parameterValue (param::cabOn2) >= 0.5f)
    {
        if (wide)
            cabinet.processStereo (L, R, n);
        else
            cabinet.processMono (L, n);
    }

    // Impulse-response stage.
    if (wide)
    {
        irLoader.processStereo (L, R, n);
    }
    else if (irLoader.getNumIrChannels() > 1 && stereoOut)
    {
        copySamples (L, R, n);
        wide = true;
        irLoader.processStereo (L, R, n);
    }
    else
    {
        irLoader.processMono (L, n);
    }

    // Wet/dry mix and output volume.
    const float mixTarget = processingOn ? 1.0f : 0.0f;
    if (mixTarget != mixRamp.target)
        mixRamp.start (mixTarget, rampStep, rampLength);
    const float outputTarget = parameterValue (param::outputVol) * 2.0f;
    if (outputTarget != outputGainRamp.target)
        outputGainRamp.start (outputTarget, rampStep, rampLength);
    for (int i = 0; i < n; ++i)
    {
        mixRamp.advance (rampLength);
        if (mixRamp.value > 1.0f)
            mixRamp.value = 1.0f;
        else if (mixRamp.value < silenceThreshold)
            mixRamp.value = 0.0f;
        outputGainRamp.advance (rampLength);
        const float mix = mixRamp.value;
        const float outGain = outputGainRamp.value;
        L[i] = (1.0f - mix) * dryL[i] + L[i] * outGain * mix;
        bool clipped = std::abs (L[i]) > 1.0f;
        if (wide)
        {
            R[i] = (1.0f - mix) * dryR[i] + R[i] * outGain * mix;
            clipped = clipped || std::abs (R[i]) > 1.0f;
        }
        if (clipped)
            clipHoldTime = 0.0f;
    }

    // Clip indicator.
    if (parameterValue (param::limiterOn) >= 0.5f || clipHoldTime >= 1.0f)
    {
        outputClipLevel.store (0.0f, std::memory_order_relaxed);
    }
    else
    {
        clipHoldTime += clipHoldStep;
        outputClipLevel.store (1.0f, std::memory_order_relaxed);
    }

    // Limiter. A mono chain with two outputs gives it its signal on both channels: its
    // delay lines then hold what both outputs played when the chain turns stereo (a
    // stereo cabinet or impulse response), and back. (The two channels share one gain,
    // so the output is the mono one on both.)
    if (! wide && stereoOut)
    {
        copySamples (L, R, n);
        wide = true;
    }
    if (wide)
        limiter.processStereo (L, R, n);
    else
        limiter.processMono (L, n);

    // Whatever a module did, what leaves is finite.
    signal_guard::zeroUnusable (L, wide ? R : nullptr, n);
    return false;
}

void TornavelLurioAudioProcessor::keepLimiterCurrent (const float* left, const float* right, int n, bool stereoOut)
{
    // On copies in the scratch the chain's dry side uses (it holds a whole chunk).
    float* l = dryLeft.data();
    copySamples (left, l, n);
    if (right == nullptr && ! stereoOut)
    {
        limiter.processMono (l, n);
        return;
    }
    float* r = dryRight.data();
    copySamples (right != nullptr ? right : left, r, n);
    limiter.processStereo (l, r, n);
}

void TornavelLurioAudioProcessor::runModelStage (ModuleRole family, float* L, float* R, bool stereo, int n,
                                                 float* copyLeft, float* copyRight)
{
    ModelCrossfade& xf = crossfadeOf (family);
    const bool active = xf.active;
    if (active)
    {
        copySamples (L, copyLeft, n);
        if (stereo)
            copySamples (R, copyRight, n);
    }

    if (auto* current = modelOf (family, xf.currentType))
    {
        if (stereo)
            current->processStereo (L, R, n);
        else
            current->processMono (L, n);
    }

    if (! active)
        return;

    if (auto* pending = modelOf (family, xf.pendingType))
    {
        if (stereo)
        {
            pending->processStereo (copyLeft, copyRight, n);
        }
        else
        {
            pending->processMono (copyLeft, n);
            copySamples (copyLeft, copyRight, n);
        }
    }
    else if (! stereo)
    {
        copySamples (copyLeft, copyRight, n);
    }

    for (int i = 0; i < n; ++i)
    {
        if (xf.fade > silenceThreshold)
        {
            xf.fade += xf.fadeStep;
            if (xf.fade <= silenceThreshold)
            {
                xf.fade = 0.0f;
                xf.active = false;
                xf.currentType = xf.pendingType;
            }
        }
        L[i] = (1.0f - xf.fade) * copyLeft[i] + xf.fade * L[i];
        if (stereo)
            R[i] = (1.0f - xf.fade) * copyRight[i] + xf.fade * R[i];
    }
}

} // namespace lurio
