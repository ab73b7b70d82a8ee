/*
 * Checks BrevinMicSliderJ5, a two-axis pad whose handle moves within a pad area. Its picture, a
 * frame strip, slides sideways with the handle and shows the vertical position as its frame.
 * Values are stored in 0..1, rounded up to steps of 10⁻⁵. An orientation setting mirrors either
 * axis between stored values and screen positions and picks which edge of the picture lines up
 * with the handle. The mouse acts only through a press inside the handle: drags keep the grab
 * offset and clamp to the area, a double click resets to a home position, and each gesture is
 * wrapped in start and end callbacks. Assignments repaint and notify only on a real change.
 */
#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/controls/ControlTestSupport.h"
#include "editor/lookandfeel/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <limits>
#include "MessageLoop.h"

namespace lurio
{
namespace
{

// A pad in a window: area (10, 5, 100, 50), handle 20 x 20, a 33-frame picture
// whose frames (30 x 20) are wider than the handle.
struct PadFixture : public ::testing::Test
{
    // The picture, handle and area are set after the window is shown, so repaint counts start from
    // a visible pad.
    PadFixture()
    {
        window.setBounds (0, 0, 200, 120);
        pad.setBounds (0, 0, 200, 120);
        window.addAndMakeVisible (pad);
        window.show();
        pad.setImage (testing::makeStrip (33, 30, 20), 33);
        pad.setHandleSize (20, 20);
        pad.setPadArea (10, 5, 100, 50);
        // changes counts position notifications, while events records gesture starts and ends as
        // "[" and "]", so their pairing can be compared as a string.
        pad.onPositionChange = [this] { ++changes; };
        pad.onGestureStart = [this] { events += "["; };
        pad.onGestureEnd = [this] { events += "]"; };
    }

    // Places the pad without notifications, so only the action under test is counted.
    void place (float x, float y)
    {
        pad.setX (x, juce::dontSendNotification);
        pad.setY (y, juce::dontSendNotification);
    }

    // Left edge of the drawn picture along row y (-1: nothing drawn).
    int drawnLeftEdge (int y)
    {
        const auto image = testing::render (pad);
        // Scans left to right for the first pixel that belongs to any frame.
        for (int x = 0; x < image.getWidth(); ++x)
            if (testing::frameAt (image, x, y) != testing::noFrame)
                return x;
        return -1;
    }

    testing::HeadlessWindow window;
    BrevinMicSliderJ5 pad { "micAxisDistancePadA_" };
    testing::Mouse mouse { pad };
    int changes = 0;
    std::string events;
};

// Worked: 0.123451 × 100000 = 12345.1, which rounds up to 12346 and is stored as 0.12346.
// Negatives clamp to 0, values above 1 clamp to 1, and NaN becomes 0.
TEST_F (PadFixture, PositionsRoundUpToStepsOfOneHundredThousandth)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float in, stored;
    } cases[] = {
        { 0.123451f, 0.12346f },
        { 0.5f, 0.5f },
        { 0.3f, 0.30001f }, // 0.3f * 100000 is 30000.002 in single precision: one step up { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 0.000001f, 0.00001f },
        { -0.3f, 0.0f },
        { 1.7f, 1.0f },
        { nan, 0.0f },
    };
    for (const auto& c : cases)
    {
        pad.setX (c.in, juce::dontSendNotification);
        pad.setY (c.in, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (pad.getX(), c.stored) << c.in;
        EXPECT_FLOAT_EQ (pad.getY(), c.stored) << c.in;
    }
}

TEST_F (PadFixture, OrientationMirrorsEachAxisAndAnchorsThePicture)
{
    // Handle x = 10 + round (100 * screen x); the picture (30 wide) hangs left of the
    // 20-wide handle (right edges aligned) when the anchor flag equals xUnmirrored.
    const struct
    {
        bool xUnmirrored, yUnmirrored, anchor;
        float x, y;
        float screenX, screenY;
        int handleX, pictureX, frame;
    } cases[] = {
        { true, true, true, 0.25f, 0.5f, 0.25f, 0.5f, 35, 25, 16 },
        { true, true, false, 0.25f, 0.5f, 0.25f, 0.5f, 35, 35, 16 },
        { false, true, true, 0.2f, 0.5f, 0.8f, 0.5f, 90, 90, 16 },
        { false, true, false, 0.2f, 0.5f, 0.8f, 0.5f, 90, 80, 16 },
        { true, false, true, 0.0f, 0.25f, 0.0f, 0.75f, 10, 0, 24 },
        { false, false, false, 1.0f, 1.0f, 0.0f, 0.0f, 10, 0, 0 },
    };
    // Worked: in the first case, handle x = 10 + round(100 × 0.25) = 35. With the anchor matching,
    // the picture starts 10 pixels further left, at 25. The frame is screen y × 32, so 0.5 → 16
    // and 0.75 → 24.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.xUnmirrored << c.yUnmirrored << c.anchor << " " << c.x << "," << c.y);
        pad.setOrientation (c.xUnmirrored, c.yUnmirrored, c.anchor);
        place (c.x, c.y);
        EXPECT_FLOAT_EQ (pad.getPositionX(), c.screenX);
        EXPECT_FLOAT_EQ (pad.getPositionY(), c.screenY);
        EXPECT_NEAR (pad.getX(), c.x, 1.0e-6f) << "values come back through the same mirror";
        EXPECT_NEAR (pad.getY(), c.y, 1.0e-6f);
        EXPECT_EQ (pad.getHandleBounds().getX(), c.handleX);
        // Handle y = 5 + round(50 × screen y); for example, 0.5 → 30.
        EXPECT_EQ (pad.getHandleBounds().getY(), 5 + juce::roundToInt (50.0f * c.screenY));

        // The picture moves only sideways (top at the pad's top) and shows the depth.
        EXPECT_EQ (drawnLeftEdge (10), c.pictureX);
        const auto image = testing::render (pad);
        // Column pictureX + 29 is the last of the 30 columns, and rows 5 and 24 are the top and
        // bottom rows of a 20-high frame starting at the pad's top.
        EXPECT_EQ (testing::frameAt (image, c.pictureX + 29, 5), c.frame);
        EXPECT_EQ (testing::frameAt (image, c.pictureX + 29, 24), c.frame);
        // One column past the picture and one row below it must show nothing.
        EXPECT_EQ (testing::frameAt (image, c.pictureX + 30, 10), testing::noFrame);
        EXPECT_EQ (testing::frameAt (image, c.pictureX + 10, 25), testing::noFrame);
    }
}

