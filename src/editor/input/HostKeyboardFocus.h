#pragma once

// In a host's window, the keys belong to the host. The panel's controls take no
// keyboard focus (NoKeyboardFocus.h), but on X11 the framework moves the window
// system's focus into the plug-in's window on every mouse press, whatever was
// clicked: after one click the host's own shortcuts (space for the transport) went
// to the panel, which does not use them, until the user clicked the host.
//
// This gives the keyboard back to the host after each click in the panel, once any
// menu the click opened has closed, and whenever the keyboard focus leaves the panel
// (a dialog's text field, which keeps its keys while its dialog is open, closed).
// Nothing is given back while a component of the panel holds the keyboard focus. In
// a window of the program's own (the standalone program) nothing changes.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

class HostKeyboardFocus : private juce::MouseListener,
                          private juce::FocusChangeListener,
                          private juce::Timer
{
public:
    explicit HostKeyboardFocus (juce::Component& editor);
    ~HostKeyboardFocus() override;

    // How often the keyboard has been given back to the host (for tests).
    int getNumHandBacks() const noexcept { return handBacks; }

private:
    void mouseUp (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component* focused) override;
    void timerCallback() override;

    bool panelHoldsTheKeyboard() const;
    static bool isMenuOpen();
    // The host's window, asked of the server once per window of the editor's.
    juce::pointer_sized_uint hostWindow();

    juce::Component& editor;
    int handBacks = 0;
    void* hostAskedFor = nullptr; // the editor's native window the answer is for
    juce::pointer_sized_uint host = 0;

    JUCE_DECLARE_NON_COPYABLE (HostKeyboardFocus)
};

} // namespace lurio
