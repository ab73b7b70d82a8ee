/*
 * Tests BrevinOptionMenuTree, a label that lists the files matching a wildcard under a root folder
 * as a numbered popup tree. The fixture builds an example tree holding Clean/a.blp, Clean/b.blp
 * and z.blp, registers a RecordingListener and attaches a CapturedPopup, so each test can count
 * shows and answer the popup by hand. Item IDs start at 1 and follow the sorted tree order, while
 * getDisplayName and getPath take a 0-based position. The tests cover numbering, wrap-around,
 * selection by path, menu answers and when the listener hears them, and the label being destroyed
 * while an answer is still pending.
 */
#include "editor/menus/MenuFixture.h"

#include <memory>

using namespace lurio;
using namespace lurio::test;

namespace
{
class OptionMenuTreeTest : public ::testing::Test
{
protected:
    OptionMenuTreeTest()
    {
        // The tests below rely on this tree holding Clean/a.blp, Clean/b.blp and z.blp.
        makeExampleTree (temp, "Presets");
        menu->setRootFolder (root);
        menu->setWildcard ("*.blp");
        menu->addListener (&listener);
        // Capturing the popup means no real menu opens; tests read what would be shown and invoke
        // its callback themselves.
        popup.attach (*menu);
    }

    TemporaryFolder temp;
    juce::File root = temp.folder ("Presets");
    // Held by unique_ptr so that tests can destroy the label while a popup answer is pending, or
    // from inside a listener call.
    std::unique_ptr<BrevinOptionMenuTree> menu = std::make_unique<BrevinOptionMenuTree> ("presetMenu_");
    RecordingListener listener;
    CapturedPopup popup;
};
} // namespace

TEST_F (OptionMenuTreeTest, IsACentredWhiteLabelThatCannotBeEdited)
{
    EXPECT_EQ (juce::String ("presetMenu_"), menu->getName());
    EXPECT_EQ (juce::String (""), menu->getText());
    EXPECT_FALSE (menu->isEditable());
    EXPECT_EQ (juce::Justification::centred, menu->getJustificationType().getFlags());
    EXPECT_EQ (juce::Colours::white, menu->findColour (juce::Label::textColourId));
    EXPECT_EQ (0, menu->getSelectedIndex());
    // Before any scan the count is already 1. After a scan it is one more than the number of
    // files, so valid item IDs run from 1 to getItemCount() - 1.
    EXPECT_EQ (1, menu->getItemCount());
}

TEST_F (OptionMenuTreeTest, ItemsAreNumberedAcrossTheTree)
{
    // The return value tells whether the current file was found in the new listing. With no
    // current file set, it is false.
    ASSERT_TRUE (menu->rescanFolderTree() == false); // no current file yet
    // Three files give a count of 4, i.e. IDs 1 to 3.
    EXPECT_EQ (4, menu->getItemCount());
    const char* names[] = { "a", "b", "z" };
    const char* paths[] = { "Clean/a.blp", "Clean/b.blp", "z.blp" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (juce::String (names[i]), menu->getDisplayName (i));
        EXPECT_EQ (root.getChildFile (paths[i]).getFullPathName(), menu->getPath (i));
    }
    // Positions -1 and 3 are just outside the 0-based range for three files. Both they and 100
    // give empty strings rather than failing.
    for (int outside : { -1, 3, 100 })
    {
        EXPECT_EQ (juce::String (""), menu->getDisplayName (outside));
        EXPECT_EQ (juce::String (""), menu->getPath (outside));
    }
}

TEST_F (OptionMenuTreeTest, NextAndPreviousWrapAround)
{
    menu->rescanFolderTree();
    // Each case starts at an ID, steps once forward or back, and expects the resulting ID.
    // Stepping past 3 wraps to 1, and stepping back from 1 wraps to 3.
    const struct
    {
        int from;
        bool next;
        int to;
    } cases[] = {
        { 1, true, 2 },
        { 2, true, 3 },
        { 3, true, 1 },
        { 3, false, 2 },
        { 2, false, 1 },
        { 1, false, 3 },
    };
    for (const auto& c : cases)
    {
        menu->selectIndex (c.from);
        c.next ? menu->selectNext() : menu->selectPrevious();
        EXPECT_EQ (c.to, menu->getSelectedIndex()) << c.from << (c.next ? " next" : " previous");
    }

    // With nothing current, next gives the first item and previous the last.
    for (const bool next : { true, false })
    {
        // A new label has selected index 0, meaning nothing is current.
        BrevinOptionMenuTree fresh ("fresh");
        fresh.setRootFolder (root);
        fresh.setWildcard ("*.blp");
        fresh.rescanFolderTree();
        next ? fresh.selectNext() : fresh.selectPrevious();
        EXPECT_EQ (next ? 1 : 3, fresh.getSelectedIndex());
        EXPECT_EQ (juce::String (next ? "a" : "z"), fresh.getText());
    }
    // selectIndex, selectNext and selectPrevious change the selection without notifying the
    // listener.
    EXPECT_TRUE (listener.heard.empty());
}