TEST_F (PadFixture, MouseActsOnlyThroughTheHandle)
{
    // Both axes are unmirrored and the anchor is set, so stored and screen values match.
    pad.setOrientation (true, true, true);

    // The handle starts at screen (0.25, 0.2): rectangle (35, 15, 20, 20).
    const struct
    {
        const char* what;
        juce::Point<float> press, dragTo;
        bool doubleClick;
        float x, y;  // values afterwards
        int changes; // notifications delivered at once
        const char* gestures;
    } cases[] = {
        { "drag keeps the grab offset", { 40, 20 }, { 65, 30 }, false, 0.5f, 0.4f, 1, "[]" },
        { "top-left corner is inside", { 35, 15 }, { 36, 16 }, false, 0.26f, 0.22f, 1, "[]" },
        { "left of the handle", { 34, 20 }, { 80, 40 }, false, 0.25f, 0.2f, 0, "" },
        { "right edge is outside", { 55, 20 }, { 80, 40 }, false, 0.25f, 0.2f, 0, "" },
        { "bottom edge is outside", { 40, 35 }, { 80, 40 }, false, 0.25f, 0.2f, 0, "" },
        { "dragged past the far corner", { 40, 20 }, { 500, 500 }, false, 1.0f, 1.0f, 1, "[]" },
        { "dragged past the near corner", { 40, 20 }, { -500, -500 }, false, 0.0f, 0.0f, 1, "[]" },
        { "double click inside resets", { 45, 25 }, {}, true, 0.5f, 0.0f, 1, "[]" },
        { "double click outside does nothing", { 30, 25 }, {}, true, 0.25f, 0.2f, 0, "" },
    };
    // Worked first case: the handle is at (35, 15), and a drag from (40, 20) to (65, 30) moves it
    // 25 and 10 pixels, to x 60 and y 25. That gives 0.5 and 0.4. The handle rectangle includes
    // its top-left corner but not x 55 or y 35.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        place (0.25f, 0.2f);
        // Pending messages from the previous case run before the counters are cleared, so they are
        // not counted against this case.
        lurio::testing::runMessageLoopFor (1);
        changes = 0;
        events.clear();
        const int repaintsBefore = window.repaintCount();

        if (c.doubleClick)
        {
            mouse.doubleClick (c.press.x, c.press.y);
        }
        else
        {
            mouse.down (c.press.x, c.press.y);
            mouse.drag (c.dragTo.x, c.dragTo.y);
            EXPECT_GT (window.repaintCount(), repaintsBefore) << "a drag repaints, grabbed or not";
            mouse.up (c.dragTo.x, c.dragTo.y);
        }
        EXPECT_FLOAT_EQ (pad.getX(), c.x);
        EXPECT_FLOAT_EQ (pad.getY(), c.y);
        EXPECT_EQ (changes, c.changes);
        EXPECT_EQ (events, c.gestures);
        // Every case must end with no drag in progress.
        EXPECT_FALSE (pad.isDragging());
    }
}

