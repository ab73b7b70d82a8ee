#include "editor/dialogs/DialogTestSupport.h"

#include "dsp/WavTestFiles.h"

#include "editor/dialogs/BrevinIrBrowser.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/files/EditorFolders.h"
#include "editor/menus/BrevinIrMenu.h"
#include "processor/PluginProcessor.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
// These are the exact texts the chooser's alert box must show, one for each kind of refusal.
const juce::String tooLong ("The Impulse Response file path is too long, it won't be loaded.");
const juce::String unrecognised ("Unrecognised *.wav format. Please use another file.");
const juce::String beyondFullScale ("Unrecognised *.wav format: the file holds samples far beyond full scale. "
                                    "Please use another file.");
const juce::String notFinite ("Unrecognised *.wav format: the file holds samples that are not finite numbers. "
                              "Please use another file.");
const juce::String unknownSubFormat ("Unrecognised *.wav format: the extensible format's sub-format "
                                     "{00000002-0000-0010-8000-00AA00389B71} is neither PCM nor IEEE float. "
                                     "Please use another file.");

class IrBrowserTest : public ::testing::Test
{
protected:
    IrBrowserTest()
    {
        irs = folders.temp.folder ("Documents/IRs");
        // Prepared, as a playing processor is: the stage loads what it is given.
        processor.setPlayConfigDetails (2, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        irMenu.setWildcard ("*.wav");
        panel.place (chooser, { 20, 80, 610, 480 });
        chooser.setParentIsModal (false);
    }

    // Opens the chooser and picks `file` as the user would: its folder shown, its name
    // in the file-name field.
    void pick (const juce::File& file)
    {
        // The chooser is shown only when hidden, because after a refusal it is still open between
        // picks.
        if (! chooser.isVisible())
            chooser.show();
        chooser.getBrowser()->setRoot (file.getParentDirectory());
        chooser.getBrowser()->setFileName (file.getFileName());
        // This runs the poll that enables OK for the typed name, so that okClicked() acts on it.
        chooser.timerCallback();
    }

    // A file counts as loaded when the processor's IR path equals its full path.
    bool loaded (const juce::File& file) const { return processor.getIrFilePath() == file.getFullPathName(); }

    TemporaryEditorFolders folders;
    juce::File irs;
    TornavelLurioAudioProcessor processor;
    BrevinIrMenu irMenu { "irMenu_" };
    PanelStandIn panel;
    // The initial folder is the documents root. Mode 1 opens files and title 2 is the load
    // picture. The chooser holds pointers to the processor and the menu; both are declared
    // earlier, so they outlive it.
    BrevinIrBrowser chooser { "irBrowser_", "Load IR", EditorFolders::documentsRoot().getFullPathName(), "*.wav", 1, 2,
                              6, 3, 8, &processor, &irMenu };
};

enum class Content
{
    goodWav,
    eightBitWav,
    extensible24Bit,
    unknownSubFormat,
    samples3e38,
    nanSample,
    text,
    none,
    folder
};

struct Choice
{
    const char* name;
    int pathLength; // 0: a short path
    // This is the character repeated to pad folder names. A character above 0x7F, such as 0x00e9,
    // takes more than one UTF-8 byte, so the path has more bytes than characters.
    juce::juce_wchar filler;
    const char* tail;
    Content content;
    bool loads;
    const juce::String* message; // nullptr: no message
};

// A 259-character path loads but a 260-character one does not. A 259-character path padded with
// the multi-byte filler is refused too, so the limit applies to bytes as well as characters. The
// 300-character missing file still gets the too-long message, so the length is checked before
// existence. Another extension, a missing file and a folder are all refused without any message.
const Choice choices[] = {
    { "259 characters", 259, 'p', "/x.wav", Content::goodWav, true, nullptr },
    // Within 260 characters, but more bytes than the stage's path holds.
    { "259 characters, more bytes", 259, 0x00e9, "/x.wav", Content::goodWav, false, &tooLong },
    { "260 characters", 260, 'p', "/x.wav", Content::goodWav, false, &tooLong },
    { "300 characters, missing", 300, 'p', "/x.wav", Content::none, false, &tooLong },
    { "upper-case extension", 0, 0, "/Room.WAV", Content::goodWav, true, nullptr },
    { "header refused", 0, 0, "/Eight.wav", Content::eightBitWav, false, &unrecognised },
    { "not a wav at all", 0, 0, "/Text.wav", Content::text, false, &unrecognised },
    { "24 bits in the extensible format", 0, 0, "/Wide.wav", Content::extensible24Bit, true, nullptr },
    { "an unknown extensible sub-format", 0, 0, "/Adpcm.wav", Content::unknownSubFormat, false, &unknownSubFormat },
    { "float samples of 3e38", 0, 0, "/Loud.wav", Content::samples3e38, false, &beyondFullScale },
    { "a NaN sample", 0, 0, "/Nan.wav", Content::nanSample, false, &notFinite },
    { "another extension", 0, 0, "/Good.aif", Content::goodWav, false, nullptr },
    { "missing file", 0, 0, "/Gone.wav", Content::none, false, nullptr },
    { "a folder", 0, 0, "/Folder.wav", Content::folder, false, nullptr },
};

juce::File makeChoice (const juce::File& base, const Choice& c)
{
    // Short choices are made directly in the folder; substring(1) drops the tail's leading "/".
    const auto file = c.pathLength > 0 ? fileWithPathLength (base, c.pathLength, c.tail, c.filler)
                                       : base.getChildFile (juce::String (c.tail).substring (1));
    // Long paths need their padding folders made first.
    file.getParentDirectory().createDirectory();
    switch (c.content)
    {
        case Content::goodWav: writeWav (file); break;
        case Content::eightBitWav: writeWav (file, 8); break;
        case Content::text: file.replaceWithText ("RIFF? no."); break;
        case Content::extensible24Bit:
        case Content::unknownSubFormat:
        {
            lurio::testing::WavSpec spec;
            spec.extensible = true;
            spec.bitsPerSample = 24;
            if (c.content == Content::unknownSubFormat)
                spec.subFormat = lurio::testing::subFormatGuid (2);
            // Both cases hold two 24-bit samples, 0.5 and -0.5, in one channel; only the
            // sub-format differs between the case that loads and the case that is refused.
            spec.data = lurio::testing::encodeSamples ({ 0.5, -0.5 }, 24, 1);
            const auto bytes = lurio::testing::makeWav (spec);
            file.replaceWithData (bytes.data(), bytes.size());
            break;
        }
        case Content::samples3e38:
        case Content::nanSample:
        {
            const double odd = c.content == Content::samples3e38 ? 3.0e38 : std::nan ("");
            // The middle sample is 3e38 or NaN, set between ordinary values, so that one sample
            // alone makes the file bad.
            const auto bytes = lurio::testing::makeWavOf ({ 0.5, odd, 0.25 }, 1, 48000);
            file.replaceWithData (bytes.data(), bytes.size());
            break;
        }
        case Content::folder: file.createDirectory(); break;
        // Nothing is written, so the file is missing.
        case Content::none: break;
    }
    return file;
}
} // namespace

