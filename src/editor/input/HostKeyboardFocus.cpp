#include "editor/input/HostKeyboardFocus.h"

#include "editor/input/HeldInputEvents.h"
#include "editor/input/HostWindowFocus.h"

namespace lurio
{

namespace
{
// Often enough that a key pressed right after a click reaches the host.
constexpr int checkIntervalMs = 20;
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

void HostKeyboardFocus::mouseUp (const juce::MouseEvent&)
{
    startTimer (checkIntervalMs);
}

void HostKeyboardFocus::globalFocusChanged (juce::Component*)
{
    if (! panelHoldsTheKeyboard())
        startTimer (checkIntervalMs);
}

void HostKeyboardFocus::timerCallback()
{
    // A menu the click opened keeps the keyboard (its arrow and Return keys) until it
    // closes; a text field of the panel keeps it while its dialog is open.
    if (isMenuOpen())
        return;
    stopTimer();
    if (panelHoldsTheKeyboard())
        return;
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

bool HostKeyboardFocus::isMenuOpen()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent (i))
            if (auto* peer = c->getPeer(); peer != nullptr && c->isOnDesktop()
                                           && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
                return true;
    return false;
}

} // namespace lurio
