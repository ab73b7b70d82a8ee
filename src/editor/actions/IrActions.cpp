// The impulse response: chosen in the menu, stepped, removed, or chosen in the
// browser; a file the stage refused when a state, preset, program or the host named it.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/actions/EditorMessages.h"
#include "editor/dialogs/BrevinIrBrowser.h"
#include "editor/dialogs/IrRefusalMessages.h"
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
    // The stage reads the samples too, and may refuse what the header check let through
    // (it then tells the panel that its path is the one of before).
    bool offered = false;
    if (refusal.isEmpty())
    {
        offered = true;
        if (! audioProcessor.setIrFilePath (path))
            refusal = dialogmessages::irRefused (audioProcessor.irLoader.getLastRefusal(), messages::irPathTooLong);
    }

    if (refusal.isNotEmpty())
    {
        // Nothing is loaded: the box shows what plays on, and the next step moves on
        // past the refused file.
        showAlert (refusal, messages::okOnly, messages::warningStyle);
        menu.showPlayingAfterRefusal (audioProcessor.getTextParameter (0));
        showIrLoadState();
        // The menu shows what plays, and remembers the refused file for the next step.
        if (offered)
            suppressIrRefresh = true;
        return;
    }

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

void TornavelLurioAudioProcessorEditor::showIrRefusal()
{
    auto& refused = audioProcessor.guiFlags().irFileRefused;
    if (! refused.load (std::memory_order_relaxed))
        return;
    // Not over another of the panel's overlays: the message waits until it has closed.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && isParentOf (modal))
        return;
    GuiFlags::take (refused);

    // Named, as the panel did not choose it: a state, a preset, a program or the host.
    const auto refusal = audioProcessor.irLoader.getLastRefusal();
    showAlert (messages::irNotLoaded (refusal.path, dialogmessages::irRefused (refusal, messages::irPathTooLong)),
               messages::okOnly, messages::warningStyle);
}

} // namespace lurio
