// The user manual as the build typesets it: a PDF of a few A4 pages that names the
// controls and menu items as the panel shows them, the same bytes on every build.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <optional>

#include "FactoryPresets.h"

namespace
{
const juce::File manual { LURIO_MANUAL_PDF };

// Runs a program (no shell) and returns its standard output, or nothing when it fails.
std::optional<juce::String> run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return std::nullopt;
    const auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
        return std::nullopt;
    return output;
}

// The text of the manual with every run of white space made one space.
juce::String manualText()
{
    const auto text = run ({ "pdftotext", "-enc", "UTF-8", manual.getFullPathName(), "-" });
    EXPECT_TRUE (text.has_value()) << "pdftotext (poppler-utils) could not read the manual";
    return juce::StringArray::fromTokens (text.value_or (""), " \t\r\n\f", "").joinIntoString (" ");
}
} // namespace

TEST (UserManual, IsAPdfOfAFewA4Pages)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (manual.loadFileAsData (bytes)) << manual.getFullPathName();
    ASSERT_GT (bytes.getSize(), 1000u);
    EXPECT_EQ (juce::String ("%PDF-"), juce::String::fromUTF8 ((const char*) bytes.getData(), 5));
    const auto tail = juce::String::fromUTF8 ((const char*) bytes.getData() + bytes.getSize() - 16, 16);
    EXPECT_TRUE (tail.trimEnd().endsWith ("%%EOF")) << tail;

    const auto info = run ({ "pdfinfo", manual.getFullPathName() });
    ASSERT_TRUE (info.has_value()) << "pdfinfo (poppler-utils) could not read the manual";
    const auto field = [&] (const char* name) {
        for (const auto& line : juce::StringArray::fromLines (*info))
            if (line.startsWith (juce::String (name) + ":"))
                return line.fromFirstOccurrenceOf (":", false, false).trim();
        return juce::String();
    };
    const int pages = field ("Pages").getIntValue();
    EXPECT_GE (pages, 3);
    EXPECT_LE (pages, 12);
    EXPECT_TRUE (field ("Page size").contains ("(A4)")) << field ("Page size");
    EXPECT_EQ (juce::String ("Tornavel Lurio User Manual"), field ("Title"));
    EXPECT_EQ (juce::String ("Brevin"), field ("Author"));
}

TEST (UserManual, NamesTheMenusAsThePanelShowsThem)
{
    const auto text = manualText();
    for (const char* words : { "Tornavel Lurio", "Brevin", "Version 1.4.0",
                               // the file menu
                               "Save Preset", "Save Preset As...", "Go to Preset Folder...", "Lock Input Channel",
                               "User Manual", "Brevin Website",
                               // the standalone program's menu
                               "Preference", "Audio Settings",
                               // the input channels and the oversampling factors
                               "Input L", "Input R", "Sum L+R", "Stereo", "1 x", "2 x", "4 x", "8 x",
                               // impulse responses and their messages
                               "(Load Impulse Response...)",
                               "The Impulse Response file path is too long, it cannot be loaded.",
                               "Unrecognised *.wav format. Please use another file.",
                               // the factory preset folders and where things are installed
                               "Clean", "Crunch", "Lead", "High Gain",
                               "/opt/Brevin/Default Presets/TornavelLurio/Ver.1.0.0",
                               "/opt/Brevin/User Manuals/TornavelLurio Manual.pdf",
                               // every cabinet and microphone
                               "Metal US", "Modern US", "Modern British", "Vintage British", "Standard British",
                               "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" })
        EXPECT_TRUE (text.contains (words)) << words;
}

TEST (UserManual, ListsEveryFactoryPreset)
{
    const auto text = manualText();
    for (const auto& preset : factory_presets::factoryPresetTable())
        EXPECT_TRUE (text.contains (juce::String (preset.name))) << preset.relativePath();
}

TEST (UserManual, TheSameSourceGivesTheSameBytes)
{
    // The build's own command, into another file.
    const juce::TemporaryFile again (".pdf");
    const juce::StringArray command { LURIO_CMAKE_COMMAND,
                                      "-DGROFF=" LURIO_GROFF,
                                      "-DSOURCE=" LURIO_MANUAL_SOURCE,
                                      "-DOUTPUT=" + again.getFile().getFullPathName(),
                                      "-DDATE=" LURIO_MANUAL_DATE,
                                      "-P", LURIO_MANUAL_SCRIPT };
    ASSERT_TRUE (run (command).has_value()) << command.joinIntoString (" ");

    juce::MemoryBlock built, rebuilt;
    ASSERT_TRUE (manual.loadFileAsData (built));
    ASSERT_TRUE (again.getFile().loadFileAsData (rebuilt));
    EXPECT_TRUE (built == rebuilt);
}
