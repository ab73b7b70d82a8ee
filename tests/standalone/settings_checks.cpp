// Where the settings live, how the processor state is written as text, and the
// one-instance lock.

#include "StandaloneTestSupport.h"

#include "standalone/InstanceLock.h"

namespace lurio
{
namespace
{

using testing::ScopedConfigHome;

TEST (StandaloneSettingsLocation, FollowsXdgConfigHomeAndFallsBackToDotConfig)
{
    ScopedConfigHome temp;
    const auto home = temp.home();
    // Held as a String so that the pointer from toRawUTF8 stays valid for as long as the cases
    // array below uses it.
    const juce::String configHome = temp.configHome().getFullPathName(); // outlives the cases' pointers

    struct Case
    {
        const char* xdg; // nullptr: unset
        juce::File expectedFolder;
    };

    // Only an absolute, nonempty XDG_CONFIG_HOME is followed. An unset, empty or relative value
    // falls back to .config under the home that ScopedConfigHome provides.
    const Case cases[] = {
        { configHome.toRawUTF8(), temp.configHome().getChildFile ("Brevin") },
        { nullptr, home.getChildFile (".config/Brevin") },
        { "", home.getChildFile (".config/Brevin") },
        { "relative/config", home.getChildFile (".config/Brevin") }, // not absolute: ignored
    };

    for (const auto& c : cases)
    {
        // setenv with overwrite 1 replaces whatever an earlier case left, and unsetenv covers the
        // nullptr case. So each case sees only its own value, whatever the order.
        if (c.xdg != nullptr)
            setenv ("XDG_CONFIG_HOME", juce::String (c.xdg).toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        // The trace names the environment value, so a failure shows which case broke.
        SCOPED_TRACE (c.xdg != nullptr ? c.xdg : "(unset)");
        EXPECT_EQ (settings::settingsFolder(), c.expectedFolder);
        // The default file must sit in the same folder that settingsFolder gives, named after the
        // application with a ".settings" suffix.
        EXPECT_EQ (settings::fileOptions ("TornavelLurio").getDefaultFile(),
                   c.expectedFolder.getChildFile ("TornavelLurio.settings"));
    }
}

TEST (StandaloneSettingsLocation, OptionsKeepTheFrameworkDefaultsButTheFile)
{
    // Apart from where the file lives, these options must keep the values checked here.
    const auto options = settings::fileOptions ("TornavelLurio");
    EXPECT_EQ (options.applicationName, "TornavelLurio");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.processLock, nullptr);
}

//==============================================================================
TEST (StandaloneSettingsCheck, ARefusedFileIsRenamedAndNoEarlierOneIsOverwritten)
{
    ScopedConfigHome temp;
    const auto file = temp.settingsFile();
    ASSERT_TRUE (temp.settingsFolder().createDirectory());
    const auto earlier = temp.settingsFolder().getChildFile ("TornavelLurio.settings.bad");
    ASSERT_TRUE (earlier.replaceWithText ("set aside at an earlier start"));

    // The opening PROPERTIES tag is followed by a thousand nested elements that are never closed,
    // which the check must refuse.
    const auto deep = "<PROPERTIES>" + juce::String::repeatedString ("<a>", 1000);
    ASSERT_TRUE (file.replaceWithText (deep));

    // The plain ".bad" name is already taken, so the refused file moves to the next free name, "
    // (2)" before ".bad". Its content is kept, the earlier copy is untouched, and nothing is left
    // at the original path.
    const auto check = settings::setAsideIfUnreadable (file);
    EXPECT_EQ (check.outcome, settings::FileCheck::Outcome::setAside);
    EXPECT_EQ (check.setAsideAs, temp.settingsFolder().getChildFile ("TornavelLurio.settings (2).bad"));
    EXPECT_EQ (check.setAsideAs.loadFileAsString(), deep);
    EXPECT_EQ (earlier.loadFileAsString(), "set aside at an earlier start");
    EXPECT_FALSE (file.exists());
}

TEST (StandaloneSettingsCheck, WhatTheProgramWritesIsReadAndLeftInPlace)
{
    ScopedConfigHome temp;
    const auto file = temp.settingsFile();

    // A file that does not exist yet counts as readable, and nothing is set aside.
    EXPECT_EQ (settings::setAsideIfUnreadable (file).outcome, settings::FileCheck::Outcome::readable); // absent

    juce::StringPairArray values;
    // These values cover what the program itself stores: device XML, encoded filter state and a
    // window position. They also include text with '<' that must not be taken for a document.
    values.set (settings::audioDeviceStateKey, "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:0\"/>");
    values.set (settings::filterStateKey, state_text::encode (juce::MemoryBlock ("state", 5)));
    values.set (settings::mainWindowPosKey, "100 120 650 674");
    values.set ("a path with an angle", "/home/u/A <b>.wav"); // text with '<' that is no document
    testing::writeSettings (file, values);
    const auto before = file.loadFileAsString();

    // Both checks accept the file, and the second leaves its bytes exactly as they were.
    EXPECT_TRUE (settings::isReadableFile (file));
    EXPECT_EQ (settings::setAsideIfUnreadable (file).outcome, settings::FileCheck::Outcome::readable);
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST (StandaloneSettingsCheck, OptionsWithoutAFileReadAndWriteNothing)
{
    ScopedConfigHome temp;
    juce::StringPairArray values;
    values.set ("otherProgram", "kept");
    testing::writeSettings (temp.settingsFile(), values);
    const auto before = temp.settingsFile().loadFileAsString();

    {
        // With withoutFile the properties load none of the keys already on disk, and save reports
        // false instead of writing.
        juce::PropertiesFile props (settings::withoutFile (settings::fileOptions ("TornavelLurio")));
        EXPECT_FALSE (props.containsKey ("otherProgram"));
        props.setValue (settings::mainWindowPosKey, "1 2 3 4");
        EXPECT_FALSE (props.save());
    }

    // Afterwards the file is unchanged, and the folder holds no other file or directory, such as a
    // temporary or lock file.
    EXPECT_EQ (temp.settingsFile().loadFileAsString(), before);
    for (const auto& f : temp.settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, true))
        EXPECT_EQ (f, temp.settingsFile()) << "made: " << f.getFullPathName();
}

//==============================================================================
TEST (StandaloneStateText, RoundTripsEveryByteValueAndLength)
{
    // Lengths 1 to 4 cover every length modulo three, so every padding form. The longer lengths
    // cover many full groups.
    for (size_t length : { (size_t) 1, (size_t) 2, (size_t) 3, (size_t) 4, (size_t) 255, (size_t) 1000 })
    {
        juce::MemoryBlock data (length);

        // Because 97 is odd, (i * 97 + 13) & 0xff runs through all 256 byte values once per 256
        // indices. For example, i = 0 gives 13 and i = 1 gives 110, so the 1000-byte block holds
        // every value.
        for (size_t i = 0; i < length; ++i)
            static_cast<juce::uint8*> (data.getData())[i] = (juce::uint8) ((i * 97 + 13) & 0xff);

        const auto text = state_text::encode (data);
        // Padded standard base64 always comes in groups of four: one byte gives two characters and
        // "==".
        EXPECT_EQ (text.length() % 4, 0);

        juce::MemoryBlock back;
        ASSERT_TRUE (state_text::decode (text, back)) << length;
        EXPECT_EQ (back, data) << length;
    }
}

TEST (StandaloneStateText, ReadsStandardBase64AndSkipsWhiteSpace)
{
    const struct
    {
        const char* text;
        const char* decoded;
    } cases[] = {
        { "TWFu", "Man" },
        { "TWE=", "Ma" },
        { "TQ==", "M" },
        { "  TW\nFu\r\n\tTQ== ", "ManM" },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock data;
        // White space anywhere is dropped before decoding. The last case becomes "TWFuTQ==", which
        // decodes to four bytes.
        ASSERT_TRUE (state_text::decode (c.text, data)) << c.text;
        EXPECT_EQ (data.toString(), juce::String (c.decoded)) << c.text;
    }
}

TEST (StandaloneStateText, RefusesWhatIsNotBase64AndLeavesNothing)
{
    const char* cases[] = {
        "",      // nothing to restore
        "   \n", // white space only
        "TWF",   // not a multiple of four
        "TWFuT", // one character over
        "TW=u",  // padding inside
        "T===",  // three padding characters
        "====",
        "TQ==TWFu",      // padding before more data
        "TWFu!abc",      // character outside the alphabet
        "TW-u",          // the URL-safe alphabet is not this one
        "2147483647.ABC" // JUCE's own memory-block text, with a huge size in front
    };

    for (const auto* text : cases)
    {
        // The block starts with eight bytes of old content, so each refusal is also checked to
        // empty it rather than keep anything.
        juce::MemoryBlock data ("leftover", 8);
        EXPECT_FALSE (state_text::decode (text, data)) << text;
        EXPECT_EQ (data.getSize(), (size_t) 0) << text;
    }
}

//==============================================================================
TEST (StandaloneInstanceLock, OneHolderAtATimeAndFreedWhenTheHolderGoes)
{
    ScopedConfigHome temp;
    const auto lockFile = temp.settingsFolder().getChildFile (InstanceLock::lockFileName);

    {
        InstanceLock first (lockFile);
        EXPECT_EQ (first.getState(), InstanceLock::State::acquired);
        EXPECT_TRUE (lockFile.existsAsFile());

        // A second lock on the same file is refused even within the same process, while the first
        // is held.
        InstanceLock second (lockFile);
        EXPECT_EQ (second.getState(), InstanceLock::State::heldElsewhere);
    }

    // The first two locks were destroyed at the closing brace, so the file can be locked again.
    InstanceLock third (lockFile);
    EXPECT_EQ (third.getState(), InstanceLock::State::acquired);
}

TEST (StandaloneInstanceLock, WhereNoLockCanBeTakenItSaysSo)
{
    ScopedConfigHome temp;

    // The settings folder's place is taken by a plain file.
    ASSERT_TRUE (temp.settingsFolder().replaceWithText ("not a folder"));

    // The lock file's parent is a plain file, so no lock can be taken at all. This is reported as
    // unavailable, which is different from held elsewhere.
    InstanceLock lock (temp.settingsFolder().getChildFile (InstanceLock::lockFileName));
    EXPECT_EQ (lock.getState(), InstanceLock::State::unavailable);
}

} // namespace
} // namespace lurio
