// The program's start-up and orderly quit, through the application object itself,
// for the settings files it may find: the window always opens, what is valid is
// restored, a file the program cannot read safely is set aside beside the original,
// and the quit writes the three keys (or, where the folder cannot be written, leaves
// the previous file as it was).

#include "StandaloneTestSupport.h"

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

#include "standalone/TornavelPasquelApplication.h"

namespace lurio
{
namespace
{

using testing::ScopedConfigHome;

constexpr const char* validPosition = "100 120 650 674";

juce::String validDeviceState()
{
    // A device that does not exist here: the default (none) is chosen, the entry kept.
    return "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:7\" audioInputDeviceName=\"hw:7\"/>";
}

struct SettingsCase
{
    const char* name;
    std::function<void (const juce::File&)> write; // prepares the settings file
    bool restoresState;                            // else the processor keeps its defaults
    bool restoresPosition;                         // else the window is centred
    bool keepsOtherKeys = false;                   // "otherProgram" = "kept" survives the quit
    bool setAside = false;                         // kept as TornavelLurio.settings.bad, byte for byte
};

void writeRaw (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

// A settings file of the framework's form whose elements nest `depth` deep inside the
// first value; the framework's reader recursed once per level.
juce::String nestedSettingsText (int depth)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"audioDeviceState\">"
           + juce::String::repeatedString ("<a>", depth);
}

std::vector<SettingsCase> settingsCases()
{
    const auto valid = [] (juce::String filterState) {
        return [filterState] (const juce::File& f) {
            juce::StringPairArray values;
            values.set (settings::audioDeviceStateKey, validDeviceState());
            values.set (settings::filterStateKey, filterState);
            values.set (settings::mainWindowPosKey, validPosition);
            testing::writeSettings (f, values);
        };
    };

    const auto changed = state_text::encode (testing::changedState());

    return {
        { "missing", [] (const juce::File&) {}, false, false },
        { "valid", valid (changed), true, true },
        { "damaged XML", [valid, changed] (const juce::File& f) {
             valid (changed) (f);
             const auto text = f.loadFileAsString();
             f.replaceWithText (text.substring (0, text.length() / 2));
         },
          false, false, false, true },
        { "empty", [] (const juce::File& f) {
             f.getParentDirectory().createDirectory();
             ASSERT_TRUE (f.create().wasOk());
         },
          false, false, false, true },
        { "binary junk", [] (const juce::File& f) { writeRaw (f, juce::MemoryBlock ("\x7f\x01\xff\x00junk\x00\x02", 11)); }, false, false, false, true },
        // 300,000 levels, 2.1 MB: the framework's reader ran out of stack at every start.
        { "nested 300000 deep", [] (const juce::File& f) {
             f.getParentDirectory().createDirectory();
             f.replaceWithText (nestedSettingsText (300000));
         },
          false, false, false, true },
        // The device setup kept as the text of its value: read back as XML later.
        { "nested device setup in a value", [changed] (const juce::File& f) {
             const auto deep = juce::String::repeatedString ("&lt;a&gt;", 100000);
             f.getParentDirectory().createDirectory();
             f.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                "  <VALUE name=\"audioDeviceState\" val=\""
                                + deep + "\"/>\n"
                                         "  <VALUE name=\"filterState\" val=\""
                                + changed + "\"/>\n"
                                            "  <VALUE name=\"mainWindowPos\" val=\""
                                + validPosition + "\"/>\n"
                                                  "</PROPERTIES>\n");
         },
          false, false, false, true },
        // 200,000 values (5 MB): far more than the program ever writes, and slow to parse.
        { "flooded with values", [] (const juce::File& f) {
             // (juce::String's appends measure the whole text each time: built as bytes.)
             juce::MemoryOutputStream text;
             text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
             for (int i = 0; i < 200000; ++i)
                 text << "<VALUE name=\"k" << i << "\" val=\"v\"/>\n";
             text << "</PROPERTIES>\n";
             writeRaw (f, text.getMemoryBlock());
         },
          false, false, false, true },
        // 16 MB, a well-formed file but for its size.
        { "larger than any settings file", [valid, changed] (const juce::File& f) {
             valid (changed) (f);
             auto text = f.loadFileAsString();
             text = text.replace ("</PROPERTIES>", "<!-- " + juce::String::repeatedString ("padding ", 2 * 1024 * 1024) + " --></PROPERTIES>");
             f.replaceWithText (text);
         },
          false, false, false, true },
        { "filterState not base64", valid ("%%% this is not base64 %%%"), false, true },
        { "filterState decodes to garbage", valid (state_text::encode (juce::MemoryBlock ("garbage bytes, no state", 23))), false, true },
        { "another program's keys", [] (const juce::File& f) {
             juce::StringPairArray values;
             values.set ("otherProgram", "kept");
             values.set ("windowX", "12");
             testing::writeSettings (f, values);
         },
          false, false, true },
    };
}

class StandaloneStartAndQuit : public ::testing::TestWithParam<SettingsCase>
{
protected:
    ScopedConfigHome temp;
};

TEST_P (StandaloneStartAndQuit, ReachesTheWindowRestoresWhatIsValidAndWritesTheThreeKeys)
{
    const auto& c = GetParam();
    c.write (temp.settingsFile());
    juce::MemoryBlock bytesBefore;
    temp.settingsFile().loadFileAsData (bytesBefore);

    juce::MemoryBlock stateSeen;
    juce::Point<int> positionSeen;

    {
        TornavelPasquelApplication app;
        app.initialise ({});

        auto* window = app.getMainWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (window->getName(), "Tornavel Lurio");
        ASSERT_NE (window->getContentComponent(), nullptr);
        EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 650);
        EXPECT_EQ (window->getContentComponent()->getBounds().getHeight(), 650);

        // The menu reaches its command through the application's command manager.
        EXPECT_NE (app.getCommandManager().getCommandForID (StandaloneFilterWindow::audioSettingsCommand), nullptr);

        stateSeen = testing::stateOf (*window->getHolder().getProcessor());
        positionSeen = window->getScreenPosition();

        app.shutdown();
        EXPECT_EQ (app.getMainWindow(), nullptr);
    }

