#include "standalone/HostDeviceManager.h"

#include "standalone/WatchedDeviceType.h"

namespace lurio
{

HostDeviceManager::HostDeviceManager (DeviceTypeFactory f)
    : factory (f != nullptr ? std::move (f) : DeviceTypeFactory (&HostDeviceManager::createSystemDeviceTypes))
{
}

void HostDeviceManager::createSystemDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    // JUCE offers ALSA before JACK; a user who runs a JACK server wants JACK, and
    // ALSA's devices are then usually busy anyway. Both are watched for a device that
    // stops by itself (DeviceRecovery); only JACK's are kept after that (see
    // WatchedDeviceType).
    if (auto* jack = juce::AudioIODeviceType::createAudioIODeviceType_JACK())
        types.add (new WatchedDeviceType (std::unique_ptr<juce::AudioIODeviceType> (jack), true));

    if (auto* alsa = juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
        types.add (new WatchedDeviceType (std::unique_ptr<juce::AudioIODeviceType> (alsa), false));
}

void HostDeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    factory (types);
}

} // namespace lurio
