/*
 * Wraps the framework file browser in a picture frame. The constructor stores its settings and
 * calls setMode, which tears down and rebuilds the filter, the framework browser, the buttons and,
 * in save mode, the new-folder prompt. show takes the modal state, moves the browser to a pending
 * initial folder once it exists, focuses the name field and starts the timer whose callback dims
 * or lights OK; hide gives the modal state back and stops the timer. Here OK and CANCEL only hide,
 * and subclasses override them to act on the selection.
 */
#include "editor/dialogs/BrevinFileBrowser.h"

#include "editor/dialogs/DialogButton.h"
#include "editor/dialogs/DialogLayout.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/dialogs/ModalHandOver.h"
#include "editor/files/EditorFolders.h"
#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

namespace lurio
{

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

// Mode numbers that timerCallback and setMode compare against; they match the cases of
// flagsForMode.
constexpr int saveModeNumber = 5;
constexpr int openOneModeNumber = 1;

// Only a path starting with '/' is taken as given; an empty path, a relative one or one like
// "C:\x" falls back to the documents folder.
juce::File folderFromPath (const juce::String& path)
{
    if (path.startsWithChar ('/'))
        return juce::File (path);
    return EditorFolders::documentsRoot();
}

// The folder itself, or the nearest folder above it that exists.
juce::File nearestExistingFolder (juce::File folder)
{
    // Climbs one parent per step and stops at an empty File, at a folder, or at a root whose
    // parent is itself, so the loop ends even when nothing on the path exists. Example: /a/b/c
    // with only /a present gives /a.
    while (folder != juce::File() && ! folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    // The climb can end on an empty File, which is not a folder, so the documents folder is used
    // then.
    return folder.isDirectory() ? folder : EditorFolders::documentsRoot();
}
} // namespace

int BrevinFileBrowser::flagsForMode (int mode) noexcept
{
    // Modes 2 and 3 add to mode 1's flags. Returning 0 makes setMode build no framework browser.
    switch (mode)
    {
        case 1: return Flags::openMode | Flags::canSelectFiles;
        case 2: return Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems;
        case 3: return Flags::openMode | Flags::canSelectFiles | Flags::canSelectDirectories | Flags::canSelectMultipleItems;
        case 4: return Flags::openMode | Flags::canSelectDirectories;
        case 5: return Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting;
        default: return 0;
    }
}

// An empty wildcard becomes "*", so mode 1 with an empty wildcard still lists every file.
BrevinFileBrowser::BrevinFileBrowser (const juce::String& name, const juce::String& title,
                                      const juce::String& initialFolderPath, const juce::String& wildcardToUse,
                                      int modeToUse, int titleNumberToUse, int okPictureNumber,
                                      int cancelPictureNumber, int newFolderPictureNumber)
    : juce::Component (name),
      wildcard (wildcardToUse.isEmpty() ? juce::String ("*") : wildcardToUse),
      initialFolder (folderFromPath (initialFolderPath)),
      mode (modeToUse),
      titleNumber (titleNumberToUse),
      okPicture (okPictureNumber),
      cancelPicture (cancelPictureNumber),
      newFolderPicture (newFolderPictureNumber)
{
    setTitle (title);
    // setMode reads wildcard, initialFolder, titleNumber and the picture numbers, which the
    // initialiser list has already set.
    setMode (flagsForMode (mode));
}

BrevinFileBrowser::~BrevinFileBrowser()
{
    // The timer stops first so no callback touches the browser while it is torn down; the prompt
    // holds a raw pointer to the browser, so it is reset before the browser.
    stopTimer();
    if (browser != nullptr)
        browser->removeListener (this);
    newFolderComponent_.reset();
    browser.reset();
}

void BrevinFileBrowser::setMode (int flags)
{
    // Whatever refers to the old browser and filter goes first.
    if (newFolderComponent_ != nullptr)
        removeChildComponent (newFolderComponent_.get());
    newFolderComponent_.reset();
    if (browser != nullptr)
    {
        browser->removeListener (this);
        removeChildComponent (browser.get());
    }
    browser.reset();

    // The filter is replaced only after the old browser is gone, since the browser holds a raw
    // pointer to it. The file pattern is the wildcard only when files can be chosen, and the
    // folder pattern is "*" only when folders can be chosen; otherwise each is empty.
    filter = std::make_unique<NoCaseWildcardFilter> ((flags & Flags::canSelectFiles) != 0 ? wildcard : juce::String(),
                                                     (flags & Flags::canSelectDirectories) != 0 ? juce::String ("*") : juce::String(),
                                                     juce::String());

    // The frame takes the size of the background picture, so the layout rectangles are in its
    // pixels.
    background = pictures::get (layout::PictureId::browserBackground);
    setSize (background.getWidth(), background.getHeight());
    titlePicture = pictures::get (layout::titlePictureForNumber (titleNumber));

    // The label starts empty; its bounds are set in show.
    titleText_.setText ({}, juce::dontSendNotification);
    titleText_.setJustificationType (juce::Justification::centred);
    titleText_.setColour (juce::Label::textColourId, juce::Colour (dialoglayout::textColour));
    addAndMakeVisible (titleText_);

    // With flags 0 no browser is built; the buttons are still set up, but show returns at once.
    if (flags != 0)
    {
        // When the initial folder does not exist yet, the browser starts at its nearest existing
        // ancestor, and the pending flag lets show switch to the initial folder later.
        const auto start = initialFolder.isDirectory() ? initialFolder : nearestExistingFolder (initialFolder);
        initialFolderPending = ! initialFolder.isDirectory();

        browser = std::make_unique<juce::FileBrowserComponent> (flags, start, filter.get(), nullptr);
        // Black text on the browser picture, for the browser and for its own labels.
        const juce::Colour black (dialoglayout::textColour);
        browser->setColour (juce::Label::textColourId, black);
        // Only the browser's direct children are recoloured; labels nested deeper keep their
        // colours.
        for (auto* child : browser->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                label->setColour (juce::Label::textColourId, black);
        browser->addListener (this);
        addAndMakeVisible (*browser);
    }

    dialogs::setUpButton (okButton, okPicture, *this, [this] { okClicked(); });
    addAndMakeVisible (okButton);
    dialogs::setUpButton (cancelButton, cancelPicture, *this, [this] { cancelClicked(); });
    addAndMakeVisible (cancelButton);

    // This checks the stored mode number, not the flags passed in. Outside save mode the New
    // Folder button is removed, which also undoes an earlier save-mode setMode.
    if (mode == saveModeNumber && browser != nullptr)
    {
        dialogs::setUpButton (newFolderButton, newFolderPicture, *this, [this] { newFolderClicked(); });
        addAndMakeVisible (newFolderButton);

        // The prompt keeps a raw pointer to this browser, which is why setMode and the destructor
        // reset the prompt before the browser.
        newFolderComponent_ = std::make_unique<BrevinNewFolderComponent> ("newFolderComponent_", browser.get(),
                                                                          dialogmessages::newFolderPrompt);
        addChildComponent (*newFolderComponent_);
        // Marked modal so the prompt takes the browser's modal state while shown and returns it on
        // hide.
        newFolderComponent_->setParentIsModal (true);
    }
    else
    {
        removeChildComponent (&newFolderButton);
    }

    layoutChildren();
}

// Called from setMode and from subclass constructors. The title label is placed in show and the
// overlays by their owners; the New Folder button is placed only when the prompt exists.
void BrevinFileBrowser::layoutChildren()
{
    if (browser != nullptr)
        browser->setBounds (dialoglayout::browserList);
    okButton.setBounds (dialoglayout::browserOk);
    cancelButton.setBounds (dialoglayout::browserCancel);
    if (newFolderComponent_ != nullptr)
        newFolderButton.setBounds (dialoglayout::browserNewFolder);
}

// The first TextEditor among the browser's direct children is taken as the file-name field.
juce::TextEditor* BrevinFileBrowser::getFileNameBox() const
{
    if (browser != nullptr)
        for (auto* child : browser->getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*> (child))
                return box;
    return nullptr;
}

void BrevinFileBrowser::show()
{
    // Without a browser nothing happens, and no modal state is taken.
    if (browser == nullptr)
        return;

    dialogs::enterModalState (*this, parentIsModal);
    titleText_.setBounds (dialoglayout::browserTitle);

    // The root moves to the initial folder only once: on the first show after that folder appears.
    if (initialFolderPending && initialFolder.isDirectory())
    {
        browser->setRoot (initialFolder);
        initialFolderPending = false;
    }
    // Refreshing picks up files changed since the last show, and the name field is cleared on
    // every show.
    browser->refresh();
    browser->setFileName ({});

    if (newFolderComponent_ != nullptr)
        newFolderComponent_->setBounds (dialoglayout::browserOverlay);

    setVisible (true);
    if (auto* box = getFileNameBox())
        box->grabKeyboardFocus();

    // Called once directly so OK is dimmed or lit at once rather than only after the first
    // interval.
    timerCallback();
    startTimer (dialoglayout::pollIntervalMs);
}

void BrevinFileBrowser::hide()
{
    dialogs::leaveModalState (*this, parentIsModal);
    // Once the timer stops, OK keeps whatever state it had last.
    stopTimer();
}

void BrevinFileBrowser::okClicked()
{
    hide();
}

void BrevinFileBrowser::cancelClicked()
{
    hide();
}

void BrevinFileBrowser::newFolderClicked()
{
    // The prompt opens only while the browser's current folder still exists, since the new folder
    // is made inside it.
    if (browser != nullptr && newFolderComponent_ != nullptr && browser->getRoot().isDirectory())
        newFolderComponent_->show();
}

void BrevinFileBrowser::setParentIsModal (bool isModal)
{
    parentIsModal = isModal;
}

void BrevinFileBrowser::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);
    // Centred across the frame: for a 400-pixel frame and a 120-pixel picture, x = 200 - 60 = 140.
    if (titlePicture.isValid())
        g.drawImageAt (titlePicture, juce::roundToInt (getWidth() * 0.5) - titlePicture.getWidth() / 2,
                       dialoglayout::titlePictureTop);
    g.setColour (juce::Colour (dialoglayout::browserFrameColour));
    g.drawRect (getLocalBounds(), 1);
}

void BrevinFileBrowser::timerCallback()
{
    if (browser == nullptr)
        return;

    // Save mode lights OK when the framework accepts the typed name. Open-one mode lights it only
    // when the first selection is an existing file, so a selected folder keeps it dim. Modes 2 to
    // 4 leave OK as it was.
    if (mode == saveModeNumber)
        dialogs::setButtonUsable (okButton, browser->currentFileIsValid());
    else if (mode == openOneModeNumber)
        dialogs::setButtonUsable (okButton, browser->getSelectedFile (0).existsAsFile());
}

void BrevinFileBrowser::fileDoubleClicked (const juce::File& file)
{
    // A file clicks OK as the user would, so a subclass's okClicked runs; a folder is left alone
    // here.
    if (! file.isDirectory())
        okButton.triggerClick();
}

bool BrevinFileBrowser::canModalEventBeSentToComponent (const juce::Component* target)
{
    return dialogs::isInAnotherWindow (*this, target);
}

} // namespace lurio
