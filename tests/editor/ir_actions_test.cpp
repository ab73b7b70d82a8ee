// The impulse-response box on the panel: its name, tick and colour show what the
// stage plays. A file refused when it is chosen or stepped onto leaves the box on the
// file that plays on; the arrows step on from the refused one. A file the stage
// cannot use (missing, or refused by the loader) is named in grey.

#include "editor/EditorTestSupport.h"

#include "editor/controls/ControlTestSupport.h"
#include "editor/dialogs/BrevinAlertComponent.h"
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

TEST_F (IrBoxTest, AFileTheStageCannotUseIsNamedInGrey)
{
    // A file whose header passes, but whose samples the loader refuses.
    const auto loud = write ("d loud.wav", testing::makeWavOf ({ 1.0e7, 0.5 }, 1, 48000));
    const auto grey = juce::Colour (BrevinIrMenu::missingColour);

    struct Case
    {
        const char* what;
        juce::String path;
    };
    const Case cases[] = {
        { "a missing file", folder.getChildFile ("gone.wav").getFullPathName() },
        { "a folder of another machine", "/no/such/folder/room.wav" },
        { "a file the loader refuses", loud.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.setIrFilePath (c.path); // as a stored state or preset sets it
        tick (2);
        EXPECT_EQ (menu().getText(), juce::File (c.path).getFileNameWithoutExtension());
        EXPECT_EQ (boxColour(), grey);

        processor.setIrFilePath (roomA.getFullPathName());
        tick (2);
        EXPECT_EQ (boxColour(), juce::Colour (BrevinIrMenu::foundColour));
    }

    // Chosen in the popup: the header check lets it through, the loader does not.
    menu().showMenu();
    popup.callback (4); // "d loud.wav"
    EXPECT_EQ (playing(), loud.getFullPathName());
    EXPECT_EQ (menu().getText(), "d loud");
    EXPECT_EQ (boxColour(), grey);
    tick (2);
    EXPECT_EQ (boxColour(), grey);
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
