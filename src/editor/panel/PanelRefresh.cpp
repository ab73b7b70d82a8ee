// The 50 ms refresh: the meters on every tick; the whole panel from the parameters
// while the processor's master flag is up, each panel flag handled at its place; and
// the preset name selected again on the ticks after a preset change.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/controls/BrevinImage.h"
#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/input/HeldInputEvents.h"
#include "editor/menus/BrevinIrMenu.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "editor/panel/PanelRows.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

namespace
{
constexpr int presetReselectTicks = 3;
} // namespace

void TornavelLurioAudioProcessorEditor::timerCallback()
{
    // Input the framework read but left unhandled is let through (see HeldInputEvents.h).
    heldinput::releaseHeldEvents (*this);

    panel.get<BrevinImage> (panel::row::inputMeter).setValue (audioProcessor.getInputMeterLevel());
    panel.get<BrevinImage> (panel::row::outputClipLed).setValue (audioProcessor.getOutputClipLevel());
    showIrLoadState();
    showIrRefusal();

    // Taken before the refresh: a change arriving meanwhile raises it again for the
    // next tick instead of being lost.
    if (GuiFlags::take (audioProcessor.guiFlags().guiRefreshNeeded))
        refreshPanel();

    reselectPresetName();
}

void TornavelLurioAudioProcessorEditor::refreshPanel()
{
    namespace row = panel::row;
    auto& flags = audioProcessor.guiFlags();
    const auto value = [this] (int index) { return audioProcessor.parameter (index).getValue(); };
    const bool cabsetVisible = flags.cabsetVisible.load();

    // Every bound control, without notification: nothing is written back.
    panel.refreshBindings();
    panel.get<juce::Button> (row::cabsetButton).setToggleState (cabsetVisible, juce::dontSendNotification);

    if (GuiFlags::take (flags.stereoCabIrChanged))
        showStereoMicPanels (value (param::cabIrType) >= 0.5f);
    if (GuiFlags::take (flags.cabAChanged))
        panel.component (row::micPadA).setVisible (value (param::cabOn1) >= 0.5f);
    if (GuiFlags::take (flags.cabBChanged))
        panel.component (row::micPadB).setVisible (value (param::cabOn2) >= 0.5f);

    for (const bool sideA : { true, false })
    {
        if (! GuiFlags::take (sideA ? flags.micAChanged : flags.micBChanged))
            continue;
        const auto& menu = panel.get<juce::ComboBox> (sideA ? row::micTypeMenuA : row::micTypeMenuB);
        const auto& angled = panel.get<juce::Button> (sideA ? row::micAngledOnButtonA : row::micAngledOnButtonB);
        updateMicPad (menu.getSelectedId(), angled.getToggleState(), sideA);
    }

    auto& padA = panel.get<BrevinMicSliderJ5> (row::micPadA);
    padA.setX (value (param::micAxis1), juce::dontSendNotification);
    padA.setY (value (param::micDistance1), juce::dontSendNotification);
    auto& padB = panel.get<BrevinMicSliderJ5> (row::micPadB);
    padB.setX (value (param::micAxis2), juce::dontSendNotification);
    padB.setY (value (param::micDistance2), juce::dontSendNotification);

    if (GuiFlags::take (flags.abChannelChanged))
        showChannelOnButtons (audioProcessor.getCurrentProgramRecord().activeChannel == 1);

    if (GuiFlags::take (flags.irPathChanged))
    {
        if (! suppressIrRefresh)
            getIrMenu().setCurrentIrFile (audioProcessor.getTextParameter (0));
        suppressIrRefresh = false;
    }

    auto& presetMenu = getPresetMenu();
    if (GuiFlags::take (flags.presetNameChanged))
    {
        presetMenu.selectFile (audioProcessor.getCurrentPresetName());
        presetMenu.updateModifiedMark (&audioProcessor);
        presetReselectPending = true;
        presetReselectCount = 0;
    }
    else
    {
        // Any other refresh comes from a change of the settings.
        presetMenu.markModified();
    }

    panel.component (row::cabContainer).setVisible (cabsetVisible);
}

void TornavelLurioAudioProcessorEditor::reselectPresetName()
{
    if (! presetReselectPending)
        return;

    if (presetReselectCount >= presetReselectTicks)
    {
        presetReselectPending = false;
        return;
    }

    auto& presetMenu = getPresetMenu();
    presetMenu.selectFile (audioProcessor.getCurrentPresetName());
    presetMenu.updateModifiedMark (&audioProcessor);
    ++presetReselectCount;
}

} // namespace lurio
