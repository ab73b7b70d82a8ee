// The impulse response: chosen in the menu, stepped, removed, or chosen in the
// browser; and the about box.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/actions/EditorMessages.h"
#include "editor/menus/BrevinIrMenu.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

void TornavelLurioAudioProcessorEditor::loadIrFromMenu()
{
    const auto path = getIrMenu().getFullPath();

    const char* refusal = nullptr;
    if (path.length() >= messages::maxIrPathLength)
        refusal = messages::irPathTooLong;
    else if (! isSupportedWavFile (path))
        refusal = messages::unrecognisedWav;

    if (refusal != nullptr)
    {
        // Nothing is loaded. The menu keeps the refused file, so that the next step
        // moves on past it.
        showAlert (refusal, messages::okOnly, messages::warningStyle);
        return;
    }

    audioProcessor.setTextParameter (0, path);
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
    if (delta < 0)
        menu.selectPrevious();
    else
        menu.selectNext();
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

} // namespace lurio
