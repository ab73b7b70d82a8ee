#include "editor/dialogs/BrevinOverwriteComponent.h"

#include "editor/dialogs/DialogLayout.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

BrevinOverwriteComponent::BrevinOverwriteComponent (const juce::String& name, TornavelLurioAudioProcessor* p,
                                                    BrevinPresetMenu* menu)
    : BrevinAlertComponent (name, 1, 1, 3),
      processor (p),
      presetMenu (menu),
      alert_ ("alert_", 1, 1, 3)
{
    setMessage ({});
    addChildComponent (alert_);
    alert_.setBounds (dialoglayout::promptMessageBox);
    alert_.setParentIsModal (true);
}

BrevinOverwriteComponent::~BrevinOverwriteComponent() = default;

bool BrevinOverwriteComponent::saveTarget()
{
    if (processor == nullptr || presetMenu == nullptr)
        return true;

    if (targetFile == juce::File() || ! presetMenu->savePreset (processor, targetFile.getFullPathName()))
    {
        alert_.setMessage (dialogmessages::presetNotSaved);
        alert_.show (1, 1);
        return false;
    }

    processor->setCurrentPresetName (presetMenu->getCurrentFile());
    processor->updateHostDisplay();
    return true;
}

void BrevinOverwriteComponent::okClicked()
{
    if (saveTarget())
        hide();
}

void BrevinOverwriteComponent::cancelClicked()
{
    hide();
}

} // namespace lurio
