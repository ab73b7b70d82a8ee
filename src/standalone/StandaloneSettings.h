#pragma once

// Where the standalone program keeps its settings, and the keys it stores there.
//
// On Linux the file is $XDG_CONFIG_HOME/Brevin/TornavelLurio.settings (by default
// ~/.config/Brevin/): JUCE's own Linux default for a folder name would put a visible
// folder straight into the home directory, and JUCE does not read XDG_CONFIG_HOME.

#include <juce_data_structures/juce_data_structures.h>

namespace lurio::settings
{

// Keys of the settings file.
inline constexpr const char* audioDeviceStateKey = "audioDeviceState";
inline constexpr const char* filterStateKey = "filterState";
inline constexpr const char* mainWindowPosKey = "mainWindowPos";

inline constexpr const char* folderName = "Brevin";
inline constexpr const char* fileSuffix = "settings";

// The per-user configuration folder: $XDG_CONFIG_HOME when it holds an absolute
// path, else ~/.config.
juce::File userConfigFolder();

// The folder of the settings file (and of the program's instance lock).
juce::File settingsFolder();

// The properties-file options for the program's settings file. The file is written
// as XML, atomically (a new file is written beside the old one and renamed over it).
juce::PropertiesFile::Options fileOptions (const juce::String& applicationName);

} // namespace lurio::settings
