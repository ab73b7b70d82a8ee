#pragma once

// JUCE 7.0.5 on X11 handles the window system's events only when its connection's
// socket becomes readable. A round trip made elsewhere on the message thread (the
// framework's own timers ask the server for the mouse position and the focus, a
// repaint waits for it, a closing menu window waits for it) reads whatever input has
// arrived into Xlib's queue: the socket is then empty, and those events wait,
// unhandled, until the next event comes. A click made with the mouse held still did
// nothing until the user clicked again.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio::heldinput
{

// When events wait in the framework's queue, sends the component's window a message
// of no meaning through the server: its arrival makes the socket readable, and the
// framework then handles everything that waited. Cheap (no round trip): the editor
// calls it on each refresh tick. True when it did so; false without an X display or
// a window.
bool releaseHeldEvents (juce::Component& shown);

} // namespace lurio::heldinput
