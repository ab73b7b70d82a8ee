// Asks an X11 window to close the way a window manager does when the user clicks
// its close button: a WM_DELETE_WINDOW message of the WM_PROTOCOLS kind.
//
//   close_window <window id>
//   close_window --prepare
//
// --prepare creates the atoms of that message on the X server, as a window manager
// does when it starts: JUCE only looks them up, so on a bare X server (Xvfb without
// a window manager) a program started before they exist cannot be closed this way.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <window id> | --prepare\n", argv[0]);
        return 2;
    }

    if (std::strcmp (argv[1], "--prepare") == 0)
    {
        Display* display = XOpenDisplay (nullptr);

        if (display == nullptr)
        {
            std::fprintf (stderr, "cannot open the display\n");
            return 1;
        }

        XInternAtom (display, "WM_PROTOCOLS", False);
        XInternAtom (display, "WM_DELETE_WINDOW", False);
        XInternAtom (display, "WM_TAKE_FOCUS", False);
        XInternAtom (display, "_NET_WM_PING", False);
        XSync (display, False);
        XCloseDisplay (display);
        return 0;
    }

    char* end = nullptr;
    const auto window = (Window) std::strtoul (argv[1], &end, 0);

    if (end == argv[1] || *end != '\0' || window == 0)
    {
        std::fprintf (stderr, "not a window id: %s\n", argv[1]);
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "cannot open the display\n");
        return 1;
    }

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;

    const auto sent = XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);
    XCloseDisplay (display);
    return sent != 0 ? 0 : 1;
}
