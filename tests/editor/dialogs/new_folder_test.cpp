#include "editor/dialogs/DialogTestSupport.h"

#include "editor/dialogs/BrevinFileBrowser.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/dialogs/NewFolderName.h"
#include "editor/files/EditorFolders.h"
#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
class NewFolderTest : public ::testing::Test
{
protected:
    NewFolderTest()
    {
        root = folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio");
        folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio/Live");
        // A file, not a folder, so that a name clashing with a file is checked as well;
        // folderNames never lists it.
        folders.temp.file ("Documents/Brevin/Presets/TornavelLurio/Notes", "a file");
        panel.place (browser, { 20, 80, 610, 480 });
        browser.show();
        // The prompt is opened only after the browser is placed and shown.
        browser.newFolderClicked();
    }

    BrevinNewFolderComponent& prompt() { return *browser.getNewFolderComponent(); }

    // The folders directly inside the shown folder.
    juce::StringArray folderNames() const
    {
        juce::StringArray names;
        // Not recursive, and directories only: just the folders directly inside root.
        for (const auto& f : root.findChildFiles (juce::File::findDirectories, false))
            names.add (f.getFileName());
        // Both sides of each comparison are sorted the same way, so the order of the directory
        // listing never matters.
        names.sort (false);
        return names;
    }

    TemporaryEditorFolders folders;
    juce::File root;
    PanelStandIn panel;
    BrevinFileBrowser browser { "savePresetBrowser_", "Save", EditorFolders::userPresetFolder().getFullPathName(),
                                "*.blp", 5, 1, 5, 3, 8 };
};

struct TypedName
{
    const char* typed;
    const char* created; // folder that appears; nullptr: none
    const char* message; // message shown; nullptr: none
};

// Illegal characters are dropped and the rest is kept as typed: "Mix " plus the dropped run plus "
// down" leaves "Mix  down" with two spaces. Rows with neither a folder nor a message leave the
// prompt open without a message.
const TypedName typedNames[] = {
    { "a/b:c", "abc", nullptr },
    { "Mix \"#@,;:<>*^|?\\/ down", "Mix  down", nullptr },
    { "~home", "~home", nullptr }, // a name, not the home folder
    { "", nullptr, nullptr },
    { ":/\\*?", nullptr, nullptr }, // nothing left of it
    { ".", nullptr, nullptr },
    { "..", nullptr, nullptr },
    { "../", nullptr, nullptr }, // ".." once the slash is gone
    { "Live", nullptr, dialogmessages::folderExists },
    { "Notes", nullptr, dialogmessages::folderExists }, // a file of that name
};
} // namespace

TEST_F (NewFolderTest, ThePromptLayout)
{
    EXPECT_EQ (juce::Rectangle<int> (62, 130, 486, 200), prompt().getBounds());
    EXPECT_EQ (juce::String ("Please enter the name of the new folder:"), prompt().getPrompt());
    EXPECT_EQ (juce::Rectangle<int> (20, 88, 446, 24), prompt().getTextEditor().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (129, 154, 108, 30), prompt().getOkButton().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (248, 154, 108, 30), prompt().getCancelButton().getBounds());
    // The message box has the prompt's full size at its origin, so it covers all of the prompt's
    // controls.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 486, 200), prompt().getMessageBox().getBounds());
    EXPECT_FALSE (prompt().getTextEditor().isMultiLine());

    const auto ok = pictures::get (layout::PictureId::okButtonStrip);
    const auto cancel = pictures::get (layout::PictureId::cancelButtonStrip);
    // Zero differing pixels: each button draws exactly a frame of its picture strip.
    EXPECT_EQ (0, differingPixels (stripFrame (ok), render (prompt().getOkButton())));
    EXPECT_EQ (0, differingPixels (stripFrame (cancel), render (prompt().getCancelButton())));
}

