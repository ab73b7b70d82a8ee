#include "editor/dialogs/DialogTestSupport.h"

#include "editor/dialogs/BrevinPresetBrowser.h"
#include "editor/files/EditorFolders.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "processor/PluginProcessor.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
const juce::String notSaved ("Couldn't save the preset! Check the folder and try again.");

class PresetBrowserTest : public ::testing::Test
{
protected:
    PresetBrowserTest()
    {
        presets = folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio");
        folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio/Live");
        presetMenu.setRootFolder (presets);
        presetMenu.setWildcard ("*.blp");
        processor.setCurrentPresetName ("Before");
        panel.place (saver, { 20, 80, 610, 480 });
        saver.setParentIsModal (false);
        saver.show();
    }

    // The user goes to `folder` and types `name`.
    void type (const juce::File& folder, const juce::String& name)
    {
        saver.getBrowser()->setRoot (folder);
        saver.getBrowser()->setFileName (name);
        saver.timerCallback();
    }

    bool isPresetFile (const juce::File& f)
    {
        TornavelLurioAudioProcessor reader;
        return f.existsAsFile() && reader.loadPresetFile (f.getFullPathName()) == TornavelLurioAudioProcessor::presetLoaded;
    }

    // Every file below the temporary root, relative to it.
    juce::StringArray allFiles() const
    {
        juce::StringArray names;
        for (const auto& f : folders.temp.get().findChildFiles (juce::File::findFiles, true))
            names.add (f.getRelativePathFrom (folders.temp.get()));
        names.sort (false);
        return names;
    }

    TemporaryEditorFolders folders;
    juce::File presets;
    TornavelLurioAudioProcessor processor;
    BrevinPresetMenu presetMenu { "presetMenu_" };
    PanelStandIn panel;
    BrevinPresetBrowser saver { "savePresetBrowser_", "Save", EditorFolders::userPresetFolder().getFullPathName(),
                                "*.blp", 5, 1, 5, 3, 8, &processor, &presetMenu };
};

struct SaveName
{
    const char* folder; // below the preset folder
    const char* typed;
    const char* written; // below the preset folder
};

// clang-format off
const SaveName saveNames[] = {
    { "", "My Preset", "My Preset.blp" },
    { "", "Rock.BLP", "Rock.BLP.blp" },
    { "", "Lead.blp", "Lead.blp" },
    { "Live", "Crunch", "Live/Crunch.blp" },
    { "", "New/Lead", "New/Lead.blp" },        // a new sub-folder is made
    { "", "Old\\Clean", "Old/Clean.blp" },     // "\" separates folders, as in stored names
    { "Live", "../Up", "Up.blp" },             // still inside
};
// clang-format on
} // namespace

TEST_F (PresetBrowserTest, SaveNamesAndWhereTheyAreWritten)
{
    for (const auto& c : saveNames)
    {
        SCOPED_TRACE (c.typed);
        if (! saver.isVisible())
            saver.show();
        type (presets.getChildFile (c.folder), c.typed);
        EXPECT_TRUE (saver.getOkButton().isEnabled());

        saver.okClicked();

        const auto written = presets.getChildFile (c.written);
        EXPECT_TRUE (isPresetFile (written));
        EXPECT_EQ (juce::String (c.written), processor.getCurrentPresetName());
        EXPECT_EQ (written.getFileNameWithoutExtension(), presetMenu.getText());
        EXPECT_FALSE (saver.isVisible());
        EXPECT_FALSE (isModal (saver));
    }
}

