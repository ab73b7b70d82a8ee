#include "standalone/StandaloneFilterWindow.h"

#include "editor/input/HeldInputEvents.h"
#include "standalone/FixedWindowHints.h"
#include "standalone/StandaloneSettings.h"
#include "standalone/WindowPlacement.h"

namespace lurio
{

namespace
{
// A frame side larger than this in a stored position is not believed.
constexpr int maxFrameSide = 200;
} // namespace

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                int width, int height,
                                                juce::PropertiesFile* s,
                                                juce::ApplicationCommandManager& commands,
                                                juce::LookAndFeel* look,
                                                HostDeviceManager::DeviceTypeFactory deviceTypes)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false),
      settings (s),
      commandManager (commands),
      contentWidth (width),
      contentHeight (height)
{
    setLookAndFeel (look);

    holder = std::make_unique<StandaloneHolder> (settings, std::move (deviceTypes));

    setUsingNativeTitleBar (true);
    setMenuBar (this);

    statusBadge = std::make_unique<DeviceStatusBadge> (holder->getDeviceRecovery());
    statusBadge->onChange = [this] { placeStatusBadge(); };
    if (auto* bar = getMenuBarComponent())
        bar->addChildComponent (*statusBadge);

    if (auto* editor = holder->getProcessor()->createEditorIfNeeded())
        setContentOwned (editor, false);

    setContentComponentSize (contentWidth, contentHeight);

    // Fixed size: no resizer, and the window manager is told that the smallest and the
    // largest size are this one.
    fixedSize = getLocalBounds();
    setResizeLimits (fixedSize.getWidth(), fixedSize.getHeight(), fixedSize.getWidth(), fixedSize.getHeight());
    setResizable (false, false);

    // The position is restored before the window is shown, so that it does not jump.
    centreWithSize (fixedSize.getWidth(), fixedSize.getHeight());
    restorePosition();

    setVisible (true);
    addToDesktop();
    tellWindowManagerTheFixedSize();

    setWantsKeyboardFocus (true);

    if (auto* content = getContentComponent())
        content->grabKeyboardFocus();
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    statusBadge.reset();

    // Processing stops before the editor and the processor go.
    holder->getPlayer().setProcessor (nullptr);

    // The editor tells the processor that it is going.
    clearContentComponent();
    holder.reset();

    setMenuBar (nullptr);

    if (settings != nullptr)
        settings->setValue (settings::mainWindowPosKey, getWindowStateAsString());

    setLookAndFeel (nullptr);
}

void StandaloneFilterWindow::restorePosition()
{
    if (settings == nullptr)
        return;

    auto stored = juce::StringArray::fromTokens (settings->getValue (settings::mainWindowPosKey), false);
    stored.removeEmptyStrings();

    // Only the position is taken: the window keeps its size and is never full screen.
    if (stored[0].startsWithIgnoreCase ("fs"))
        stored.remove (0);

    if (stored.size() < 4 || ! stored[0].containsOnly ("-0123456789") || ! stored[1].containsOnly ("-0123456789"))
        return;

    // Wholly on a screen, frame included: the frame's sizes are stored after the
    // position when the window had one (top, left, bottom, right), and the position is
    // the window's own, inside the frame.
    juce::BorderSize<int> frame;
    if (stored.size() == 9 && stored[4] == "frame")
    {
        const auto side = [&stored] (int i) { return juce::jlimit (0, maxFrameSide, stored[i].getIntValue()); };
        frame = { side (5), side (6), side (7), side (8) };
    }
    const auto framed = placeWhollyOnAScreen (stored[0].getLargeIntValue() - frame.getLeft(),
                                              stored[1].getLargeIntValue() - frame.getTop(),
                                              fixedSize.getWidth() + frame.getLeftAndRight(),
                                              fixedSize.getHeight() + frame.getTopAndBottom(), screenAreas());

    stored.set (0, juce::String (framed.x + frame.getLeft()));
    stored.set (1, juce::String (framed.y + frame.getTop()));
    stored.set (2, juce::String (fixedSize.getWidth()));
    stored.set (3, juce::String (fixedSize.getHeight()));
    restoreWindowStateFromString (stored.joinIntoString (" "));
    setSize (fixedSize.getWidth(), fixedSize.getHeight());
}

juce::Array<juce::Rectangle<int>> StandaloneFilterWindow::screenAreas()
{
    juce::Array<juce::Rectangle<int>> screens;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        screens.add (display.userArea);
    return screens;
}

void StandaloneFilterWindow::keepTheFramedWindowOnAScreen()
{
    if (! frameCheckPending)
        return;
    auto* peer = isOnDesktop() ? getPeer() : nullptr;
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();
    // Until the window manager has framed the window.
    if (! frame || (frame->getTopAndBottom() == 0 && frame->getLeftAndRight() == 0))
        return;
    frameCheckPending = false;

    const auto framed = frame->addedTo (getScreenBounds());
    const auto placed = placeWhollyOnAScreen (framed.getX(), framed.getY(), framed.getWidth(), framed.getHeight(), screenAreas());
    if (placed != framed.getPosition())
        setTopLeftPosition (placed.translated (frame->getLeft(), frame->getTop()));
}

void StandaloneFilterWindow::tellWindowManagerTheFixedSize()
{
    if (auto* peer = getPeer(); peer != nullptr && isOnDesktop())
    {
        applyFixedWindowHints (*peer);
        // Reading the hints may have read input the framework has not handled yet.
        heldinput::releaseHeldEvents (*this);
    }
}

void StandaloneFilterWindow::placeStatusBadge()
{
    auto* bar = getMenuBarComponent();
    if (statusBadge == nullptr || bar == nullptr)
        return;

    // At the right end, leaving the menu's own name free.
    constexpr int menuNamesWidth = 100;
    const auto area = bar->getLocalBounds().reduced (2).withTrimmedLeft (menuNamesWidth);
    statusBadge->setBounds (area.withLeft (juce::jmax (area.getX(), area.getRight() - statusBadge->getIdealWidth())));
}

void StandaloneFilterWindow::moved()
{
    juce::DocumentWindow::moved();
    tellWindowManagerTheFixedSize();
    keepTheFramedWindowOnAScreen();
}

void StandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
    placeStatusBadge();
    tellWindowManagerTheFixedSize();
}

void StandaloneFilterWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

juce::StringArray StandaloneFilterWindow::getMenuBarNames()
{
    return { "Preference" };
}

juce::PopupMenu StandaloneFilterWindow::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    if (topLevelMenuIndex == 0)
        menu.addCommandItem (&commandManager, audioSettingsCommand);

    return menu;
}

juce::ApplicationCommandTarget* StandaloneFilterWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void StandaloneFilterWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (audioSettingsCommand);
}

void StandaloneFilterWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == audioSettingsCommand)
        result.setInfo ("Audio Settings", {}, "Preference", 0);
}

bool StandaloneFilterWindow::perform (const InvocationInfo& info)
{
    if (info.commandID != audioSettingsCommand)
        return false;

    holder->showAudioSettings (this);
    return true;
}

} // namespace lurio
