/*
 * Checks a horizontal slider that draws one picture as its handle and a vertical switch that draws
 * one strip frame per position. The slider places its unscaled handle at value × (width − picture
 * width), rounded with halves to even. The switch sets its step to 1 / (frames − 1) and maps
 * clicks and drags down a track length onto positions. It draws the position's frame at its own
 * size. A missing or one-frame picture leaves the switch's range untouched.
 */
#include "editor/controls/BrevinHorizontalSlider.h"
#include "editor/controls/BrevinVerticalSwitchJ5.h"
#include "editor/controls/ControlTestSupport.h"
#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"

#include <gtest/gtest.h>

namespace lurio
{
namespace
{

TEST (BrevinHorizontalSlider, HandleSitsAtTheValueAlongTheFreeWidth)
{
    BrevinHorizontalSlider slider ("micMixSliderAB_");
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider.getInterval(), 0.00001);

    slider.setBounds (0, 0, 292, 9);
    slider.setImage (testing::solidPicture (10, 8, testing::frameColour (9)));

    // x = value * (292 - 10), to the nearest pixel, halves to even
    const struct
    {
        double value;
        int x;
    } cases[] = { { 0.0, 0 }, { 0.5, 141 }, { 1.0, 282 }, { 0.25, 70 }, { 0.75, 212 } };
    // Worked: the free width is 292 − 10 = 282, so 0.25 gives 70.5 → 70 and 0.75 gives 211.5 →
    // 212, each to the even neighbour.
    for (const auto& c : cases)
    {
        slider.setValue (c.value, juce::dontSendNotification);
        const int expected = c.x;
        EXPECT_EQ (slider.handleX(), expected);
        const auto image = testing::render (slider);
        EXPECT_EQ (testing::frameAt (image, expected, 4), 9) << c.value;
        // (expected + 9, 7) is the bottom-right pixel of the 10 × 8 picture.
        EXPECT_EQ (testing::frameAt (image, expected + 9, 7), 9);
        EXPECT_EQ (testing::frameAt (image, expected + 10, 4), testing::noFrame) << "drawn at its own size";
        // Row 8 lies just below the 8-row picture.
        EXPECT_EQ (testing::frameAt (image, expected, 8), testing::noFrame);
        if (expected > 0)
            EXPECT_EQ (testing::frameAt (image, expected - 1, 4), testing::noFrame);
    }
}

TEST (BrevinHorizontalSlider, WithoutAPictureItPaintsNothing)
{
    BrevinHorizontalSlider slider ("s");
    slider.setBounds (0, 0, 100, 9);
    slider.setValue (0.3);
    const auto image = testing::render (slider);
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ (testing::frameAt (image, x, 4), testing::noFrame);
}

struct SwitchFixture : public ::testing::Test
{
    SwitchFixture()
    {
        sw.setLookAndFeel (&lf);
        sw.setImage (testing::makeStrip (3, 20, 10), 3);
    }
    // The switch's look-and-feel pointer is cleared in the destructor body, before the members are
    // destroyed.
    ~SwitchFixture() override { sw.setLookAndFeel (nullptr); }

