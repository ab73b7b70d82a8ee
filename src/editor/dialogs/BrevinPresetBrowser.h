#pragma once

// The preset saver: a save-mode file browser that writes the current channel as a
// preset file inside the user preset folder (".blp" appended unless the name ends in
// it exactly). Only names inside that folder can be saved: the check is made on the
// resolved paths (no ".." or link out of the folder, and a sibling folder whose name
// merely starts with the preset folder's is outside). An existing file is only replaced
// after the overwrite question, which names it by its path below the preset folder with
// "/" between folders ("Live/Rock.blp"), as preset names are stored. A write that fails
// is reported and the saver stays open; so is a name longer than the file system takes,
// and, while the folder shown is inside the preset folder, a name that cannot be used
// (see isRefusedName), for which OK stays usable so that it can say so.
//
// The saver never shows a folder outside the preset folder: the Return key in the name
// field with a name that would lead there ("../..", "/tmp", "~", a link out) says that
// the name cannot be used, and any other way the framework browser would go there (its
// path box, a double click on a link, a root set from outside) leaves it in the last
// folder it showed inside (the preset folder when it shows is no longer there). Its
// go-up button is off in the preset folder itself.

#include "editor/dialogs/BrevinAlertComponent.h"
#include "editor/dialogs/BrevinFileBrowser.h"
#include "editor/dialogs/BrevinOverwriteComponent2.h"

namespace lurio
{

class TornavelLurioAudioProcessor;
class BrevinPresetMenu;

class BrevinPresetBrowser : public BrevinFileBrowser
{
public:
    // Neither the processor nor the menu is owned; both must outlive the saver.
    BrevinPresetBrowser (const juce::String& name, const juce::String& title, const juce::String& initialFolder,
                         const juce::String& wildcard, int mode, int titleNumber, int okPicture, int cancelPicture,
                         int newFolderPicture, TornavelLurioAudioProcessor* processor, BrevinPresetMenu* presetMenu);
    ~BrevinPresetBrowser() override;

    void show() override;
    void okClicked() override;
    void cancelClicked() override;
    void timerCallback() override;
    void browserRootChanged (const juce::File& newRoot) override;

    // The preset file a save would write for the browser's current name, or File() when
    // the name is empty, names the shown folder, or leads out of the preset folder.
    juce::File getSaveTarget() const;

    // True when the folder shown is the preset folder or inside it and the name typed
    // cannot be saved there: it leads out of the preset folder (".." or a link), names
    // a folder ("." or ".." at its end, or a last "/"), or holds a control or reserved
    // character (isUsableFileName).
    bool isRefusedName() const;

    BrevinOverwriteComponent2& getOverwriteQuestion() noexcept { return overwriteComponent_; }
    BrevinAlertComponent& getFailureBox() noexcept { return alert_; }

private:
    void save();
    void showFailure (const juce::String& message);
    // The Return key in the name field: the framework's own action (a save, or a
    // folder to show), unless it would show a folder outside the preset folder.
    void returnPressedInName();
    void updateGoUpButton();

    // The framework browser's own Return action, which returnPressedInName calls.
    std::function<void()> frameworkReturnAction;
    // The last folder shown inside the preset folder.
    juce::File lastFolderInside;
    bool puttingRootBack = false;

    BrevinPresetMenu* presetMenu = nullptr;
    TornavelLurioAudioProcessor* processor = nullptr;
    BrevinOverwriteComponent2 overwriteComponent_;
    BrevinAlertComponent alert_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinPresetBrowser)
};

} // namespace lurio