// The saver never shows a folder outside the preset folder: a root set outside (as the
// framework's path box sets it) leaves it in the last folder it showed inside; nothing
// is written outside. New Folder follows the shown folder.
TEST_F (PresetBrowserTest, ARootSetOutsideThePresetFolderLeavesTheSaverInside)
{
    const auto outsideTarget = folders.temp.file ("outside/target.blp", "mine");
    folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio2");
    folders.temp.folder ("Documents/Brevin/Presets/TornavelLurioX");
    folders.temp.link ("Documents/Brevin/Presets/TornavelLurio/Out", outsideTarget.getParentDirectory());
    const auto before = allFiles();
    const auto live = presets.getChildFile ("Live");

    const juce::File outside[] = {
        folders.documents,
        presets.getSiblingFile ("TornavelLurio2"), // a sibling that extends the name
        presets.getSiblingFile ("TornavelLurioX"),
        presets.getParentDirectory(),
        presets.getChildFile ("Out"), // a link out of the folder
        outsideTarget.getParentDirectory(),
    };
    for (const auto& folder : outside)
    {
        SCOPED_TRACE (folder.getFullPathName());
        saver.getBrowser()->setRoot (live);
        type (folder, "Mine");
        EXPECT_EQ (saver.getBrowser()->getRoot().getFullPathName(), live.getFullPathName());
        EXPECT_EQ (saver.getSaveTarget().getFullPathName(), live.getChildFile ("Mine.blp").getFullPathName());
        EXPECT_TRUE (saver.getOkButton().isEnabled());
    }
    EXPECT_EQ (before.joinIntoString ("\n"), allFiles().joinIntoString ("\n"));
    EXPECT_EQ (juce::String ("mine"), outsideTarget.loadFileAsString());
    EXPECT_EQ (juce::String ("Before"), processor.getCurrentPresetName());

    // New Folder is on in the preset folder and below.
    for (const auto& folder : { presets, live })
    {
        type (folder, {});
        EXPECT_TRUE (saver.getNewFolderButton().isEnabled());
        EXPECT_NEAR (1.0f, saver.getNewFolderButton().getAlpha(), 0.01f);
        EXPECT_FALSE (saver.getOkButton().isEnabled()); // no name yet
    }
}

// The Return key in the name field never takes the saver out of the preset folder
// ("../..", an absolute path, "~", a link out): it says the name cannot be used, as SAVE
// does, and the next Save As opens inside with SAVE usable for a name. Sub-folders,
// links within the folder and names with a folder are taken as the framework takes them.
TEST_F (PresetBrowserTest, TheReturnKeyNeverLeadsOutOfThePresetFolder)
{
    const auto outsideFolder = folders.temp.folder ("outside");
    folders.temp.link ("Documents/Brevin/Presets/TornavelLurio/Out", outsideFolder);
    folders.temp.link ("Documents/Brevin/Presets/TornavelLurio/Alias", presets.getChildFile ("Live"));
    const auto live = presets.getChildFile ("Live");
    const auto before = allFiles();

    const auto pressReturn = [this] (const juce::File& folder, const juce::String& typed) {
        saver.getBrowser()->setRoot (folder);
        saver.getFileNameBox()->setText (typed, false);
        saver.getFileNameBox()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliverMessages();
        saver.timerCallback();
    };

    struct Escape
    {
        juce::File folder;
        juce::String typed;
    };
    const Escape escapes[] = {
        { presets, "../../Escaped" },
        { live, "../../Escaped" },
        { presets, "../.." },
        { presets, ".." },
        { presets, "~" },
        { presets, "~/" },
        { presets, outsideFolder.getFullPathName() },
        { presets, outsideFolder.getFullPathName() + "/Mine" },
        { presets, "Out/" },
        { presets, "Out/Mine" },
    };
    for (const auto& e : escapes)
    {
        SCOPED_TRACE (e.folder.getFileName() + " + " + e.typed);
        pressReturn (e.folder, e.typed);
        EXPECT_EQ (saver.getBrowser()->getRoot().getFullPathName(), e.folder.getFullPathName()) << "the saver left the preset folder";
        EXPECT_TRUE (saver.getFailureBox().isVisible());
        EXPECT_EQ (saver.getFailureBox().getMessage(), "The preset name can't be used! Try a different name.");
        saver.getFailureBox().getOkButton().triggerClick();
        deliverMessages();
        EXPECT_TRUE (isModal (saver));

        // The next Save As: inside, and SAVE usable once a name is typed.
        saver.hide();
        saver.show();
        EXPECT_TRUE (saver.getBrowser()->getRoot() == presets || saver.getBrowser()->getRoot() == live);
        saver.getBrowser()->setFileName ("Mine");
        saver.timerCallback();
        EXPECT_TRUE (saver.getOkButton().isEnabled());
    }
    EXPECT_EQ (before.joinIntoString ("\n"), allFiles().joinIntoString ("\n"));

    // Within the preset folder the Return key goes where the framework takes it.
    pressReturn (presets, "Live/");
    EXPECT_EQ (saver.getBrowser()->getRoot().getFullPathName(), live.getFullPathName());
    pressReturn (presets, "Alias/");
    EXPECT_EQ (saver.getBrowser()->getRoot().getFullPathName(), presets.getChildFile ("Alias").getFullPathName());
    pressReturn (live, "../");
    EXPECT_EQ (saver.getBrowser()->getRoot().getFullPathName(), presets.getFullPathName());
    pressReturn (presets, "Live/Rock");
    EXPECT_EQ (saver.getBrowser()->getRoot().getFullPathName(), live.getFullPathName());
    EXPECT_EQ (saver.getFileNameBox()->getText(), "Rock");
    EXPECT_FALSE (saver.getFailureBox().isVisible());

    // A plain name saves, as a double click does.
    pressReturn (live, "Rock");
    EXPECT_TRUE (isPresetFile (live.getChildFile ("Rock.blp")));
    EXPECT_FALSE (saver.isVisible());
}

