// The impulse-response box on the panel: its name, tick and colour show what the
// stage plays. A file refused when it is chosen or stepped onto (by the header check,
// or by the stage for its samples) says why and leaves the box on the file that plays
// on; the arrows step on from the refused one. A file that is not there is named in
// grey. A file the stage refuses when a state or the host names it is said on the
// panel's next refresh.

#include "editor/EditorTestSupport.h"

#include <cmath>
#include <limits>

#include "editor/controls/ControlTestSupport.h"
#include "editor/dialogs/BrevinAlertComponent.h"
#include "editor/dialogs/BrevinIrBrowser.h"
#include "dsp/WavTestFiles.h"

namespace lurio::test
{
namespace
{
class IrBoxTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        prepare();
        folder = folders.temp.folder ("irs");
        roomA = write ("a room.wav", testing::makeWavOf ({ 1.0, 0.5, 0.25 }, 1, 48000));
        brokenB = write ("b broken.wav", testing::Bytes { 'R', 'I', 'F', 'F', 'n', 'o', 't' });
        hallC = write ("c hall.wav", testing::makeWavOf ({ 0.9, -0.3 }, 1, 48000));
        openEditor();
        menu().setMenuPresenter (popup.presenter());
    }

    juce::File write (const juce::String& name, const testing::Bytes& bytes)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    BrevinIrMenu& menu() { return editor->getIrMenu(); }
    BrevinAlertComponent& alert() { return child<BrevinAlertComponent> (panel::row::alert); }
    juce::String playing() { return processor.getTextParameter (0); }

    void click (int row)
    {
        auto& b = child<juce::Button> (row);
        testing::Mouse mouse (b);
        mouse.down ((float) b.getWidth() / 2, (float) b.getHeight() / 2);
        mouse.up ((float) b.getWidth() / 2, (float) b.getHeight() / 2);
    }

    // The items of the popup as the box would show it now.
    juce::StringArray popupItems()
    {
        menu().showMenu();
        return itemsOf (popup.menu);
    }

    // The box shows `file`: its name, its tick in the popup, and the white of a file
    // that plays.
    void expectBoxShows (const juce::File& file)
    {
        EXPECT_EQ (menu().getText(), file.getFileNameWithoutExtension());
        EXPECT_EQ (menu().getFullPath(), file.getFullPathName());
        EXPECT_TRUE (popupItems().contains ("[x] " + file.getFileName())) << popupItems().joinIntoString (", ");
        EXPECT_EQ (menu().findColour (juce::Label::textColourId), juce::Colour (BrevinIrMenu::foundColour));
    }

    juce::Colour boxColour() { return menu().findColour (juce::Label::textColourId); }

    juce::File folder, roomA, brokenB, hallC;
    HeldMenu popup;
};
} // namespace

TEST_F (IrBoxTest, AStepOntoARefusedFileLeavesTheBoxOnWhatPlaysAndTheNextStepMovesOn)
{
    menu().setCurrentIrFile (roomA.getFullPathName());
    menu().onTextChange(); // as a choice in the popup
    tick();
    ASSERT_EQ (playing(), roomA.getFullPathName());

    click (panel::row::irIncButton);
    ASSERT_TRUE (alert().isCurrentlyModal()) << "the refusal is shown";
    EXPECT_EQ (alert().getMessage(), "Unrecognised *.wav format. Please use another file.");
    EXPECT_EQ (playing(), roomA.getFullPathName()) << "the refused file is not loaded";
    expectBoxShows (roomA);
    tick();
    expectBoxShows (roomA);
    alert().hide();

    click (panel::row::irIncButton);
    EXPECT_EQ (playing(), hallC.getFullPathName()) << "stepped on from the refused file";
    expectBoxShows (hallC);

    click (panel::row::irDecButton);
    EXPECT_TRUE (alert().isCurrentlyModal());
    EXPECT_EQ (playing(), hallC.getFullPathName());
    expectBoxShows (hallC);
    alert().hide();

    click (panel::row::irDecButton);
    EXPECT_EQ (playing(), roomA.getFullPathName()) << "stepped back past the refused file";
    expectBoxShows (roomA);
}

