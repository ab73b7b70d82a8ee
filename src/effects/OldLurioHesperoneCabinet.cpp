/*
 * Keeps the cabinet's settings and turns them into the convolution's response. setParameter only
 * stores a value, under the frame's lock, and updates the mix settings. The response is rebuilt
 * when any parameter other than the switch is committed, and in update and applyAll. The bypass
 * switch is set first and committed to the fade later. The stereo switch also sets the output
 * layout flag and broadcasts a message when that layout changes.
 */
#include "effects/OldLurioHesperoneCabinet.h"

#include "dsp/HalfUpRounding.h"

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

void OldLurioHesperoneCabinet::forgetResponseLocked()
{
    builder.clear();
}

void OldLurioHesperoneCabinet::updateLocked()
{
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
    // When storeValue returns false, the settings and the switch stay as they were.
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

    // Slot parameters: 2..10 belong to slot A and 11..19 to slot B, counted from the slot's first
    // index; for example 14 - 11 = 3 is MicPhaseOnB, the phase switch.
    CabinetSlotSettings& slot = index < slotB ? settings.a : settings.b;
    switch (index - (index < slotB ? slotA : slotB))
    {
        case 0: slot.on = v > 0.0f; break;
        // Half-up rounding turns the knob into a cabinet choice: 0.625 gives 4 * 0.625 = 2.5,
        // which rounds to cabinet 3.
        case 1: slot.cabinet = roundHalfUp (4.0f * v); break;
        // Likewise 3 * v picks one of the microphone choices 0..3.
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
    // Every committed index except the switch rebuilds the response, the stereo switch and the mix
    // and volume knobs included.
    if (index == onBypass)
        fade.commitSwitch();
    else
        rebuildResponseLocked();
}

void OldLurioHesperoneCabinet::applyAllLocked()
{
    setStereoOnLocked (getParameter (stereoOn) > 0.0f);
    // The switch was settled by applyAll, so this is the rebuild of update().
    updateLocked();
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
    // announcedStereo starts false, so the first switch to stereo broadcasts, and setting the same
    // value again broadcasts nothing.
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
    // Builds at the rate stored when the build runs, then hands both channels over at the
    // builder's fixed length.
    builder.build (settings, sampleRate);
    convolver.loadResponse (builder.getLeft(), builder.getRight(), CabinetResponseBuilder::length);
}

} // namespace lurio
