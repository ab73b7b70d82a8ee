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

    // The framework's reader would recurse through a deeply nested settings file until
    // the stack ran out, at every start: the file is checked first, and a refused one
    // is set aside.
    auto options = settings::fileOptions (getApplicationName());
    const auto check = settings::setAsideIfUnreadable (options.getDefaultFile());

    if (check.outcome == settings::FileCheck::Outcome::setAside)
    {
        std::cerr << "Tornavel Lurio: the settings file could not be read; it is kept as "
                  << check.setAsideAs.getFullPathName() << " and the program starts with its defaults." << std::endl;
    }
    else if (check.outcome == settings::FileCheck::Outcome::refusedInPlace)
    {
        std::cerr << "Tornavel Lurio: the settings file " << options.getDefaultFile().getFullPathName()
                  << " could not be read nor set aside; the program runs with its defaults and leaves it as it is." << std::endl;
        options = settings::withoutFile (options);
    }

    appProperties = std::make_unique<juce::ApplicationProperties>();
    appProperties->setStorageParameters (options);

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