    LookAndFeel_BrevinJ5 lf;
    BrevinVerticalSwitchJ5 sw { "ampChannelSwitch_" };
};

TEST_F (SwitchFixture, PositionsAreStepsOfTheRange)
{
    EXPECT_EQ (sw.getSliderStyle(), juce::Slider::LinearVertical);
    // Three frames give two steps: 1 / (3 − 1) = 0.5.
    EXPECT_EQ (sw.getInterval(), 0.5);
    EXPECT_EQ (sw.getNumPositions(), 3);

    sw.setPosition (2, juce::dontSendNotification);
    EXPECT_EQ (sw.getValue(), 1.0);
    EXPECT_EQ (sw.getPosition(), 2);
    sw.setPosition (1, juce::dontSendNotification);
    EXPECT_EQ (sw.getValue(), 0.5);

    BrevinVerticalSwitchJ5 free ("free"); // no picture: continuous range, position 0
    free.setValue (0.74);
    EXPECT_EQ (free.getPosition(), 0);
    free.setImage (testing::makeStrip (3, 4, 4), 3);
    // After a picture is set, the range is made continuous, so positions come from rounding.
    free.setRange (0.0, 1.0, 0.0);
    const struct
    {
        double value;
        int position;
    } cases[] = { { 0.74, 1 }, { 0.76, 2 }, { 0.25, 0 } /* 0.5 -> 0 */, { 0.26, 1 } };
    for (const auto& c : cases)
    {
        free.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (free.getPosition(), c.position) << c.value;
    }
}

TEST_F (SwitchFixture, DrawsItsFrameAtItsOwnSize)
{
    sw.setBounds (0, 0, 40, 40);
    for (const int position : { 0, 1, 2 })
    {
        sw.setPosition (position, juce::dontSendNotification);
        const auto image = testing::render (sw);
        EXPECT_EQ (testing::frameAt (image, 5, 5), position);
        EXPECT_EQ (testing::frameAt (image, 19, 9), position);
        // The 20 × 10 frame is drawn at the top-left without stretching to the 40 × 40 bounds.
        EXPECT_EQ (testing::frameAt (image, 25, 5), testing::noFrame) << "not scaled";
        EXPECT_EQ (testing::frameAt (image, 5, 15), testing::noFrame);
    }
}

// Worked: with height 62 and track length 31, proportionOfLengthToValue gives (1 − p) × 62 / 31,
// capped at 1. So 0.75 → 0.5, and anything at or below 0.5 → 1.0. valueToProportionOfLength runs
// the other way, 1 − v × 31 / 62, so 0.5 → 0.75.
TEST_F (SwitchFixture, ProportionHooksRunDownwardOverTheTrackLength)
{
    sw.setBounds (0, 0, 33, 62);
    sw.setTrackLength (31); // half the height
    const struct
    {
        double proportionFromBottom;
        double value;
    } toValue[] = {
        { 1.0, 0.0 },
        { 0.75, 0.5 },
        { 0.5, 1.0 },
        { 0.25, 1.0 },
        { 0.0, 1.0 },
    };
    for (const auto& c : toValue)
        EXPECT_DOUBLE_EQ (sw.proportionOfLengthToValue (c.proportionFromBottom), c.value) << c.proportionFromBottom;

    EXPECT_DOUBLE_EQ (sw.valueToProportionOfLength (0.0), 1.0);
    EXPECT_DOUBLE_EQ (sw.valueToProportionOfLength (0.5), 0.75);
    EXPECT_DOUBLE_EQ (sw.valueToProportionOfLength (1.0), 0.5);

    sw.setTrackLength (0); // ignored
    EXPECT_EQ (sw.getTrackLength(), 31.0);

    BrevinVerticalSwitchJ5 unplaced ("u"); // height 0, track length 1: no division by zero
    EXPECT_DOUBLE_EQ (unplaced.valueToProportionOfLength (1.0), 0.0);
    EXPECT_DOUBLE_EQ (unplaced.proportionOfLengthToValue (1.0), 0.0);
}

TEST_F (SwitchFixture, ClicksDownTheTrackStepThroughThePositionsThenStayOnTheLast)
{
    sw.setBounds (0, 0, 33, 62);
    sw.setTrackLength (31);
    testing::Mouse mouse (sw);

    std::vector<int> seen;
    // Clicks each row from top to bottom and records the position after each click.
    for (int y = 0; y < 62; ++y)
    {
        mouse.down (16, (float) y);
        mouse.up (16, (float) y);
        seen.push_back (sw.getPosition());
    }
    EXPECT_EQ (seen.front(), 0) << "position 0 at the top";
    // Positions never go back up as the click point moves down.
    for (size_t y = 1; y < seen.size(); ++y)
        EXPECT_GE (seen[y], seen[y - 1]) << "positions run downward, y " << y;
    // The middle position must be reachable, not skipped.
    EXPECT_NE (std::find (seen.begin(), seen.end(), 1), seen.end());
    for (size_t y = 31; y < seen.size(); ++y)
        EXPECT_EQ (seen[y], 2) << "the whole range lies within the track length; y " << y;

    // A drag that starts at the top and goes past the track ends on the last position.
    mouse.down (16, 0);
    mouse.drag (16, 20);
    mouse.drag (16, 61);
    mouse.up (16, 61);
    // Even with the intermediate drag point at row 20, the drag ends on the last position.
    EXPECT_EQ (sw.getPosition(), 2);
}

TEST_F (SwitchFixture, WithoutAPictureItPaintsNothingAndKeepsItsRange)
{
    sw.setImage (juce::Image(), 3);
    // A null picture leaves no positions to draw.
    EXPECT_EQ (sw.getNumPositions(), 0);
    EXPECT_EQ (sw.getInterval(), 0.5) << "the range is left alone";
    sw.setBounds (0, 0, 20, 20);
    EXPECT_EQ (testing::frameShown (sw), testing::noFrame);

    sw.setImage (testing::makeStrip (1, 20, 20), 1); // one position: no step of 1/0
    EXPECT_EQ (sw.getInterval(), 0.5);
    // With one position, the out-of-range position 3 gives value 0 and position 0.
    sw.setPosition (3, juce::dontSendNotification);
    EXPECT_EQ (sw.getValue(), 0.0);
    EXPECT_EQ (sw.getPosition(), 0);
}

} // namespace
} // namespace lurio
