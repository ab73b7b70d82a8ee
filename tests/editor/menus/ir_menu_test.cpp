/*
 * Checks BrevinIrMenu, a label that shows the current impulse-response file and offers the other
 * .wav files of that file's folder in a popup. The fixture fills an IRs folder with two .wav files
 * in different case, a text file and a .wav in a subfolder, records label notifications with
 * RecordingListener, and captures the popup with CapturedPopup so a test can answer it by calling
 * its callback. Tests read the text, its colour, the full path and the Shown state after each
 * setCurrentIrFile.
 */
#include "editor/menus/MenuFixture.h"

#include "editor/menus/BrevinIrMenu.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
class IrMenuTest : public ::testing::Test
{
protected:
    IrMenuTest()
    {
        menu.setWildcard ("*.wav");
        menu.addListener (&listener);
        popup.attach (menu);
        for (auto name : { "Room.WAV", "hall.wav", "notes.txt", "Sub/deep.wav" })
            temp.file (juce::String ("IRs/") + name);
    }

    juce::Colour textColour() const { return menu.findColour (juce::Label::textColourId); }

    TemporaryFolder temp;
    juce::File folder = temp.folder ("IRs");
    BrevinIrMenu menu { "irMenu_" };
    RecordingListener listener;
    CapturedPopup popup;
};
} // namespace

TEST_F (IrMenuTest, WithoutAFileItShowsTheDimmedPlaceholderAndNoPopup)
{
    juce::LookAndFeel_V4 look;
    look.setColour (juce::ComboBox::textColourId, juce::Colour (0xFF20C040));
    juce::Component panel;
    panel.setLookAndFeel (&look);
    panel.addAndMakeVisible (menu);

    menu.setCurrentIrFile (folder.getChildFile ("hall.wav").getFullPathName());
    menu.setCurrentIrFile ({});
    EXPECT_EQ (juce::String ("(Load Impulse Response...)"), menu.getText());
    // With no file, the text colour is the look-and-feel's ComboBox text colour at 0.3 alpha.
    EXPECT_EQ (juce::Colour (0xFF20C040).withAlpha (0.3f), textColour());
    EXPECT_EQ (juce::String (""), menu.getFullPath());
    EXPECT_EQ (0, menu.getItemCount() - 1);

    // The placeholder follows the look-and-feel it is drawn with.
    look.setColour (juce::ComboBox::textColourId, juce::Colour (0xFF102030));
    // After a look-and-feel change the placeholder colour is taken again from the new ComboBox
    // colour.
    panel.sendLookAndFeelChange();
    EXPECT_EQ (juce::Colour (0xFF102030).withAlpha (0.3f), textColour());

    // With no folder there is nothing to list, so no popup is presented and selectNext changes
    // nothing.
    menu.showMenu();
    EXPECT_EQ (0, popup.shows);
    menu.selectNext();
    EXPECT_EQ (juce::String ("(Load Impulse Response...)"), menu.getText());
    // No listener has heard anything, even though setCurrentIrFile was called twice.
    EXPECT_TRUE (listener.heard.empty());
    panel.removeChildComponent (&menu);
    panel.setLookAndFeel (nullptr);
}

TEST_F (IrMenuTest, AListedFileIsWhiteAndThePopupHoldsItsFolderOnly)
{
    const auto room = folder.getChildFile ("Room.WAV");
    menu.setCurrentIrFile (room.getFullPathName());
    EXPECT_EQ (juce::String ("Room"), menu.getText());
    EXPECT_EQ (juce::Colour (0xFFFFFFFF), textColour());
    EXPECT_EQ (room.getFullPathName(), menu.getFullPath());
    EXPECT_EQ (BrevinIrMenu::Shown::listedFile, menu.getShown());

    menu.showMenu();
    ASSERT_EQ (1, popup.shows);
    // Only the top level of the folder is listed: notes.txt fails the wildcard and Sub/deep.wav is
    // not included.
    EXPECT_EQ (juce::String ("hall.wav #1\nRoom.WAV #2 ticked\n"), popup.shown);

    // Picking item 1 selects hall.wav and notifies the listener once.
    popup.callback (1);
    EXPECT_EQ (juce::String ("hall"), menu.getText());
    EXPECT_EQ (folder.getChildFile ("hall.wav").getFullPathName(), menu.getFullPath());
    EXPECT_EQ (1u, listener.heard.size());

    // selectNext steps through the listed files and wraps from the last back to the first.
    menu.selectNext();
    EXPECT_EQ (room.getFullPathName(), menu.getFullPath());
    menu.selectNext();
    EXPECT_EQ (juce::String ("hall"), menu.getText());
}

TEST_F (IrMenuTest, AMissingOrExcludedFileIsGreyWhileTheOthersStillList)
{
    for (auto name : { "gone.wav", "notes.txt" })
    {
        const auto file = folder.getChildFile (name);
        menu.setCurrentIrFile (file.getFullPathName());
        // A file that does not exist, or one the wildcard excludes, still shows its name without
        // the extension, but in the 0xFF555555 colour.
        EXPECT_EQ (file.getFileNameWithoutExtension(), menu.getText()) << name;
        EXPECT_EQ (juce::Colour (0xFF555555), textColour()) << name;
        EXPECT_EQ (BrevinIrMenu::Shown::missingFile, menu.getShown());
        EXPECT_EQ (file.getFullPathName(), menu.getFullPath());

        menu.showMenu();
        // The folder's other files are still listed, but with no tick because the current file is
        // not among them.
        EXPECT_EQ (juce::String ("hall.wav #1\nRoom.WAV #2\n"), popup.shown) << name;
    }

    // Back to a listed file: white again.
    menu.setCurrentIrFile (folder.getChildFile ("hall.wav").getFullPathName());
    EXPECT_EQ (juce::Colour (0xFFFFFFFF), textColour());
    EXPECT_TRUE (listener.heard.empty());
}

TEST_F (IrMenuTest, APathFromAnotherSystemShowsItsNameAsMissing)
{
    // Backslashes are still read as separators for the displayed name, but the full path stays
    // empty and no popup is shown.
    menu.setCurrentIrFile ("C:\\Impulses\\Big Room.wav");
    EXPECT_EQ (juce::String ("Big Room"), menu.getText());
    EXPECT_EQ (juce::Colour (0xFF555555), textColour());
    EXPECT_EQ (juce::String (""), menu.getFullPath());
    menu.showMenu();
    EXPECT_EQ (0, popup.shows);
}
