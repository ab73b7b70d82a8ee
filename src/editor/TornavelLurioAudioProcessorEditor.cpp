/*
 * Builds the plugin editor's panel, shows the processor's state on it, and restores that state
 * when the editor closes. The constructor reads the factory-preset flag from the settings file and
 * copies presets with it. It then creates the panel rows in two passes and places the microphone
 * pads between them. Finally it raises flags on the processor and starts a timer, which does the
 * refreshing those flags ask for. The destructor stops the timer before anything else, so no
 * refresh runs while the panel is being cleared, and it writes the preset flag back afterwards.
 */
#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/controls/Brevin2StateKickButton.h"
#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/files/EditorFolders.h"
#include "editor/menus/BrevinIrMenu.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "editor/panel/PanelRows.h"
#include "editor/settings/EditorSettingsFile.h"
#include "editor/settings/FactoryPresetCopy.h"
#include "processor/PluginProcessor.h"
#include "resources/PanelPictureStore.h"

namespace lurio
{

namespace
{
// The first pass creates rows 1 through micPadB, so both pads and the output container exist
// before they are placed and ordered; every later row waits for the second pass.
constexpr int lastPanelRow = panel::row::micPadB;
} // namespace

TornavelLurioAudioProcessorEditor::TornavelLurioAudioProcessorEditor (TornavelLurioAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      externalOpener (desktop::openWithDefaultProgram)
{
    setLookAndFeel (&lookAndFeel);

    factoryPresetsCopied = settings::readFactoryPresetsCopied (EditorFolders::settingsFile());
    // With force false, copyOnce receives the flag just read and its result replaces the flag,
    // which the destructor saves.
    copyDefaultPresetsOnce (false);

    backgroundImage = pictures::get (layout::PictureId::panelBackground);

    panel.createRows (*this, audioProcessor, 1, lastPanelRow);
    showUnboundState();
    wireActions();

    // The pads' pictures (two large strips) are decoded on the first refresh, which
    // the microphone flags raised below call for: the panel shows without waiting.
    for (const bool sideA : { true, false })
    {
        const auto& menu = panel.get<juce::ComboBox> (sideA ? panel::row::micTypeMenuA : panel::row::micTypeMenuB);
        const auto& angled = panel.get<juce::Button> (sideA ? panel::row::micAngledOnButtonA : panel::row::micAngledOnButtonB);
        // Passing false sets only the bounds, handle size and pad area from the current menu item
        // and angled button; updateMicPad passes true.
        placeMicPad (menu.getSelectedId(), angled.getToggleState(), sideA, false);
    }

    // The bottom bar covers the lower end of the pads.
    panel.component (panel::row::outputContainer).toFront (false);
    updatePanelsFromParameters();

    // The second pass starts right after micPadB and runs to numPanelChildren, so each row is
    // created exactly once.
    panel.createRows (*this, audioProcessor, lastPanelRow + 1, layout::numPanelChildren);

    suppressIrRefresh = false;
    // The flags are raised only after every row exists, because the refresh they call for reaches
    // rows from both passes.
    raiseConstructionFlags();
    presetReselectPending = true;
    presetReselectCount = 0;

    // Without a valid background picture the editor falls back to the layout's fixed panel size.
    setSize (backgroundImage.isValid() ? backgroundImage.getWidth() : layout::panelWidth,
             backgroundImage.isValid() ? backgroundImage.getHeight() : layout::panelHeight);
    startTimer (refreshIntervalMs);
}

TornavelLurioAudioProcessorEditor::~TornavelLurioAudioProcessorEditor()
{
    stopTimer();
    // A popup still open would outlive the look it draws with.
    if (fileMenuShowing || getPresetMenu().isShowingMenu() || getIrMenu().isShowingMenu())
        juce::PopupMenu::dismissAllActiveMenus();
    // A pad dragged while the editor closes: the host hears the gesture end.
    for (const bool sideA : { true, false })
        if (std::exchange (padGestures[sideA ? 0 : 1], 0) > 0)
            for (const int index : { sideA ? param::micAxis1 : param::micAxis2, sideA ? param::micDistance1 : param::micDistance2 })
                audioProcessor.parameter (index).endChangeGesture();
    panel.clear();
    // Saves the flag as copyDefaultPresetsOnce last left it.
    settings::writeFactoryPresetsCopied (EditorFolders::settingsFile(), factoryPresetsCopied);
    setLookAndFeel (nullptr);
}

//==============================================================================
void TornavelLurioAudioProcessorEditor::showUnboundState()
{
    // The controls bound to no parameter show the processor's state.
    auto& flags = audioProcessor.guiFlags();
    panel.get<juce::Button> (panel::row::cabsetButton).setToggleState (flags.cabsetVisible.load(), juce::dontSendNotification);
    panel.component (panel::row::cabContainer).setVisible (flags.cabsetVisible.load());
    // An active channel of 1 is shown as B, and any other value as A.
    showChannelOnButtons (audioProcessor.getCurrentProgramRecord().activeChannel == 1);
    getPresetMenu().selectFile (audioProcessor.getCurrentPresetName());
    getIrMenu().setCurrentIrFile (audioProcessor.getTextParameter (0));
}

void TornavelLurioAudioProcessorEditor::raiseConstructionFlags()
{
    audioProcessor.markGuiRefreshNeeded();
    audioProcessor.markAbChannelChanged();
    audioProcessor.markStereoCabIrChanged();
    audioProcessor.markMicAChanged();
    audioProcessor.markMicBChanged();
    audioProcessor.markCabAChanged();
    audioProcessor.markCabBChanged();
    audioProcessor.markPresetNameChanged();
}

void TornavelLurioAudioProcessorEditor::showChannelOnButtons (bool channelB)
{
    panel.get<juce::Button> (panel::row::presetABButton).setToggleState (channelB, juce::dontSendNotification);
    const auto& copyRow = *layout::childRow (panel::row::presetCopyButton);
    // Channel B takes the row's alternate picture and channel A its normal one, so the copy button
    // shows which channel is active.
    panel.get<Brevin2StateKickButton> (panel::row::presetCopyButton)
        .setImage (pictures::get (channelB ? copyRow.alternatePicture : copyRow.picture));
}

//==============================================================================
void TornavelLurioAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);
}

