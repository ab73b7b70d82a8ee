#include "standalone/StandaloneSettings.h"

#include <cstdlib>

#include "processor/StateDocumentParser.h"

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

namespace
{
// The file holds a handful of values (the device setup, the processor state in
// base64, the window position); far more elements or attributes than that make
// the framework's parser slow without being a file of ours.
constexpr statexml::DocumentLimits settingsDocumentLimits {
    maxFileBytes,
    statexml::maxDocumentDepth,
    4096,      // elements
    16384,     // attributes
    64,        // attribute names
    256 << 20, // attribute copying (the device setup is escaped XML)
};

int countOpeningBrackets (const juce::String& text)
{
    int count = 0;
    for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
        count += *c == '<' ? 1 : 0;
    return count;
}
} // namespace

bool isReadableFile (const juce::File& settingsFile)
{
    if (settingsFile.getSize() > maxFileBytes)
        return false;

    juce::MemoryBlock data;
    if (! settingsFile.loadFileAsData (data) || data.getSize() > (size_t) maxFileBytes)
        return false;

    // The framework's own file-to-text rules, as its XML reader applies them.
    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    if (! statexml::isParsableDocumentText (text, settingsDocumentLimits))
        return false;

    // The framework parses every value as XML again (the program reads the device
    // setup that way, and the framework tries each value when it saves the file):
    // a value kept as attribute text must be as safe to parse as the file. The
    // reader nests at most once per '<', so a value with few of them is safe
    // whatever it holds (a path with an angle bracket in it, say).
    const auto document = juce::parseXML (text);
    if (document == nullptr)
        return false;

    for (const auto* value : document->getChildIterator())
    {
        for (int i = 0; i < value->getNumAttributes(); ++i)
        {
            const auto& attribute = value->getAttributeValue (i);
            if (countOpeningBrackets (attribute) > statexml::maxDocumentDepth && ! statexml::isParsableDocumentText (attribute))
                return false;
        }
    }

    return true;
}

FileCheck setAsideIfUnreadable (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile() || isReadableFile (settingsFile))
        return {};

    // The first free name: earlier set-aside files stay as they are.
    for (int number = 1; number <= 1000; ++number)
    {
        const auto name = settingsFile.getFileName() + (number == 1 ? juce::String() : " (" + juce::String (number) + ")") + setAsideSuffix;
        const auto target = settingsFile.getSiblingFile (name);

        if (! target.exists())
            return settingsFile.moveFileTo (target) ? FileCheck { FileCheck::Outcome::setAside, target }
                                                    : FileCheck { FileCheck::Outcome::refusedInPlace, {} };
    }

    return { FileCheck::Outcome::refusedInPlace, {} };
}

juce::PropertiesFile::Options withoutFile (juce::PropertiesFile::Options options)
{
    // A folder that is never made: nothing is read, and saving is off.
    options.folderName = settingsFolder().getChildFile ("unread settings").getFullPathName();
    options.doNotSave = true;
    return options;
}

} // namespace lurio::settings
