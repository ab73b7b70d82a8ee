#include "editor/dialogs/DialogTestSupport.h"

#include "editor/dialogs/BrevinFileBrowser.h"
#include "editor/files/EditorFolders.h"
#include "editor/layout/PanelPictures.h"
#include "editor/lookandfeel/HeadlessWindow.h"
#include "resources/PanelPictureStore.h"

using namespace lurio;
using namespace lurio::test;
using lurio::layout::PictureId;
using Flags = juce::FileBrowserComponent::FileChooserFlags;

namespace
{
class FileBrowserTest : public ::testing::Test
{
protected:
    FileBrowserTest()
    {
        folder = folders.temp.folder ("Documents/IRs");
        folders.temp.folder ("Documents/IRs/Halls");
        room = folders.temp.file ("Documents/IRs/Room.WAV");
    }

    // The last three numbers pick the OK, CANCEL and new-folder pictures, using the alert's
    // numbering (6 gives OK, 3 CANCEL, 8 new folder). titleNumber picks the title picture.
    std::unique_ptr<BrevinFileBrowser> makeBrowser (int mode, const juce::String& wildcard = "*.wav",
                                                    int titleNumber = 2)
    {
        auto b = std::make_unique<BrevinFileBrowser> ("irBrowser_", "Load IR", folder.getFullPathName(), wildcard,
                                                      mode, titleNumber, 6, 3, 8);
        panel.place (*b, { 20, 80, 610, 480 });
        return b;
    }

    TemporaryEditorFolders folders;
    juce::File folder, room;
    PanelStandIn panel;
};

struct ModeCase
{
    int mode;
    int flags;
    bool newFolder;
};

// The flags are JUCE FileChooserFlags bits. Mode 1 gives 5 (openMode 1 + canSelectFiles 4). Mode 4
// gives 9 (openMode 1 + canSelectDirectories 8). Mode 5 gives 134 (saveMode 2 + canSelectFiles 4 +
// warnAboutOverwriting 128). Only mode 5 saves, and only mode 5 gets the new-folder button.
const ModeCase modeCases[] = {
    { 1, 5, false },
    { 2, 21, false },
    { 3, 29, false },
    { 4, 9, false },
    { 5, 134, true },
};
} // namespace

TEST_F (FileBrowserTest, ModesGiveTheirBrowserFlagsAndOnlySavingHasNewFolder)
{
    for (const auto& c : modeCases)
    {
        SCOPED_TRACE (c.mode);
        EXPECT_EQ (c.flags, BrevinFileBrowser::flagsForMode (c.mode));

        auto b = makeBrowser (c.mode);
        ASSERT_NE (nullptr, b->getBrowser());
        // Whatever the mode, the browser fills the width below the top 50 pixels, and the buttons
        // sit in a row at y 435. CANCEL ends at 602, eight pixels inside the 610-pixel width, with
        // an 11-pixel gap to OK.
        EXPECT_EQ (juce::Rectangle<int> (0, 50, 610, 375), b->getBrowser()->getBounds());
        EXPECT_EQ (juce::Rectangle<int> (375, 435, 108, 30), b->getOkButton().getBounds());
        EXPECT_EQ (juce::Rectangle<int> (494, 435, 108, 30), b->getCancelButton().getBounds());
        // The new-folder button counts as present only when it is a child of this dialog; merely
        // existing is not enough.
        EXPECT_EQ (c.newFolder, b->getNewFolderButton().getParentComponent() == b.get());
        EXPECT_EQ (c.newFolder, b->getNewFolderComponent() != nullptr);
        EXPECT_EQ (c.mode == 5, b->getBrowser()->isSaveMode());
        if (c.newFolder)
            EXPECT_EQ (juce::Rectangle<int> (37, 435, 108, 30), b->getNewFolderButton().getBounds());
    }
}

TEST_F (FileBrowserTest, AModeOutsideOneToFiveHasNoBrowserAndNeverShows)
{
    for (int mode : { 0, 6, -1 })
    {
        SCOPED_TRACE (mode);
        EXPECT_EQ (0, BrevinFileBrowser::flagsForMode (mode));
        // Even with no browser, show() and a timer tick must do no harm: the dialog stays hidden,
        // is never modal and has no running timer.
        auto b = makeBrowser (mode);
        EXPECT_EQ (nullptr, b->getBrowser());
        b->show();
        b->timerCallback();
        EXPECT_FALSE (b->isVisible());
        EXPECT_FALSE (isModal (*b));
        EXPECT_FALSE (b->isTimerRunning());
    }
}

