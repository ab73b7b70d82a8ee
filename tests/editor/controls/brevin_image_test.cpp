/*
 * Checks that BrevinImage turns a float value into one frame of a strip of equal frames, reports
 * it through getFrame and paints that frame. The cases show that the frame is value × (frames −
 * 1), rounded with halves to even and clamped, and that NaN gives frame 0. Repaints happen only
 * when that frame changes. The frame index survives a change of picture and is clamped to a
 * shorter strip.
 */
#include "editor/controls/BrevinImage.h"
#include "editor/controls/ControlTestSupport.h"
#include "editor/lookandfeel/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <limits>

namespace lurio
{
namespace
{

// Worked: 7 frames at 0.5 gives 0.5 × 6 = 3. 2 frames at 0.5 gives 0.5, which rounds to the even
// 0, while 0.51 gives 1. −0.2 and 1.7 clamp to the first and last frame.
TEST (BrevinImage, ShowsTheFrameOfItsValue)
{
    // clang-format off
    const struct { int frames; float value; int frame; } cases[] = {
        { 7, 0.0f, 0 }, { 7, 0.5f, 3 }, { 7, 1.0f, 6 },
        { 10, 0.5f, 4 },  // 4.5 -> 4
        { 2, 0.5f, 0 }, { 2, 0.51f, 1 },
        { 10, -0.2f, 0 }, { 10, 1.7f, 9 }, { 10, std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        BrevinImage meter ("inputMeter_");
        meter.setBounds (0, 0, 43, 12);
        meter.setImage (testing::makeStrip (c.frames, 46, 16), c.frames);
        // A different value is set first, so each case proves that setValue moves the frame rather
        // than finding frame 0 left over as the default.
        meter.setValue (0.9f);
        meter.setValue (c.value);
        EXPECT_EQ (meter.getFrame(), c.frame) << c.frames << " frames at " << c.value;
        // frameShown reads what is actually painted, so the reported frame and the drawing must
        // agree.
        EXPECT_EQ (testing::frameShown (meter), c.frame);
    }
}

TEST (BrevinImage, RepaintsOnlyWhenTheFrameChanges)
{
    testing::HeadlessWindow window;
    window.setBounds (0, 0, 100, 100);
    BrevinImage meter ("m");
    meter.setBounds (0, 0, 43, 12);
    window.addAndMakeVisible (meter);
    window.show();
    // The picture is set after the window is shown, so the first step to 0.5 moves off frame 0 and
    // must repaint.
    meter.setImage (testing::makeStrip (7, 43, 12), 7);

    const struct
    {
        float value;
        bool repaints;
    } steps[] = {
        { 0.5f, true },
        { 0.5f, false },
        { 0.52f, false } /* still frame 3 */,
        { 0.6f, true },
        { 0.0f, true },
    };
    // 0.52 × 6 = 3.12 still rounds to frame 3, so only 0.6 (3.6 → 4) and 0.0 change the frame and
    // trigger a repaint.
    for (const auto& s : steps)
    {
        const int before = window.repaintCount();
        meter.setValue (s.value);
        EXPECT_EQ (window.repaintCount() > before, s.repaints) << s.value;
    }
}

TEST (BrevinImage, KeepsItsFrameAcrossPictureChanges)
{
    BrevinImage led ("outputClipLed_");
    led.setBounds (0, 0, 12, 12);
    led.setImage (testing::makeStrip (7, 12, 12), 7);
    // Value 1.0 puts the seven-frame strip on frame 6.
    led.setValue (1.0f);

    // Setting an equal-length strip again keeps frame 6 rather than resetting to 0.
    led.setImage (testing::makeStrip (7, 12, 12), 7);
    EXPECT_EQ (led.getFrame(), 6);
    EXPECT_EQ (testing::frameShown (led), 6);

    led.setImage (testing::makeStrip (2, 12, 12), 2); // a shorter strip shows its last frame
    EXPECT_EQ (testing::frameShown (led), 1);

    // A null image with a count of 7 still leaves zero frames, because the count follows the
    // picture, not the argument.
    led.setImage (juce::Image(), 7);
    EXPECT_EQ (led.getNumFrames(), 0);
    EXPECT_EQ (testing::frameShown (led), testing::noFrame);
    led.setValue (0.5f); // no frames: no division, frame 0
    EXPECT_EQ (led.getFrame(), 0);
}

} // namespace
} // namespace lurio