    EXPECT_EQ (stateSeen, c.restoresState ? testing::changedState() : testing::defaultState());

    if (c.restoresPosition)
    {
        EXPECT_EQ (positionSeen, juce::Point<int> (100, 120));
    }
    else
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        EXPECT_NEAR (positionSeen.x + 325, screen.getCentreX(), 1);
    }

    // Written at the quit: all three keys, the state as it ran.
    ASSERT_TRUE (temp.settingsFile().existsAsFile());
    auto written = testing::readSettings (temp.settingsFile());
    EXPECT_TRUE (written->isValidFile());
    EXPECT_TRUE (written->containsKey (settings::audioDeviceStateKey));
    EXPECT_TRUE (written->containsKey (settings::filterStateKey));
    EXPECT_TRUE (written->containsKey (settings::mainWindowPosKey));
    EXPECT_EQ (testing::decodedFilterState (*written), stateSeen);
    EXPECT_TRUE (written->getValue (settings::mainWindowPosKey)
                     .startsWith (juce::String (positionSeen.x) + " " + juce::String (positionSeen.y) + " 650 "));

    if (c.keepsOtherKeys)
        EXPECT_EQ (written->getValue ("otherProgram"), "kept");

    // A refused file is kept beside the new one as it was.
    const auto setAside = temp.settingsFolder().getChildFile ("TornavelLurio.settings.bad");
    EXPECT_EQ (setAside.existsAsFile(), c.setAside);
    if (c.setAside)
    {
        juce::MemoryBlock kept;
        EXPECT_TRUE (setAside.loadFileAsData (kept));
        // (Compared by hand: the framework's comparison hands memcmp a null pointer for empty blocks.)
        EXPECT_TRUE (kept.getSize() == bytesBefore.getSize()
                     && (kept.isEmpty() || std::memcmp (kept.getData(), bytesBefore.getData(), kept.getSize()) == 0))
            << "the set-aside file differs from what was there";
    }

    // Nothing else left beside the file but the lock, and nothing visible in the home folder.
    for (const auto& f : temp.settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
        EXPECT_TRUE (f.getFileName() == "TornavelLurio.settings" || f.getFileName() == "TornavelLurio.lock"
                     || (c.setAside && f == setAside))
            << f.getFullPathName();

    // The panel keeps its presets and settings in Documents/Brevin.
    for (const auto& f : temp.home().findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        if (f.getFileName() == "Documents")
        {
            for (const auto& d : f.findChildFiles (juce::File::findFilesAndDirectories, false))
                EXPECT_EQ (d.getFileName(), "Brevin") << d.getFullPathName();
            continue;
        }
        EXPECT_TRUE (f.getFileName().startsWithChar ('.')) << f.getFullPathName();
    }
}