TEST_F (IrBrowserTest, ChoicesAreLoadedOrRefusedEachWithItsOwnMessage)
{
    const auto before = irs.getChildFile ("Before.wav");
    // Before.wav is made current before every pick, so the test can see that a refusal keeps it.
    ASSERT_TRUE (writeWav (before));
    for (const auto& c : choices)
    {
        SCOPED_TRACE (c.name);
        const auto file = makeChoice (irs, c);
        // This guards the length helper: a wrong path length would test the wrong side of the
        // limit.
        if (c.pathLength > 0)
            ASSERT_EQ (c.pathLength, file.getFullPathName().length());

        processor.setIrFilePath (before.getFullPathName());
        pick (file);
        chooser.okClicked();

        EXPECT_EQ (c.loads, loaded (file));
        if (! c.loads)
            EXPECT_TRUE (loaded (before)) << "the file that played stays";
        EXPECT_EQ (! c.loads, chooser.isVisible()); // a refusal leaves the chooser open
        EXPECT_EQ (c.message != nullptr, chooser.getMessageBox().isVisible());
        if (c.message != nullptr)
        {
            EXPECT_EQ (*c.message, chooser.getMessageBox().getMessage());
            EXPECT_TRUE (isModal (chooser.getMessageBox()));
            EXPECT_EQ (189, chooser.getMessageBox().getOkButton().getX()); // OK only
            // Dismissing the alert must hand modality back to the chooser, which stays open for
            // the next case.
            chooser.getMessageBox().okClicked();
            EXPECT_TRUE (isModal (chooser)); // back to the chooser
        }
    }
}

TEST_F (IrBrowserTest, ALoadedFileReachesTheProcessorTheMenuAndTheEditor)
{
    const auto room = irs.getChildFile ("Room.WAV");
    ASSERT_TRUE (writeWav (room));
    bool editorFlag = false;
    // The chooser sets this flag on load and then clears its pointer.
    chooser.loadedFlag = &editorFlag;
    // Both GUI flags are cleared first, so the load itself must set them.
    processor.guiFlags().guiRefreshNeeded = false;
    processor.guiFlags().irPathChanged = false;

    pick (room);
    chooser.okClicked();

    EXPECT_EQ (room.getFullPathName(), processor.getIrFilePath());
    // The path also lands in the processor's text parameter 0, and the menu shows the name without
    // its folder or extension.
    EXPECT_EQ (room.getFullPathName(), processor.getTextParameter (0));
    EXPECT_EQ (juce::String ("Room"), irMenu.getText());
    EXPECT_EQ (room.getFullPathName(), irMenu.getFullPath());
    EXPECT_TRUE (editorFlag);
    EXPECT_EQ (nullptr, chooser.loadedFlag); // used once
    EXPECT_TRUE (processor.guiFlags().guiRefreshNeeded.load());
    EXPECT_TRUE (processor.guiFlags().irPathChanged.load());
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_FALSE (isModal (chooser));
}