TEST_F (NewFolderTest, TypedNamesFollowTheLegalNameRule)
{
    for (const auto& c : typedNames)
    {
        SCOPED_TRACE (c.typed);
        // A row that makes a folder closes the prompt, so it is opened again; "before" is read
        // after that, for each row.
        if (! prompt().isVisible())
            browser.newFolderClicked();
        const auto before = folderNames();

        prompt().getTextEditor().setText (c.typed);
        prompt().createFolderFromPrompt();

        auto expected = before;
        if (c.created != nullptr)
        {
            expected.add (c.created);
            expected.sort (false);
        }
        EXPECT_EQ (expected, folderNames());
        // The prompt stays open exactly when no folder was made.
        EXPECT_EQ (c.created == nullptr, prompt().isVisible());
        EXPECT_EQ (c.message != nullptr, prompt().getMessageBox().isVisible());
        if (c.message != nullptr)
        {
            EXPECT_EQ (juce::String (c.message), prompt().getMessageBox().getMessage());
            EXPECT_EQ (juce::String (c.typed), prompt().getTextEditor().getText()); // kept for another try
            // Dismissed so that the next row starts with the prompt on top again.
            prompt().getMessageBox().okClicked();
        }
    }
}

TEST_F (NewFolderTest, ALongNameIsCutToTheLimitKeepingItsExtension)
{
    // 140 characters plus ".set" make 144; cut to 128 with ".set" kept, 124 "n" remain.
    const auto typed = juce::String::repeatedString ("n", 140) + ".set";
    const auto name = newFolderName (typed);
    EXPECT_EQ (128, name.length());
    EXPECT_TRUE (name.endsWith (".set"));

    prompt().getTextEditor().setText (typed);
    prompt().createFolderFromPrompt();
    // The prompt applies the same rule, so the cut name is the folder that appears.
    EXPECT_TRUE (root.getChildFile (name).isDirectory());
}

TEST_F (NewFolderTest, AFolderThatCannotBeMadeIsReported)
{
    ScopedReadOnlyFolder readOnly (root);
    // The test is skipped where making the folder read-only does not stop writes.
    if (! readOnly.isEffective())
        GTEST_SKIP() << "the folder stays writable here";

    prompt().getTextEditor().setText ("Blocked");
    prompt().createFolderFromPrompt();

    EXPECT_FALSE (root.getChildFile ("Blocked").exists());
    EXPECT_TRUE (prompt().isVisible());
    EXPECT_TRUE (prompt().getMessageBox().isVisible());
    // A failed creation has its own message, not the one for an existing name.
    EXPECT_EQ (juce::String ("Couldn't create the folder! Try different name."), prompt().getMessageBox().getMessage());
}

TEST_F (NewFolderTest, OkIsDimmedWhileTheFieldIsEmptyAndReturnClicksIt)
{
    // Shown with an empty field.
    EXPECT_FALSE (prompt().getOkButton().isEnabled());
    EXPECT_NEAR (0.5f, prompt().getOkButton().getAlpha(), 0.01f);

    prompt().getTextEditor().setText ("Fresh");
    // Called directly, so OK's state is updated without waiting for the timer.
    prompt().timerCallback();
    EXPECT_TRUE (prompt().getOkButton().isEnabled());
    EXPECT_NEAR (1.0f, prompt().getOkButton().getAlpha(), 0.01f);

    prompt().getTextEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The folder exists only after the queued messages are delivered.
    deliverMessages();
    EXPECT_TRUE (root.getChildFile ("Fresh").isDirectory());
    EXPECT_FALSE (prompt().isVisible());

    // Shown again: the field starts empty.
    browser.newFolderClicked();
    EXPECT_EQ (juce::String(), prompt().getTextEditor().getText());
}

TEST_F (NewFolderTest, NewFolderNeedsAShownFolderThatExists)
{
    prompt().hide();
    // A folder that does not exist: New Folder does not open the prompt.
    browser.getBrowser()->setRoot (root.getChildFile ("Gone"));
    browser.newFolderClicked();
    EXPECT_FALSE (prompt().isVisible());

    browser.getBrowser()->setRoot (root.getChildFile ("Live"));
    browser.newFolderClicked();
    EXPECT_TRUE (prompt().isVisible());
}
