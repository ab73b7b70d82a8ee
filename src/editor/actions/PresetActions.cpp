// Presets and channels: load, previous and next, the A/B switch and the channel copy.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/actions/EditorMessages.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "editor/panel/PanelRows.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

void TornavelLurioAudioProcessorEditor::raisePresetChangeFlags()
{
    auto& flags = audioProcessor.guiFlags();
    GuiFlags::raise (flags.stereoCabIrChanged);
    GuiFlags::raise (flags.cabAChanged);
    GuiFlags::raise (flags.cabBChanged);
    GuiFlags::raise (flags.micAChanged);
    GuiFlags::raise (flags.micBChanged);
    GuiFlags::raise (flags.guiRefreshNeeded);
    GuiFlags::raise (flags.presetNameChanged);
    audioProcessor.updateHostDisplay();
}

void TornavelLurioAudioProcessorEditor::loadChosenPreset()
{
    auto& menu = getPresetMenu();
    const auto chosen = menu.getCurrentFile();
    const int result = menu.loadPreset (&audioProcessor, chosen);

    if (result == TornavelLurioAudioProcessor::presetLoaded)
    {
        audioProcessor.setCurrentPresetName (chosen);
        refusedPreset = {};
    }
    else
    {
        // Nothing was loaded: the sound is still that of the preset the processor names,
        // and the box shows that name again, with its mark when the settings differ
        // from it. The arrows go on from the refused file (stepPreset).
        menu.selectFile (audioProcessor.getCurrentPresetName());
        menu.updateModifiedMark (&audioProcessor);
        refusedPreset = { chosen, menu.getCurrentFile() };

        showAlert (result == TornavelLurioAudioProcessor::presetFromNewerVersion ? messages::newerPresetVersion (chosen)
                                                                                 : messages::presetNotLoaded (chosen),
                   messages::okOnly, messages::warningStyle);
    }

    // Whatever the outcome, the panel reads every parameter again.
    raisePresetChangeFlags();
}

void TornavelLurioAudioProcessorEditor::stepPreset (int delta)
{
    auto& menu = getPresetMenu();
    // After a refused preset the box shows the one still loaded; stepping goes on from
    // the refused file, so that a damaged preset never blocks the way.
    if (refusedPreset.file.isNotEmpty() && menu.getCurrentFile() == refusedPreset.shownInstead)
        menu.selectFile (refusedPreset.file);

    if (delta < 0)
        menu.selectPrevious();
    else
        menu.selectNext();
    loadChosenPreset();
}

void TornavelLurioAudioProcessorEditor::switchChannel()
{
    const bool channelB = panel.get<juce::Button> (panel::row::presetABButton).getToggleState();
    const int channel = channelB ? 1 : 0;
    audioProcessor.getCurrentProgramRecord().activeChannel = channel;
    getPresetMenu().selectFile (audioProcessor.getPresetName (channel));
    showChannelOnButtons (channelB);

    // No audio block runs while the channel's values are pushed one by one; the
    // modules take them all at once at the end.
    audioProcessor.suspendProcessing (true);
    audioProcessor.setParameterCommitsEnabled (false);

    for (int i = 0; i < numHostParameters; ++i)
        if (! audioProcessor.isParameterStatic (audioProcessor.getParameterInfoName (i)))
            assignAsGesture (i, audioProcessor.getProgramValue (i));
    for (int i = 0; i < audioProcessor.getNumTextParameters(); ++i)
        audioProcessor.setTextParameter (i, audioProcessor.getTextParameter (i));

    audioProcessor.reapplyAllParameters();
    audioProcessor.suspendProcessing (false);

    raisePresetChangeFlags();
}

void TornavelLurioAudioProcessorEditor::copyActiveChannel()
{
    const bool channelB = panel.get<juce::Button> (panel::row::presetABButton).getToggleState();
    audioProcessor.copyChannel (channelB ? 1 : 0, channelB ? 0 : 1);
}

} // namespace lurio
