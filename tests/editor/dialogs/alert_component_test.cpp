#include "editor/dialogs/DialogTestSupport.h"

#include "editor/dialogs/BrevinAlertComponent.h"
#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

using namespace lurio;
using namespace lurio::test;
using lurio::layout::PictureId;

namespace
{
class AlertTest : public ::testing::Test
{
protected:
    // Every test here uses the same 486 x 200 bounds, so the expected button positions below are
    // worked out from that width.
    AlertTest() { panel.place (alert, { 82, 225, 486, 200 }); }

    PanelStandIn panel;
    BrevinAlertComponent alert { "alert_", 1, 1, 3 };
};

struct ShowCase
{
    const char* name;
    int buttons, style;
    bool shown;
    juce::Rectangle<int> ok;
    bool cancelShown;
    PictureId icon;
};

// With one button, OK is centred: (486 - 108) / 2 = 189. With two buttons, OK starts at 129 and
// CANCEL at 248, leaving an 11-pixel gap, so the pair spans 129 to 356 around the same centre.
// Three buttons or none leave the box hidden, and its style stays 1. Style 2 has no icon.
const ShowCase showCases[] = {
    { "three buttons: nothing", 3, 1, false, {}, false, PictureId::warningIcon },
    { "no buttons: nothing", 0, 4, false, {}, false, PictureId::warningIcon },
    { "OK alone, sad face", 1, 4, true, { 189, 154, 108, 30 }, false, PictureId::sadIcon },
    { "OK and CANCEL, warning", 2, 1, true, { 129, 154, 108, 30 }, true, PictureId::warningIcon },
    { "OK alone, smiling face", 1, 3, true, { 189, 154, 108, 30 }, false, PictureId::smileIcon },
    { "OK and CANCEL, no icon for style 2", 2, 2, true, { 129, 154, 108, 30 }, true, PictureId::none },
};
} // namespace

TEST_F (AlertTest, ShowPlacesTheButtonsAndPicksTheIconByStyle)
{
    for (const auto& c : showCases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh box, so a layout from one case cannot carry into the next. The
        // hide() at the end ends the modal state that a shown case took.
        BrevinAlertComponent box ("alert_", 1, 1, 3);
        panel.place (box, { 82, 225, 486, 200 });

        box.show (c.buttons, c.style);

        EXPECT_EQ (c.shown, box.isVisible());
        EXPECT_EQ (c.shown, isModal (box));
        EXPECT_TRUE (box.getIcon() == pictures::get (c.icon));
        EXPECT_EQ (c.shown ? c.style : 1, box.getStyle());
        if (! c.shown)
            continue;

        EXPECT_EQ (c.ok, box.getOkButton().getBounds());
        EXPECT_TRUE (box.getOkButton().isVisible());
        EXPECT_EQ (c.cancelShown, box.getCancelButton().isVisible());
        if (c.cancelShown)
            EXPECT_EQ (juce::Rectangle<int> (248, 154, 108, 30), box.getCancelButton().getBounds());
        box.hide();
    }
}

TEST_F (AlertTest, IsTheDialogPictureWithABlackCentredMessage)
{
    EXPECT_EQ (486, alert.getWidth());
    EXPECT_EQ (200, alert.getHeight());
    EXPECT_FALSE (alert.isVisible());

    alert.setMessage ("Unrecognised *.wav format. Please use another file.");
    alert.show (1, 1);

    auto* label = dynamic_cast<juce::Label*> (alert.getChildComponent (0));
    ASSERT_NE (nullptr, label);
    EXPECT_EQ (juce::String ("Unrecognised *.wav format. Please use another file."), label->getText());
    // The message label spans almost the whole width. It sits between the icon area at the top and
    // the button row at y 154.
    EXPECT_EQ (juce::Rectangle<int> (6, 56, 472, 92), label->getBounds());
    EXPECT_EQ (juce::Justification (juce::Justification::centred), label->getJustificationType());
    EXPECT_EQ (juce::Colour (0xFF000000), label->findColour (juce::Label::textColourId));
}

TEST_F (AlertTest, PaintsTheBackgroundAndTheIconCentredTwelvePixelsDown)
{
    alert.show (1, 4);

    juce::Image expected (juce::Image::ARGB, 486, 200, true);
    {
        juce::Graphics g (expected);
        g.drawImageAt (pictures::get (PictureId::dialogBackground), 0, 0);
        // 243 is half of the 486-pixel width, so the icon's left edge is 25 pixels left of the
        // centre, 12 pixels down. Only the box's own paint is compared, so the buttons and label,
        // which are children, do not count.
        g.drawImageAt (pictures::get (PictureId::sadIcon), 243 - 25, 12);
    }
    EXPECT_EQ (0, differingPixels (expected, paintOnly (alert)));
}

TEST_F (AlertTest, ButtonPicturesFollowTheirNumbers)
{
    // clang-format off
    const std::pair<int, PictureId> cases[] = {
        { 1, PictureId::okButtonStrip },       { 3, PictureId::cancelButtonStrip },
        { 4, PictureId::cancelButtonStrip },   { 5, PictureId::saveButtonStrip },
        { 6, PictureId::okButtonStrip },       { 8, PictureId::newFolderButtonStrip },
        { 10, PictureId::overwriteButtonStrip }, { 0, PictureId::okButtonStrip },
    };
    // clang-format on

    for (const auto& [number, picture] : cases)
    {
        SCOPED_TRACE (number);
        // The last two constructor numbers choose the pictures of the two buttons. Both get the
        // same number, so each button must draw the same strip. 1, 6 and 0 give OK; 3 and 4 give
        // CANCEL.
        BrevinAlertComponent box ("alert_", 1, number, number);
        panel.place (box, { 82, 225, 486, 200 });
        box.show (2, 1);

        const auto strip = pictures::get (picture);
        EXPECT_EQ (0, differingPixels (stripFrame (strip), render (box.getOkButton())));
        EXPECT_EQ (0, differingPixels (stripFrame (strip), render (box.getCancelButton())));
        box.hide();
    }
}

TEST_F (AlertTest, EitherButtonClosesTheBoxAndGivesThePanelBack)
{
    for (bool useOk : { true, false })
    {
        SCOPED_TRACE (useOk ? "OK" : "CANCEL");
        alert.show (2, 1);
        // While the box is modal, the panel's own control must be blocked.
        EXPECT_TRUE (panel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());

        (useOk ? alert.getOkButton() : alert.getCancelButton()).triggerClick();
        // triggerClick posts the click, so nothing closes until the pending messages are
        // delivered.
        deliverMessages();

        EXPECT_FALSE (alert.isVisible());
        EXPECT_FALSE (isModal (alert));
        EXPECT_FALSE (panel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());
    }
}

TEST_F (AlertTest, ShowingAgainWhileShownChangesTheLayoutWithoutStackingModalStates)
{
    // The test counts all modal components rather than asking about the box alone. This shows that
    // a second show() while shown re-lays the box without entering a second modal state, and that
    // one hide() restores the count.
    const int before = numModal();
    alert.show (2, 1);
    alert.show (1, 4);
    EXPECT_EQ (before + 1, numModal());
    EXPECT_FALSE (alert.getCancelButton().isVisible());
    EXPECT_EQ (189, alert.getOkButton().getX());

    alert.hide();
    EXPECT_EQ (before, numModal());
}
