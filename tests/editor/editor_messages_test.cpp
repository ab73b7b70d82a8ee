// What the panel's actions show in its overlays, with every text as the user reads it.

#include "editor/EditorTestSupport.h"

#include "editor/actions/EditorLinks.h"
#include "editor/controls/ControlTestSupport.h"
#include "editor/files/TemporaryFolder.h"
#include "editor/dialogs/BrevinIrBrowser.h"
#include "editor/dialogs/BrevinOverwriteComponent.h"
#include "editor/dialogs/BrevinPresetBrowser.h"
#include "editor/dialogs/BrevinSplashScreen.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace lurio::test
{
namespace
{
using Editor = TornavelLurioAudioProcessorEditor;

// Fixture for the overlay tests. The overlays are found again by panel row on each use, so every
// helper sees the editor that the current test opened.
class MessagesTest : public EditorFixture
{
protected:
    // Looks the alert up through child on every call, so it never holds a reference to an editor
    // that a test has since closed.
    BrevinAlertComponent& alert() const { return child<BrevinAlertComponent> (panel::row::alert); }

    // Checks one OK-only message and then hides the alert. The next action in the same test can
    // then show it again, and its visibility check only passes if that action really did show it.
    void expectAlert (const juce::String& message, int style)
    {
        EXPECT_TRUE (alert().isVisible());
        EXPECT_EQ (alert().getMessage(), message);
        EXPECT_EQ (alert().getStyle(), style);
        EXPECT_TRUE (alert().getOkButton().isVisible());
        EXPECT_FALSE (alert().getCancelButton().isVisible()) << "OK only";
        alert().hide();
    }

    // Presses and releases at (2, 2) in the button's own coordinates. The button gets a real mouse
    // click, not a programmatic trigger.
    void click (int row)
    {
        auto& b = child<juce::Button> (row);
        testing::Mouse mouse (b);
        mouse.down (2, 2);
        mouse.up (2, 2);
    }
};

TEST_F (MessagesTest, OverlaysStartHiddenOverEverythingAndNotTiedToAModalParent)
{
    openEditor();
    for (const int row : { panel::row::savePresetBrowser, panel::row::overwritePresetComponent, panel::row::irBrowser,
                           panel::row::alert, panel::row::aboutContainer })
    {
        auto& overlay = child (row);
        SCOPED_TRACE (overlay.getName());
        EXPECT_FALSE (overlay.isVisible());
        // A higher child index is painted later. Each overlay therefore lies above the output
        // container, which is compared here as the reference control.
        EXPECT_GT (editor->getIndexOfChildComponent (&overlay), editor->getIndexOfChildComponent (&child (panel::row::outputContainer)));
    }
    EXPECT_FALSE (child<BrevinAlertComponent> (panel::row::alert).getParentIsModal());
    EXPECT_FALSE (child<BrevinAlertComponent> (panel::row::overwritePresetComponent).getParentIsModal());
    EXPECT_FALSE (child<BrevinFileBrowser> (panel::row::savePresetBrowser).getParentIsModal());
    EXPECT_FALSE (child<BrevinFileBrowser> (panel::row::irBrowser).getParentIsModal());
    // The two browsers differ in mode and starting folder: the preset saver starts in the preset
    // folder, and the impulse response browser starts in the documents root.
    EXPECT_EQ (child<BrevinFileBrowser> (panel::row::savePresetBrowser).getMode(), 5);
    EXPECT_EQ (child<BrevinFileBrowser> (panel::row::savePresetBrowser).getInitialFolder(), presetFolder());
    EXPECT_EQ (child<BrevinFileBrowser> (panel::row::irBrowser).getMode(), 1);
    EXPECT_EQ (child<BrevinFileBrowser> (panel::row::irBrowser).getInitialFolder(), EditorFolders::documentsRoot());
}

TEST_F (MessagesTest, APresetFromANewerVersionIsNamedInTheMessageAndThePanelStillRefreshes)
{
    prepare();
    const auto preset = writePreset ("Future/Shiny.blp");
    // Only the version attribute changes, so the file still parses. If the written preset did not
    // contain exactly presetVersion="5.0", the text would stay the same and the alert check below
    // would fail.
    preset.replaceWithText (preset.loadFileAsString().replace ("presetVersion=\"5.0\"", "presetVersion=\"6.0\""));
    openEditor();
    tick (4);

    auto& menu = editor->getPresetMenu();
    menu.rescanFolderTree();
    ASSERT_EQ (menu.getItemCount(), 2) << "one preset";
    // Cleared here, so the check after the alert proves that a refused load still asks for a
    // refresh.
    processor.guiFlags().guiRefreshNeeded.store (false);
    menu.handleMenuResult (1);

    expectAlert ("\"Future/Shiny.blp\"\nwas made using a newer version of Tornavel Lurio.\n"
                 "To use this preset correctly, please install the newest version from: "
                     + juce::String (links::downloadLocation),
                 1);
    EXPECT_TRUE (processor.guiFlags().guiRefreshNeeded.load());
    EXPECT_TRUE (processor.guiFlags().presetNameChanged.load());
    // The current name is left as it was, which shows the newer preset was reported but never
    // applied.
    EXPECT_NE (processor.getCurrentPresetName(), "Future/Shiny.blp") << "it was not loaded";
}

// Preset files the processor cannot read, each next to the one good preset.
struct DamagedPreset
{
    // The leading digits put each file between "1 Good.blp" and "6 Last.blp" in name order. The
    // arrow test depends on this: it steps through 2, 3, 4 and 5 in turn.
    const char* file;
    std::function<juce::String (const juce::String& goodPreset)> content; // from the good preset's text
};

const DamagedPreset damagedPresets[] = {
    { "2 Empty.blp", [] (const juce::String&) { return juce::String(); } },
    { "3 Random.blp", [] (const juce::String&) {
         // The fixed seed gives the same bytes on every run. 1 + nextInt (254) gives characters 1
         // to 254, never 0, so the text is not cut short at a null.
         juce::Random random (31);
         juce::String bytes;
         for (int i = 0; i < 700; ++i)
             bytes << juce::String::charToString ((juce::juce_wchar) (1 + random.nextInt (254)));
         return bytes;
     } },
    { "4 Truncated.blp", [] (const juce::String& good) { return good.substring (0, good.length() / 2); } },
    { "5 Other Product.blp", [] (const juce::String& good) {
         // The file stays well formed, but it names another product's ID in place of the
         // processor's own.
         return good.replace (TornavelLurioAudioProcessor::deviceProductID, "com.elsewhere.product");
     } },
};

class DamagedPresetTest : public MessagesTest
{
protected:
    // "1 Good.blp" with ampGain 0.25, the damaged ones, then "6 Last.blp" with ampGain 0.75;
    // the good preset is loaded and shown.
    void SetUp() override
    {
        // ampGain is 0.25 when the good preset is written and 0.75 for the last one. It is then
        // set back to 0.25, so the live settings match "1 Good.blp" and the box shows no changed
        // mark.
        set (param::ampGain, 0.25f);
        const auto good = writePreset ("1 Good.blp").loadFileAsString();
        for (const auto& d : damagedPresets)
            presetFolder().getChildFile (d.file).replaceWithText (d.content (good));
        set (param::ampGain, 0.75f);
        writePreset ("6 Last.blp");
        set (param::ampGain, 0.25f);
        processor.setCurrentPresetName ("1 Good.blp");
        openEditor();
        tick (4);
        // A fatal failure here stops the test body from running. The box shows the name without
        // its ".blp" extension.
        ASSERT_EQ (editor->getPresetMenu().getText(), "1 Good");
    }

    // atOnce: the box shows it before the next refresh (the arrows; a popup choice
    // sets the label after its listeners, and the refresh puts the name back).
    void expectRefused (const juce::String& file, const juce::String& shown, bool atOnce)
    {
        SCOPED_TRACE (file);
        EXPECT_TRUE (alert().isVisible());
        // The refusal text is the same for every kind of damage: the quoted file name, then a
        // fixed line.
        EXPECT_EQ (alert().getMessage(), "\"" + file + "\"\nThe preset couldn't be loaded.");
        EXPECT_EQ (alert().getStyle(), 1);
        EXPECT_FALSE (alert().getCancelButton().isVisible()) << "OK only";
        alert().hide();

        // What is loaded: the good preset's name, its sound, and its mark.
        EXPECT_EQ (processor.getCurrentPresetName(), "1 Good.blp");
        if (atOnce)
            EXPECT_EQ (editor->getPresetMenu().getText(), shown) << "at once";
        tick (4);
        EXPECT_EQ (editor->getPresetMenu().getText(), shown) << "after the refresh";
        // ampGain still at 0.25 shows that the good preset's sound survived the refused load.
        EXPECT_NEAR (parameter (param::ampGain).getValue(), 0.25f, 1.0e-6f);
    }
};

TEST_F (DamagedPresetTest, ChosenFromTheMenuIsReportedAndTheBoxKeepsWhatIsLoaded)
{
    for (const auto& d : damagedPresets)
    {
        auto& menu = editor->getPresetMenu();
        // Selecting the damaged file gives its menu index. The box is then put back on the good
        // preset, so handling the index works like a popup choice made while the good preset
        // shows.
        menu.rescanFolderTree();
        menu.selectFile (d.file);
        const int id = menu.getSelectedIndex();
        menu.selectFile ("1 Good.blp");
        menu.handleMenuResult (id);
        expectRefused (d.file, "1 Good", false);
    }

    // With the settings changed, the box keeps the mark too.
    set (param::ampGain, 0.3f);
    tick();
    // One refresh is enough for the box to add "*" once a setting differs from the loaded file.
    ASSERT_EQ (editor->getPresetMenu().getText(), "1 Good*");
    set (param::ampGain, 0.25f);
    // ampGain is back at its saved value, but ampMid now differs. The mark stays, for a different
    // parameter.
    set (param::ampMid, 0.9f);
    auto& menu = editor->getPresetMenu();
    menu.rescanFolderTree();
    menu.handleMenuResult (2);
    // Hidden without checking its text; this part checks only the box and the current name.
    alert().hide();
    tick (4);
    EXPECT_EQ (menu.getText(), "1 Good*");
    EXPECT_EQ (processor.getCurrentPresetName(), "1 Good.blp");
}

TEST_F (DamagedPresetTest, TheArrowsReportEachAndStepOnFromTheRefusedFile)
{
    for (const auto& d : damagedPresets)
    {
        // Each press moves on from the file last tried, even after a refusal. The four presses
        // therefore report 2, 3, 4 and 5 in turn and never retry the same file.
        click (panel::row::presetIncButton);
        expectRefused (d.file, "1 Good", true);
    }
    // The fifth press reaches "6 Last.blp", which loads without a message and brings its ampGain
    // of 0.75.
    click (panel::row::presetIncButton);
    EXPECT_FALSE (alert().isVisible());
    EXPECT_EQ (processor.getCurrentPresetName(), "6 Last.blp");
    EXPECT_NEAR (parameter (param::ampGain).getValue(), 0.75f, 1.0e-6f);
    tick (4);
    EXPECT_EQ (editor->getPresetMenu().getText(), "6 Last");

    // Backwards from the last: the damaged ones again, in the other order.
    click (panel::row::presetDecButton);
    EXPECT_TRUE (alert().isVisible());
    EXPECT_EQ (alert().getMessage(), "\"5 Other Product.blp\"\nThe preset couldn't be loaded.");
    EXPECT_EQ (processor.getCurrentPresetName(), "6 Last.blp");
}

// Writes a 64-sample mono 16-bit impulse at 48 kHz, with 0.5 in the first sample. The writer is
// destroyed when the function returns, which finishes the file.
juce::File writeWav (const juce::File& file)
{
    // FileOutputStream does not create missing folders, so the parent is made first.
    file.getParentDirectory().createDirectory();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> impulse (1, 64);
    impulse.clear();
    impulse.setSample (0, 0, 0.5f);
    writer->writeFromAudioSampleBuffer (impulse, 0, 64);
    return file;
}

TEST_F (MessagesTest, RefusedImpulseResponsesSayWhy)
{
    openEditor();
    auto& menu = editor->getIrMenu();

    // 260 characters: too long, whatever the file.
    auto folder = folders.temp.folder ("irs");
    // The full path is the folder, "/", the padding folder, "/" and "x.wav", which must total 260.
    // For a 40-character folder: 40 + 1 + 213 + 1 + 5 = 260, so the padding is 213.
    const int padding = 260 - folder.getFullPathName().length() - 1 - 5 - 1;
    const auto tooLong = writeWav (folder.getChildFile (juce::String::repeatedString ("d", padding)).getChildFile ("x.wav"));
    ASSERT_EQ (tooLong.getFullPathName().length(), 260);
    // loadIrFromMenu reads the file that the menu holds as current, so that is set first.
    menu.setCurrentIrFile (tooLong.getFullPathName());
    editor->loadIrFromMenu();
    expectAlert ("The Impulse Response file path is too long, it cannot be loaded.", 1);

    // Each refusal has its own message.
    const auto broken = folders.temp.file ("irs/broken.wav", "RIFF but not really");
    menu.setCurrentIrFile (broken.getFullPathName());
    editor->loadIrFromMenu();
    expectAlert ("Unrecognised *.wav format. Please use another file.", 1);
    // The processor's first text parameter stays empty after both refusals.
    EXPECT_TRUE (processor.getTextParameter (0).isEmpty());
}

TEST_F (MessagesTest, AMissingManualShowsItsPathWithTheSadFace)
{
    openEditor();
    editor->handleFileMenuResult (Editor::userManualItem);
    // The test folders hold no manual, so the message quotes the full path where the manual was
    // looked for.
    expectAlert ("User manual on: \"" + EditorFolders::userManual().getFullPathName() + "\" is not available.", 4);
    // The opener recorded nothing, which shows a missing manual is never handed on to be opened.
    EXPECT_TRUE (opener.opened.isEmpty());
}

TEST_F (MessagesTest, AnOpenerThatCannotStartIsReported)
{
    openEditor();
    // The opener returns this failure. The message quotes the link and then adds the failure's
    // text after a colon.
    opener.answer = juce::Result::fail ("the program xdg-open was not found.");
    editor->handleFileMenuResult (Editor::websiteItem);
    expectAlert ("\"" + juce::String (links::website) + "\" could not be opened: the program xdg-open was not found.", 4);
}

TEST_F (MessagesTest, SavePresetAsksBeforeOverwritingAndOpensTheSaverOtherwise)
{
    openEditor();
    auto& question = child<BrevinOverwriteComponent> (panel::row::overwritePresetComponent);
    auto& saver = child<BrevinPresetBrowser> (panel::row::savePresetBrowser);

    const auto existing = writePreset ("Live/Rock.blp");
    // The current name matches an existing file, so Save asks first instead of opening the saver.
    processor.setCurrentPresetName ("Live/Rock.blp");
    editor->handleFileMenuResult (Editor::savePresetItem);
    EXPECT_TRUE (question.isVisible());
    EXPECT_FALSE (saver.isVisible());
    EXPECT_EQ (question.targetFile, existing);
    EXPECT_EQ (question.getMessage(), "Are you sure you want to overwrite this preset?\n\n\"Live/Rock.blp\"");
    EXPECT_TRUE (question.getCancelButton().isVisible()) << "OK and CANCEL";
    EXPECT_EQ (question.getStyle(), 1);

    // OK writes the current settings over the file.
    set (param::ampGain, 0.25f);
    question.okClicked();
    EXPECT_FALSE (question.isVisible());
    // No difference from the file shows that OK wrote the current settings, including ampGain
    // 0.25.
    EXPECT_FALSE (processor.differsFromPresetFile (existing.getFullPathName()));

    processor.setCurrentPresetName ("Live/New.blp");
    editor->handleFileMenuResult (Editor::savePresetItem);
    EXPECT_TRUE (saver.isVisible()) << "a name without a file: the saver";
    saver.hide();

    // Save As opens the saver too.
    editor->handleFileMenuResult (Editor::savePresetAsItem);
    EXPECT_TRUE (saver.isVisible());
    saver.hide();
}

TEST_F (MessagesTest, ASavePresetThatFailsClosesTheQuestionAndSaysSoOnThePanel)
{
    const auto existing = writePreset ("Live/Rock.blp");
    processor.setCurrentPresetName ("Live/Rock.blp");
    openEditor();
    auto& question = child<BrevinOverwriteComponent> (panel::row::overwritePresetComponent);

    ScopedReadOnlyFolder readOnly (existing.getParentDirectory());
    // Skips the test where the folder cannot be made read-only.
    if (! readOnly.isEffective())
        GTEST_SKIP() << "the folder stays writable here";

    // The settings now differ from the file, so the final check can tell whether anything was
    // written.
    set (param::ampGain, 0.9f);
    editor->handleFileMenuResult (Editor::savePresetItem);
    ASSERT_TRUE (question.isVisible());
    question.okClicked();
    EXPECT_FALSE (question.isVisible());
    EXPECT_TRUE (alert().isVisible());
    EXPECT_EQ (alert().getMessage(), "Couldn't save the preset! Check the folder and try again.");
    alert().okClicked();
    EXPECT_FALSE (question.isVisible()) << "OK does not bring the question back";
    // No component is left modal once the message is dismissed.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (processor.differsFromPresetFile (existing.getFullPathName())) << "nothing was written";
}

TEST_F (MessagesTest, AboutBoxAndImpulseResponseBrowserOpenFromTheirButtons)
{
    openEditor();
    click (panel::row::aboutShowButton);
    auto& about = child<BrevinSplashScreen> (panel::row::aboutContainer);
    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (about.getVersionText(), "1.4.0 (64bit)");
    about.hide();

    // The browser loads the file itself and shows it in the menu: the refresh that
    // follows leaves the menu alone.
    click (panel::row::irLoadButton);
    auto& browser = child<BrevinIrBrowser> (panel::row::irBrowser);
    EXPECT_TRUE (browser.isVisible());
    // loadedFlag points to a flag that the browser sets to tell the editor it has already shown
    // the file.
    ASSERT_NE (browser.loadedFlag, nullptr);
    const auto ir = writeWav (folders.documents.getChildFile ("Cab.wav"));
    // These steps stand in for the browser's OK: set the processor's path and the menu's file,
    // then raise the flag.
    processor.setIrFilePath (ir.getFullPathName()); // what the browser does on OK
    editor->getIrMenu().setCurrentIrFile (ir.getFullPathName());
    *browser.loadedFlag = true;
    browser.hide();
    // The text is set by hand, so the check below shows whether the refresh rewrote it.
    editor->getIrMenu().setText ("as the browser left it", juce::dontSendNotification);
    // A path change plus a refresh request makes the next tick handle the impulse response menu.
    processor.guiFlags().irPathChanged.store (true);
    processor.markGuiRefreshNeeded();
    tick();
    EXPECT_EQ (editor->getIrMenu().getText(), "as the browser left it");

    // The next path change is shown again.
    processor.guiFlags().irPathChanged.store (true);
    processor.markGuiRefreshNeeded();
    tick();
    EXPECT_EQ (editor->getIrMenu().getText(), "Cab");
}

} // namespace
} // namespace lurio::test
