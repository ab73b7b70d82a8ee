#pragma once

// The content of the Audio Settings dialog: JUCE's device selector (up to two inputs
// and two outputs, no MIDI) in a fixed-size panel that scrolls when a device shows
// more rows than fit. While there is no sound (or a note about the setup), a line at
// the top says so.

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

#include "standalone/DeviceStatusBadge.h"

namespace lurio
{

class AudioSettingsPanel : public juce::Component
{
public:
    // `recovery` may be null (no status line); it must outlive the panel.
    AudioSettingsPanel (juce::AudioDeviceManager& deviceManager, int maxInputChannels, int maxOutputChannels,
                        int width, int height, DeviceRecovery* recovery = nullptr);

    juce::AudioDeviceSelectorComponent& getSelector() noexcept { return selector; }
    // Null without a DeviceRecovery.
    DeviceStatusBadge* getStatusLine() noexcept { return status.get(); }

    static constexpr int statusLineHeight = 26;

    void resized() override;

private:
    juce::AudioDeviceSelectorComponent selector;
    juce::Viewport viewport;
    std::unique_ptr<DeviceStatusBadge> status;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSettingsPanel)
};

} // namespace lurio
