#pragma once

// The standalone program's main window: the processor's editor as its content, one
// menu ("Preference" with "Audio Settings"), a fixed size (no resizer, no maximise
// button, and the window manager told that its smallest and largest size are this
// one), and its position kept in the settings file, placed wholly on a screen when it
// starts (with its frame, once the window manager has framed it: a stored position
// that has left the screens, or a damaged one, never hides it). It owns the
// StandaloneHolder.
// While the audio device is lost, the right end of the menu bar says so.

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

#include "standalone/DeviceStatusBadge.h"
#include "standalone/StandaloneHolder.h"

namespace lurio
{

class StandaloneFilterWindow : public juce::DocumentWindow,
                               public juce::MenuBarModel,
                               public juce::ApplicationCommandTarget
{
public:
    enum CommandIDs
    {
        audioSettingsCommand = 0x30000
    };

    // `settings` may be null; it, `commandManager` and `look` (may be null: the
    // default look) must outlive the window.
    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                            int contentWidth, int contentHeight,
                            juce::PropertiesFile* settings,
                            juce::ApplicationCommandManager& commandManager,
                            juce::LookAndFeel* look,
                            HostDeviceManager::DeviceTypeFactory deviceTypes = {});
    ~StandaloneFilterWindow() override;

    StandaloneHolder& getHolder() noexcept { return *holder; }

    // The window's own size with its content at the size given: the user cannot
    // change it.
    juce::Rectangle<int> getFixedSize() const noexcept { return fixedSize; }

    // The no-sound notice in the menu bar (hidden while the device plays).
    DeviceStatusBadge& getDeviceStatusBadge() noexcept { return *statusBadge; }

    //==========================================================================
    void closeButtonPressed() override;
    // The window manager is told the fixed size again after every change of the
    // bounds (the framework's own bounds changes drop it).
    void moved() override;
    void resized() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

private:
    void restorePosition();
    void tellWindowManagerTheFixedSize();
    void placeStatusBadge();
    // Once the window manager has framed the window (the frame's size known at a move):
    // the window and its frame moved wholly onto a screen when they are not. Once only:
    // later moves are the user's.
    void keepTheFramedWindowOnAScreen();
    static juce::Array<juce::Rectangle<int>> screenAreas();

    std::unique_ptr<StandaloneHolder> holder;
    std::unique_ptr<DeviceStatusBadge> statusBadge;
    juce::PropertiesFile* settings;
    juce::ApplicationCommandManager& commandManager;
    const int contentWidth, contentHeight;
    juce::Rectangle<int> fixedSize;
    bool frameCheckPending = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};

} // namespace lurio
