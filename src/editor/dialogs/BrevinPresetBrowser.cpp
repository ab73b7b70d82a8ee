/*
 * Save-mode file browser fenced to the user preset folder. browserRootChanged puts the root back
 * whenever navigation leaves the folder, updateGoUpButton disables the browser's buttons at the
 * folder's top, and Return in the name field is intercepted so that a name leading outside is
 * refused. OK runs save, which refuses unusable names, builds the target with the preset
 * extension, asks through overwriteComponent_ before replacing an existing file, and otherwise
 * writes it through the preset menu. Failures show in alert_, a modal child over the browser, so
 * the saver stays open.
 */
#include "editor/dialogs/BrevinPresetBrowser.h"

#include <filesystem>

#include "editor/dialogs/DialogLayout.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/dialogs/ModalHandOver.h"
#include "editor/files/EditorFolders.h"
#include "editor/files/FileNameLimits.h"
#include "editor/files/StoredPaths.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

namespace
{
// Appended to a typed name that does not already end with it.
const juce::String presetExtension (".blp");

// The preset folder itself, or a place inside it (links and ".." resolved).
bool isPresetFolderOrInside (const juce::File& presetFolder, const juce::File& f)
{
    // The path test comes first. The equivalence test then catches the preset folder reached under
    // another spelling, such as through a link. A filesystem error counts as outside.
    if (storedpaths::isInsideFolder (presetFolder, f))
        return true;

    std::error_code error;
    return f.isDirectory()
           && std::filesystem::equivalent (presetFolder.getFullPathName().toStdString(),
                                           f.getFullPathName().toStdString(), error)
           && ! error;
}
} // namespace

BrevinPresetBrowser::BrevinPresetBrowser (const juce::String& name, const juce::String& title,
                                          const juce::String& initialFolderPath, const juce::String& wildcardToUse,
                                          int modeToUse, int titleNumberToUse, int okPictureNumber,
                                          int cancelPictureNumber, int newFolderPictureNumber,
                                          TornavelLurioAudioProcessor* p, BrevinPresetMenu* menu)
    : BrevinFileBrowser (name, title, initialFolderPath, wildcardToUse, modeToUse, titleNumberToUse, okPictureNumber,
                         cancelPictureNumber, newFolderPictureNumber),
      presetMenu (menu),
      processor (p),
      overwriteComponent_ ("overwriteComponent_", p, menu),
      alert_ ("alert_", 1, 1, 3)
{
    // Marked modal so the question takes the saver's modal state and gives it back when it closes.
    addChildComponent (overwriteComponent_);
    overwriteComponent_.setParentIsModal (true);
    // A failed save over a file: the question has closed, the message shows over the
    // saver, and its OK leads back to the saver.
    overwriteComponent_.onSaveFailed = [this] (const juce::String& message) { showFailure (message); };

    addChildComponent (alert_);
    alert_.setBounds (dialoglayout::browserOverlay);
    alert_.setParentIsModal (true);

    // The folder that browserRootChanged falls back to when navigation leaves the preset folder.
    lastFolderInside = EditorFolders::userPresetFolder();
    if (auto* box = getFileNameBox())
    {
        // The framework's own Return action is kept and is called only when the typed name passes.
        // Without a name field, Return keeps its framework behaviour.
        frameworkReturnAction = box->onReturnKey;
        box->onReturnKey = [this] { returnPressedInName(); };
    }
}

BrevinPresetBrowser::~BrevinPresetBrowser() = default;

juce::File BrevinPresetBrowser::getSaveTarget() const
{
    auto* browser = getBrowser();
    if (browser == nullptr)
        return {};

    const auto presetFolder = EditorFolders::userPresetFolder();
    const auto chosen = browser->getSelectedFile (0);
    auto path = chosen.getFullPathName();
    // Empty when nothing is chosen, when the choice is the shown folder itself, or when it lies
    // outside the preset folder.
    if (path.isEmpty() || chosen == browser->getRoot() || ! isPresetFolderOrInside (presetFolder, chosen))
        return {};

    // Example: "Lead" becomes "Lead.blp" and "Lead.blp" stays as it is; the comparison is
    // case-sensitive, so "Lead.BLP" becomes "Lead.BLP.blp".
    if (! path.endsWith (presetExtension))
        path += presetExtension;

    // The file the preset menu will write for this name.
    const auto target = presetMenu != nullptr ? presetMenu->presetFileFor (path) : juce::File (path);
    // Checked again after the menu maps the name, so a mapped file outside the folder gives an
    // empty File.
    return storedpaths::isInsideFolder (presetFolder, target) ? target : juce::File();
}

void BrevinPresetBrowser::show()
{
    // Opened again after the folder it showed went away: the preset folder.
    if (auto* browser = getBrowser(); browser != nullptr && ! isPresetFolderOrInside (EditorFolders::userPresetFolder(), browser->getRoot()))
    {
        lastFolderInside = EditorFolders::userPresetFolder();
        browser->setRoot (lastFolderInside);
    }
    BrevinFileBrowser::show();
}

void BrevinPresetBrowser::browserRootChanged (const juce::File& newRoot)
{
    auto* browser = getBrowser();
    // puttingRootBack skips the notification caused by this method's own setRoot below.
    if (browser == nullptr || puttingRootBack)
        return;

    const auto presetFolder = EditorFolders::userPresetFolder();
    if (isPresetFolderOrInside (presetFolder, newRoot))
    {
        lastFolderInside = newRoot;
    }
    else
    {
        // The remembered folder is tested again because it may no longer pass the test; the preset
        // folder itself is used then.
        if (! isPresetFolderOrInside (presetFolder, lastFolderInside))
            lastFolderInside = presetFolder;
        // The guard resets the flag when the block ends, however setRoot returns.
        const juce::ScopedValueSetter<bool> guard (puttingRootBack, true);
        browser->setRoot (lastFolderInside);
    }

    updateGoUpButton();
}

