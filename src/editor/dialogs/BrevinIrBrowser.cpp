/*
 * Impulse-response chooser built on the file browser. show points the browser at the folder of the
 * processor's current impulse-response file. OK runs loadIr, which checks the selection in order:
 * path length, existence and ending, the reader's header check, and finally the processor's own
 * load. A refusal sets the message box's text and shows it as a modal child over the browser; a
 * success updates the menu, raises the GUI flags and hides.
 */
#include "editor/dialogs/BrevinIrBrowser.h"

#include "editor/dialogs/DialogLayout.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/dialogs/IrRefusalMessages.h"
#include "editor/files/EditorFolders.h"
#include "editor/menus/BrevinIrMenu.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

BrevinIrBrowser::BrevinIrBrowser (const juce::String& name, const juce::String& title,
                                  const juce::String& initialFolderPath, const juce::String& wildcardToUse,
                                  int modeToUse, int titleNumberToUse, int okPictureNumber, int cancelPictureNumber,
                                  int newFolderPictureNumber, TornavelLurioAudioProcessor* p, BrevinIrMenu* menu)
    : BrevinFileBrowser (name, title, initialFolderPath, wildcardToUse, modeToUse, titleNumberToUse, okPictureNumber,
                         cancelPictureNumber, newFolderPictureNumber),
      irMenu (menu),
      processor (p),
      alert_ ("alert_", 1, 1, 3)
{
    addChildComponent (alert_);
    alert_.setBounds (dialoglayout::browserOverlay);
    // Only a starting text; loadIr sets the message before every show.
    alert_.setMessage (dialogmessages::irUnrecognised);
    alert_.setParentIsModal (true);
    layoutChildren();
}

BrevinIrBrowser::~BrevinIrBrowser() = default;

void BrevinIrBrowser::show()
{
    if (irMenu == nullptr || processor == nullptr || getBrowser() == nullptr)
        return;

    const auto current = processor->getIrFilePath();
    // A non-absolute path becomes an empty File, which is not an existing file, so the browser
    // opens in the documents folder.
    const auto file = current.startsWithChar ('/') ? juce::File (current) : juce::File();
    getBrowser()->setRoot (file.existsAsFile() ? file.getParentDirectory() : EditorFolders::documentsRoot());
    // Clearing the flag stops the base show from moving the root on to the constructor's initial
    // folder.
    initialFolderPending = false;

    BrevinFileBrowser::show();
}

void BrevinIrBrowser::okClicked()
{
    // In any mode other than 1, OK does nothing, not even hide.
    if (getMode() == 1)
        loadIr();
}

void BrevinIrBrowser::cancelClicked()
{
    hide();
}

bool BrevinIrBrowser::isSupportedWavFile (const juce::String& path)
{
    return reader.checkFile (path.toRawUTF8());
}

juce::String BrevinIrBrowser::getRefusalMessage() const
{
    return dialogmessages::irUnrecognisedFor (reader.getLastResult(), juce::String (reader.explainLastResult()));
}

void BrevinIrBrowser::loadIr()
{
    if (irMenu == nullptr || processor == nullptr || getBrowser() == nullptr)
        return;

    const auto file = getBrowser()->getSelectedFile (0);
    const auto path = file.getFullPathName();

    // Counted in characters, not in bytes of some encoding.
    if (path.length() >= maxPathLength)
    {
        alert_.setMessage (dialogmessages::irPathTooLong);
        alert_.show (1, 1);
        return;
    }

    // The ending is compared ignoring case, so ".WAV" passes as well.
    if (! file.existsAsFile() || ! path.getLastCharacters (3).equalsIgnoreCase ("wav"))
        return;

    // getRefusalMessage reads the reader's last result, so it has to come straight after this
    // check.
    if (! isSupportedWavFile (path))
    {
        alert_.setMessage (getRefusalMessage());
        alert_.show (1, 1);
        return;
    }

    // The stage reads the samples too: a file it refuses is refused here alike, and the
    // file that played plays on.
    if (! processor->setIrFilePath (path))
    {
        alert_.setMessage (dialogmessages::irRefused (processor->irLoader.getLastRefusal(), dialogmessages::irPathTooLong));
        alert_.show (1, 1);
        return;
    }

    // The menu is updated only after the processor has accepted the file.
    irMenu->setCurrentIrFile (path);
    irMenu->setShownFileUnusable (processor->irLoader.isFileRefused());
    // The flag is set once and the pointer is dropped, so a later load does not write through it
    // again.
    if (loadedFlag != nullptr)
    {
        *loadedFlag = true;
        loadedFlag = nullptr;
    }
    processor->markGuiRefreshNeeded();
    // Both the refresh mark and the path-changed flag are raised before the chooser hides.
    GuiFlags::raise (processor->guiFlags().irPathChanged);
    hide();
}

} // namespace lurio
