#include "standalone/AudioSettingsPanel.h"

namespace lurio
{

AudioSettingsPanel::AudioSettingsPanel (juce::AudioDeviceManager& deviceManager, int maxInputChannels,
                                        int maxOutputChannels, int width, int height, DeviceRecovery* recovery)
    : selector (deviceManager, 0, maxInputChannels, 0, maxOutputChannels,
                false, // no MIDI input selection
                false, // no MIDI output selection
                false, // channels one by one, not as stereo pairs
                false) // advanced options shown, not behind a button
{
    viewport.setViewedComponent (&selector, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    if (recovery != nullptr)
    {
        status = std::make_unique<DeviceStatusBadge> (*recovery);
        status->onChange = [this] { resized(); };
        addChildComponent (*status);
        status->setVisible (status->getText().isNotEmpty());
    }

    setSize (width, height);
}

void AudioSettingsPanel::resized()
{
    auto area = getLocalBounds();

    if (status != nullptr && status->isVisible())
        status->setBounds (area.removeFromTop (statusLineHeight));

    viewport.setBounds (area);

    // The selector sets its own height to what it shows; the width leaves room for
    // the scroll bar, which appears only when the rows do not fit.
    selector.setSize (juce::jmax (0, getWidth() - viewport.getScrollBarThickness()), juce::jmax (1, selector.getHeight()));
}

} // namespace lurio
