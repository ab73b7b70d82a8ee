/*
 * Tests the editor's File menu through EditorFixture, whose fileMenu and opener members record
 * what the editor shows and hands over for opening. Tests drive the handlers either through
 * handleFileMenuResult or through the recorded result callback. They then check the item list and
 * IDs, the lock parameter, the GUI flags, the paths sent to the opener and the folders created.
 * The tests also check that a result arriving after the editor closed is ignored.
 */
#include "editor/EditorTestSupport.h"

#include "editor/actions/EditorLinks.h"

namespace lurio::test
{
namespace
{
using FileMenuTest = EditorFixture;
using Editor = TornavelLurioAudioProcessorEditor;

TEST_F (FileMenuTest, ItemsInOrderWithTheLockTicked)
{
    openEditor();
    processor.setParameterStatic ("inChannel", false);
    // itemsOf turns separators into "-" and gives a ticked item a "[x] " prefix, so the lock item
    // shows unticked while inChannel is not static.
    EXPECT_EQ (itemsOf (editor->createFileMenu()),
               juce::StringArray ({ "Save Preset", "Save Preset As...", "-", "Go to Preset Folder...", "-",
                                    "Lock Input Channel", "-", "User Manual", "-", "Brevin Website" }));
    processor.setParameterStatic ("inChannel", true);
    EXPECT_TRUE (itemsOf (editor->createFileMenu()).contains ("[x] Lock Input Channel"));

    juce::StringArray ids;
    const auto menu = editor->createFileMenu();
    // Separators carry no ID and are skipped. The six selectable items must be numbered 1 to 6 in
    // menu order.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            ids.add (juce::String (it.getItem().itemID));
    EXPECT_EQ (ids.joinIntoString (" "), "1 2 3 4 5 6");
}

TEST_F (FileMenuTest, TheFileButtonShowsTheMenuWithoutBlocking)
{
    openEditor();
    auto& button = child<juce::Button> (panel::row::fileButton);
    // A click only records the request to show the menu; the chosen item is delivered later
    // through fileMenu.callback.
    button.onClick();
    ASSERT_EQ (fileMenu.shows, 1);
    EXPECT_EQ (fileMenu.target, &button);
    EXPECT_EQ (fileMenu.itemHeight, 20);
    EXPECT_EQ (itemsOf (fileMenu.menu), itemsOf (editor->createFileMenu()));

    // The choice arrives later, through the result function.
    const bool lockedBefore = processor.isParameterStatic ("inChannel");
    fileMenu.callback (Editor::lockInputChannelItem);
    EXPECT_NE (processor.isParameterStatic ("inChannel"), lockedBefore);
    // A result of 0 means the menu was dismissed, so the toggled state must stay as it is.
    fileMenu.callback (0); // dismissed
    EXPECT_NE (processor.isParameterStatic ("inChannel"), lockedBefore);
}

TEST_F (FileMenuTest, AResultArrivingAfterTheEditorClosedDoesNothing)
{
    openEditor();
    child<juce::Button> (panel::row::fileButton).onClick();
    ASSERT_TRUE (fileMenu.callback != nullptr);
    const bool lockedBefore = processor.isParameterStatic ("inChannel");

    // Once the editor is destroyed, the stored callback must not reach it. Both a toggle item and
    // an opener item are tried.
    closeEditor();
    fileMenu.callback (Editor::lockInputChannelItem);
    fileMenu.callback (Editor::goToPresetFolderItem);
    EXPECT_EQ (processor.isParameterStatic ("inChannel"), lockedBefore);
    EXPECT_TRUE (opener.opened.isEmpty());
}

TEST_F (FileMenuTest, LockToggleRaisesTheRefreshAndPresetFlags)
{
    openEditor();
    auto& flags = processor.guiFlags();
    // Each call flips inChannel, starting from not static, so the expected values alternate. Both
    // flags are cleared first, to show that every toggle raises them again.
    for (const bool expected : { false, true, false })
    {
        flags.guiRefreshNeeded.store (false);
        flags.presetNameChanged.store (false);
        editor->handleFileMenuResult (Editor::lockInputChannelItem);
        EXPECT_EQ (processor.isParameterStatic ("inChannel"), expected);
        EXPECT_TRUE (flags.guiRefreshNeeded.load());
        EXPECT_TRUE (flags.presetNameChanged.load());
    }
}

TEST_F (FileMenuTest, PresetFolderManualAndWebsiteGoToTheOpener)
{
    openEditor();

    editor->handleFileMenuResult (Editor::goToPresetFolderItem);
    EXPECT_TRUE (opener.opened.isEmpty()) << "a missing preset folder: nothing opens, nothing is created";
    EXPECT_FALSE (presetFolder().exists());

    presetFolder().createDirectory();
    editor->handleFileMenuResult (Editor::goToPresetFolderItem);
    EXPECT_EQ (opener.opened, juce::StringArray (presetFolder().getFullPathName()));

    opener.opened.clear();
    editor->handleFileMenuResult (Editor::userManualItem);
    EXPECT_TRUE (opener.opened.isEmpty()) << "no manual installed";

    const auto manual = EditorFolders::userManual();
    manual.getParentDirectory().createDirectory();
    manual.replaceWithText ("%PDF-1.4");
    editor->handleFileMenuResult (Editor::userManualItem);
    EXPECT_EQ (opener.opened, juce::StringArray (manual.getFullPathName()));

    opener.opened.clear();
    editor->handleFileMenuResult (Editor::websiteItem);
    EXPECT_EQ (opener.opened, juce::StringArray (links::website));

    opener.opened.clear();
    // Zero, negative values and IDs outside the menu's six must all be ignored.
    for (const int other : { 0, -1, 7, 1000 })
        editor->handleFileMenuResult (other);
    EXPECT_TRUE (opener.opened.isEmpty());
}

TEST_F (FileMenuTest, SavingCreatesThePresetFolderFirst)
{
    openEditor();
    // An empty preset name sends Save to the save browser, just as Save As does, and both must
    // create the preset folder first.
    processor.setCurrentPresetName ({});
    ASSERT_FALSE (presetFolder().exists());
    editor->handleFileMenuResult (Editor::savePresetItem);
    EXPECT_TRUE (presetFolder().isDirectory()) << "an empty name: the save browser, in a new folder";

    presetFolder().deleteRecursively();
    editor->handleFileMenuResult (Editor::savePresetAsItem);
    EXPECT_TRUE (presetFolder().isDirectory());

    // An existing preset is not saved over without the question: nothing is created.
    presetFolder().deleteRecursively();
    const auto existing = writePreset ("Live/Rock.blp");
    const auto before = existing.loadFileAsString();
    processor.setCurrentPresetName ("Live/Rock.blp");
    // Changing a parameter gives Save something to write over the existing preset. The file stays
    // unchanged because the overwrite waits for an answer that never comes.
    set (param::ampGain, 0.123f);
    editor->handleFileMenuResult (Editor::savePresetItem);
    EXPECT_EQ (existing.loadFileAsString(), before);
}

} // namespace
} // namespace lurio::test
