// JUCE's own X connection is reached too (frameworkRoundTrip).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ci/X11TestDisplay.h"

#include "MessageLoop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
constexpr int keyPressEvent = 2; // X's KeyPress, a name JUCE's headers take back for their class
}

namespace lurio::test::x11
{
namespace
{
Display* connection()
{
    static Display* d = std::getenv ("DISPLAY") != nullptr ? XOpenDisplay (nullptr) : nullptr;
    return d;
}

std::vector<HostWindow*>& hostWindows()
{
    static std::vector<HostWindow*> all;
    return all;
}

Atom atom (const char* name)
{
    return XInternAtom (connection(), name, False);
}

enum class Messages
{
    run, // JUCE's messages keep running meanwhile: the program under test answers at once
    held // the message thread waits for xdotool and handles nothing meanwhile
};

bool runXdotool (const juce::StringArray& arguments, Messages messages = Messages::run)
{
    juce::StringArray command ("xdotool");
    command.addArray (arguments);
    juce::ChildProcess xdotool;
    if (! xdotool.start (command, juce::ChildProcess::wantStdErr))
        return false;
    if (messages == Messages::run)
        waitUntil ([&] { return ! xdotool.isRunning(); });
    else
        xdotool.waitForProcessToFinish (testing::eventDeadlineMs);
    return ! xdotool.isRunning() && xdotool.getExitCode() == 0;
}
} // namespace

bool available()
{
    return connection() != nullptr;
}

bool waitUntil (const std::function<bool()>& done, int timeoutMs)
{
    // The stand-in hosts answer their events as a host's own loop would.
    const auto hostsAnsweredThenDone = [&done] {
        for (auto* host : hostWindows())
            host->handleEvents();
        return done();
    };
    return testing::runMessageLoopUntil (hostsAnsweredThenDone, timeoutMs);
}

bool windowManagerStarted()
{
    return available() && std::getenv ("LURIO_WINDOW_MANAGER") != nullptr;
}

bool waitForWindowManager (int timeoutMs)
{
    static bool ready = false;
    if (ready || ! windowManagerStarted())
        return ready;

    // openbox names its check window on the root window before it reads its
    // configuration, and a window mapped while it starts up is now and then never
    // managed (its map request lost): a window of our own is mapped again every second
    // until the window manager has taken it on.
    auto* d = connection();
    const auto probe = XCreateSimpleWindow (d, rootWindow(), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow (d, probe);
    XFlush (d);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! ready && juce::Time::getMillisecondCounter() < end)
    {
        ready = waitUntil ([probe] { return ! property (probe, "WM_STATE").empty(); }, 1000);
        if (! ready)
        {
            XUnmapWindow (d, probe);
            XMapWindow (d, probe);
            XFlush (d);
        }
    }
    XDestroyWindow (d, probe);
    XSync (d, False);
    return ready;
}

WindowId rootWindow()
{
    return DefaultRootWindow (connection());
}

WindowId focusedWindow()
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus (connection(), &focus, &revert);
    return focus;
}

WindowId parentOf (WindowId w)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (w == 0 || ! XQueryTree (connection(), w, &root, &parent, &children, &count))
        return 0;
    if (children != nullptr)
        XFree (children);
    return parent == root ? 0 : parent;
}

bool isInside (WindowId w, WindowId ancestor)
{
    for (; w != 0 && w != 1; w = parentOf (w))
        if (w == ancestor)
            return true;
    return false;
}

WindowId windowOf (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? (WindowId) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : 0;
}

juce::Point<int> screenPosition (WindowId w)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (connection(), w, rootWindow(), 0, 0, &x, &y, &child);
    return { x, y };
}

std::vector<long> property (WindowId w, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty (connection(), w, atom (name), 0, 1024, False, AnyPropertyType, &type, &format, &items, &after, &data) == Success
        && data != nullptr && format == 32)
    {
        const auto* v = reinterpret_cast<const long*> (data);
        values.assign (v, v + items);
    }
    if (data != nullptr)
        XFree (data);
    return values;
}

