#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

// The panel leaves the keyboard where it is: its controls (and the dialogs' buttons)
// never take the keyboard focus, neither when clicked nor by the tab key. Nothing
// then shows or keeps a focus that Return or space could fire again, and the keys the
// panel does not use stay with the host (or the standalone window). Only the dialogs'
// text fields take the keyboard, while they are open.
inline void takeNoKeyboardFocus (juce::Component& c)
{
    c.setWantsKeyboardFocus (false);
    c.setMouseClickGrabsKeyboardFocus (false);
}

} // namespace lurio
