#pragma once

// The content of the Audio Settings dialog: JUCE's device selector (up to two inputs
// and two outputs, no MIDI) in a fixed-size panel that scrolls when a device shows
// more rows than fit.

#include <juce_audio_utils/juce_audio_utils.h>

namespace lurio
{

class AudioSettingsPanel : public juce::Component
{
public:
    AudioSettingsPanel (juce::AudioDeviceManager& deviceManager, int maxInputChannels, int maxOutputChannels,
                        int width, int height);

    juce::AudioDeviceSelectorComponent& getSelector() noexcept { return selector; }

    void resized() override;

private:
    juce::AudioDeviceSelectorComponent selector;
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSettingsPanel)
};

} // namespace lurio
