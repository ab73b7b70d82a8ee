/*
 * Checks two buttons drawn from a two-frame strip, where frame 0 is the normal look and frame 1
 * the on or pressed look. Brevin2StateButton toggles on click by default and then shows frame 1
 * from the toggle state alone; with toggling off, it follows the press instead.
 * Brevin2StateKickButton never toggles, shows frame 1 only while held and fires onClick once per
 * click. It can also take separate normal and pressed pictures, drawing nothing until both are
 * given, and setImage returns it to the strip form.
 */
#include "editor/controls/Brevin2StateButton.h"
#include "editor/controls/Brevin2StateKickButton.h"
#include "editor/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

namespace lurio
{
namespace
{

TEST (Brevin2StateButton, FrameFollowsTheToggleStateWhileClickingToggles)
{
    Brevin2StateButton button ("gateOnSwitch_");
    button.setBounds (0, 0, 32, 12);
    button.setVisible (true); // an invisible button ignores the mouse
    button.setImage (testing::makeStrip (2, 16, 6));
    EXPECT_TRUE (button.getClickingTogglesState());

    EXPECT_EQ (testing::frameShown (button), 0);
    // setState simulates the press directly, without the mouse.
    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (testing::frameShown (button), 0) << "pressing alone does not show the on frame";
    button.setState (juce::Button::buttonNormal);

    // A mouse down and up at the same point counts as one click, which flips the toggle.
    testing::Mouse mouse (button);
    mouse.down (5, 5);
    mouse.up (5, 5);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (testing::frameShown (button), 1);
    // Each frame is 16 × 6 but the button is 32 × 12, so the point (28, 9) lies inside the picture
    // only if it is stretched to the bounds.
    EXPECT_EQ (testing::frameAt (testing::render (button), 28, 9), 1) << "scaled into the bounds";
}

TEST (Brevin2StateButton, WithoutTogglingTheFrameFollowsThePress)
{
    Brevin2StateButton button ("b");
    button.setBounds (0, 0, 20, 20);
    button.setImage (testing::makeStrip (2, 10, 10));
    button.setClickingTogglesState (false);
    // With toggling off, the toggle is set on, yet frame 0 still shows, which proves this mode
    // ignores the toggle state.
    button.setToggleState (true, juce::dontSendNotification);

    EXPECT_EQ (testing::frameShown (button), 0);
    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (testing::frameShown (button), 1);
}

TEST (Brevin2StateButton, WithoutAPictureItPaintsNothing)
{
    Brevin2StateButton button ("b");
    button.setBounds (0, 0, 20, 20);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (testing::frameShown (button), testing::noFrame);
}

TEST (Brevin2StateKickButton, ShowsThePressedFrameOnlyWhileHeld)
{
    Brevin2StateKickButton button ("presetIncButton_");
    button.setBounds (0, 0, 14, 16);
    button.setVisible (true);
    button.setImage (testing::makeStrip (2, 14, 16));
    EXPECT_FALSE (button.getClickingTogglesState());

    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    testing::Mouse mouse (button);
    mouse.down (5, 5);
    // Frame 1 appears on mouse down, before the release.
    EXPECT_EQ (testing::frameShown (button), 1);
    mouse.up (5, 5);
    EXPECT_EQ (testing::frameShown (button), 0);
    EXPECT_EQ (clicks, 1);
    // The click leaves the toggle off, since clicking does not toggle this button.
    EXPECT_FALSE (button.getToggleState());
}

TEST (Brevin2StateKickButton, TwoPictureFormNeedsBothPictures)
{
    Brevin2StateKickButton button ("b");
    button.setBounds (0, 0, 20, 20);
    // Each solid picture is filled with the colour that frameShown reads as frame 40 or 41, so the
    // test can tell which picture is painted.
    const auto normal = testing::solidPicture (10, 10, testing::frameColour (40));
    const auto pressed = testing::solidPicture (10, 10, testing::frameColour (41));

    // Only the normal picture is given, so nothing may be painted.
    button.setImages (normal, juce::Image());
    EXPECT_EQ (testing::frameShown (button), testing::noFrame);

    button.setImages (normal, pressed);
    EXPECT_EQ (testing::frameShown (button), 40);
    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (testing::frameShown (button), 41);

    // setImage switches back to the strip form; the button is still held down, so frame 1 shows.
    button.setImage (testing::makeStrip (2, 10, 10)); // back to the strip form
    EXPECT_EQ (testing::frameShown (button), 1);
    button.setState (juce::Button::buttonNormal);
    EXPECT_EQ (testing::frameShown (button), 0);
}

} // namespace
} // namespace lurio