TEST_F (IrBoxTest, ARefusedChoiceInThePopupLeavesTheBoxOnWhatPlays)
{
    menu().setCurrentIrFile (hallC.getFullPathName());
    menu().onTextChange();
    ASSERT_EQ (playing(), hallC.getFullPathName());

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE (attempt == 0 ? "first choice" : "the same choice again");
        menu().showMenu();
        ASSERT_TRUE (popup.callback != nullptr);
        popup.callback (2); // "b broken.wav"
        EXPECT_TRUE (alert().isCurrentlyModal()) << "refused each time it is chosen";
        alert().hide();
        EXPECT_EQ (playing(), hallC.getFullPathName());
        expectBoxShows (hallC);
        tick();
        expectBoxShows (hallC);
    }

    menu().showMenu();
    popup.callback (1);
    EXPECT_EQ (playing(), roomA.getFullPathName());
    expectBoxShows (roomA);
}

TEST_F (IrBoxTest, AFileThatIsNotThereIsNamedInGrey)
{
    const auto grey = juce::Colour (BrevinIrMenu::missingColour);

    struct Case
    {
        const char* what;
        juce::String path;
    };
    const Case cases[] = {
        { "a missing file", folder.getChildFile ("gone.wav").getFullPathName() },
        { "a folder of another machine", "/no/such/folder/room.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.setTextParameter (0, c.path); // as a stored state or the host sets it
        tick (2);
        EXPECT_EQ (menu().getText(), juce::File (c.path).getFileNameWithoutExtension());
        EXPECT_EQ (boxColour(), grey);
        EXPECT_FALSE (alert().isVisible()) << "kept, to be found again";

        processor.setTextParameter (0, roomA.getFullPathName());
        tick (2);
        EXPECT_EQ (boxColour(), juce::Colour (BrevinIrMenu::foundColour));
    }
}

// Files whose headers pass but whose samples the stage refuses, stepped onto or chosen
// in the popup: refused as a bad header is, with what is wrong with them; the file that
// played plays on and stays in the box and in the saved state.
TEST_F (IrBoxTest, AFileTheStageRefusesForItsSamplesIsRefusedSayingWhy)
{
    const double inf = std::numeric_limits<double>::infinity();
    write ("d loud.wav", testing::makeWavOf ({ 0.5, 3.0e38, -3.0e38 }, 1, 48000));
    write ("e nan.wav", testing::makeWavOf ({ 0.5, std::nan (""), 0.25 }, 1, 48000));
    write ("f inf.wav", testing::makeWavOf ({ inf, -inf }, 1, 48000));
    const juce::String beyond ("Unrecognised *.wav format: the file holds samples far beyond full scale. "
                               "Please use another file.");
    const juce::String notFinite ("Unrecognised *.wav format: the file holds samples that are not finite numbers. "
                                  "Please use another file.");

    menu().setCurrentIrFile (hallC.getFullPathName());
    menu().onTextChange();
    tick();
    ASSERT_EQ (playing(), hallC.getFullPathName());

    for (const auto* expected : { &beyond, &notFinite, &notFinite })
    {
        click (panel::row::irIncButton);
        ASSERT_TRUE (alert().isCurrentlyModal()) << "the refusal is shown";
        EXPECT_EQ (alert().getMessage(), *expected);
        EXPECT_EQ (playing(), hallC.getFullPathName());
        expectBoxShows (hallC);
        tick (2);
        expectBoxShows (hallC);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto saved = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (saved, nullptr);
        EXPECT_TRUE (saved->toString().contains ("c hall.wav"));
        alert().hide();
    }
    click (panel::row::irIncButton); // wraps to the first file
    EXPECT_EQ (playing(), roomA.getFullPathName());
    expectBoxShows (roomA);

    // Chosen in the popup.
    menu().showMenu();
    popup.callback (5); // "e nan.wav"
    EXPECT_TRUE (alert().isCurrentlyModal());
    EXPECT_EQ (alert().getMessage(), notFinite);
    EXPECT_EQ (playing(), roomA.getFullPathName());
    expectBoxShows (roomA);
    alert().hide();
}

// A state (or the host's text parameter) naming a file that the stage refuses: the
// panel's next refresh names the file and says why, once no other of its overlays is up,
// and the box shows that no impulse response is loaded.
TEST_F (IrBoxTest, AFileRefusedWhenAStateNamesItIsSaidOnThePanel)
{
    const auto changing = write ("g changing.wav", testing::makeWavOf ({ 0.9, 0.3 }, 1, 48000));
    processor.setTextParameter (0, changing.getFullPathName());
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setTextParameter (0, {});
    tick (2);
    write ("g changing.wav", testing::makeWavOf ({ 0.9, std::nan ("") }, 1, 48000));

    processor.setStateInformation (state.getData(), (int) state.getSize());
    tick (2);
    ASSERT_TRUE (alert().isCurrentlyModal());
    EXPECT_EQ (alert().getMessage(), "\"g changing.wav\"\nUnrecognised *.wav format: the file holds samples that "
                                     "are not finite numbers. Please use another file.");
    EXPECT_EQ (playing(), juce::String());
    EXPECT_EQ (menu().getText(), BrevinIrMenu::placeholderText);
    alert().hide();
    tick (2);
    EXPECT_FALSE (alert().isVisible()) << "said once";

    // While the browser is open the message waits for it.
    editor->openIrBrowser();
    auto& browser = child<BrevinIrBrowser> (panel::row::irBrowser);
    ASSERT_TRUE (browser.isCurrentlyModal());
    processor.setTextParameter (0, brokenB.getFullPathName()); // the host
    tick (2);
    EXPECT_FALSE (alert().isVisible());
    EXPECT_TRUE (browser.isCurrentlyModal());
    browser.cancelClicked();
    tick();
    ASSERT_TRUE (alert().isCurrentlyModal());
    EXPECT_EQ (alert().getMessage(), "\"b broken.wav\"\nUnrecognised *.wav format. Please use another file.");
}

} // namespace lurio::test