std::vector<juce::String> atomNames (const std::vector<long>& atoms)
{
    std::vector<juce::String> names;
    for (const auto a : atoms)
        if (char* name = XGetAtomName (connection(), (Atom) a))
        {
            names.emplace_back (name);
            XFree (name);
        }
    return names;
}

WindowId frameOf (WindowId w)
{
    // The frame is the window's ancestor just below the root.
    WindowId frame = 0;
    for (auto p = parentOf (w); p != 0; p = parentOf (p))
        frame = p;
    return frame;
}

juce::Rectangle<int> sizeOf (WindowId w)
{
    XWindowAttributes a {};
    if (! XGetWindowAttributes (connection(), w, &a))
        return {};
    return { a.width, a.height };
}

long atomOf (const char* name)
{
    return (long) atom (name);
}

void askWindowManager (WindowId w, const char* message, std::array<long, 5> data)
{
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom (message);
    e.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i)
        e.xclient.data.l[i] = data[i];
    XSendEvent (connection(), rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush (connection());
}

void requestSize (WindowId w, int width, int height)
{
    XResizeWindow (connection(), w, (unsigned) width, (unsigned) height);
    XFlush (connection());
}

void frameworkRoundTrip()
{
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* d = system->getDisplay())
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSync (d, False);
        }
}

unsigned long frameworkRequestsSent()
{
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* d = system->getDisplay())
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            return NextRequest (d) - 1;
        }
    return 0;
}

bool movePointer (juce::Point<int> p)
{
    return runXdotool ({ "mousemove", juce::String (p.x), juce::String (p.y) });
}

bool clickWhereThePointerIs()
{
    return runXdotool ({ "click", "1" });
}

bool clickWhileTheMessageThreadWaits()
{
    return runXdotool ({ "click", "1" }, Messages::held);
}

bool click (juce::Point<int> p)
{
    // The pointer arrives first, as a hand's does: menus and buttons see it come.
    if (! movePointer (p))
        return false;
    waitUntil ([] { return false; }, 100);
    return clickWhereThePointerIs();
}

juce::String inputState()
{
    auto* d = connection();
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int buttons = 0;
    XQueryPointer (d, rootWindow(), &root, &child, &x, &y, &wx, &wy, &buttons);
    // The deepest window under the pointer.
    for (Window w = child; w != 0;)
    {
        child = w;
        int cx = 0, cy = 0;
        XTranslateCoordinates (d, rootWindow(), w, x, y, &cx, &cy, &w);
    }
    juce::String state;
    state << "pointer at " << x << "," << y << " over window " << (juce::int64) child << " (buttons " << (int) (buttons >> 8) << ")";

    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* jd = system->getDisplay())
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            auto& xs = *juce::X11Symbols::getInstance();
            const int queued = xs.xEventsQueued (jd, QueuedAlready);
            state << "; " << queued << " events read by the framework and waiting in its queue";
            if (queued > 0)
            {
                XEvent first;
                xs.xPeekEvent (jd, &first);
                state << " (the first of X event type " << first.type << ", for window " << (juce::int64) first.xany.window << ")";
            }
        }
    return state;
}

std::vector<long> stackingOrder()
{
    return property (rootWindow(), "_NET_CLIENT_LIST_STACKING");
}

bool pressKey (const char* keyName)
{
    return runXdotool ({ "key", keyName });
}

//==============================================================================
FocuslessWindow::FocuslessWindow (juce::Rectangle<int> r)
{
    auto* d = connection();
    const int screen = DefaultScreen (d);
    window = XCreateSimpleWindow (d, rootWindow(), r.getX(), r.getY(), (unsigned) r.getWidth(), (unsigned) r.getHeight(), 0,
                                  BlackPixel (d, screen), WhitePixel (d, screen));
    XStoreName (d, window, "Clock");
    XWMHints hints {};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints (d, window, &hints);
    XMapWindow (d, window);
    XFlush (d);
}

FocuslessWindow::~FocuslessWindow()
{
    XDestroyWindow (connection(), window);
    XSync (connection(), False);
}

bool FocuslessWindow::isManaged (int timeoutMs) const
{
    return waitUntil ([this] { return ! property (window, "WM_STATE").empty() && frameOf (window) != 0; }, timeoutMs);
}