void TornavelLurioAudioProcessorEditor::resized()
{
    panel.layOut();
}

//==============================================================================
void TornavelLurioAudioProcessorEditor::updatePanelsFromParameters()
{
    // The normalised value of a switch parameter counts as on from 0.5 upwards, so a pad shows
    // only while its cabinet is on.
    panel.component (panel::row::micPadA).setVisible (audioProcessor.parameter (param::cabOn1).getValue() >= 0.5f);
    panel.component (panel::row::micPadB).setVisible (audioProcessor.parameter (param::cabOn2).getValue() >= 0.5f);
    // A stereo IR type hides the mono slider background and shows the left and right volume/pan
    // backgrounds instead.
    showStereoMicPanels (audioProcessor.parameter (param::cabIrType).getValue() >= 0.5f);
}

void TornavelLurioAudioProcessorEditor::showStereoMicPanels (bool stereo)
{
    panel.component (panel::row::cabMicMonoSliderBG).setVisible (! stereo);
    panel.component (panel::row::micVolPanLeftBG).setVisible (stereo);
    panel.component (panel::row::micVolPanRightBG).setVisible (stereo);
}

void TornavelLurioAudioProcessorEditor::updateMicPad (int micItem, bool angled, bool sideA)
{
    placeMicPad (micItem, angled, sideA, true);
}

void TornavelLurioAudioProcessorEditor::placeMicPad (int micItem, bool angled, bool sideA, bool withPicture)
{
    const auto* padRow = layout::findMicPad (micItem, angled);
    // If no pad row matches this mic item and angle, the pad keeps its previous bounds, picture
    // and area.
    if (padRow == nullptr)
        return;

    const auto placement = layout::placementFor (*padRow, sideA ? layout::PadSide::a : layout::PadSide::b);
    auto& pad = panel.get<BrevinMicSliderJ5> (sideA ? panel::row::micPadA : panel::row::micPadB);
    pad.setBounds (placement.bounds.x, placement.bounds.y, placement.bounds.width, placement.bounds.height);
    if (withPicture)
        pad.setImage (pictures::get (placement.picture), layout::micPadFrames);
    pad.setHandleSize (layout::micPadHandleWidth, layout::micPadHandleHeight);
    pad.setPadArea (placement.area.x, placement.area.y, placement.area.width, placement.area.height);
}

//==============================================================================
void TornavelLurioAudioProcessorEditor::copyDefaultPresetsOnce (bool force)
{
    factoryPresetsCopied = factorypresets::copyOnce (factorypresets::editorFolders(), factoryPresetsCopied, force);
}

BrevinPresetMenu& TornavelLurioAudioProcessorEditor::getPresetMenu() const
{
    return panel.get<BrevinPresetMenu> (panel::row::presetMenu);
}

BrevinIrMenu& TornavelLurioAudioProcessorEditor::getIrMenu() const
{
    return panel.get<BrevinIrMenu> (panel::row::irMenu);
}

} // namespace lurio