TEST_F (PadFixture, DoubleClickNotifiesEvenWhenAlreadyHome)
{
    // Both axes are mirrored, so stored y 0 appears at screen y 1.0.
    pad.setOrientation (false, false, true); // home is x 0.5, y 0 in value space
    place (0.5f, 0.0f);
    const auto handle = pad.getHandleBounds();
    // One pixel inside the handle's corner, so the double click lands on the handle.
    mouse.doubleClick ((float) handle.getX() + 1.0f, (float) handle.getY() + 1.0f);
    // A notification and a full gesture arrive although the position does not change.
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (events, "[]");
    EXPECT_FLOAT_EQ (pad.getX(), 0.5f);
    EXPECT_FLOAT_EQ (pad.getY(), 0.0f);
    EXPECT_FLOAT_EQ (pad.getPositionY(), 1.0f);
}

// Worked: sendNotificationSync counts at once, while sendNotificationAsync and sendNotification
// count only after the message loop runs. dontSendNotification still repaints but never notifies.
// A repeat of 0.25, or a value that rounds to the same step, neither repaints nor notifies.
TEST_F (PadFixture, AssignmentsNotifyAndRepaintOnlyOnARealChange)
{
    const struct
    {
        float x;
        juce::NotificationType n;
        bool repaints;
        int now, later;
    } steps[] = {
        { 0.25f, juce::sendNotificationSync, true, 1, 0 },
        { 0.25f, juce::sendNotificationSync, false, 0, 0 },       // same value: nothing
        { 0.25000001f, juce::sendNotificationSync, false, 0, 0 }, // same after rounding
        { 0.5f, juce::sendNotificationAsync, true, 0, 1 },
        { 0.75f, juce::sendNotification, true, 0, 1 },
        { 0.125f, juce::dontSendNotification, true, 0, 0 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.x);
        changes = 0;
        const int before = window.repaintCount();
        pad.setX (s.x, s.n);
        EXPECT_EQ (window.repaintCount() > before, s.repaints);
        EXPECT_EQ (changes, s.now);
        // Running the loop lets any asynchronous notification arrive before the later count is
        // checked.
        lurio::testing::runMessageLoopFor (20);
        EXPECT_EQ (changes, s.now + s.later);
    }
}

TEST_F (PadFixture, AssignmentAfterADragMovesTheHandleBack)
{
    place (0.25f, 0.2f);
    mouse.down (40, 20);
    // The 25-pixel drag over the 100-pixel area moves x by 0.25, to 0.5.
    mouse.drag (65, 20);
    mouse.up (65, 20);
    ASSERT_FLOAT_EQ (pad.getX(), 0.5f);

    pad.setX (0.25f, juce::dontSendNotification); // e.g. the host puts the parameter back
    EXPECT_FLOAT_EQ (pad.getX(), 0.25f);
    // The handle returns to 10 + round(100 × 0.25) = 35, so the assignment replaces the dragged
    // position.
    EXPECT_EQ (pad.getHandleBounds().getX(), 35);
}

// Worked: each drag moves the handle 20 right and 10 down. With width 0 only y changes, to 0.2 +
// 10 / 50 = 0.4. With height 0 only x changes, to 0.25 + 20 / 100 = 0.45. With both 0 nothing
// moves.
TEST_F (PadFixture, AnEmptyPadAreaAxisIsNeverDividedBy)
{
    const struct
    {
        juce::Rectangle<int> area;
        float x, y;
    } cases[] = {
        { { 10, 5, 0, 50 }, 0.25f, 0.4f },
        { { 10, 5, 100, 0 }, 0.45f, 0.2f },
        { { 10, 5, 0, 0 }, 0.25f, 0.2f },
    };
    for (const auto& c : cases)
    {
        pad.setPadArea (c.area.getX(), c.area.getY(), c.area.getWidth(), c.area.getHeight());
        place (0.25f, 0.2f);
        const auto handle = pad.getHandleBounds();
        mouse.down ((float) handle.getX() + 5.0f, (float) handle.getY() + 5.0f);
        mouse.drag ((float) handle.getX() + 25.0f, (float) handle.getY() + 15.0f);
        mouse.up ((float) handle.getX() + 25.0f, (float) handle.getY() + 15.0f);
        EXPECT_FLOAT_EQ (pad.getX(), c.x) << c.area.toString();
        EXPECT_FLOAT_EQ (pad.getY(), c.y) << c.area.toString();
    }
}

TEST_F (PadFixture, WithoutAPictureNothingIsDrawnOrGrabbed)
{
    place (0.25f, 0.5f);
    pad.setImage (juce::Image(), 33);
    EXPECT_EQ (drawnLeftEdge (10), -1);
    // (45, 35) lies inside the handle at (35, 30, 20, 20), yet without a picture the press neither
    // grabs nor starts a gesture.
    mouse.down (45, 35);
    EXPECT_FALSE (pad.isDragging());
    EXPECT_EQ (events, "");

    pad.setImage (testing::makeStrip (33, 30, 20), 33); // the position survives
    EXPECT_FLOAT_EQ (pad.getX(), 0.25f);
    // Once the picture is restored, its left edge sits at the handle's x of 35.
    EXPECT_EQ (drawnLeftEdge (10), 35); // default orientation: left edges aligned
}

} // namespace
} // namespace lurio