bool FocuslessWindow::activate (int timeoutMs) const
{
    // Asked again every half second until the window is on top and stays there for a
    // moment: a program raises its own window now and then (JUCE does when a menu of its
    // has closed, a little later), which undoes a request the window manager handled
    // just before.
    const auto onTop = [this] {
        const auto order = stackingOrder();
        return ! order.empty() && (WindowId) order.back() == window;
    };
    const auto staysOnTop = [&onTop] {
        waitUntil ([] { return false; }, 300);
        return onTop();
    };
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        askWindowManager (window, "_NET_ACTIVE_WINDOW", { 2 /* from a pager */, CurrentTime, 0, 0, 0 });
        if (waitUntil (onTop, 500) && staysOnTop())
            return true;
        if ((int) (juce::Time::getMillisecondCounter() - start) >= timeoutMs)
            return false;
    }
}

//==============================================================================
HostWindow::HostWindow (int width, int height)
{
    auto* d = connection();
    const int screen = DefaultScreen (d);
    window = XCreateSimpleWindow (d, rootWindow(), 100, 100, (unsigned) width, (unsigned) height, 0, BlackPixel (d, screen),
                                  WhitePixel (d, screen));
    XStoreName (d, window, "Stand-in host");
    Atom protocols[] = { atom ("WM_DELETE_WINDOW"), atom ("WM_TAKE_FOCUS") };
    XSetWMProtocols (d, window, protocols, 2);
    XWMHints hints {};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints (d, window, &hints);
    XSelectInput (d, window, KeyPressMask | StructureNotifyMask | FocusChangeMask);

    XSetWindowAttributes attributes {};
    attributes.event_mask = KeyPressMask | FocusChangeMask;
    focusChild = XCreateWindow (d, window, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
    XMapWindow (d, focusChild);
    XMapWindow (d, window);
    XFlush (d);
    hostWindows().push_back (this);
}

HostWindow::~HostWindow()
{
    auto& all = hostWindows();
    all.erase (std::remove (all.begin(), all.end(), this), all.end());
    XDestroyWindow (connection(), window);
    XSync (connection(), False);
}

void HostWindow::handleEvents()
{
    auto* d = connection();
    XEvent e;
    while (XCheckWindowEvent (d, window, KeyPressMask | StructureNotifyMask | FocusChangeMask, &e)
           || XCheckWindowEvent (d, focusChild, KeyPressMask | FocusChangeMask, &e)
           || XCheckTypedWindowEvent (d, window, ClientMessage, &e))
    {
        if (e.type == keyPressEvent)
            ++keyPresses;
        else if (e.type == ClientMessage && (Atom) e.xclient.data.l[0] == atom ("WM_TAKE_FOCUS"))
            XSetInputFocus (d, focusChild, RevertToParent, (Time) e.xclient.data.l[1]);
    }
    XFlush (d);
}

bool HostWindow::isReady (int timeoutMs)
{
    const bool managed = waitUntil ([this] { return ! property (window, "WM_STATE").empty() && frameOf (window) != 0; }, timeoutMs);
    if (! managed)
        return false;
    // Activated as a pager asks for it (a window manager just started may still let
    // the first request pass): again every half second until the focus is there.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! hasKeyboardFocus() && juce::Time::getMillisecondCounter() < end)
    {
        askWindowManager (window, "_NET_ACTIVE_WINDOW", { 2 /* from a pager */, CurrentTime, 0, 0, 0 });
        waitUntil ([this] { return hasKeyboardFocus(); }, 500);
    }
    // The window manager's WM_TAKE_FOCUS messages are answered before anything else
    // happens: a late answer would take the focus from whatever has it by then.
    waitUntil ([] { return false; }, 200);
    return hasKeyboardFocus();
}

bool HostWindow::hasKeyboardFocus() const
{
    return isInside (focusedWindow(), window);
}

int HostWindow::takeKeyPresses()
{
    handleEvents();
    return std::exchange (keyPresses, 0);
}

} // namespace lurio::test::x11