void BrevinPresetBrowser::updateGoUpButton()
{
    // Nothing to go up to from the preset folder itself. (The framework enables the
    // button again whenever it sets a root.)
    if (auto* browser = getBrowser())
    {
        // isInsideFolder is false for the preset folder itself, so atTheTop is true there. Every
        // direct-child button of the browser is switched, not only the go-up button.
        const bool atTheTop = ! storedpaths::isInsideFolder (EditorFolders::userPresetFolder(), browser->getRoot());
        for (auto* child : browser->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                button->setEnabled (! atTheTop);
    }
}

void BrevinPresetBrowser::returnPressedInName()
{
    auto* browser = getBrowser();
    auto* box = getFileNameBox();
    if (browser == nullptr || box == nullptr)
        return;

    // Where the framework would go: a folder the name names, or the folder of a name
    // with a "/" in it.
    const auto text = box->getText();
    const auto named = browser->getRoot().getChildFile (text);
    // Example: with the root at the preset folder, "sub" names an inside folder and passes on to
    // the framework; "../x" has a parent outside, so the refusal shows and the root never moves.
    if ((named.isDirectory() || text.containsChar ('/'))
        && ! isPresetFolderOrInside (EditorFolders::userPresetFolder(), named.isDirectory() ? named : named.getParentDirectory()))
    {
        showFailure (dialogmessages::presetNameUnusable);
        return;
    }
    // Without a stored framework action, an accepted Return does nothing more.
    if (frameworkReturnAction != nullptr)
        frameworkReturnAction();
}

void BrevinPresetBrowser::timerCallback()
{
    auto* browser = getBrowser();
    // Outside save mode the base rules for OK apply.
    if (getMode() != 5 || browser == nullptr)
    {
        BrevinFileBrowser::timerCallback();
        return;
    }

    // Called on every tick because the framework enables the buttons again whenever it sets a
    // root.
    updateGoUpButton();

    // A name that cannot be used keeps OK usable, and OK then says why.
    const auto presetFolder = EditorFolders::userPresetFolder();
    // New Folder is usable only while the selection lies in the preset folder.
    if (isPresetFolderOrInside (presetFolder, browser->getSelectedFile (0)))
    {
        dialogs::setButtonUsable (okButton, (browser->currentFileIsValid() && getSaveTarget() != juce::File())
                                                || isRefusedName());
        dialogs::setButtonUsable (newFolderButton, true);
    }
    else
    {
        dialogs::setButtonUsable (okButton, isRefusedName());
        dialogs::setButtonUsable (newFolderButton, false);
    }
}

bool BrevinPresetBrowser::isRefusedName() const
{
    auto* browser = getBrowser();
    auto* box = getFileNameBox();
    // Not refused when there is no field, an empty field, or a root outside the preset folder; in
    // those cases OK just stays dim.
    if (browser == nullptr || box == nullptr || box->getText().isEmpty()
        || ! isPresetFolderOrInside (EditorFolders::userPresetFolder(), browser->getRoot()))
        return false;

    return ! isUsableFileName (box->getText()) || getSaveTarget() == juce::File();
}

void BrevinPresetBrowser::okClicked()
{
    // Outside mode 5, OK does nothing at all.
    if (getMode() != 5)
        return;

    save();
    // The host display is updated after every save attempt, including a refusal or an open
    // overwrite question.
    if (processor != nullptr)
        processor->updateHostDisplay();
}

void BrevinPresetBrowser::cancelClicked()
{
    hide();
}

void BrevinPresetBrowser::showFailure (const juce::String& message)
{
    alert_.setMessage (message);
    alert_.show (1, 1);
}

void BrevinPresetBrowser::save()
{
    if (presetMenu == nullptr || processor == nullptr)
        return;

    // A refused name is reported before any target is built, which is why OK stays usable for it.
    if (isRefusedName())
    {
        showFailure (dialogmessages::presetNameUnusable);
        return;
    }

    const auto target = getSaveTarget();
    // A usable name with no target returns without a message.
    if (target == juce::File())
        return;

    // An existing file is not written here; the question writes it if its OK is clicked.
    if (target.existsAsFile())
    {
        const auto presetFolder = EditorFolders::userPresetFolder();
        overwriteComponent_.setBounds (dialoglayout::browserOverlay);
        overwriteComponent_.targetFile = target;
        overwriteComponent_.setMessage (dialogmessages::overwriteMessage (storedpaths::nameFor (presetFolder, target)));
        overwriteComponent_.show (2, 1);
        return;
    }

    // The length check applies only to new files; an overwrite goes to the question before
    // reaching it.
    if (! fitsFileSystem (target))
    {
        showFailure (dialogmessages::presetNameTooLong);
        return;
    }

    if (! presetMenu->savePreset (processor, target.getFullPathName()))
    {
        showFailure (dialogmessages::presetNotSaved);
        return;
    }

    processor->setCurrentPresetName (presetMenu->getCurrentFile());
    // getBrowser cannot be null here, since a non-empty target needs a browser; the refresh shows
    // the new file before the saver closes.
    getBrowser()->refresh();
    hide();
}

} // namespace lurio
