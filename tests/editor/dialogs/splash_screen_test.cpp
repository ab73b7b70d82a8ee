#include "editor/dialogs/DialogTestSupport.h"

#include "editor/controls/ControlTestSupport.h"
#include "editor/dialogs/BrevinSplashScreen.h"
#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
class SplashTest : public ::testing::Test
{
protected:
    // addChildComponent adds the splash without making it visible, so it stays hidden until
    // show().
    SplashTest() { panel.addChildComponent (splash); }

    PanelStandIn panel;
    BrevinSplashScreen splash { "aboutContainer_" };
};
} // namespace

TEST_F (SplashTest, StartsHiddenWithAnEmptyBottomLeftVersionLabel)
{
    EXPECT_FALSE (splash.isVisible());
    EXPECT_EQ (460, splash.getWidth());
    EXPECT_EQ (381, splash.getHeight());

    const auto& label = splash.getVersionLabel();
    EXPECT_EQ (juce::String(), label.getText());
    EXPECT_EQ (juce::Rectangle<int> (92, 175, 360, 16), label.getBounds());
    EXPECT_EQ (juce::Justification (juce::Justification::bottomLeft), label.getJustificationType());
    EXPECT_EQ (juce::Colour (0xFF000000), label.findColour (juce::Label::textColourId));

    splash.setVersionText ("1.4.0 (64bit)");
    EXPECT_EQ (juce::String ("1.4.0 (64bit)"), splash.getVersionText());
}

TEST_F (SplashTest, APressAnywhereOnItClosesIt)
{
    // The bounds are taller than the default 381, so both test points lie inside.
    splash.setBounds (95, 34, 460, 532);
    // Over the version text too: the label lets the press through.
    for (auto at : { juce::Point<float> (10, 10), juce::Point<float> (120, 185) })
    {
        // The splash is shown again on each pass because the previous press hid it.
        splash.show();
        EXPECT_TRUE (splash.isVisible());
        EXPECT_TRUE (isModal (splash));
        EXPECT_TRUE (panel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());

        // The point (120, 185) falls inside the label's bounds (x 92 to 452, y 175 to 191). The
        // press must still reach the splash itself, so the label must not catch mouse clicks.
        auto* target = splash.getComponentAt (at.roundToInt());
        ASSERT_EQ (&splash, target);
        lurio::testing::Mouse (splash).down (at.x, at.y);

        EXPECT_FALSE (splash.isVisible());
        EXPECT_FALSE (isModal (splash));
        EXPECT_FALSE (panel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());
    }
}

TEST_F (SplashTest, DrawsTheWholePictureIntoItsBounds)
{
    splash.setSize (460, 532);
    EXPECT_EQ (0, differingPixels (pictures::get (layout::PictureId::aboutPicture), paintOnly (splash)));
}