// The framework browser's other ways out: its go-up button (off in the preset folder
// itself), its path box, and a double click on a link to a folder outside.
TEST_F (PresetBrowserTest, TheBrowsersOwnWaysOutLeaveItInside)
{
    const auto outsideFolder = folders.temp.folder ("outside");
    folders.temp.link ("Documents/Brevin/Presets/TornavelLurio/Out", outsideFolder);
    const auto live = presets.getChildFile ("Live");
    auto& browser = *saver.getBrowser();

    juce::Button* goUp = nullptr;
    juce::ComboBox* pathBox = nullptr;
    for (auto* child : browser.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*> (child))
            goUp = b;
        if (auto* c = dynamic_cast<juce::ComboBox*> (child))
            pathBox = c;
    }
    ASSERT_NE (goUp, nullptr);
    ASSERT_NE (pathBox, nullptr);

    browser.setRoot (live);
    saver.timerCallback();
    EXPECT_TRUE (goUp->isEnabled());
    browser.goUp();
    EXPECT_EQ (browser.getRoot().getFullPathName(), presets.getFullPathName());
    saver.timerCallback();
    EXPECT_FALSE (goUp->isEnabled()) << "nothing to go up to";
    browser.goUp();
    EXPECT_EQ (browser.getRoot().getFullPathName(), presets.getFullPathName());

    browser.fileDoubleClicked (presets.getChildFile ("Out"));
    EXPECT_EQ (browser.getRoot().getFullPathName(), presets.getFullPathName());
    browser.fileDoubleClicked (live);
    EXPECT_EQ (browser.getRoot().getFullPathName(), live.getFullPathName());

    // Every place the path box offers (the file system's root, the home folder, ...).
    for (int i = 0; i < pathBox->getNumItems(); ++i)
    {
        SCOPED_TRACE (pathBox->getItemText (i));
        pathBox->setSelectedItemIndex (i, juce::sendNotificationSync);
        EXPECT_TRUE (browser.getRoot() == live || browser.getRoot() == presets) << browser.getRoot().getFullPathName();
    }
}

