#pragma once

// In a host's window, the keys belong to the host. The panel's controls take no
// keyboard focus (NoKeyboardFocus.h), but on X11 the framework moves the window
// system's focus into the plug-in's window on every mouse press, whatever was
// clicked: after one click the host's own shortcuts (space for the transport) went
// to the panel, which does not use them, until the user clicked the host.
//
// This gives the keyboard back to the host after each click in the panel, once any
// menu the click opened has closed (looked for after the messages the click posted: a
// combo box's menu comes by one), and whenever the keyboard focus leaves the panel
// (a dialog's text field, which keeps its keys while its dialog is open, closed).
// Nothing is given back while a component of the panel holds the keyboard focus. In
// a window of the program's own (the standalone program) nothing changes.
//
// An open menu keeps the keyboard: the framework closes its menus as soon as no
// window of the process has the focus. A host answers the window manager's
// WM_TAKE_FOCUS for the click that opened a menu with the click's own time, and when
// that answer reaches the server in the same millisecond as the framework's focus
// change for the same click, the host wins it and the menu closed as it opened (a
// click on a menu that did nothing). While a menu is open and no window of ours has
// the keyboard, it is given to the menu. The server is asked which window has the
// keyboard until a menu shows with the keyboard in a window of ours, and then when the
// framework has seen one of ours lose it (the process then counts as in the
// background), not at every tick of the watch.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

class HostKeyboardFocus : private juce::MouseListener,
                          private juce::FocusChangeListener,
                          private juce::Timer,
                          private juce::AsyncUpdater
{
public:
    explicit HostKeyboardFocus (juce::Component& editor);
    ~HostKeyboardFocus() override;

    // How often the keyboard has been given back to the host, and to an open menu that
    // had lost it (for tests).
    int getNumHandBacks() const noexcept { return handBacks; }
    int getNumMenuFocusRestores() const noexcept { return menuRestores; }

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component* focused) override;
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void watch (int forMs, bool thenHandBack);
    void handBack();

    bool panelHoldsTheKeyboard() const;
    static juce::Component* openMenu();
    // Gives the keyboard to the menu unless a window of ours has it; false while the
    // menu is not showing yet.
    bool keepTheKeyboardIn (juce::Component& menu);
    // The host's window, asked of the server once per window of the editor's.
    juce::pointer_sized_uint hostWindow();

    juce::Component& editor;
    int handBacks = 0, menuRestores = 0;
    bool handBackDue = false;
    int watchTicksLeft = 0; // a menu a click opens may come up a little later
    const juce::Component* menuWithKeyboard = nullptr; // the open menu, once shown with our keyboard
    bool keyboardWasAway = false;                      // at the last tick with a menu open
    juce::uint32 lastAskedMs = 0;
    void* hostAskedFor = nullptr; // the editor's native window the answer is for
    juce::pointer_sized_uint host = 0;

    JUCE_DECLARE_NON_COPYABLE (HostKeyboardFocus)
};

} // namespace lurio