TEST_F (IrBrowserTest, AfterATooLongPathABadHeaderShowsItsOwnMessage)
{
    // 270 characters is over the limit.
    const auto longOne = fileWithPathLength (irs, 270, "/x.wav");
    longOne.getParentDirectory().createDirectory();
    writeWav (longOne);
    const auto bad = irs.getChildFile ("Bad.wav");
    writeWav (bad, 8);

    pick (longOne);
    chooser.okClicked();
    EXPECT_EQ (tooLong, chooser.getMessageBox().getMessage());
    // The first alert is closed by a real click, which takes effect only once messages are
    // delivered. The second refusal must then replace the alert's text rather than keep the first
    // message.
    chooser.getMessageBox().getOkButton().triggerClick();
    deliverMessages();

    pick (bad);
    chooser.okClicked();
    EXPECT_EQ (unrecognised, chooser.getMessageBox().getMessage());
    EXPECT_TRUE (chooser.getMessageBox().isVisible());
}

TEST_F (IrBrowserTest, ADoubleClickOnAFileLoadsIt)
{
    const auto hall = irs.getChildFile ("Hall.wav");
    ASSERT_TRUE (writeWav (hall));
    pick (hall);

    // The double click goes through the same posted OK click as in the plain file browser, so
    // loading waits for deliverMessages().
    chooser.getBrowser()->fileDoubleClicked (hall);
    deliverMessages();
    EXPECT_TRUE (loaded (hall));
    EXPECT_FALSE (chooser.isVisible());
}

TEST_F (IrBrowserTest, OpensInTheCurrentFilesFolderOrElseInTheDocumentsFolder)
{
    // The folder lies outside the documents tree, so opening there cannot be mistaken for the
    // fallback.
    const auto hall = folders.temp.folder ("Elsewhere").getChildFile ("Hall.wav");
    ASSERT_TRUE (writeWav (hall));

    processor.setIrFilePath (hall.getFullPathName());
    chooser.show();
    EXPECT_EQ (hall.getParentDirectory(), chooser.getBrowser()->getRoot());
    chooser.cancelClicked();
    EXPECT_FALSE (chooser.isVisible());

    hall.deleteFile();
    // Hall.wav is gone but its folder Elsewhere remains, and the chooser still falls back to
    // documents, so the current file itself must exist.
    chooser.show();
    EXPECT_EQ (folders.documents, chooser.getBrowser()->getRoot());
    chooser.hide();

    // A path from another system names no folder here.
    processor.setIrFilePath ("C:\\IRs\\Hall.wav");
    chooser.show();
    EXPECT_EQ (folders.documents, chooser.getBrowser()->getRoot());
}

TEST_F (IrBrowserTest, WithoutProcessorOrMenuNothingShowsOrLoads)
{
    const auto hall = irs.getChildFile ("Hall.wav");
    ASSERT_TRUE (writeWav (hall));

    // Each chooser lacks one of its two pointers. With either one missing, show() does nothing and
    // loadIr() loads nothing, even when given the full path of an existing file.
    BrevinIrBrowser noMenu ("irBrowser_", "Load IR", irs.getFullPathName(), "*.wav", 1, 2, 6, 3, 8, &processor, nullptr);
    BrevinIrBrowser noProcessor ("irBrowser_", "Load IR", irs.getFullPathName(), "*.wav", 1, 2, 6, 3, 8, nullptr, &irMenu);
    for (auto* b : { &noMenu, &noProcessor })
    {
        panel.place (*b, { 20, 80, 610, 480 });
        b->show();
        EXPECT_FALSE (b->isVisible());
        b->getBrowser()->setFileName (hall.getFullPathName());
        b->loadIr();
        EXPECT_FALSE (loaded (hall));
    }
}

TEST_F (IrBrowserTest, TheMessageBoxSitsOverTheChooser)
{
    auto& box = chooser.getMessageBox();
    // The box has the same bounds as the new-folder component, centred across the 610-pixel width
    // at 62. Its default message is the unrecognised-format text and its style is 1. Its parent,
    // the chooser, counts as modal.
    EXPECT_EQ (juce::Rectangle<int> (62, 130, 486, 200), box.getBounds());
    EXPECT_EQ (unrecognised, box.getMessage());
    EXPECT_FALSE (box.isVisible());
    EXPECT_TRUE (box.getParentIsModal());
    EXPECT_EQ (1, box.getStyle());
}

TEST_F (IrBrowserTest, TheHeaderCheckIsTheReaders)
{
    const auto good = irs.getChildFile ("good.wav");
    const auto eight = irs.getChildFile ("eight.wav");
    writeWav (good);
    writeWav (eight, 8);
    // The check reads the header: the 8-bit file is refused even though it is a RIFF/WAVE file,
    // and a folder or an empty path is refused too.
    EXPECT_TRUE (chooser.isSupportedWavFile (good.getFullPathName()));
    EXPECT_FALSE (chooser.isSupportedWavFile (eight.getFullPathName()));
    EXPECT_FALSE (chooser.isSupportedWavFile (irs.getFullPathName()));
    EXPECT_FALSE (chooser.isSupportedWavFile ({}));
}
