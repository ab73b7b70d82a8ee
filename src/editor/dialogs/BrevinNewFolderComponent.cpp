/*
 * Modal prompt that creates a folder in the browser's current folder. show takes the modal state,
 * clears and focuses the field and starts the timer that dims OK while the field is empty. OK runs
 * createFolderFromPrompt, which cleans the name, refuses an existing entry, creates the directory,
 * refreshes the browser and hides. Failures go to a message box child that is modal over the
 * prompt, so the prompt stays open under it.
 */
#include "editor/dialogs/BrevinNewFolderComponent.h"

#include "editor/dialogs/DialogButton.h"
#include "editor/dialogs/DialogLayout.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/dialogs/ModalHandOver.h"
#include "editor/dialogs/NewFolderName.h"
#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

namespace lurio
{

BrevinNewFolderComponent::BrevinNewFolderComponent (const juce::String& name, juce::FileBrowserComponent* b,
                                                    const juce::String& prompt)
    : juce::Component (name),
      alertComponent_ ("alertComponent_", 1, 1, 3),
      browser (b)
{
    background = pictures::get (layout::PictureId::dialogBackground);
    setSize (background.getWidth(), background.getHeight());

    titleText_.setText (prompt, juce::dontSendNotification);
    titleText_.setJustificationType (juce::Justification::centred);
    titleText_.setColour (juce::Label::textColourId, juce::Colour (dialoglayout::textColour));
    titleText_.setBounds (dialoglayout::promptTitle);
    addAndMakeVisible (titleText_);

    textEditor_.setMultiLine (false);
    // A password character of 0 shows the typed characters as they are.
    textEditor_.setPasswordCharacter (0);
    textEditor_.setBounds (dialoglayout::promptTextEditor);
    // Return and Escape go through the buttons' clicks, so they behave exactly like clicking OK or
    // CANCEL.
    textEditor_.onReturnKey = [this] { okButton.triggerClick(); };
    textEditor_.onEscapeKey = [this] { cancelButton.triggerClick(); };
    addAndMakeVisible (textEditor_);

    dialogs::setUpButton (okButton, 1, *this, [this] { createFolderFromPrompt(); });
    okButton.setBounds (dialoglayout::promptOk);
    addAndMakeVisible (okButton);

    // CANCEL only hides; the typed text stays until the next show clears it.
    dialogs::setUpButton (cancelButton, 3, *this, [this] { hide(); });
    cancelButton.setBounds (dialoglayout::promptCancel);
    addAndMakeVisible (cancelButton);

    addChildComponent (alertComponent_);
    alertComponent_.setBounds (dialoglayout::promptMessageBox);
    alertComponent_.setParentIsModal (true);
}

BrevinNewFolderComponent::~BrevinNewFolderComponent()
{
    stopTimer();
}

void BrevinNewFolderComponent::setParentIsModal (bool isModal)
{
    parentIsModal = isModal;
}

void BrevinNewFolderComponent::show()
{
    dialogs::enterModalState (*this, parentIsModal);
    // Cleared on every show, so text from a cancelled prompt does not come back.
    textEditor_.clear();
    setVisible (true);
    textEditor_.grabKeyboardFocus();
    // Called once directly so OK starts dimmed instead of waiting one interval.
    timerCallback();
    startTimer (dialoglayout::pollIntervalMs);
}

void BrevinNewFolderComponent::hide()
{
    dialogs::leaveModalState (*this, parentIsModal);
    stopTimer();
}

void BrevinNewFolderComponent::timerCallback()
{
    // Only emptiness is checked here. Text that newFolderName turns into an empty name still
    // lights OK, but OK then does nothing.
    dialogs::setButtonUsable (okButton, textEditor_.getText().isNotEmpty());
}

void BrevinNewFolderComponent::createFolderFromPrompt()
{
    const auto name = newFolderName (textEditor_.getText());
    // An empty cleaned name does nothing and leaves the prompt open.
    if (name.isEmpty() || browser == nullptr)
        return;

    const auto folder = newFolderIn (browser->getRoot(), name);
    // A symbolic link with that name counts as taken even when exists reports false for it.
    if (folder.exists() || folder.isSymbolicLink())
    {
        alertComponent_.setMessage (dialogmessages::folderExists);
        alertComponent_.show (1, 1);
        return;
    }

    // The result and a fresh isDirectory check must both agree before the creation counts as done.
    if (folder.createDirectory().failed() || ! folder.isDirectory())
    {
        alertComponent_.setMessage (dialogmessages::folderNotCreated);
        alertComponent_.show (1, 1);
        return;
    }

    // The refresh makes the new folder appear in the list before the prompt closes.
    browser->refresh();
    hide();
}

void BrevinNewFolderComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);
}

bool BrevinNewFolderComponent::canModalEventBeSentToComponent (const juce::Component* target)
{
    return dialogs::isInAnotherWindow (*this, target);
}

} // namespace lurio
