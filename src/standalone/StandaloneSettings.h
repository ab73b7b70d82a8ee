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

// The program's own file is a few hundred kilobytes at most (the processor state is
// the largest entry); a larger one is not read.
inline constexpr juce::int64 maxFileBytes = 8 * 1024 * 1024;

// A settings file the program refuses is kept beside the original under its name
// with this added ("TornavelLurio.settings.bad"; when that name is taken, the first
// free "TornavelLurio.settings (2).bad", "(3)", ...).
inline constexpr const char* setAsideSuffix = ".bad";

// True when the framework may read the file: no larger than maxFileBytes, a
// document the state reader's bounded scanner accepts (the framework's XML reader
// recurses once per nesting level), and no value kept as attribute text that could
// nest deeper than the scanner allows (more '<' than its depth) unless the scanner
// accepts it too: the framework parses values as XML again. The program writes
// only XML, so a file in the framework's binary form is refused too.
bool isReadableFile (const juce::File& settingsFile);

struct FileCheck
{
    enum class Outcome
    {
        readable,      // absent, or safe to read
        setAside,      // refused and renamed to `setAsideAs`; the program starts with defaults
        refusedInPlace // refused, and could not be renamed (a read-only folder)
    };

    Outcome outcome = Outcome::readable;
    juce::File setAsideAs;
};

// Run before the framework opens the settings file: a file that isReadableFile
// refuses is renamed beside the original, nothing is deleted.
FileCheck setAsideIfUnreadable (const juce::File& settingsFile);

// Options that read and write no file, for a refused file that stays where it is:
// the program then runs on its defaults and leaves that file alone.
juce::PropertiesFile::Options withoutFile (juce::PropertiesFile::Options options);

} // namespace lurio::settings
