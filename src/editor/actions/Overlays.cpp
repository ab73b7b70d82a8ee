// What the actions show in the panel's overlays: messages, the overwrite question,
// the two browsers and the about box.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/actions/EditorMessages.h"
#include "editor/dialogs/BrevinIrBrowser.h"
#include "editor/dialogs/BrevinOverwriteComponent.h"
#include "editor/dialogs/BrevinPresetBrowser.h"
#include "editor/dialogs/BrevinSplashScreen.h"
#include "editor/files/EditorFolders.h"
#include "editor/files/StoredPaths.h"
#include "editor/panel/PanelRows.h"

namespace lurio
{

void TornavelLurioAudioProcessorEditor::showAlert (const juce::String& message, int buttons, int style)
{
    auto& alert = panel.get<BrevinAlertComponent> (panel::row::alert);
    alert.setMessage (message);
    alert.show (buttons, style);
}

void TornavelLurioAudioProcessorEditor::askToOverwritePreset (const juce::File& preset)
{
    auto& question = panel.get<BrevinOverwriteComponent> (panel::row::overwritePresetComponent);
    question.targetFile = preset;
    // A save that fails closes the question and says so on the panel.
    question.onSaveFailed = [this] (const juce::String& message) { showAlert (message, messages::okOnly, messages::warningStyle); };
    question.setMessage (messages::overwritePreset (storedpaths::nameFor (EditorFolders::userPresetFolder(), preset)));
    question.show (messages::okAndCancel, messages::warningStyle);
}

void TornavelLurioAudioProcessorEditor::showSavePresetBrowser()
{
    panel.get<BrevinPresetBrowser> (panel::row::savePresetBrowser).show();
}

void TornavelLurioAudioProcessorEditor::openIrBrowser()
{
    auto& browser = panel.get<BrevinIrBrowser> (panel::row::irBrowser);
    // The browser loads the file itself and shows it in the menu: the next refresh
    // leaves the menu alone.
    browser.loadedFlag = &suppressIrRefresh;
    browser.show();
}

void TornavelLurioAudioProcessorEditor::showAbout()
{
    auto& about = panel.get<BrevinSplashScreen> (panel::row::aboutContainer);
    about.setVersionText (messages::aboutVersion);
    about.show();
}

bool TornavelLurioAudioProcessorEditor::isSupportedWavFile (const juce::String& path)
{
    return path.isNotEmpty() && panel.get<BrevinIrBrowser> (panel::row::irBrowser).isSupportedWavFile (path);
}

} // namespace lurio
