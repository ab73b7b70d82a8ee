#include "standalone/StandaloneSettings.h"

#include <cstdlib>

namespace lurio::settings
{

juce::File userConfigFolder()
{
    // Relative values are invalid by the XDG base-directory rules and are ignored.
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"))
    {
        const auto path = juce::String::fromUTF8 (xdg);

        if (path.startsWithChar ('/'))
            return juce::File (path);
    }

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

juce::File settingsFolder()
{
    return userConfigFolder().getChildFile (folderName);
}

juce::PropertiesFile::Options fileOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = fileSuffix;
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    // An absolute folder name replaces JUCE's home-directory default.
    options.folderName = settingsFolder().getFullPathName();
#else
    options.folderName = folderName;
#endif
    return options;
}

} // namespace lurio::settings
