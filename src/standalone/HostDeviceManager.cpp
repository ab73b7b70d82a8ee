#include "standalone/HostDeviceManager.h"

namespace lurio
{

HostDeviceManager::HostDeviceManager (DeviceTypeFactory f)
    : factory (f != nullptr ? std::move (f) : DeviceTypeFactory (&HostDeviceManager::createSystemDeviceTypes))
{
}

void HostDeviceManager::createSystemDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    // JUCE offers ALSA before JACK; a user who runs a JACK server wants JACK, and
    // ALSA's devices are then usually busy anyway.
    if (auto* jack = juce::AudioIODeviceType::createAudioIODeviceType_JACK())
        types.add (jack);

    if (auto* alsa = juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
        types.add (alsa);
}

void HostDeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    factory (types);
}

} // namespace lurio
