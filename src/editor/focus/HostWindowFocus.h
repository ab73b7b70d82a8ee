#pragma once

// The window system's side of giving the keyboard back to a host: on X11, the
// keyboard focus moved from the panel's window to the host's window that holds it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio::hostwindow
{

// If the component's window lies inside a window of another program (a plug-in's
// editor in its host's window) and the keyboard focus is in the component's window
// (or nowhere), the focus goes back to the host's top-level window the way a window
// manager gives it: set on that window, and WM_TAKE_FOCUS sent when the host asks for
// it (GTK and Qt then pass it on to their own focus window). True when it did so.
// Nothing happens in a window of the program's own (the standalone program), when
// the focus is in some other window, or without an X display.
bool giveKeyboardBackToHost (juce::Component& inHostWindow);

// True when the keyboard focus is in the component's own window (or inside it).
bool hasKeyboardFocus (juce::Component& c);

} // namespace lurio::hostwindow