TEST_F (OptionMenuTreeTest, SelectIndexIgnoresIdsOutsideTheListAndAnEmptyList)
{
    menu->rescanFolderTree();
    menu->selectIndex (2);
    // 0, negative IDs and IDs past the last one (4 here with three files) all leave the earlier
    // selection, its text and its file as they were.
    for (int id : { 0, -1, 4, 1000 })
    {
        menu->selectIndex (id);
        EXPECT_EQ (2, menu->getSelectedIndex()) << id;
        EXPECT_EQ (juce::String ("b"), menu->getText());
        EXPECT_EQ (juce::String ("Clean/b.blp"), menu->getCurrentFile());
    }

    // An empty folder gives no items, so every selection call leaves index 0 and empty text.
    BrevinOptionMenuTree empty ("empty");
    empty.setRootFolder (temp.folder ("Nothing"));
    empty.rescanFolderTree();
    empty.selectIndex (1);
    empty.selectNext();
    empty.selectPrevious();
    EXPECT_EQ (0, empty.getSelectedIndex());
    EXPECT_EQ (juce::String (""), empty.getText());
}

TEST_F (OptionMenuTreeTest, SelectFileReadsWindowsNamesAndStoresRealRelativePaths)
{
    temp.file ("Presets/Live/Rock.blp");
    // The file is created after the fixture, yet selectFile finds it at ID 3. The stored relative
    // path uses forward slashes even though the name was given with a backslash.
    menu->selectFile ("Live\\Rock.blp");
    EXPECT_EQ (juce::String ("Rock"), menu->getText());
    EXPECT_EQ (juce::String ("Live/Rock.blp"), menu->getCurrentFile());
    EXPECT_EQ (root.getChildFile ("Live/Rock.blp"), menu->getCurrentFileAsFile());
    EXPECT_EQ (3, menu->getSelectedIndex()); // Clean/a, Clean/b, Live/Rock, z
    EXPECT_TRUE (listener.heard.empty());

    menu->selectFile ("Live/Rock.blp");
    EXPECT_EQ (3, menu->getSelectedIndex());
    EXPECT_EQ (juce::String ("Rock"), menu->getText());
    // The description lists folders as enabled entries and files with their item IDs; ticked marks
    // the current file.
    EXPECT_EQ (juce::String ("Clean/ (enabled)\n  a.blp #1\n  b.blp #2\nLive/ (enabled)\n  Rock.blp #3 ticked\nz.blp #4\n"),
               describeMenu (menu->createMenu()));
}

TEST_F (OptionMenuTreeTest, AMissingFileShowsItsNameAndKeepsTheSelectedIndex)
{
    menu->rescanFolderTree();
    menu->selectIndex (2);
    // The file does not exist. The label still shows its base name and stores the converted path,
    // but the earlier index 2 stays selected.
    menu->selectFile ("Gone\\Away.blp");
    EXPECT_EQ (juce::String ("Away"), menu->getText());
    EXPECT_EQ (juce::String ("Gone/Away.blp"), menu->getCurrentFile());
    EXPECT_EQ (2, menu->getSelectedIndex());
    // A rescan reports false because the current file is not in the tree.
    EXPECT_FALSE (menu->rescanFolderTree());
    EXPECT_TRUE (listener.heard.empty());
}

TEST_F (OptionMenuTreeTest, TheRootsOwnTextInsideTheTreeDoesNotCorruptPaths)
{
    // The nested relative path repeats the root's own full path text, leading separator dropped.
    // The relative path stored for it must come back whole, so the root text must not be stripped
    // from the middle of the path.
    const auto nested = root.getFullPathName().substring (1) + "/Deep.blp";
    temp.file ("Presets/" + nested);
    menu->rescanFolderTree();
    const int last = menu->getItemCount() - 1;
    // Sorted order puts the nested folder's file just before z.blp, the last ID.
    menu->selectIndex (last - 1); // the nested file comes before z.blp
    EXPECT_EQ (juce::String ("Deep"), menu->getText());
    EXPECT_EQ (nested, menu->getCurrentFile());
    EXPECT_TRUE (menu->getCurrentFileAsFile().existsAsFile());
}

