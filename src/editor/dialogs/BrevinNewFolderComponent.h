#pragma once

// The prompt for a new folder in a file browser's current folder: a text field, OK and
// CANCEL. Return clicks OK, Escape clicks CANCEL. OK is dimmed while the field is
// empty. An existing name or a failed creation is reported in a message box over the
// prompt, which then stays open with the typed text.
//
// The prompt always closes through hide, so the browser under it gets its modal state
// back and the prompt's timer stops.

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/Brevin2StateKickButton.h"
#include "editor/dialogs/BrevinAlertComponent.h"

namespace lurio
{

class BrevinNewFolderComponent : public juce::Component, public juce::Timer
{
public:
    // browser: the framework browser whose current folder gets the new folder; not
    // owned, and must outlive the prompt (null: OK does nothing).
    BrevinNewFolderComponent (const juce::String& name, juce::FileBrowserComponent* browser,
                              const juce::String& prompt);
    ~BrevinNewFolderComponent() override;

    virtual void setParentIsModal (bool isModal);
    virtual void show();
    virtual void hide();

    // What OK does: creates the folder named by the typed text (see newFolderName).
    void createFolderFromPrompt();

    juce::TextEditor& getTextEditor() noexcept { return textEditor_; }
    juce::Button& getOkButton() noexcept { return okButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    BrevinAlertComponent& getMessageBox() noexcept { return alertComponent_; }
    juce::String getPrompt() const { return titleText_.getText(); }

    void paint (juce::Graphics&) override;
    // Windows other than the panel's stay usable while the dialog is modal.
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    void timerCallback() override;

private:
    juce::Image background;
    bool parentIsModal = false;
    juce::Label titleText_;
    juce::TextEditor textEditor_;
    Brevin2StateKickButton okButton { "OK" };
    Brevin2StateKickButton cancelButton { "CANCEL" };
    BrevinAlertComponent alertComponent_;
    juce::FileBrowserComponent* browser = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinNewFolderComponent)
};

} // namespace lurio