INSTANTIATE_TEST_SUITE_P (SettingsFiles, StandaloneStartAndQuit, ::testing::ValuesIn (settingsCases()),
                          [] (const ::testing::TestParamInfo<SettingsCase>& info) {
                              return juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
                          });

//==============================================================================
// Makes every file write of this process fail past a few bytes, as a full disk does,
// while it exists (root may write into any folder, so permissions cannot stop it).
class ScopedFailingWrites
{
public:
    ScopedFailingWrites()
    {
        getrlimit (RLIMIT_FSIZE, &old);
        oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        limited.rlim_cur = 4096;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFailingWrites()
    {
        setrlimit (RLIMIT_FSIZE, &old);
        std::signal (SIGXFSZ, oldHandler);
    }

private:
    rlimit old {};
    void (*oldHandler) (int) = nullptr;
};

TEST (StandaloneSettingsNotWritable, TheProgramRunsAndThePreviousFileStaysWhole)
{
    ScopedConfigHome temp;

    // A previous file, shorter than the write limit; the new one is much longer.
    juce::StringPairArray values;
    values.set (settings::mainWindowPosKey, validPosition);
    values.set ("otherProgram", "kept");
    testing::writeSettings (temp.settingsFile(), values);
    const auto before = temp.settingsFile().loadFileAsString();

    {
        TornavelPasquelApplication app;
        app.initialise ({});
        ASSERT_NE (app.getMainWindow(), nullptr);
        EXPECT_TRUE (app.getMainWindow()->isOnDesktop());

        ScopedFailingWrites failing;
        app.shutdown();
    }

    EXPECT_EQ (temp.settingsFile().loadFileAsString(), before);

    for (const auto& f : temp.settingsFolder().findChildFiles (juce::File::findFiles, false))
        EXPECT_TRUE (f.getFileName() == "TornavelLurio.settings" || f.getFileName() == "TornavelLurio.lock")
            << "left behind: " << f.getFullPathName();
}

TEST (StandaloneSettingsNotWritable, AReadOnlyFolderKeepsThePreviousFile)
{
    ScopedConfigHome temp;
    juce::StringPairArray values;
    values.set ("otherProgram", "kept");
    testing::writeSettings (temp.settingsFile(), values);
    const auto before = temp.settingsFile().loadFileAsString();

    ASSERT_TRUE (temp.settingsFolder().setReadOnly (true));

    if (temp.settingsFolder().getChildFile ("probe").create().wasOk())
        GTEST_SKIP() << "this user writes into read-only folders (root): see the failing-writes test";

    {
        TornavelPasquelApplication app;
        app.initialise ({});
        ASSERT_NE (app.getMainWindow(), nullptr);
        app.shutdown();
    }

    EXPECT_EQ (temp.settingsFile().loadFileAsString(), before);
}

TEST (StandaloneSettingsNotWritable, NoFolderCanBeMadeAndTheProgramStillRuns)
{
    ScopedConfigHome temp;

    // A file where the settings folder belongs, and a folder where the file belongs.
    for (int variant = 0; variant < 2; ++variant)
    {
        temp.settingsFolder().deleteRecursively();

        if (variant == 0)
            ASSERT_TRUE (temp.settingsFolder().replaceWithText ("in the way"));
        else
            ASSERT_TRUE (temp.settingsFile().createDirectory());

        TornavelPasquelApplication app;
        app.initialise ({});
        ASSERT_NE (app.getMainWindow(), nullptr) << variant;
        EXPECT_TRUE (app.getMainWindow()->isOnDesktop());
        app.shutdown();

        if (variant == 0)
            EXPECT_EQ (temp.settingsFolder().loadFileAsString(), "in the way");
        else
            EXPECT_TRUE (temp.settingsFile().isDirectory());
    }
}

} // namespace
} // namespace lurio
