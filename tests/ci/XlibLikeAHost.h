#pragma once

namespace lurio::test
{

// Sets up Xlib the way a plug-in host or JUCE's standalone wrapper does before any
// window opens: thread support, and an error handler that reports a failed request
// instead of ending the program (Xlib's default). A test program calls it first
// thing in main. Without a window manager (as under Xvfb) the window manager's atoms
// do not exist, and JUCE then asks for properties by a null atom, which Xlib's
// default handler would answer by exiting.
void prepareXlibLikeAHost();

} // namespace lurio::test
