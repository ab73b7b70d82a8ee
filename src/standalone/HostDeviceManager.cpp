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
    // stops by itself (DeviceRecovery); only JACK's are kept after that, and only a
    // JACK device that stops calling back counts as stopped: a JACK server calls its
    // clients in every cycle, and a silent JACK device can be closed safely, while an
    // ALSA thread that hangs in a write would hang its closing too (see
    // WatchedDeviceType).
    if (auto* jack = juce::AudioIODeviceType::createAudioIODeviceType_JACK())
        types.add (new WatchedDeviceType (std::unique_ptr<juce::AudioIODeviceType> (jack),
                                          { /* keepStoppedDevices */ true, /* watchCallbacks */ true }));

    if (auto* alsa = juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
        types.add (new WatchedDeviceType (std::unique_ptr<juce::AudioIODeviceType> (alsa),
                                          { /* keepStoppedDevices */ false, /* watchCallbacks */ false }));
}

void HostDeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    factory (types);
}

} // namespace lurio
