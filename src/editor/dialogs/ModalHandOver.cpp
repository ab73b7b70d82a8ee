/*
 * Passes the framework's modal state between stacked dialogs: entering takes it from a modal
 * parent, and leaving hands it back to a visible parent.
 */
#include "editor/dialogs/ModalHandOver.h"

#include "editor/dialogs/DialogLayout.h"

namespace lurio::dialogs
{

void enterModalState (juce::Component& dialog, bool parentIsModal)
{
    if (auto* parent = dialog.getParentComponent(); parentIsModal && parent != nullptr && parent->isCurrentlyModal (false))
        parent->exitModalState (0);

    if (! dialog.isCurrentlyModal (false))
        dialog.enterModalState (true, nullptr, false);

    dialog.setVisible (true);
}

void leaveModalState (juce::Component& dialog, bool parentIsModal)
{
    // This is read before exitModalState changes it, because a dialog that is neither visible nor
    // modal was never shown and must not revive its parent.
    const bool wasShown = dialog.isVisible() || dialog.isCurrentlyModal (false);
    dialog.exitModalState (0);

    if (auto* parent = dialog.getParentComponent();
        parentIsModal && wasShown && parent != nullptr && parent->isVisible() && ! parent->isCurrentlyModal (false))
        parent->enterModalState (true, nullptr, false);

    dialog.setVisible (false);
}

bool isInAnotherWindow (const juce::Component& dialog, const juce::Component* target)
{
    // A null target counts as being in the same window, so its event is blocked.
    return target != nullptr && target->getTopLevelComponent() != dialog.getTopLevelComponent();
}

void setButtonUsable (juce::Component& button, bool usable)
{
    button.setAlpha (usable ? 1.0f : dialoglayout::disabledAlpha);
    button.setEnabled (usable);
}

} // namespace lurio::dialogs
