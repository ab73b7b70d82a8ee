#pragma once

// The question before a preset file is overwritten. The owner sets targetFile and the
// message, then shows it with OK and CANCEL: OK saves the current channel over the file
// through the preset menu and makes it the current preset; CANCEL only closes it.
// A save that fails is reported in a message box over the question, which then stays
// open (nothing is taken as saved).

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

    // The message box that reports a failed save.
    BrevinAlertComponent& getFailureBox() noexcept { return alert_; }

    juce::File targetFile;

protected:
    // Saves over targetFile. True when the question may close: saved, or nothing to
    // save with (no processor or menu). False when the write failed; the failure is
    // then shown.
    bool saveTarget();

    TornavelLurioAudioProcessor* processor = nullptr;
    BrevinPresetMenu* presetMenu = nullptr;
    BrevinAlertComponent alert_;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinOverwriteComponent)
};

} // namespace lurio
