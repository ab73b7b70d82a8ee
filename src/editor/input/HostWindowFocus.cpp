// The X11 headers and JUCE's X11 access (its display and its dynamically loaded
// Xlib functions) come in only for this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/input/HostWindowFocus.h"

#include <vector>

namespace lurio::hostwindow
{

namespace
{
// Pairs the display JUCE already opened with its loaded Xlib functions. It takes no lock itself:
// callers check display for null and take ScopedXLock before making calls.
struct X
{
    ::Display* display = nullptr;
    juce::X11Symbols& call = *juce::X11Symbols::getInstance();

    X()
    {
        // Never opens a connection of its own, so display stays null when JUCE has no X window
        // system.
        if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
            display = system->getDisplay();
    }

    ::Window root() const { return call.xDefaultRootWindow (display); }

    ::Window parentOf (::Window w) const
    {
        ::Window rootWindow = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // On failure, for example for a destroyed window, this returns 0, which ends the upward
        // walks in isInside and hostTopLevelOf.
        if (call.xQueryTree (display, w, &rootWindow, &parent, &children, &count) == 0)
            return 0;
        // Xlib allocates the child list even when only the parent is wanted, so it must be freed.
        if (children != nullptr)
            call.xFree (children);
        return parent;
    }

    bool hasProperty (::Window w, const char* name) const
    {
        // With only_if_exists set, an atom nobody has interned means no window can carry the
        // property, and no atom is created.
        const auto property = call.xInternAtom (display, name, True);
        if (property == None)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads at most one unit, because only the property's presence, shown by a non-None type,
        // matters.
        const bool found = call.xGetWindowProperty (display, w, property, 0, 1, False, AnyPropertyType, &type, &format,
                                                    &items, &after, &data)
                               == Success
                           && type != None;
        if (data != nullptr)
            call.xFree (data);
        return found;
    }

    std::vector<Atom> protocolsOf (::Window w) const
    {
        std::vector<Atom> found;
        const auto property = call.xInternAtom (display, "WM_PROTOCOLS", True);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Up to 64 atoms are read. Xlib returns format-32 data as long-sized items, which matches
        // Atom.
        if (property != None
            && call.xGetWindowProperty (display, w, property, 0, 64, False, XA_ATOM, &type, &format, &items, &after, &data)
                   == Success
            && data != nullptr && format == 32)
            found.assign (reinterpret_cast<const Atom*> (data), reinterpret_cast<const Atom*> (data) + items);
        if (data != nullptr)
            call.xFree (data);
        return found;
    }

    bool acceptsInput (::Window w) const
    {
        bool input = true; // no hints: the window takes the focus
        if (auto* hints = call.xGetWMHints (display, w))
        {
            // The input field only counts when its flag is set; otherwise the default of true
            // stands.
            if ((hints->flags & InputHint) != 0)
                input = hints->input != False;
            call.xFree (hints);
        }
        return input;
    }

    bool isInside (::Window w, ::Window ancestor) const
    {
        // A window counts as inside itself. The walk ends at the root or at a failed query.
        for (; w != 0 && w != root(); w = parentOf (w))
            if (w == ancestor)
                return true;
        return false;
    }

    ::Window focus() const
    {
        ::Window w = None;
        int revert = 0;
        call.xGetInputFocus (display, &w, &revert);
        return w;
    }
};

::Window windowOf (juce::Component& c)
{
    auto* peer = c.getTopLevelComponent()->getPeer();
    return peer != nullptr ? (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : 0;
}

// The host's top-level window around ours: the first window above it that the window
// manager manages (WM_STATE), or, with no window manager, the one just below the root.
// 0 when ours is itself a top-level window.
::Window hostTopLevelOf (const X& x, ::Window ours)
{
    // A window carrying WM_STATE is a managed top-level window, as in the standalone program, so
    // there is no host.
    if (x.hasProperty (ours, "WM_STATE"))
        return 0;
    ::Window topmost = 0;
    for (auto w = x.parentOf (ours); w != 0 && w != x.root(); w = x.parentOf (w))
    {
        if (x.hasProperty (w, "WM_STATE"))
            return w;
        // The last window seen below the root, used when no window manager set WM_STATE anywhere.
        topmost = w;
    }
    return topmost;
}
} // namespace

WindowId hostWindowOf (juce::Component& c)
{
    X x;
    const auto ours = windowOf (c);
    if (x.display == nullptr || ours == 0)
        return 0;
    // The lock is held across every query of the walk.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return (WindowId) hostTopLevelOf (x, ours);
}

bool giveKeyboardTo (WindowId hostWindow, juce::Component& c)
{
    X x;
    const auto ours = windowOf (c);
    const auto host = (::Window) hostWindow;
    if (x.display == nullptr || ours == 0 || host == 0)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Checked again because the editor's window may have been moved into another parent since the
    // cached answer.
    if (! x.isInside (ours, host))
        return false;

    // Only a focus that is ours (or lost) is given away.
    const auto focus = x.focus();
    // None, PointerRoot and the root mean the focus is lost. A focus in any window outside ours is
    // left alone.
    if (focus != None && focus != PointerRoot && focus != x.root() && ! x.isInside (focus, ours))
        return false;

    if (x.acceptsInput (host))
        x.call.xSetInputFocus (x.display, host, RevertToParent, CurrentTime);

    const auto takeFocus = x.call.xInternAtom (x.display, "WM_TAKE_FOCUS", True);
    // WM_TAKE_FOCUS is sent only when the host lists it in WM_PROTOCOLS, with the protocol atom in
    // l[0] and a timestamp in l[1].
    for (const auto protocol : x.protocolsOf (host))
        if (takeFocus != None && protocol == takeFocus)
        {
            XEvent e {};
            e.xclient.type = ClientMessage;
            e.xclient.window = host;
            e.xclient.message_type = x.call.xInternAtom (x.display, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = (long) takeFocus;
            e.xclient.data.l[1] = CurrentTime;
            x.call.xSendEvent (x.display, host, False, NoEventMask, &e);
        }

    // Pushes the requests out of Xlib's buffer now instead of leaving them until the next flush.
    x.call.xFlush (x.display);
    return true;
}

} // namespace lurio::hostwindow