TEST_F (FileBrowserTest, TheFilterMatchesTheWildcardIgnoringCase)
{
    auto open = makeBrowser (1);
    // hall.wav does not exist, so the filter judges by name alone. Room.WAV passes *.wav because
    // the match ignores case.
    EXPECT_TRUE (open->getBrowser()->isFileSuitable (room));
    EXPECT_TRUE (open->getBrowser()->isFileSuitable (folder.getChildFile ("hall.wav")));
    EXPECT_FALSE (open->getBrowser()->isFileSuitable (folder.getChildFile ("notes.txt")));
    // In mode 1, folders can be browsed but not selected. Mode 4 is the reverse: it accepts
    // folders and refuses files.
    EXPECT_FALSE (open->getFilter()->isDirectorySuitable (folder.getChildFile ("Halls")));

    auto folderOnly = makeBrowser (4);
    EXPECT_FALSE (folderOnly->getFilter()->isFileSuitable (room));
    EXPECT_TRUE (folderOnly->getFilter()->isDirectorySuitable (folder.getChildFile ("Halls")));

    // An empty wildcard is stored as "*", which admits any file.
    auto anything = makeBrowser (1, {});
    EXPECT_EQ (juce::String ("*"), anything->getWildcard());
    EXPECT_TRUE (anything->getBrowser()->isFileSuitable (folder.getChildFile ("notes.txt")));
}

TEST_F (FileBrowserTest, PaintsTheBackgroundTheTitlePictureAndAGreyFrame)
{
    for (auto [number, title] : { std::pair { 1, PictureId::saveAsTitle }, std::pair { 2, PictureId::loadTitle },
                                  std::pair { 3, PictureId::none } })
    {
        SCOPED_TRACE (number);
        // At its own size (the editor shows it at 610 x 480).
        auto b = std::make_unique<BrevinFileBrowser> ("irBrowser_", "Load IR", folder.getFullPathName(), "*.wav", 1,
                                                      number, 6, 3, 8);
        EXPECT_EQ (640, b->getWidth());
        EXPECT_EQ (480, b->getHeight());
        EXPECT_TRUE (b->getTitlePicture() == pictures::get (title));

        juce::Image expected (juce::Image::ARGB, 640, 480, true);
        {
            juce::Graphics g (expected);
            g.drawImageAt (pictures::get (PictureId::browserBackground), 0, 0);
            if (title != PictureId::none)
                g.drawImageAt (pictures::get (title), 320 - 50, 12);
        }
        const auto painted = paintOnly (*b);
        // Only the inside is compared with the expected picture, because paint draws a one-pixel
        // grey frame over the outermost pixels. The corners and two edge midpoints check that
        // frame.
        const juce::Rectangle<int> inner (1, 1, 638, 478);
        EXPECT_EQ (0, differingPixels (expected.getClippedImage (inner).createCopy(),
                                       painted.getClippedImage (inner).createCopy()));
        for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 639, 0 }, std::pair { 0, 479 }, std::pair { 639, 479 },
                             std::pair { 320, 0 }, std::pair { 0, 240 } })
            EXPECT_EQ (juce::Colour (0xFF808080), painted.getPixelAt (x, y)) << x << "," << y;
    }
}

TEST_F (FileBrowserTest, ButtonPicturesFollowTheirNumbers)
{
    BrevinFileBrowser b ("savePresetBrowser_", "Save", folder.getFullPathName(), "*.blp", 5, 1, 5, 3, 8);
    EXPECT_EQ (0, differingPixels (stripFrame (pictures::get (PictureId::saveButtonStrip)), render (b.getOkButton())));
    EXPECT_EQ (0, differingPixels (stripFrame (pictures::get (PictureId::cancelButtonStrip)), render (b.getCancelButton())));
    EXPECT_EQ (0, differingPixels (stripFrame (pictures::get (PictureId::newFolderButtonStrip)),
                                   render (b.getNewFolderButton())));
}

TEST_F (FileBrowserTest, ShowClearsTheNameStartsThePollAndHideStopsIt)
{
    // Mode 5 with title 1 makes a save dialog, so it has both the file-name box and a new-folder
    // component.
    auto b = makeBrowser (5, "*.blp", 1);
    b->getBrowser()->setFileName ("left over");

    b->show();
    EXPECT_TRUE (b->isVisible());
    EXPECT_TRUE (isModal (*b));
    EXPECT_TRUE (b->isTimerRunning());
    // Whatever was typed before is cleared on show.
    EXPECT_EQ (juce::String(), b->getFileNameBox()->getText());
    auto* title = dynamic_cast<juce::Label*> (b->getChildComponent (0));
    ASSERT_NE (nullptr, title);
    // The title label is empty and spans the top 37 pixels; the title itself is the painted
    // picture.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 610, 37), title->getBounds());
    EXPECT_EQ (juce::String(), title->getText());
    // The new-folder component is centred across the dialog's width: (610 - 486) / 2 = 62.
    EXPECT_EQ (juce::Rectangle<int> (62, 130, 486, 200), b->getNewFolderComponent()->getBounds());

    b->hide();
    EXPECT_FALSE (b->isVisible());
    EXPECT_FALSE (isModal (*b));
    EXPECT_FALSE (b->isTimerRunning());
}

