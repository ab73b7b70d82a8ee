// The file menu: saving presets, the preset folder, the input-channel lock, the user
// manual and the maker's website.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/actions/EditorLinks.h"
#include "editor/actions/EditorMessages.h"
#include "editor/files/EditorFolders.h"
#include "editor/files/StoredPaths.h"
#include "editor/panel/PanelRows.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

juce::PopupMenu TornavelLurioAudioProcessorEditor::createFileMenu() const
{
    // The lock item's tick mirrors whether the input-channel parameter is held static, looked up
    // by its info name. Because the menu is built afresh at each showing, the tick is current each
    // time.
    const bool inputLocked = audioProcessor.isParameterStatic (audioProcessor.getParameterInfoName (param::inChannel));

    juce::PopupMenu menu;
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (savePresetAsItem, "Save Preset As...");
    menu.addSeparator();
    menu.addItem (goToPresetFolderItem, "Go to Preset Folder...");
    menu.addSeparator();
    menu.addItem (lockInputChannelItem, "Lock Input Channel", true, inputLocked);
    menu.addSeparator();
    menu.addItem (userManualItem, "User Manual");
    menu.addSeparator();
    menu.addItem (websiteItem, "Brevin Website");
    return menu;
}

void TornavelLurioAudioProcessorEditor::showFileMenu()
{
    auto menu = createFileMenu();
    menu.setLookAndFeel (&lookAndFeel);

    // The menu does not block, so the editor may be gone when a choice arrives. The SafePointer
    // then yields null and the callback does nothing: it neither clears fileMenuShowing nor
    // handles the item.
    const juce::Component::SafePointer<TornavelLurioAudioProcessorEditor> self (this);
    std::function<void (int)> chosen = [self] (int itemId) {
        if (auto* editor = self.getComponent())
        {
            editor->fileMenuShowing = false;
            editor->handleFileMenuResult (itemId);
        }
    };

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&panel.component (panel::row::fileButton))
                             .withStandardItemHeight (20);
    // Raised before the menu is presented, so even a presenter that calls back at once finds it
    // set; the callback clears it before handling the item.
    fileMenuShowing = true;
    // A presenter given through setMenuPresenter replaces showMenuAsync and receives the same
    // menu, options and callback.
    if (menuPresenter != nullptr)
        menuPresenter (std::move (menu), options, std::move (chosen));
    else
        menu.showMenuAsync (options, std::move (chosen));
}

void TornavelLurioAudioProcessorEditor::handleFileMenuResult (int itemId)
{
    switch (itemId)
    {
        case savePresetItem:
        {
            const auto folder = EditorFolders::userPresetFolder();
            // The current preset name is resolved against the user preset folder. An existing file
            // leads to the overwrite question; otherwise the save browser opens as for Save Preset
            // As.
            const auto preset = storedpaths::resolve (folder, audioProcessor.getCurrentPresetName());
            if (preset.existsAsFile())
            {
                askToOverwritePreset (preset);
                break;
            }
            // Makes sure the user preset folder exists before the save browser opens.
            createPresetFolder();
            showSavePresetBrowser();
            break;
        }

        case savePresetAsItem:
            createPresetFolder();
            showSavePresetBrowser();
            break;

        case goToPresetFolderItem:
        {
            // A folder that is not there is not created; nothing opens.
            const auto folder = EditorFolders::userPresetFolder();
            if (folder.isDirectory())
                openExternally (folder.getFullPathName());
            break;
        }

        case lockInputChannelItem:
        {
            const auto name = audioProcessor.getParameterInfoName (param::inChannel);
            // Flips the input channel's static state. The two marks then let the editor's polling
            // update the panel and the preset name on a later tick.
            audioProcessor.setParameterStatic (name, ! audioProcessor.isParameterStatic (name));
            audioProcessor.markGuiRefreshNeeded();
            audioProcessor.markPresetNameChanged();
            break;
        }

        case userManualItem:
        {
            const auto manual = EditorFolders::userManual();
            // An installed manual is handed to the desktop; a missing one gets the sad-face
            // message naming the path where it was expected.
            if (manual.existsAsFile())
                openExternally (manual.getFullPathName());
            else
                showAlert (messages::manualMissing (manual.getFullPathName()), messages::okOnly, messages::missingDocumentStyle);
            break;
        }

        case websiteItem:
            // The website address is handed to the same opener path as the folder and the manual,
            // so a failure shows the same kind of message.
            openExternally (links::website);
            break;

        default:
            break;
    }
}

void TornavelLurioAudioProcessorEditor::createPresetFolder()
{
    const auto folder = EditorFolders::userPresetFolder();
    // Only a missing folder is created; an existing one is left as it is.
    if (! folder.isDirectory())
        folder.createDirectory();
}

void TornavelLurioAudioProcessorEditor::openExternally (const juce::String& target)
{
    // With no opener set, the call fails with its own reason. Any failure, from there or from the
    // opener, becomes a message naming the target and the reason, e.g. "Presets" could not be
    // opened: the program xdg-open was not found.
    const auto result = externalOpener != nullptr ? externalOpener (target)
                                                  : juce::Result::fail ("there is no program to open it.");
    if (result.failed())
        showAlert (messages::couldNotOpen (target, result.getErrorMessage()), messages::okOnly, messages::missingDocumentStyle);
}

} // namespace lurio