namespace lurio::test
{
TEST_F (IrBoxTest, AnExtensibleFileOfAnUnknownSubFormatIsRefusedSayingWhat)
{
    testing::WavSpec adpcm;
    adpcm.extensible = true;
    adpcm.subFormat = testing::subFormatGuid (2);
    adpcm.data = testing::Bytes { 0, 0, 0, 0 };
    write ("a2 adpcm.wav", testing::makeWav (adpcm));
    testing::WavSpec extensible24;
    extensible24.extensible = true;
    extensible24.bitsPerSample = 24;
    extensible24.data = testing::encodeSamples ({ 0.5, 0.25 }, 24, 1);
    const auto wide = write ("a3 wide.wav", testing::makeWav (extensible24));

    menu().setCurrentIrFile (roomA.getFullPathName());
    menu().onTextChange();
    click (panel::row::irIncButton);
    ASSERT_TRUE (alert().isCurrentlyModal());
    EXPECT_EQ (alert().getMessage(), "Unrecognised *.wav format: the extensible format's sub-format "
                                     "{00000002-0000-0010-8000-00AA00389B71} is neither PCM nor IEEE float. "
                                     "Please use another file.");
    EXPECT_EQ (playing(), roomA.getFullPathName());
    alert().hide();

    click (panel::row::irIncButton);
    EXPECT_FALSE (alert().isCurrentlyModal());
    EXPECT_EQ (playing(), wide.getFullPathName()) << "a 24-bit file in the extensible format loads";
    EXPECT_EQ (processor.irLoader.getLastLoadResult(), IrLoadResult::loaded);
    expectBoxShows (wide);
}
} // namespace lurio::test