// In the preset folder, a name that cannot be saved there says so when SAVE is
// pressed, as a name too long does, and OK leads back to the saver; nothing is written
// anywhere.
TEST_F (PresetBrowserTest, ANameThatCannotBeUsedHasItsOwnMessage)
{
    const auto outsideTarget = folders.temp.file ("outside/target.blp", "mine");
    folders.temp.link ("Documents/Brevin/Presets/TornavelLurio/Out", outsideTarget.getParentDirectory());
    folders.temp.link ("Documents/Brevin/Presets/TornavelLurio/evil.blp", outsideTarget);
    const auto before = allFiles();

    struct Case
    {
        const char* folder; // below the preset folder
        juce::String typed;
    };
    const Case cases[] = {
        { "", "../../Escaped" },
        { "Live", "../../Escaped" },
        { "Live", "../../../Escaped" },
        { "", "../Mine" },
        { "", "..\\Mine" }, // "\" read as a separator
        { "", "Out/target" },  // a link out of the folder
        { "", "evil" },        // evil.blp leads out
        { "", outsideTarget.getFullPathName() },
        { "", "." },
        { "", ".." },
        { "Live", "New/" },
        { "", "Live/.." },
        { "", "Rock: live" },
        { "", "Why?" },
        { "", "A*" },
        { "", "a|b" },
        { "", "<Lead>" },
        { "", "Say \"hi\"" },
        { "", "Tab\there" },
        { "", "Line\nbreak" },
        { "", juce::String::charToString (0x1b) + "[31m" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.folder) + " + " + c.typed);
        type (presets.getChildFile (c.folder), c.typed);
        EXPECT_TRUE (saver.isRefusedName());
        EXPECT_TRUE (saver.getOkButton().isEnabled());
        EXPECT_NEAR (1.0f, saver.getOkButton().getAlpha(), 0.01f);

        saver.okClicked();
        EXPECT_TRUE (saver.getFailureBox().isVisible());
        EXPECT_TRUE (isModal (saver.getFailureBox()));
        EXPECT_EQ (saver.getFailureBox().getMessage(), "The preset name can't be used! Try a different name.");
        EXPECT_EQ (189, saver.getFailureBox().getOkButton().getX());
        EXPECT_FALSE (saver.getFailureBox().getCancelButton().isVisible());
        EXPECT_FALSE (saver.getOverwriteQuestion().isVisible());

        saver.getFailureBox().getOkButton().triggerClick();
        deliverMessages();
        EXPECT_FALSE (saver.getFailureBox().isVisible());
        EXPECT_TRUE (saver.isVisible());
        EXPECT_TRUE (isModal (saver));
    }
    EXPECT_EQ (before.joinIntoString ("\n"), allFiles().joinIntoString ("\n"));
    EXPECT_FALSE (folders.temp.get().getChildFile ("Documents/Brevin/Escaped.blp").exists());
    EXPECT_FALSE (folders.temp.get().getChildFile ("Documents/Escaped.blp").exists());
    EXPECT_EQ (juce::String ("mine"), outsideTarget.loadFileAsString());
    EXPECT_EQ (juce::String ("Before"), processor.getCurrentPresetName());

    // A usable name afterwards is saved as usual.
    type (presets, "Escaped");
    EXPECT_FALSE (saver.isRefusedName());
    saver.okClicked();
    EXPECT_TRUE (isPresetFile (presets.getChildFile ("Escaped.blp")));
    EXPECT_FALSE (saver.isVisible());
}

TEST_F (PresetBrowserTest, AnExistingPresetIsOnlyReplacedAfterTheQuestion)
{
    const auto rock = folders.temp.file ("Documents/Brevin/Presets/TornavelLurio/Live/Rock.blp", "old");
    auto& question = saver.getOverwriteQuestion();

    type (presets.getChildFile ("Live"), "Rock");
    saver.okClicked();

    EXPECT_TRUE (question.isVisible());
    EXPECT_TRUE (isModal (question));
    EXPECT_FALSE (isModal (saver));
    EXPECT_EQ (juce::Rectangle<int> (62, 130, 486, 200), question.getBounds());
    EXPECT_EQ (juce::String ("Are you sure you want to overwrite this preset?\n\n\"Live/Rock.blp\""), question.getMessage());
    EXPECT_EQ (rock, question.targetFile);
    EXPECT_TRUE (question.getCancelButton().isVisible());
    EXPECT_EQ (juce::String ("old"), rock.loadFileAsString());

    // CANCEL: back to the saver, nothing written.
    question.getCancelButton().triggerClick();
    deliverMessages();
    EXPECT_FALSE (question.isVisible());
    EXPECT_TRUE (isModal (saver));
    EXPECT_EQ (juce::String ("old"), rock.loadFileAsString());
    EXPECT_EQ (juce::String ("Before"), processor.getCurrentPresetName());

    // OK: written, and question and saver close.
    saver.okClicked();
    question.getOkButton().triggerClick();
    deliverMessages();
    EXPECT_TRUE (isPresetFile (rock));
    EXPECT_EQ (juce::String ("Live/Rock.blp"), processor.getCurrentPresetName());
    EXPECT_FALSE (question.isVisible());
    EXPECT_FALSE (saver.isVisible());
    EXPECT_EQ (0, numModal());
}

