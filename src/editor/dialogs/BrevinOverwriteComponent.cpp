/*
 * Warning-style OK/CANCEL box whose OK writes the processor's state to targetFile through the
 * preset menu. saveTarget does the save, records the new current preset name, closes the box, and
 * reports a failure through onSaveFailed only after that.
 */
#include "editor/dialogs/BrevinOverwriteComponent.h"

#include "editor/dialogs/DialogMessages.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

BrevinOverwriteComponent::BrevinOverwriteComponent (const juce::String& name, TornavelLurioAudioProcessor* p,
                                                    BrevinPresetMenu* menu)
    : BrevinAlertComponent (name, 1, 1, 3),
      processor (p),
      presetMenu (menu)
{
    // The message starts empty; the owner sets it before each show.
    setMessage ({});
}

BrevinOverwriteComponent::~BrevinOverwriteComponent() = default;

bool BrevinOverwriteComponent::saveTarget()
{
    if (processor == nullptr || presetMenu == nullptr)
    {
        hide();
        return true;
    }

    // An empty targetFile counts as a failed save, and the menu is not called.
    const bool saved = targetFile != juce::File() && presetMenu->savePreset (processor, targetFile.getFullPathName());
    if (saved)
    {
        processor->setCurrentPresetName (presetMenu->getCurrentFile());
        processor->updateHostDisplay();
    }

    // Hidden before the failure callback so that the failure message can take the modal state the
    // question has just given back.
    hide();
    if (! saved && onSaveFailed != nullptr)
        onSaveFailed (dialogmessages::presetNotSaved);
    return saved;
}

void BrevinOverwriteComponent::okClicked()
{
    saveTarget();
}

void BrevinOverwriteComponent::cancelClicked()
{
    hide();
}

} // namespace lurio
