#pragma once

// What the window tests ask the X server directly, on a connection of their own
// (JUCE keeps its own): whether a window manager runs, which window has the keyboard
// focus, window properties as the window manager reads them, and real input through
// the XTEST extension (xdotool, while JUCE's messages keep running).
//
// The tests that need a window manager run under tests/ci/with_window_manager.sh,
// which starts Xvfb and Debian's openbox by process id; elsewhere they are skipped.

#include <juce_gui_basics/juce_gui_basics.h>

#include "MessageLoop.h"

#include <array>
#include <functional>
#include <vector>

namespace lurio::test::x11
{

using WindowId = unsigned long; // an X window

// The connection to $DISPLAY, opened once; false without a display.
bool available();

// Whether the test run started a window manager (with_window_manager.sh) on the display.
bool windowManagerStarted();

// Waits up to timeoutMs (JUCE's messages running) until the window manager manages
// windows: a window of the test's own, mapped, gets its WM_STATE. False at once when
// the test run started none.
bool waitForWindowManager (int timeoutMs = testing::eventDeadlineMs);

// Runs JUCE's messages (and the host windows' events) until `done` or the time is up
// (testing::runMessageLoopUntil); with `done` never true, a pause of that length.
bool waitUntil (const std::function<bool()>& done, int timeoutMs = testing::eventDeadlineMs);

WindowId rootWindow();
WindowId focusedWindow();                      // the keyboard focus (0 for None, 1 for PointerRoot)
WindowId parentOf (WindowId);                  // 0 at the root
bool isInside (WindowId w, WindowId ancestor); // w is ancestor or lies within it
WindowId windowOf (juce::Component&);          // the X window of a component's peer
juce::Point<int> screenPosition (WindowId);

// A property's 32-bit items (empty when absent), and atom names.
std::vector<long> property (WindowId, const char* name);
std::vector<juce::String> atomNames (const std::vector<long>& atoms);

// The window manager's frame around a top-level window, or 0.
WindowId frameOf (WindowId);

// The window's size as the X server has it.
juce::Rectangle<int> sizeOf (WindowId);
long atomOf (const char* name);

// A request to the window manager about a window (an EWMH client message to the root
// window), as pagers and keyboard shortcuts send them.
void askWindowManager (WindowId, const char* message, std::array<long, 5> data);
// A resize asked of the window by another program (a configure request).
void requestSize (WindowId, int width, int height);

// A round trip on JUCE's own X connection, as the framework's timers make them (the
// mouse position, the focus, the end of a repaint).
void frameworkRoundTrip();
// How many requests JUCE's own X connection has sent the server so far (each question
// about the focus or the pointer is one, and a round trip).
unsigned long frameworkRequestsSent();

// Real input: the pointer to a point on the screen and a left click there; a key by
// its X name ("space", "Return"). False when xdotool failed.
bool click (juce::Point<int> onScreen);
bool pressKey (const char* keyName);
// The same in two steps: the pointer moved, and later a left click where it rests.
bool movePointer (juce::Point<int> onScreen);
bool clickWhereThePointerIs();
// A left click where the pointer rests, made while the message thread is kept from its
// messages (as a busy machine keeps it): the click has reached the framework's
// connection when this returns, and nothing of it has been handled yet.
bool clickWhileTheMessageThreadWaits();

// Where input stands, for a failure message about a click that did not arrive: where
// the pointer is and the window under it, and how many events the framework has read
// from its connection without handling them yet (and the first one's type).
juce::String inputState();

// The client windows the window manager stacks, bottom first (_NET_CLIENT_LIST_STACKING).
std::vector<long> stackingOrder();

// A top-level window of another program that takes no keyboard focus, as a clock or a
// panel applet (WM_HINTS input False, no WM_TAKE_FOCUS): the window manager shows it and
// raises it when it is activated, but gives it no focus.
class FocuslessWindow
{
public:
    explicit FocuslessWindow (juce::Rectangle<int> onScreen);
    ~FocuslessWindow();

    WindowId id() const noexcept { return window; }
    bool isManaged (int timeoutMs = testing::eventDeadlineMs) const;
    // Activated as a task bar or `xdotool windowactivate` does it (_NET_ACTIVE_WINDOW
    // from a pager); true once the window manager has raised it above every other window.
    bool activate (int timeoutMs = testing::eventDeadlineMs) const;

private:
    WindowId window = 0;
};

// A stand-in for a plug-in host's window: a top-level window that the window manager
// manages, with a 1 x 1 focus window inside it that takes its keyboard focus (as GTK's
// windows do, and as they answer WM_TAKE_FOCUS), and that counts the keys it gets.
// A plug-in's editor is placed in it as a child window.
class HostWindow
{
public:
    HostWindow (int width, int height);
    ~HostWindow();

    WindowId id() const noexcept { return window; }
    WindowId focusWindow() const noexcept { return focusChild; }

    // Shown, managed by the window manager and holding the keyboard focus.
    bool isReady (int timeoutMs = testing::eventDeadlineMs);
    bool hasKeyboardFocus() const;
    // Key presses that reached the host since the last call.
    int takeKeyPresses();

    // Answers its events (WM_TAKE_FOCUS, key presses); run by waitUntil.
    void handleEvents();

private:
    WindowId window = 0, focusChild = 0;
    int keyPresses = 0;
};

} // namespace lurio::test::x11