TEST_F (OptionMenuTreeTest, AChoiceSetsTheFileAndNotifiesOnceBeforeTheTextChanges)
{
    menu->selectFile ("z.blp");
    // ID 1 is Clean/a.blp.
    menu->handleMenuResult (1);

    ASSERT_EQ (1u, listener.heard.size());
    // The listener is called after the current file changes but before the label text does. It
    // sees the new file with the old text.
    EXPECT_EQ (juce::String ("z"), listener.heard[0].text); // still the old text
    EXPECT_EQ (juce::String ("Clean/a.blp"), listener.heard[0].currentFile);
    EXPECT_EQ (juce::String ("a"), menu->getText());
    EXPECT_EQ (1, menu->getSelectedIndex());
    EXPECT_EQ (juce::String ("Clean/a.blp"), menu->getCurrentFile());

    // The same file again, text unchanged: nobody is told.
    menu->handleMenuResult (1);
    EXPECT_EQ (1u, listener.heard.size());

    // The same file again after the text changed: told once, with the new text.
    menu->setText ("a*", juce::dontSendNotification);
    menu->handleMenuResult (1);
    ASSERT_EQ (2u, listener.heard.size());
    EXPECT_EQ (juce::String ("a"), listener.heard[1].text);
}

TEST_F (OptionMenuTreeTest, DismissingOrAnUnknownIdChangesNothing)
{
    menu->selectFile ("z.blp");
    // 0 is a dismissed popup; -1, 4 and 99 match no item. None of them changes the selection or
    // notifies.
    for (int result : { 0, -1, 4, 99 })
    {
        menu->handleMenuResult (result);
        EXPECT_EQ (juce::String ("z"), menu->getText()) << result;
        EXPECT_EQ (juce::String ("z.blp"), menu->getCurrentFile());
        EXPECT_EQ (3, menu->getSelectedIndex());
    }
    EXPECT_TRUE (listener.heard.empty());
}

TEST_F (OptionMenuTreeTest, ThePressShowsThePopupWithoutBlocking)
{
    menu->selectFile ("Clean/b.blp");
    // A press on the label itself opens the popup asynchronously through the captured popup
    // instead of running a modal menu.
    menu->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       menu.get(), menu.get(), juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    ASSERT_EQ (1, popup.shows);
    EXPECT_TRUE (menu->isShowingMenu());
    // The popup is asked for items 20 pixels high and is targeted at the label. Its listing ticks
    // the current file.
    EXPECT_EQ (20, popup.itemHeight);
    EXPECT_EQ (menu.get(), popup.target);
    EXPECT_EQ (juce::String ("Clean/ (enabled)\n  a.blp #1\n  b.blp #2 ticked\nz.blp #3\n"), popup.shown);

    // Answering with ID 3 chooses z.blp, clears the showing state and notifies once.
    popup.callback (3);
    EXPECT_FALSE (menu->isShowingMenu());
    EXPECT_EQ (juce::String ("z"), menu->getText());
    EXPECT_EQ (1u, listener.heard.size());
}

TEST_F (OptionMenuTreeTest, AnAnswerCountsForTheListingThatWasShown)
{
    // The listing shown here numbers a, b, z as IDs 1 to 3.
    menu->showMenu();
    ASSERT_EQ (1, popup.shows);

    // While the popup is open a file appears in front and a rescan renumbers the items.
    temp.file ("Presets/Clean/0.blp");
    menu->rescanFolderTree();
    EXPECT_EQ (juce::String ("0"), menu->getDisplayName (0));

    // After the rescan, ID 3 now names Clean/b.blp. The answer must still mean z.blp, the item
    // that carried ID 3 when the popup opened.
    popup.callback (3); // z.blp in the listing that was shown
    EXPECT_EQ (juce::String ("z"), menu->getText());
    EXPECT_EQ (juce::String ("z.blp"), menu->getCurrentFile());
    EXPECT_EQ (3, menu->getSelectedIndex());
}

TEST_F (OptionMenuTreeTest, AnEmptyTreeShowsNothing)
{
    // An empty folder and a missing folder both leave nothing to list, so neither call shows a
    // popup.
    menu->setRootFolder (temp.folder ("Empty"));
    menu->showMenu();
    menu->setRootFolder (root.getChildFile ("Missing"));
    menu->showMenu();
    EXPECT_EQ (0, popup.shows);
    EXPECT_FALSE (menu->isShowingMenu());
}

TEST_F (OptionMenuTreeTest, AnAnswerAfterTheLabelIsGoneDoesNothing)
{
    menu->showMenu();
    ASSERT_EQ (1, popup.shows);
    // The label is destroyed while its popup is open. Later answers, whether a choice or a
    // dismissal, must reach nothing and notify nobody.
    menu.reset();
    popup.callback (1);
    popup.callback (0);
    EXPECT_TRUE (listener.heard.empty());
}

TEST_F (OptionMenuTreeTest, AListenerMayDeleteTheLabel)
{
    // The listener deletes the label from inside its notification, so handleMenuResult must not
    // touch the label after calling its listeners.
    listener.onHeard = [this] { menu.reset(); };
    menu->rescanFolderTree();
    // ID 2 is Clean/b.blp, a change from the empty current file, so the listener runs exactly
    // once.
    menu->handleMenuResult (2);
    EXPECT_EQ (nullptr, menu);
    EXPECT_EQ (1u, listener.heard.size());
}
