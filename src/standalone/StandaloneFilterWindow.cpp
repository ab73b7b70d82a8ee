#include "standalone/StandaloneFilterWindow.h"

#include "editor/input/HeldInputEvents.h"
#include "standalone/FixedWindowHints.h"
#include "standalone/StandaloneSettings.h"

namespace lurio
{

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

    if (stored.size() < 4)
        return;

    stored.set (2, juce::String (fixedSize.getWidth()));
    stored.set (3, juce::String (fixedSize.getHeight()));
    restoreWindowStateFromString (stored.joinIntoString (" "));
    setSize (fixedSize.getWidth(), fixedSize.getHeight());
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
