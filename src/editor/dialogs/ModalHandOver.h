#pragma once

// The dialogs are components inside the panel that hold the framework's modal state
// while they are shown, without any modal loop. A dialog shown over another dialog
// (its parent) takes the parent's modal state and gives it back when it is hidden,
// so only the topmost dialog is ever modal.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio::dialogs
{

// The dialog becomes the modal component (taking the keyboard focus) and visible.
// With parentIsModal, a parent that is modal gives its state up first.
void enterModalState (juce::Component& dialog, bool parentIsModal);

// The dialog leaves the modal state and becomes invisible. With parentIsModal, a
// shown parent takes the modal state back (and the keyboard focus); a dialog that was
// not shown gives nothing back, so a stray hide never revives a hidden parent.
void leaveModalState (juce::Component& dialog, bool parentIsModal);

// The framework's modal state is one per process: left alone, a dialog in one
// plug-in instance's panel would block the panels of the other instances as well.
// Dialogs answer the framework's question with this, so that only the window they
// belong to is blocked.
bool isInAnotherWindow (const juce::Component& dialog, const juce::Component* target);

// Enabled at full strength, or disabled and dimmed.
void setButtonUsable (juce::Component& button, bool usable);

} // namespace lurio::dialogs
