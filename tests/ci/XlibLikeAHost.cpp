/*
 * Readies Xlib as a plug-in host does: thread support first, then an error handler that prints
 * each failed request to stderr and lets the program continue.
 */
#include "ci/XlibLikeAHost.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace lurio::test
{
namespace
{
int reportXError (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::fprintf (stderr, "X error (ignored, as a host would): %s, request %d.%d\n", text,
                  (int) event->request_code, (int) event->minor_code);
    return 0;
}
} // namespace

void prepareXlibLikeAHost()
{
    // Xlib needs this before any other Xlib call, so it comes first.
    XInitThreads();
    XSetErrorHandler (reportXError);
}

} // namespace lurio::test
