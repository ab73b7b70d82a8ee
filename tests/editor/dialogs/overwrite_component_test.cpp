/*
 * Tests the question shown before a preset is saved over an existing file. The fixture makes
 * Live/Rock.blp holding "old", points a preset menu at the preset folder, sets the current preset
 * name to "Before", and places the question on a panel that is not modal. ask sets targetFile,
 * then the message, then shows the question. Tests check the file's contents, the current name and
 * the menu text to tell whether a save happened, and numModal to see that closing leaves nothing
 * modal.
 */
#include "editor/dialogs/DialogTestSupport.h"

#include "editor/dialogs/BrevinOverwriteComponent.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/files/EditorFolders.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "processor/PluginProcessor.h"

using namespace lurio;
using namespace lurio::test;

// The question the editor shows for "Save Preset" over an existing file (its parent,
// the panel, is not modal).
namespace
{
class OverwriteTest : public ::testing::Test
{
protected:
    OverwriteTest()
    {
        presets = folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio");
        rock = folders.temp.file ("Documents/Brevin/Presets/TornavelLurio/Live/Rock.blp", "old");
        presetMenu.setRootFolder (presets);
        presetMenu.setWildcard ("*.blp");
        // A marker: it is still "Before" after every path that must not count as a save.
        processor.setCurrentPresetName ("Before");
        panel.place (question, { 82, 225, 486, 200 });
        question.setParentIsModal (false);
    }

    void ask (const juce::File& target)
    {
        // OK writes to whatever targetFile holds when it runs, so it is set before showing.
        question.targetFile = target;
        question.setMessage (dialogmessages::overwriteMessage ("Live/Rock.blp"));
        question.show (2, 1);
    }

    TemporaryEditorFolders folders;
    juce::File presets, rock;
    TornavelLurioAudioProcessor processor;
    BrevinPresetMenu presetMenu { "presetMenu_" };
    PanelStandIn panel;
    // Declared after the processor and the menu it points to, so it is destroyed before them.
    BrevinOverwriteComponent question { "overwritePresetComponent_", &processor, &presetMenu };
};
} // namespace

TEST_F (OverwriteTest, IsAWarningWithOkAndCancelAndAnEmptyMessage)
{
    EXPECT_EQ (juce::String(), question.getMessage());
    EXPECT_EQ (1, question.getStyle());
    EXPECT_EQ (juce::File(), question.targetFile);

    ask (rock);
    EXPECT_EQ (juce::Rectangle<int> (129, 154, 108, 30), question.getOkButton().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (248, 154, 108, 30), question.getCancelButton().getBounds());
}

TEST_F (OverwriteTest, OkSavesOverTheTargetAndMakesItTheCurrentPreset)
{
    ask (rock);
    question.getOkButton().triggerClick();
    deliverMessages();

    // A fresh processor reads the file back, so the file must be a loadable preset, not just
    // changed.
    TornavelLurioAudioProcessor reader;
    EXPECT_EQ (TornavelLurioAudioProcessor::presetLoaded, reader.loadPresetFile (rock.getFullPathName()));
    EXPECT_EQ (juce::String ("Live/Rock.blp"), processor.getCurrentPresetName());
    // The menu shows the name without folder or extension: "Live/Rock.blp" gives "Rock".
    EXPECT_EQ (juce::String ("Rock"), presetMenu.getText());
    EXPECT_FALSE (question.isVisible());
    EXPECT_EQ (0, numModal());
}

TEST_F (OverwriteTest, CancelAndALateClickWriteNothing)
{
    ask (rock);
    question.cancelClicked();
    EXPECT_FALSE (question.isVisible());

    // A simulated click delivered after the question was closed.
    ask (rock);
    question.getOkButton().triggerClick();
    // The click is still queued when the question is hidden; once delivered it must write nothing.
    question.hide();
    deliverMessages();

    EXPECT_EQ (juce::String ("old"), rock.loadFileAsString());
    EXPECT_EQ (juce::String ("Before"), processor.getCurrentPresetName());
}

// A failed save answers the question all the same: it closes, nothing is taken as
// saved, and the owner shows the failure where the user goes on.
TEST_F (OverwriteTest, AFailedSaveClosesTheQuestionAndGoesToItsOwner)
{
    juce::StringArray reported;
    question.onSaveFailed = [&] (const juce::String& message) {
        // The owner is told only after the question is closed.
        EXPECT_FALSE (question.isVisible()) << "closed first";
        reported.add (message);
    };

    // An empty File: the save fails without touching any file.
    ask (juce::File()); // nothing to write to
    question.getOkButton().triggerClick();
    deliverMessages();
    EXPECT_FALSE (question.isVisible());
    EXPECT_EQ (0, numModal());
    EXPECT_EQ (juce::StringArray ("Couldn't save the preset! Check the folder and try again."), reported);
    EXPECT_EQ (juce::String ("Before"), processor.getCurrentPresetName());

    // A folder where the file should be.
    const auto folder = folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio/Folder.blp");
    ask (folder);
    // Called directly, without the queue; the folder in the file's place stays a folder.
    question.okClicked();
    EXPECT_FALSE (question.isVisible());
    EXPECT_EQ (2, reported.size());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (juce::String ("Before"), processor.getCurrentPresetName());
}

TEST_F (OverwriteTest, WithoutProcessorOrMenuOkOnlyCloses)
{
    // With no processor or menu, OK only closes and the file keeps "old".
    BrevinOverwriteComponent bare ("overwritePresetComponent_", nullptr, nullptr);
    panel.place (bare, { 82, 225, 486, 200 });
    bare.targetFile = rock;
    bare.show (2, 1);
    bare.okClicked();
    EXPECT_FALSE (bare.isVisible());
    EXPECT_EQ (juce::String ("old"), rock.loadFileAsString());
}
