#pragma once

// The standalone program's audio-device manager: JACK first, then ALSA. When no
// device is stored (or the stored one fails), the first type that has devices is
// opened: JACK when a JACK server runs, else ALSA's default device. The program's own
// types hand out watched devices (WatchedDeviceType), so that a device that stops by
// itself can be reopened (DeviceRecovery).

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace lurio
{

class HostDeviceManager : public juce::AudioDeviceManager
{
public:
    // Fills the list of device types; tests give types of their own.
    using DeviceTypeFactory = std::function<void (juce::OwnedArray<juce::AudioIODeviceType>&)>;

    explicit HostDeviceManager (DeviceTypeFactory factory = {});

    // The program's own types, in the order they are offered.
    static void createSystemDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types);

    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override;

private:
    DeviceTypeFactory factory;
};

} // namespace lurio
