#include "editor/input/HostKeyboardFocus.h"

#include "editor/input/HeldInputEvents.h"
#include "editor/input/HostWindowFocus.h"

#include <algorithm>
#include <utility>

namespace lurio
{

namespace
{
// Often enough that a key pressed right after a click reaches the host, and that an
// open menu gets the keyboard back well before the framework's menus look for it
// (twenty times a second). A tick asks the X server nothing unless the keyboard has
// left the process.
constexpr int checkIntervalMs = 5;
// While the keyboard stays away from the process with a menu open (given to the menu,
// its focus event not handled yet), the server is asked again at most this often.
constexpr juce::uint32 askAgainAfterMs = 50;
// How long after a click a menu it opens is looked out for (the preset menu is built
// from the preset folders before it comes up).
constexpr int menuWatchMs = 1000;
} // namespace

HostKeyboardFocus::HostKeyboardFocus (juce::Component& e) : editor (e)
{
    editor.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

HostKeyboardFocus::~HostKeyboardFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    editor.removeMouseListener (this);
}

void HostKeyboardFocus::mouseDown (const juce::MouseEvent&)
{
    // Menus come up on the press; the keyboard is given back after the release.
    watch (menuWatchMs, false);
}

void HostKeyboardFocus::mouseUp (const juce::MouseEvent&)
{
    // Not at once: a combo box shows its menu by a message it posted on the press, and a
    // hand-back before that menu was up had the host take the keyboard from the menu (the
    // host's answer to a hand-back, which carries no time, wins however late it comes).
    // The message posted now is handled after the combo box's.
    watch (menuWatchMs, false);
    triggerAsyncUpdate();
}

void HostKeyboardFocus::handleAsyncUpdate()
{
    watch (menuWatchMs, true);
}

void HostKeyboardFocus::globalFocusChanged (juce::Component*)
{
    if (! panelHoldsTheKeyboard())
        watch (0, true);
}

void HostKeyboardFocus::watch (int forMs, bool thenHandBack)
{
    handBackDue = handBackDue || thenHandBack;
    watchTicksLeft = std::max (watchTicksLeft, forMs / checkIntervalMs);
    if (! isTimerRunning())
        startTimer (checkIntervalMs);
}

void HostKeyboardFocus::timerCallback()
{
    // A menu the click opened keeps the keyboard (its arrow and Return keys) until it
    // closes; a text field of the panel keeps it while its dialog is open.
    if (auto* menu = openMenu())
    {
        // The server is asked which window has the keyboard until the menu shows with the
        // keyboard in a window of ours, and then only after the framework has seen one of
        // them lose it: its focus-out event marks the process as in the background, a
        // focus-in as in the foreground. While the keyboard stays with us, an open menu
        // costs the server nothing.
        const auto now = juce::Time::getMillisecondCounter();
        const bool away = ! juce::Process::isForegroundProcess();
        if (menu != menuWithKeyboard)
        {
            if (keepTheKeyboardIn (*menu))
                menuWithKeyboard = menu;
            lastAskedMs = now;
        }
        else if (away && (! keyboardWasAway || now - lastAskedMs >= askAgainAfterMs))
        {
            keepTheKeyboardIn (*menu);
            lastAskedMs = now;
        }
        keyboardWasAway = ! juce::Process::isForegroundProcess();
        // Focus events that a round trip (ours, or the framework's own for its menu) read
        // ahead are handled now, not at the next input.
        heldinput::releaseHeldEvents (editor);
        handBackDue = true;
        return;
    }
    menuWithKeyboard = nullptr;
    keyboardWasAway = false;
    if (std::exchange (handBackDue, false) && ! panelHoldsTheKeyboard())
        handBack();
    if (--watchTicksLeft <= 0)
        stopTimer();
}

void HostKeyboardFocus::handBack()
{
    if (const auto h = hostWindow(); h != 0)
    {
        if (hostwindow::giveKeyboardTo (h, editor))
            ++handBacks;
        else
            hostAskedFor = nullptr; // perhaps moved into another window: asked again next time
    }
    // The questions asked of the server may have read input the framework has not
    // handled yet.
    heldinput::releaseHeldEvents (editor);
}

juce::pointer_sized_uint HostKeyboardFocus::hostWindow()
{
    auto* peer = editor.getTopLevelComponent()->getPeer();
    auto* handle = peer != nullptr ? peer->getNativeHandle() : nullptr;
    if (handle != hostAskedFor)
    {
        hostAskedFor = handle;
        host = handle != nullptr ? hostwindow::hostWindowOf (editor) : 0;
    }
    return host;
}

bool HostKeyboardFocus::panelHoldsTheKeyboard() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == &editor || editor.isParentOf (focused));
}

juce::Component* HostKeyboardFocus::openMenu()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent (i))
            if (auto* peer = c->getPeer(); peer != nullptr && c->isOnDesktop()
                                           && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
                return c;
    return nullptr;
}

bool HostKeyboardFocus::keepTheKeyboardIn (juce::Component& menu)
{
    if (hostWindow() == 0)
        return true; // a window of the program's own answers the window manager itself
    auto* peer = menu.getPeer();
    if (peer == nullptr || ! menu.isShowing())
        return false; // not up yet: asked again at the next tick
    const auto ours = []
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (juce::ComponentPeer::getPeer (i)->isFocused())
                return true;
        return false;
    };
    if (! ours())
    {
        peer->grabFocus();
        ++menuRestores;
    }
    return true;
}

} // namespace lurio
