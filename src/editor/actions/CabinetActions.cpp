// The cabinet panel: its visibility, the selectors' previous and next buttons and the
// microphone pads.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/panel/PanelRows.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

void TornavelLurioAudioProcessorEditor::showCabinetPanel (bool shouldShow)
{
    audioProcessor.guiFlags().cabsetVisible.store (shouldShow);
    panel.get<juce::Button> (panel::row::cabsetButton).setToggleState (shouldShow, juce::dontSendNotification);
    panel.component (panel::row::cabContainer).setVisible (shouldShow);
}

void TornavelLurioAudioProcessorEditor::stepSelector (int selectorRow, int delta)
{
    auto& box = panel.get<juce::ComboBox> (selectorRow);
    const int count = box.getNumItems();
    if (count == 0)
        return;

    // Item IDs run 1..count; both ends wrap. With nothing selected, next gives the
    // first item and previous the last.
    const int id = box.getSelectedId();
    int next;
    if (delta > 0)
        next = id >= count || id < 1 ? 1 : id + 1;
    else
        next = id <= 1 || id > count ? count : id - 1;

    // The box's binding assigns the new choice to its parameter, as one gesture.
    box.setSelectedId (next, juce::sendNotificationSync);
}

void TornavelLurioAudioProcessorEditor::micPadMoved (bool sideA)
{
    const auto& pad = panel.get<BrevinMicSliderJ5> (sideA ? panel::row::micPadA : panel::row::micPadB);
    const int axis = sideA ? param::micAxis1 : param::micAxis2;
    const int distance = sideA ? param::micDistance1 : param::micDistance2;

    // Both values reach the cabinet together: one update instead of two.
    audioProcessor.setParameterCommitsEnabled (false);
    if (padGestures[sideA ? 0 : 1] > 0)
    {
        audioProcessor.parameter (axis).setValueNotifyingHost (pad.getX());
        audioProcessor.parameter (distance).setValueNotifyingHost (pad.getY());
    }
    else
    {
        assignAsGesture (axis, pad.getX());
        assignAsGesture (distance, pad.getY());
    }
    audioProcessor.updateCabinet();
}

} // namespace lurio
