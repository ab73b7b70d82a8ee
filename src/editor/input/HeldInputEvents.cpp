// The X11 headers and JUCE's X11 access (its display and its dynamically loaded
// Xlib functions) come in only for this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/input/HeldInputEvents.h"

namespace lurio::heldinput
{

bool releaseHeldEvents (juce::Component& shown)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    auto* peer = shown.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x.xEventsQueued (display, QueuedAlready) == 0)
        return false;

    XEvent nudge {};
    nudge.xclient.type = ClientMessage;
    nudge.xclient.window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    nudge.xclient.message_type = x.xInternAtom (display, "_LURIO_HELD_EVENTS", False);
    nudge.xclient.format = 32;
    x.xSendEvent (display, nudge.xclient.window, False, NoEventMask, &nudge);
    x.xFlush (display);
    return true;
}

} // namespace lurio::heldinput
