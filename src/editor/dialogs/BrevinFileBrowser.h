#pragma once

// The file browser frame: the framework's file browser on the browser picture, with a
// title picture, OK, CANCEL and (when saving) New Folder. Created hidden inside the
// panel and shown as needed; while shown it holds the modal state (see
// ModalHandOver.h). While it is shown a 200 ms timer dims OK when there is nothing to
// accept. A double click on a file clicks OK.
//
// Modes and the framework browser flags they give:
//   1 open one file                  openMode | canSelectFiles
//   2 open files                     ... | canSelectMultipleItems
//   3 open files and folders         ... | canSelectDirectories | canSelectMultipleItems
//   4 choose a folder                openMode | canSelectDirectories
//   5 save a file (New Folder too)   saveMode | canSelectFiles | warnAboutOverwriting
// Any other mode builds no framework browser, and show then does nothing.
//
// File names are matched against the wildcard ignoring case.

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/Brevin2StateKickButton.h"
#include "editor/dialogs/BrevinNewFolderComponent.h"
#include "editor/dialogs/NoCaseWildcardFilter.h"

namespace lurio
{

class BrevinFileBrowser : public juce::Component,
                          public juce::TextEditor::Listener,
                          public juce::FileBrowserListener,
                          public juce::Timer
{
public:
    // title: kept as the component's title, not shown (the title picture is).
    // initialFolder: a full path; anything else starts in the user's documents folder.
    // wildcard: "*" when empty. titleNumber: 1 SAVE AS, 2 LOAD, others no title picture.
    // The three picture numbers choose the button pictures (see dialogs::buttonPicture).
    BrevinFileBrowser (const juce::String& name, const juce::String& title, const juce::String& initialFolder,
                       const juce::String& wildcard, int mode, int titleNumber, int okPicture,
                       int cancelPicture, int newFolderPicture);
    ~BrevinFileBrowser() override;

    // The framework browser flags of a mode; 0 for a mode outside 1..5.
    static int flagsForMode (int mode) noexcept;

    virtual void show();
    virtual void hide();
    // Builds the filter, the pictures and the children for the browser flags.
    virtual void setMode (int flags);
    virtual void okClicked();
    virtual void cancelClicked();
    // Shows the new-folder prompt when the shown folder exists.
    virtual void newFolderClicked();
    virtual void setParentIsModal (bool isModal);

    int getMode() const noexcept { return mode; }
    juce::String getWildcard() const { return wildcard; }
    juce::File getInitialFolder() const { return initialFolder; }
    bool getParentIsModal() const noexcept { return parentIsModal; }
    juce::FileBrowserComponent* getBrowser() const noexcept { return browser.get(); }
    const juce::FileFilter* getFilter() const noexcept { return filter.get(); }
    BrevinNewFolderComponent* getNewFolderComponent() const noexcept { return newFolderComponent_.get(); }
    // The framework browser's file-name field (null without a browser).
    juce::TextEditor* getFileNameBox() const;
    juce::Button& getOkButton() noexcept { return okButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    juce::Button& getNewFolderButton() noexcept { return newFolderButton; }
    const juce::Image& getTitlePicture() const noexcept { return titlePicture; }

    void paint (juce::Graphics&) override;
    // Windows other than the panel's stay usable while the dialog is modal.
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    void timerCallback() override;

    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}

protected:
    // Puts the children where they belong.
    void layoutChildren();

    juce::String wildcard;
    juce::File initialFolder;
    int mode = 0;
    int titleNumber = 0;
    int okPicture = 0;
    int cancelPicture = 0;
    int newFolderPicture = 0;
    bool parentIsModal = false;
    juce::Image background;
    juce::Image titlePicture;
    juce::Label titleText_;
    Brevin2StateKickButton okButton { "OK" };
    Brevin2StateKickButton cancelButton { "CANCEL" };
    Brevin2StateKickButton newFolderButton { "New Folder" };
    // The initial folder did not exist when the browser was built: the next show opens
    // it once it does.
    bool initialFolderPending = false;

private:
    // Declared in this order so that the prompt goes before the browser it refers to,
    // and the browser before its filter.
    std::unique_ptr<NoCaseWildcardFilter> filter;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    std::unique_ptr<BrevinNewFolderComponent> newFolderComponent_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinFileBrowser)
};

} // namespace lurio