TEST_F (PresetBrowserTest, AFailedWriteIsReportedAndNothingIsTakenAsSaved)
{
    const auto locked = folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio/Locked");
    const auto existing = folders.temp.file ("Documents/Brevin/Presets/TornavelLurio/Locked/Rock.blp", "old");
    ScopedReadOnlyFolder readOnly (locked);
    if (! readOnly.isEffective())
        GTEST_SKIP() << "the folder stays writable here";

    // A new file.
    type (locked, "Fresh");
    saver.okClicked();
    EXPECT_TRUE (saver.getFailureBox().isVisible());
    EXPECT_TRUE (isModal (saver.getFailureBox()));
    EXPECT_EQ (notSaved, saver.getFailureBox().getMessage());
    EXPECT_EQ (189, saver.getFailureBox().getOkButton().getX());
    EXPECT_FALSE (saver.getFailureBox().getCancelButton().isVisible());
    EXPECT_FALSE (locked.getChildFile ("Fresh.blp").exists());
    saver.getFailureBox().okClicked();
    EXPECT_TRUE (saver.isVisible());
    EXPECT_TRUE (isModal (saver));

    // Over an existing file: the question closes, the failure shows over the saver,
    // and its OK leads back to the saver.
    auto& question = saver.getOverwriteQuestion();
    type (locked, "Rock");
    saver.okClicked();
    ASSERT_TRUE (question.isVisible());
    question.getOkButton().triggerClick();
    deliverMessages();
    EXPECT_FALSE (question.isVisible());
    EXPECT_TRUE (saver.getFailureBox().isVisible());
    EXPECT_TRUE (isModal (saver.getFailureBox()));
    EXPECT_EQ (notSaved, saver.getFailureBox().getMessage());
    saver.getFailureBox().getOkButton().triggerClick();
    deliverMessages();
    EXPECT_FALSE (question.isVisible());
    EXPECT_TRUE (saver.isVisible());
    EXPECT_TRUE (isModal (saver));
    EXPECT_EQ (1, numModal());

    EXPECT_EQ (juce::String ("old"), existing.loadFileAsString());
    EXPECT_EQ (juce::String ("Before"), processor.getCurrentPresetName());
    EXPECT_EQ (locked.getChildFile ("Rock.blp").getFileName(), existing.getFileName());
}

// A name longer than the file system takes is not a folder problem: it gets its own
// advice, and OK leads back to the saver to type a shorter one.
TEST_F (PresetBrowserTest, ANameTooLongForTheFileSystemHasItsOwnMessage)
{
    const auto before = allFiles();
    for (const auto& typed : { juce::String::repeatedString ("x", 300), "New/" + juce::String::repeatedString ("y", 300) + "/Lead" })
    {
        type (presets, typed);
        saver.okClicked();
        EXPECT_TRUE (saver.getFailureBox().isVisible());
        EXPECT_EQ (saver.getFailureBox().getMessage(), "The preset name is too long! Try a shorter name.");
        saver.getFailureBox().okClicked();
        EXPECT_TRUE (saver.isVisible());
        EXPECT_TRUE (isModal (saver));
    }
    EXPECT_EQ (before, allFiles());
    EXPECT_EQ (juce::String ("Before"), processor.getCurrentPresetName());

    // A name just within the limit is saved.
    const auto longest = juce::String::repeatedString ("z", 251); // with ".blp": 255 bytes
    type (presets, longest);
    saver.okClicked();
    EXPECT_FALSE (saver.getFailureBox().isVisible());
    EXPECT_TRUE (isPresetFile (presets.getChildFile (longest + ".blp")));
}

TEST_F (PresetBrowserTest, WithoutProcessorOrMenuASaveDoesNothing)
{
    BrevinPresetBrowser noMenu ("savePresetBrowser_", "Save", presets.getFullPathName(), "*.blp", 5, 1, 5, 3, 8,
                                &processor, nullptr);
    BrevinPresetBrowser noProcessor ("savePresetBrowser_", "Save", presets.getFullPathName(), "*.blp", 5, 1, 5, 3, 8,
                                     nullptr, &presetMenu);
    for (auto* b : { &noMenu, &noProcessor })
    {
        panel.place (*b, { 20, 80, 610, 480 });
        b->show();
        b->getBrowser()->setFileName ("Nothing");
        b->okClicked();
        EXPECT_TRUE (b->isVisible());
        b->hide();
    }
    EXPECT_FALSE (presets.getChildFile ("Nothing.blp").exists());
}
