#include "standalone/TornavelPasquelApplication.h"

#include <iostream>

#include "standalone/StandaloneSettings.h"

namespace lurio
{

void TornavelPasquelApplication::initialise (const juce::String&)
{
    instanceLock = std::make_unique<InstanceLock> (settings::settingsFolder().getChildFile (InstanceLock::lockFileName));

    if (instanceLock->getState() == InstanceLock::State::heldElsewhere)
    {
        std::cerr << "Tornavel Lurio is already running." << std::endl;
        instanceLock.reset();
        quit();
        return;
    }

    appProperties = std::make_unique<juce::ApplicationProperties>();
    appProperties->setStorageParameters (settings::fileOptions (getApplicationName()));

    // The look is set on the window (and on its dialogs), not as the process default.
    mainWindow = std::make_unique<StandaloneFilterWindow> (windowTitle, juce::Colours::black,
                                                           contentWidth, contentHeight,
                                                           appProperties->getUserSettings(),
                                                           commandManager, &lookAndFeel);

    commandManager.setFirstCommandTarget (mainWindow.get());
    commandManager.registerAllCommandsForTarget (this);
    commandManager.registerAllCommandsForTarget (mainWindow.get());
    mainWindow->menuItemsChanged();
}

void TornavelPasquelApplication::shutdown()
{
    commandManager.setFirstCommandTarget (nullptr);

    // The window stores the processor state, the device state and its position...
    auto window = std::move (mainWindow);
    window.reset();

    // ...and the settings file is written once, here.
    appProperties.reset();

    // Only now may another instance start and read the file.
    instanceLock.reset();
}

} // namespace lurio
