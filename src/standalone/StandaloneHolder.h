#pragma once

// Owns what the standalone program plays: the processor, the audio-device manager
// and the player that connects them, and keeps their state in the settings file
// between runs.
//
// Construction opens the stored device (or the default one), restores the stored
// processor state and only then attaches the processor to the player; destruction
// stores both states and detaches the processor before it goes. A device that stops
// by itself while the program runs (the JACK server gone), or that is not there at
// start, is opened when it is there (DeviceRecovery), and the window and the Audio
// Settings dialog say meanwhile that there is no sound. A stored device entry that
// cannot be used (damaged, an unknown device type) gives way to the default device,
// and the user is told until the Audio Settings dialog closes.

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

#include "standalone/DeviceRecovery.h"
#include "standalone/HostDeviceManager.h"

namespace lurio
{

class StandaloneHolder
{
public:
    static constexpr int numInputChannels = 2;
    static constexpr int numOutputChannels = 2;
    static constexpr double initialSampleRate = 44100.0;
    static constexpr int initialBlockSize = 512;

    // `settings` may be null (nothing is read or stored); it must outlive the holder.
    explicit StandaloneHolder (juce::PropertiesFile* settings,
                               HostDeviceManager::DeviceTypeFactory deviceTypes = {});
    ~StandaloneHolder();

    // What the user is told when the stored device entry could not be used.
    static juce::String damagedSetupMessage();

    void setupAudioDevices();
    void reloadAudioDeviceState();
    void saveAudioDeviceState();
    void reloadPluginState();
    void savePluginState();
    void shutDownAudioDevices();

    // Opens the Audio Settings dialog without blocking, centred on `owner` and drawn
    // with its look-and-feel (which must outlive the holder); the device state is
    // stored as soon as the dialog closes. A second call brings the open dialog forward.
    void showAudioSettings (juce::Component* owner);

    // The open Audio Settings dialog, null when none is open.
    juce::DialogWindow* getAudioSettingsDialog() const noexcept { return audioSettingsDialog.getComponent(); }

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }
    juce::AudioProcessorPlayer& getPlayer() noexcept { return player; }
    DeviceRecovery& getDeviceRecovery() noexcept { return deviceRecovery; }

    static constexpr int audioSettingsWidth = 500;
    static constexpr int audioSettingsHeight = 400;
    static constexpr juce::uint32 audioSettingsBackground = 0xFFF0F0F0;

private:
    void closeAudioSettings();

    juce::PropertiesFile* settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    HostDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    DeviceRecovery deviceRecovery { deviceManager };
    juce::Component::SafePointer<juce::DialogWindow> audioSettingsDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE (StandaloneHolder)
    JUCE_DECLARE_NON_COPYABLE (StandaloneHolder)
};

} // namespace lurio
