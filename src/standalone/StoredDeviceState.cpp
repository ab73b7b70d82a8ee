/*
 * Turns the stored device entry into a setup the program can use, and back. `read` parses the text
 * and runs its checks in order, each failure setting `problem`. Only the structural failures count
 * as damage. `forStoring` marks a state that names no device, so that a later `read` accepts it.
 * `namesNoDevice` judges names through `setupOf`, which reads them the way the device manager
 * does.
 */
#include "standalone/StoredDeviceState.h"

namespace lurio::stored_device
{

namespace
{
bool hasDeviceNames (const juce::XmlElement& state)
{
    return state.hasAttribute ("audioDeviceName") || state.hasAttribute ("audioOutputDeviceName")
           || state.hasAttribute ("audioInputDeviceName");
}

bool isTypeOf (const juce::String& name, const juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    for (auto* type : types)
        if (type->getTypeName() == name)
            return true;

    return false;
}
} // namespace

Reading read (const juce::String& text, const juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    Reading reading;

    if (text.trim().isEmpty())
        return reading;

    auto state = juce::parseXML (text);
    // Assumed damaged until every structural check below passes, so each failing branch needs only
    // to set its problem.
    reading.damaged = true;

    if (state == nullptr || ! state->hasTagName ("DEVICESETUP"))
        reading.problem = "it is not a device setup";
    else if (! state->hasAttribute ("deviceType"))
        reading.problem = "it names no device type";
    else if (! isTypeOf (state->getStringAttribute ("deviceType"), types))
        reading.problem = "its device type \"" + state->getStringAttribute ("deviceType") + "\" is not one this program has";
    else if (! hasDeviceNames (*state))
        reading.problem = "it names no devices";
    else
        reading.damaged = false;

    if (reading.damaged)
        return reading;

    // Example: both name attributes are present but empty, and the mark is missing.
    // `hasDeviceNames` accepts this, since it only checks that the attributes exist. The state is
    // refused here with `damaged` still false, so no note is shown and the default device opens.
    if (namesNoDevice (*state) && ! state->getBoolAttribute (chosenNoDeviceAttribute))
    {
        reading.problem = "it names no device without that being the user's choice";
        return reading;
    }

    reading.state = std::move (state);
    return reading;
}

bool namesNoDevice (const juce::XmlElement& state)
{
    const auto setup = setupOf (state);
    return setup.inputDeviceName.isEmpty() && setup.outputDeviceName.isEmpty();
}

std::unique_ptr<juce::XmlElement> forStoring (std::unique_ptr<juce::XmlElement> state)
{
    // A null state passes through unchanged and is stored as empty.
    if (state != nullptr && namesNoDevice (*state))
        state->setAttribute (chosenNoDeviceAttribute, 1);

    return state;
}

juce::AudioDeviceManager::AudioDeviceSetup setupOf (const juce::XmlElement& state)
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;

    // A non-empty shared `audioDeviceName` sets both input and output, and the separate names are
    // ignored.
    if (state.getStringAttribute ("audioDeviceName").isNotEmpty())
    {
        setup.inputDeviceName = setup.outputDeviceName = state.getStringAttribute ("audioDeviceName");
    }
    else
    {
        setup.inputDeviceName = state.getStringAttribute ("audioInputDeviceName");
        setup.outputDeviceName = state.getStringAttribute ("audioOutputDeviceName");
    }

    setup.bufferSize = state.getIntAttribute ("audioDeviceBufferSize", setup.bufferSize);
    setup.sampleRate = state.getDoubleAttribute ("audioDeviceRate", setup.sampleRate);
    // Absent channel masks default to binary "11", meaning channels 0 and 1. The default-channel
    // flags below record that absence.
    setup.inputChannels.parseString (state.getStringAttribute ("audioDeviceInChans", "11"), 2);
    setup.outputChannels.parseString (state.getStringAttribute ("audioDeviceOutChans", "11"), 2);
    setup.useDefaultInputChannels = ! state.hasAttribute ("audioDeviceInChans");
    setup.useDefaultOutputChannels = ! state.hasAttribute ("audioDeviceOutChans");
    return setup;
}

} // namespace lurio::stored_device
