#include "effects/OldLurioHesperoneCabinet.h"

#include "dsp/HalfUpRounding.h"
#include "dsp/SampleRateBands.h"

namespace lurio
{

OldLurioHesperoneCabinet::OldLurioHesperoneCabinet()
{
    setName ("New Amp Cabinet");
    allocateValues (numCabinetParameters);
    for (int i = 0; i < numCabinetParameters; ++i)
        setParameter (i, getParameterDefault (i));
    clearState();
    initialise();
}

OldLurioHesperoneCabinet::~OldLurioHesperoneCabinet() = default;

void OldLurioHesperoneCabinet::setSampleRate (float hz)
{
    // No rebuild here: the processor applies all parameters after every rate change.
    const std::lock_guard<std::mutex> lock (controlMutex);
    sampleRate = hz;
    convolver.setSampleRate (hz);
}

void OldLurioHesperoneCabinet::prepare()
{
    clearState();
    initialise();
}

void OldLurioHesperoneCabinet::clearState()
{
    audioRequests.fetch_or (clearHistories, std::memory_order_release);
}

void OldLurioHesperoneCabinet::initialise()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    builder.clear();
    // Until the next build the convolution is silent: a build not yet picked up is
    // dropped, and the audio side drops the response it runs with.
    convolver.discardPendingBuild();
    audioRequests.fetch_or (resetConvolution, std::memory_order_release);
}

void OldLurioHesperoneCabinet::update()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    fade.commitSwitch();
    rebuildResponseLocked();
}

void OldLurioHesperoneCabinet::setParameter (int index, float value)
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    setParameterLocked (index, value);
}

void OldLurioHesperoneCabinet::setParameterLocked (int index, float v)
{
    if (! storeValue (index, v))
        return;

    if (index == onBypass)
    {
        fade.setSwitch (v > 0.0f);
        return;
    }
    if (index == stereoOn)
    {
        setStereoOnLocked (v > 0.0f);
        return;
    }
    if (index == micMixAB)
    {
        settings.mix = v;
        return;
    }
    if (index == micVolumeAB)
    {
        settings.monoVolume = v;
        return;
    }

    CabinetSlotSettings& slot = index < slotB ? settings.a : settings.b;
    switch (index - (index < slotB ? slotA : slotB))
    {
        case 0: slot.on = v > 0.0f; break;
        case 1: slot.cabinet = roundHalfUp (4.0f * v); break;
        case 2: slot.microphone = roundHalfUp (3.0f * v); break;
        case 3: slot.phaseInverted = v > 0.0f; break;
        case 4: slot.angled = v > 0.0f; break;
        case 5: slot.axis = v; break;
        case 6: slot.distance = v; break;
        case 7: slot.pan = v; break;
        case 8: slot.volume = v; break;
        default: break;
    }
}

void OldLurioHesperoneCabinet::commitParameter (int index)
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    if (index == onBypass)
        fade.commitSwitch();
    else
        rebuildResponseLocked();
}

void OldLurioHesperoneCabinet::setBlockSize (int numSamples, bool reallocate)
{
    blockSize = numSamples;
    allocateBuffers (numSamples, reallocate);
}

void OldLurioHesperoneCabinet::allocateBuffers (int numSamples, bool reallocate)
{
    fade.allocate (numSamples, reallocate);
}

void OldLurioHesperoneCabinet::applyAllParameters()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    fade.applyAll (rampLengthForRate (sampleRate));
    setStereoOnLocked (getParameter (stereoOn) > 0.0f);
    // The switch was settled by applyAll, so this is the rebuild of update().
    fade.commitSwitch();
    rebuildResponseLocked();
}

void OldLurioHesperoneCabinet::setStereoOn (bool on)
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    setStereoOnLocked (on);
}

void OldLurioHesperoneCabinet::setStereoOnLocked (bool on)
{
    settings.stereo = on;
    // This module is always given one input channel, so its output is stereo
    // exactly when the stereo build is on.
    outputStereo.store (on, std::memory_order_relaxed);
    if (on != announcedStereo)
    {
        sendActionMessage (layoutMessage);
        announcedStereo = on;
    }
}

CabinetMixSettings OldLurioHesperoneCabinet::getMixSettings() const
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    return settings;
}

void OldLurioHesperoneCabinet::rebuildResponseLocked()
{
    builder.build (settings, sampleRate);
    convolver.loadResponse (builder.getLeft(), builder.getRight(), CabinetResponseBuilder::length);
}

void OldLurioHesperoneCabinet::takeAudioRequests() noexcept
{
    if (audioRequests.load (std::memory_order_relaxed) == 0)
        return;
    const unsigned requests = audioRequests.exchange (0, std::memory_order_acquire);
    if ((requests & resetConvolution) != 0)
        convolver.resetProcessing();
    else if ((requests & clearHistories) != 0)
        convolver.clearState();
}

void OldLurioHesperoneCabinet::processStereo (float* left, float* right, int numSamples)
{
    takeAudioRequests();
    fade.processStereo (left, right, numSamples,
                        [this] (float* l, float* r, int count) { convolver.convolveStereo (l, r, count); });
}

void OldLurioHesperoneCabinet::processMono (float* samples, int numSamples)
{
    takeAudioRequests();
    fade.processMono (samples, numSamples, [this] (float* x, int count) { convolver.convolveMono (x, count); });
}

} // namespace lurio
