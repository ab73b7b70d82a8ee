#pragma once

// The question before a preset file is overwritten. The owner sets targetFile and the
// message, then shows it with OK and CANCEL: OK saves the current channel over the file
// through the preset menu and makes it the current preset; CANCEL only closes it.
// A save that fails closes the question (the question has been answered; nothing is
// taken as saved) and hands the failure to onSaveFailed, which the owner points at
// the message box of the place the user goes back to: the saver, or the panel.

#include <functional>

#include "editor/dialogs/BrevinAlertComponent.h"

namespace lurio
{

class TornavelLurioAudioProcessor;
class BrevinPresetMenu;

class BrevinOverwriteComponent : public BrevinAlertComponent
{
public:
    // Neither the processor nor the menu is owned; both must outlive the question.
    BrevinOverwriteComponent (const juce::String& name, TornavelLurioAudioProcessor* processor,
                              BrevinPresetMenu* presetMenu);
    ~BrevinOverwriteComponent() override;

    void okClicked() override;
    void cancelClicked() override;

    juce::File targetFile;
    // Shows why a save failed (the message), after the question has closed.
    std::function<void (const juce::String&)> onSaveFailed;

protected:
    // Saves over targetFile and closes the question. True when saved, or when there
    // is nothing to save with (no processor or menu). False when the write failed;
    // the failure has then gone to onSaveFailed.
    bool saveTarget();

    TornavelLurioAudioProcessor* processor = nullptr;
    BrevinPresetMenu* presetMenu = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinOverwriteComponent)
};

} // namespace lurio
