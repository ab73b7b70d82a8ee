#pragma once

// Tells the window manager that a top-level window has one size only: its smallest
// and largest size are its present size, and it offers no maximise (nor resize)
// function, so that no title-bar button or key of the window manager can stretch it.
//
// JUCE 7.0.5 says so itself only in part: on X11 every bounds change it makes
// replaces the window's size hints with a position and size alone (the limits are
// lost), and it leaves the maximise function out of the Motif hints only when the
// window manager's atom happens to exist when the window is made.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

// Sets the hints on the window's native X window when they are not already so;
// nothing without an X display. Cheap enough to call after every move and resize.
void applyFixedWindowHints (juce::ComponentPeer& peer);

} // namespace lurio
