#pragma once

// The standalone program: one instance per user, one main window with the panel,
// one settings file.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"
#include "standalone/InstanceLock.h"
#include "standalone/StandaloneFilterWindow.h"

namespace lurio
{

class TornavelPasquelApplication : public juce::JUCEApplication
{
public:
    TornavelPasquelApplication() = default;

    const juce::String getApplicationName() override { return "TornavelLurio"; }
    const juce::String getApplicationVersion() override { return "1.4.0"; }

    // Single instance through our own per-user lock (see InstanceLock), taken in
    // initialise; JUCE's check would lock one file for every user of the machine.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    StandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    juce::ApplicationProperties* getAppProperties() const noexcept { return appProperties.get(); }
    juce::ApplicationCommandManager& getCommandManager() noexcept { return commandManager; }

    static constexpr const char* windowTitle = "Tornavel Lurio";
    static constexpr int contentWidth = 650;
    static constexpr int contentHeight = 650;

private:
    juce::ApplicationCommandManager commandManager;
    std::unique_ptr<juce::ApplicationProperties> appProperties;
    LookAndFeel_BrevinJ5 lookAndFeel;
    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE (TornavelPasquelApplication)
};

} // namespace lurio
