// The impulse response: chosen in the menu, stepped, removed, or chosen in the
// browser; and the about box.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/actions/EditorMessages.h"
#include "editor/dialogs/BrevinIrBrowser.h"
#include "editor/menus/BrevinIrMenu.h"
#include "editor/panel/PanelRows.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

void TornavelLurioAudioProcessorEditor::loadIrFromMenu()
{
    auto& menu = getIrMenu();
    const auto path = menu.getFullPath();

    juce::String refusal;
    if (path.length() >= messages::maxIrPathLength)
        refusal = messages::irPathTooLong;
    else if (path.isEmpty())
        refusal = messages::unrecognisedWav;
    else if (! isSupportedWavFile (path))
        refusal = panel.get<BrevinIrBrowser> (panel::row::irBrowser).getRefusalMessage();

    if (refusal.isNotEmpty())
    {
        // Nothing is loaded: the box shows what plays on, and the next step moves on
        // past the refused file.
        showAlert (refusal, messages::okOnly, messages::warningStyle);
        menu.showPlayingAfterRefusal (audioProcessor.getTextParameter (0));
        showIrLoadState();
        return;
    }

    audioProcessor.setTextParameter (0, path);
    menu.setCurrentIrFile (path);
    showIrLoadState();
    suppressIrRefresh = true; // the menu shows it already
    auto& flags = audioProcessor.guiFlags();
    GuiFlags::raise (flags.guiRefreshNeeded);
    GuiFlags::raise (flags.irPathChanged);
}

void TornavelLurioAudioProcessorEditor::stepIr (int delta)
{
    auto& menu = getIrMenu();
    if (menu.getFullPath().isEmpty())
        return;
    menu.step (delta);
    loadIrFromMenu();
}

void TornavelLurioAudioProcessorEditor::unloadIr()
{
    if (audioProcessor.getTextParameter (0).isEmpty())
        return;

    audioProcessor.setTextParameter (0, {});
    getIrMenu().setCurrentIrFile ({});
    suppressIrRefresh = true;
    auto& flags = audioProcessor.guiFlags();
    GuiFlags::raise (flags.guiRefreshNeeded);
    GuiFlags::raise (flags.irPathChanged);
}

void TornavelLurioAudioProcessorEditor::showIrLoadState()
{
    getIrMenu().setShownFileUnusable (audioProcessor.irLoader.isFileRefused());
}

} // namespace lurio