TEST_F (FileBrowserTest, OkIsUsableOnlyWithSomethingToAccept)
{
    struct Case
    {
        int mode;
        const char* typed;
        bool usable;
    };
    // Opening needs an existing file: an empty name leaves only the folder itself, and Halls is a
    // folder. Saving accepts a name that does not exist yet, but still refuses an empty name or a
    // folder's name.
    const Case cases[] = {
        { 1, "", false }, // the folder itself
        { 1, "Room.WAV", true },
        { 1, "Missing.wav", false },
        { 1, "Halls", false }, // a folder is not a file
        { 5, "", false },
        { 5, "New name", true }, // saving: a new name is fine
        { 5, "Halls", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + " " + c.typed);
        auto b = makeBrowser (c.mode);
        b->show();
        b->getBrowser()->setFileName (c.typed);
        // The timer's poll is what updates OK, so it is run by hand after typing.
        b->timerCallback();
        EXPECT_EQ (c.usable, b->getOkButton().isEnabled());
        // A dimmed OK is both disabled and drawn at half opacity.
        EXPECT_NEAR (c.usable ? 1.0f : 0.5f, b->getOkButton().getAlpha(), 0.01f);
    }
}

TEST_F (FileBrowserTest, ADoubleClickOnAFileActsAsOk)
{
    auto b = makeBrowser (1);
    b->show();
    b->getBrowser()->setFileName ("Room.WAV");
    b->timerCallback();

    // A double click on a file becomes a posted OK click, which is why the dialog is checked both
    // before and after deliverMessages().
    b->getBrowser()->fileDoubleClicked (room);
    EXPECT_TRUE (b->isVisible()); // the click arrives after the current event
    deliverMessages();
    EXPECT_FALSE (b->isVisible());
}

TEST_F (FileBrowserTest, ADoubleClickIsIgnoredWhileOkIsDimmed)
{
    auto b = makeBrowser (1);
    b->show();
    b->getBrowser()->setFileName ("Missing.wav");
    b->timerCallback();

    // This calls the dialog's own handler with a file that does not exist. OK stays dimmed, so the
    // double click is dropped.
    b->fileDoubleClicked (folder.getChildFile ("Missing.wav"));
    deliverMessages();
    EXPECT_TRUE (b->isVisible());

    // A double click on a folder opens it and clicks nothing.
    b->getBrowser()->setFileName ("Room.WAV");
    b->timerCallback();
    // Even with OK enabled by Room.WAV, a double click on a folder moves into Halls instead of
    // accepting.
    b->getBrowser()->fileDoubleClicked (folder.getChildFile ("Halls"));
    deliverMessages();
    EXPECT_TRUE (b->isVisible());
    EXPECT_EQ (folder.getChildFile ("Halls"), b->getBrowser()->getRoot());
}

TEST_F (FileBrowserTest, AnInitialFolderMadeAfterConstructionIsOpenedOnShow)
{
    const auto later = folders.documents.getChildFile ("Brevin/Presets/TornavelLurio");
    // The initial folder does not exist yet, so the browser starts in some other folder that does
    // exist.
    BrevinFileBrowser b ("savePresetBrowser_", "Save", later.getFullPathName(), "*.blp", 5, 1, 5, 3, 8);
    panel.place (b, { 20, 80, 610, 480 });
    EXPECT_NE (later, b.getBrowser()->getRoot());
    EXPECT_TRUE (b.getBrowser()->getRoot().isDirectory());

    // Creating the folder before show() makes show() open it, with an empty name box.
    ASSERT_TRUE (later.createDirectory().wasOk());
    b.show();
    EXPECT_EQ (later, b.getBrowser()->getRoot());
    EXPECT_EQ (juce::String(), b.getFileNameBox()->getText());

    // Once opened, the browser stays where the user leaves it.
    b.getBrowser()->setRoot (folders.documents);
    // After the first successful open, later shows keep the root the user moved to instead of
    // going back to the initial folder.
    b.hide();
    b.show();
    EXPECT_EQ (folders.documents, b.getBrowser()->getRoot());
}

TEST_F (FileBrowserTest, TheFileNameGetsTheKeyboardFocusInAWindow)
{
    lurio::testing::HeadlessWindow window;
    window.setBounds (0, 0, 650, 650);
    auto b = std::make_unique<BrevinFileBrowser> ("savePresetBrowser_", "Save", folder.getFullPathName(), "*.blp", 5,
                                                  1, 5, 3, 8);
    window.addChildComponent (*b);
    b->setBounds (20, 80, 610, 480);
    window.show();

    b->show();
    ASSERT_NE (nullptr, b->getFileNameBox());
    EXPECT_TRUE (b->getFileNameBox()->hasKeyboardFocus (false));

    // Opening the new-folder component moves focus to its text editor. Hiding that component
    // leaves the browser itself still modal.
    b->newFolderClicked();
    EXPECT_TRUE (b->getNewFolderComponent()->getTextEditor().hasKeyboardFocus (false));

    b->getNewFolderComponent()->hide();
    EXPECT_TRUE (isModal (*b));
    b->hide();
    b.reset();
}
