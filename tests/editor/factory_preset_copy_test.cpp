/*
 * Tests the copy of factory presets into the user preset folder when the editor opens, and the
 * settings file that remembers it. A versioned factory set is copied once, keeping any user file
 * of the same name, and the stored v100Copied flag stops later copies. A fallback set is copied
 * only when no user folder exists, and again after it is deleted, without setting the flag.
 * copyOnce reports an incomplete copy so it is retried. The settings reader refuses missing,
 * oversized or damaged files.
 */
#include "editor/EditorTestSupport.h"

#include "editor/settings/EditorSettingsFile.h"
#include "editor/settings/FactoryPresetCopy.h"

namespace lurio::test
{
namespace
{
// These helpers are resolved on every call, so they follow whatever roots TemporaryEditorFolders
// has set for the current test.
juce::File versionedFolder() { return EditorFolders::factoryPresetFolder(); }
juce::File fallbackFolder() { return EditorFolders::factoryPresetFallbackFolder(); }
juce::File userFolder() { return EditorFolders::userPresetFolder(); }

// Missing parent folders are created first, so nested paths such as Clean/Glass.blp can be written
// before their folder exists.
void put (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

// Every file below a folder as "relative/path=content", sorted.
juce::StringArray contentOf (const juce::File& folder)
{
    // Sorted strings make the comparison independent of the order findChildFiles returns, and they
    // catch missing, extra and changed files alike. Folders are not listed, so empty folders need
    // their own check.
    juce::StringArray files;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
        files.add (f.getRelativePathFrom (folder) + "=" + f.loadFileAsString());
    files.sort (false);
    return files;
}

// Each case describes one row of the first-opening matrix: which folders and files exist
// beforehand, whether the flag was already stored, and the user folder content and flag value
// expected once the editor has closed.
struct CopyCase
{
    const char* what;
    bool versioned, fallback, userFolder, userEditedFactoryName, storedCopied;
    std::vector<const char*> expectedUserFiles;
    bool expectedCopied;
};

class FactoryPresetCopy : public ::testing::TestWithParam<CopyCase>
{
protected:
    TemporaryEditorFolders folders;
    TornavelLurioAudioProcessor processor;
};

TEST_P (FactoryPresetCopy, FirstOpening)
{
    const auto& c = GetParam();
    if (c.versioned)
    {
        put (versionedFolder().getChildFile ("Clean/Glass.blp"), "factory glass");
        put (versionedFolder().getChildFile ("Lead.blp"), "factory lead");
        // contentOf cannot see this empty folder, so a separate expectation below checks that it
        // was copied.
        versionedFolder().getChildFile ("Empty").createDirectory();
    }
    if (c.fallback)
        put (fallbackFolder().getChildFile ("Basic.blp"), "fallback basic");
    if (c.userFolder)
        put (userFolder().getChildFile ("Mine.blp"), "mine");
    if (c.userEditedFactoryName)
        put (userFolder().getChildFile ("Lead.blp"), "my lead");
    if (c.storedCopied)
        settings::writeFactoryPresetsCopied (EditorFolders::settingsFile(), true);

    {
        // The copy happens while the editor is constructed. The inner scope closes the editor
        // before the checks, which is when the flag gets written.
        TornavelLurioAudioProcessorEditor editor (processor);
        EXPECT_EQ (editor.areFactoryPresetsCopied(), c.expectedCopied);
    }

    juce::StringArray expected;
    for (auto* f : c.expectedUserFiles)
        expected.add (f);
    expected.sort (false);
    EXPECT_EQ (contentOf (userFolder()), expected);
    // Only an uncopied versioned set is copied, so only then must the empty folder arrive.
    if (c.versioned && ! c.storedCopied)
        EXPECT_TRUE (userFolder().getChildFile ("Empty").isDirectory()) << "empty folders come along";

    // The flag is written when the editor closes, and read at the next opening.
    EXPECT_EQ (settings::readFactoryPresetsCopied (EditorFolders::settingsFile()), c.expectedCopied);
    EXPECT_TRUE (EditorFolders::settingsFile().loadFileAsString().contains (c.expectedCopied ? "v100Copied=\"true\"" : "v100Copied=\"false\""));
}

INSTANTIATE_TEST_SUITE_P (
    Matrix, FactoryPresetCopy,
    // clang-format off
    ::testing::Values (
        CopyCase { "versioned, no user folder", true, true, false, false, false,
                   { "Clean/Glass.blp=factory glass", "Lead.blp=factory lead" }, true },
        CopyCase { "versioned, user folder with other presets", true, false, true, false, false,
                   { "Clean/Glass.blp=factory glass", "Lead.blp=factory lead", "Mine.blp=mine" }, true },
        CopyCase { "versioned, the user's own preset of a factory name is kept", true, false, true, true, false,
                   { "Clean/Glass.blp=factory glass", "Lead.blp=my lead", "Mine.blp=mine" }, true },
        CopyCase { "versioned, copied before: nothing again", true, true, false, false, true, {}, true },
        CopyCase { "only All, no user folder", false, true, false, false, false, { "Basic.blp=fallback basic" }, false },
        CopyCase { "only All, user folder present", false, true, true, false, false, { "Mine.blp=mine" }, false },
        CopyCase { "nothing installed", false, false, false, false, false, {}, false }),
    [] (const ::testing::TestParamInfo<CopyCase>& info)
    {
        // Test names may only hold identifier characters, so the description is cut down to its
        // letters. For example, "only All, no user folder" becomes onlyAllnouserfolder.
        return juce::String (info.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
    });
// clang-format on

TEST (FactoryPresetCopyAgain, OnlyAllIsCopiedAgainWheneverTheUserFolderWasDeleted)
{
    TemporaryEditorFolders folders;
    TornavelLurioAudioProcessor processor;
    put (fallbackFolder().getChildFile ("Basic.blp"), "fallback basic");

    // In each round the fallback copy appears in a fresh user folder, an edited copy survives the
    // next opening because the folder exists, and deleting the folder makes the following round
    // copy again. Three rounds show that the fallback never sets the flag.
    for (int opening = 0; opening < 3; ++opening)
    {
        {
            TornavelLurioAudioProcessorEditor editor (processor);
        }
        EXPECT_EQ (contentOf (userFolder()), juce::StringArray ("Basic.blp=fallback basic"));
        put (userFolder().getChildFile ("Basic.blp"), "edited");
        {
            TornavelLurioAudioProcessorEditor editor (processor);
        }
        EXPECT_EQ (contentOf (userFolder()), juce::StringArray ("Basic.blp=edited")) << "the folder exists: nothing copied";
        userFolder().deleteRecursively();
    }
}

TEST (FactoryPresetCopyAgain, VersionedCopyIsNotRepeatedAfterTheUserDeletedThePresets)
{
    TemporaryEditorFolders folders;
    TornavelLurioAudioProcessor processor;
    put (versionedFolder().getChildFile ("Lead.blp"), "factory lead");
    {
        TornavelLurioAudioProcessorEditor editor (processor);
    }
    ASSERT_TRUE (userFolder().getChildFile ("Lead.blp").existsAsFile());
    userFolder().deleteRecursively();
    {
        // With the user folder gone, only the stored flag keeps the versioned set from being
        // copied a second time.
        TornavelLurioAudioProcessorEditor editor (processor);
        EXPECT_TRUE (editor.areFactoryPresetsCopied());
    }
    EXPECT_FALSE (userFolder().exists());
}

TEST (FactoryPresetCopyAgain, AnIncompleteCopyIsTriedAgainAndForceStartsOver)
{
    TemporaryEditorFolders folders;
    put (versionedFolder().getChildFile ("Lead.blp"), "factory lead");
    put (versionedFolder().getChildFile ("Clean.blp"), "factory clean");
    // A directory at the destination of Clean.blp makes that one file fail to copy, while Lead.blp
    // still goes through.
    userFolder().getChildFile ("Clean.blp").createDirectory(); // a folder where a file must go

    const auto f = factorypresets::editorFolders();
    // In these calls the second argument marks the set as already copied and the third forces a
    // copy. With both false, the copy runs and returns whether every file arrived.
    EXPECT_FALSE (factorypresets::copyOnce (f, false, false));
    EXPECT_EQ (userFolder().getChildFile ("Lead.blp").loadFileAsString(), "factory lead") << "the rest is copied";

    userFolder().getChildFile ("Clean.blp").deleteRecursively();
    EXPECT_TRUE (factorypresets::copyOnce (f, false, false)) << "complete now";
    EXPECT_EQ (contentOf (userFolder()), juce::StringArray ({ "Clean.blp=factory clean", "Lead.blp=factory lead" }));

    userFolder().getChildFile ("Lead.blp").deleteFile();
    // Marked as copied, the call returns true without copying anything. Forcing it brings the
    // deleted file back.
    EXPECT_TRUE (factorypresets::copyOnce (f, true, false));
    EXPECT_FALSE (userFolder().getChildFile ("Lead.blp").exists()) << "copied once: not again";
    EXPECT_TRUE (factorypresets::copyOnce (f, true, true));
    EXPECT_TRUE (userFolder().getChildFile ("Lead.blp").exists()) << "forced";
}

// The first start with the factory set the build installs: the default program's name
// is a preset of the set, so the box shows it without the modified mark, in the
// standalone program and in a fresh insert in a host alike.
TEST (FactoryPresetCopyAgain, TheFirstStartShowsTheDefaultPresetUnmarked)
{
    TemporaryEditorFolders folders;
    // The factory set the build installs is copied into the versioned folder, just as an
    // installation would place it.
    const juce::File installed (LURIO_FACTORY_PRESET_DIR);
    ASSERT_TRUE (installed.isDirectory());
    ASSERT_TRUE (installed.copyDirectoryTo (versionedFolder()));

    // Each opening builds a new processor, so the second one sees a fresh instance in a host after
    // the copy already happened on the first.
    for (int opening = 0; opening < 2; ++opening) // the first start, then a fresh insert
    {
        SCOPED_TRACE (opening);
        TornavelLurioAudioProcessor processor;
        TornavelLurioAudioProcessorEditor editor (processor);
        // The timer is stopped and its callback called by hand, so four ticks run in a fixed order
        // instead of depending on a message loop.
        editor.stopTimer();
        for (int tick = 0; tick < 4; ++tick)
            editor.timerCallback();
        EXPECT_EQ (processor.getCurrentPresetName(), defaultPresetName);
        EXPECT_EQ (editor.getPresetMenu().getText(), "Midcut Sharp Amp");
        EXPECT_FALSE (editor.getPresetMenu().isModifiedMarked());
    }
}

//==============================================================================
TEST (SettingsFile, ReadsTheFlagWhateverTheRootIsCalled)
{
    TemporaryFolder temp;
    const auto file = temp.get().getChildFile ("TornavelLurio.setting");
    struct Case
    {
        const char* content;
        bool expected;
    };
    // Only the PresetProperties attribute decides the result; the root tag name is ignored. An
    // unclosed document, empty text and bytes that are not UTF-8 all read as false.
    for (const auto& c : { Case { "<brevinPluginProperty><PresetProperties v100Copied=\"true\"/></brevinPluginProperty>", true },
                           Case { "<other><PresetProperties v100Copied=\"true\"/></other>", true },
                           Case { "<brevinPluginProperty><PresetProperties v100Copied=\"false\"/></brevinPluginProperty>", false },
                           Case { "<brevinPluginProperty><PresetProperties/></brevinPluginProperty>", false },
                           Case { "<brevinPluginProperty/>", false },
                           Case { "<brevinPluginProperty><PresetProperties v100Copied=\"true\">", false },
                           Case { "", false },
                           Case { "\xff\xfe garbage", false } })
    {
        file.replaceWithText (c.content);
        EXPECT_EQ (settings::readFactoryPresetsCopied (file), c.expected) << c.content;
    }
    EXPECT_FALSE (settings::readFactoryPresetsCopied (temp.get().getChildFile ("missing.setting")));
    EXPECT_FALSE (settings::readFactoryPresetsCopied (temp.get())) << "a folder";

    // Too large to be a settings file: not read.
    juce::String big ("<brevinPluginProperty><PresetProperties v100Copied=\"true\"/>");
    // With maxSettingsFileBytes / 4 copies of the four-byte <x/>, the text passes the limit while
    // the flag itself stays valid, so only the size check can refuse it.
    big << juce::String::repeatedString ("<x/>", (int) settings::maxSettingsFileBytes / 4) << "</brevinPluginProperty>";
    file.replaceWithText (big);
    EXPECT_FALSE (settings::readFactoryPresetsCopied (file));

    // Damaged files that the framework's parser would choke on are refused before
    // it sees them: nesting deep enough to overflow the stack, and a flood of
    // attributes, each well under the size bound.
    for (const auto& damaged : { "<brevinPluginProperty>" + juce::String::repeatedString ("<a>", 200000),
                                 "<brevinPluginProperty><PresetProperties v100Copied=\"true\""
                                     + juce::String::repeatedString (" a=\"\"", 20000) + "/></brevinPluginProperty>" })
    {
        // Each damaged text stays below the size limit, so the refusal must come from the nesting
        // and attribute guards rather than the size check.
        ASSERT_LT (damaged.getNumBytesAsUTF8(), (size_t) settings::maxSettingsFileBytes);
        file.replaceWithText (damaged);
        EXPECT_FALSE (settings::readFactoryPresetsCopied (file)) << damaged.substring (0, 60);
    }
}

TEST (SettingsFile, WritesTheDocumentWithItsFoldersInOneStep)
{
    TemporaryFolder temp;
    const auto file = temp.get().getChildFile ("Brevin/Settings/TornavelLurio.setting");
    // The Brevin/Settings folders do not exist yet; the write must create them.
    ASSERT_TRUE (settings::writeFactoryPresetsCopied (file, true));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "brevinPluginProperty");
    EXPECT_EQ (root->getNumChildElements(), 1);
    EXPECT_EQ (root->getChildByName ("PresetProperties")->getStringAttribute ("v100Copied"), "true");

    ASSERT_TRUE (settings::writeFactoryPresetsCopied (file, false));
    EXPECT_FALSE (settings::readFactoryPresetsCopied (file));
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1)
        << "no temporary file left behind";

    // A place that cannot be written is reported, and the old file stays whole.
    file.getParentDirectory().getChildFile ("blocked").createDirectory();
    // A directory cannot be replaced by a file, so this write reports failure. The existing file
    // must still hold exactly the document written for false.
    EXPECT_FALSE (settings::writeFactoryPresetsCopied (file.getParentDirectory().getChildFile ("blocked"), true));
    EXPECT_EQ (file.loadFileAsString(), settings::createSettingsDocument (false));
}

} // namespace
} // namespace lurio::test
