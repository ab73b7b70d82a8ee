// What the panel's actions show in its overlays, with every text as the user reads it.

#include "editor/EditorTestSupport.h"

#include "editor/actions/EditorLinks.h"
#include "editor/controls/ControlTestSupport.h"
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

class MessagesTest : public EditorFixture
{
protected:
    BrevinAlertComponent& alert() const { return child<BrevinAlertComponent> (panel::row::alert); }

    void expectAlert (const juce::String& message, int style)
    {
        EXPECT_TRUE (alert().isVisible());
        EXPECT_EQ (alert().getMessage(), message);
        EXPECT_EQ (alert().getStyle(), style);
        EXPECT_TRUE (alert().getOkButton().isVisible());
        EXPECT_FALSE (alert().getCancelButton().isVisible()) << "OK only";
        alert().hide();
    }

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
        EXPECT_GT (editor->getIndexOfChildComponent (&overlay), editor->getIndexOfChildComponent (&child (panel::row::outputContainer)));
    }
    EXPECT_FALSE (child<BrevinAlertComponent> (panel::row::alert).getParentIsModal());
    EXPECT_FALSE (child<BrevinAlertComponent> (panel::row::overwritePresetComponent).getParentIsModal());
    EXPECT_FALSE (child<BrevinFileBrowser> (panel::row::savePresetBrowser).getParentIsModal());
    EXPECT_FALSE (child<BrevinFileBrowser> (panel::row::irBrowser).getParentIsModal());
    EXPECT_EQ (child<BrevinFileBrowser> (panel::row::savePresetBrowser).getMode(), 5);
    EXPECT_EQ (child<BrevinFileBrowser> (panel::row::savePresetBrowser).getInitialFolder(), presetFolder());
    EXPECT_EQ (child<BrevinFileBrowser> (panel::row::irBrowser).getMode(), 1);
    EXPECT_EQ (child<BrevinFileBrowser> (panel::row::irBrowser).getInitialFolder(), EditorFolders::documentsRoot());
}

TEST_F (MessagesTest, APresetFromANewerVersionIsNamedInTheMessageAndThePanelStillRefreshes)
{
    prepare();
    const auto preset = writePreset ("Future/Shiny.blp");
    preset.replaceWithText (preset.loadFileAsString().replace ("presetVersion=\"5.0\"", "presetVersion=\"6.0\""));
    openEditor();
    tick (4);

    auto& menu = editor->getPresetMenu();
    menu.rescanFolderTree();
    ASSERT_EQ (menu.getItemCount(), 2) << "one preset";
    processor.guiFlags().guiRefreshNeeded.store (false);
    menu.handleMenuResult (1);

    expectAlert ("\"Future/Shiny.blp\"\nwas made using a newer version of Tornavel Lurio.\n"
                 "To use this preset correctly, please install the newest version from: "
                     + juce::String (links::downloadLocation),
                 1);
    EXPECT_TRUE (processor.guiFlags().guiRefreshNeeded.load());
    EXPECT_TRUE (processor.guiFlags().presetNameChanged.load());
}

TEST_F (MessagesTest, LoadFailuresOtherThanANewerVersionAreSilent)
{
    presetFolder().getChildFile ("Broken.blp").create();
    presetFolder().getChildFile ("Broken.blp").replaceWithText ("<not a preset");
    openEditor();
    auto& menu = editor->getPresetMenu();
    menu.rescanFolderTree();
    menu.handleMenuResult (1);
    EXPECT_FALSE (alert().isVisible());
    EXPECT_TRUE (processor.guiFlags().presetNameChanged.load()) << "the panel re-reads all the same";
}

juce::File writeWav (const juce::File& file)
{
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
    const int padding = 260 - folder.getFullPathName().length() - 1 - 5 - 1;
    const auto tooLong = writeWav (folder.getChildFile (juce::String::repeatedString ("d", padding)).getChildFile ("x.wav"));
    ASSERT_EQ (tooLong.getFullPathName().length(), 260);
    menu.setCurrentIrFile (tooLong.getFullPathName());
    editor->loadIrFromMenu();
    expectAlert ("The Impulse Response file path is too long, it cannot be loaded.", 1);

    // Each refusal has its own message.
    const auto broken = folders.temp.file ("irs/broken.wav", "RIFF but not really");
    menu.setCurrentIrFile (broken.getFullPathName());
    editor->loadIrFromMenu();
    expectAlert ("Unrecognised *.wav format. Please use another file.", 1);
    EXPECT_TRUE (processor.getTextParameter (0).isEmpty());
}

TEST_F (MessagesTest, AMissingManualShowsItsPathWithTheSadFace)
{
    openEditor();
    editor->handleFileMenuResult (Editor::userManualItem);
    expectAlert ("User manual on: \"" + EditorFolders::userManual().getFullPathName() + "\" is not available.", 4);
    EXPECT_TRUE (opener.opened.isEmpty());
}

TEST_F (MessagesTest, AnOpenerThatCannotStartIsReported)
{
    openEditor();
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
    EXPECT_FALSE (processor.differsFromPresetFile (existing.getFullPathName()));

    processor.setCurrentPresetName ("Live/New.blp");
    editor->handleFileMenuResult (Editor::savePresetItem);
    EXPECT_TRUE (saver.isVisible()) << "a name without a file: the saver";
    saver.hide();

    editor->handleFileMenuResult (Editor::savePresetAsItem);
    EXPECT_TRUE (saver.isVisible());
    saver.hide();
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
    ASSERT_NE (browser.loadedFlag, nullptr);
    const auto ir = writeWav (folders.documents.getChildFile ("Cab.wav"));
    processor.setIrFilePath (ir.getFullPathName()); // what the browser does on OK
    editor->getIrMenu().setCurrentIrFile (ir.getFullPathName());
    *browser.loadedFlag = true;
    browser.hide();
    editor->getIrMenu().setText ("as the browser left it", juce::dontSendNotification);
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
