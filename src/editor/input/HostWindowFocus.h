#pragma once

// The window system's side of giving the keyboard back to a host: on X11, the
// keyboard focus moved from the panel's window to the host's window that holds it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio::hostwindow
{

using WindowId = juce::pointer_sized_uint;

// The top-level window of another program around the component's window (a plug-in's
// editor in its host's window): the first window above it that the window manager
// manages, or with none running the one just below the root. 0 in a window of the
// program's own (the standalone program) or without an X display. It asks the server
// a few things: callers keep the answer for as long as the component's window is the
// same.
WindowId hostWindowOf (juce::Component&);

// If the keyboard focus is in the component's window (or nowhere), gives it to the
// host's window the way a window manager does: set on that window, and WM_TAKE_FOCUS
// sent when the host asks for it (GTK and Qt then pass it on to their own focus
// window). True when it did so; false when the focus is in some other window, or the
// component's window no longer lies in the host's.
bool giveKeyboardTo (WindowId host, juce::Component& inHostWindow);

} // namespace lurio::hostwindow
