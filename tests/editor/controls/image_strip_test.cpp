/*
 * Checks ImageStrip, which splits one picture into equal slices stacked from the top and draws one
 * slice, either at its own size or scaled into a rectangle. frameFor maps a proportion to a slice
 * index by rounding proportion × (frames − 1), with halves to even, and clamping the result. A
 * missing picture or a frame count below one leaves the strip empty. The strip shares the
 * picture's pixel data rather than copying it.
 */
#include "editor/controls/ImageStrip.h"
#include "editor/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace lurio
{
namespace
{

// Worked: 101 frames at 0.004 gives 0.4 → 0, and at 0.006 gives 0.6 → 1. 0.5 on 6 frames gives
// 2.5, which goes to the even 2. Counts of 1, 0 or −3 always yield frame 0; −0.5 and 7.0 are
// clamped, and NaN gives 0.
TEST (ImageStrip, FrameIsRoundedFromTheProportionHalvesToEven)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    const struct { int frames; double p; int frame; } cases[] = {
        { 51, 0.0, 0 }, { 51, 0.5, 25 }, { 51, 1.0, 50 },
        { 2, 0.5, 0 },  // 0.5 -> 0
        { 4, 0.5, 2 },  // 1.5 -> 2
        { 6, 0.5, 2 },  // 2.5 -> 2
        { 8, 0.5, 4 },  // 3.5 -> 4
        { 101, 0.004, 0 }, { 101, 0.006, 1 },
        { 10, -0.5, 0 }, { 10, 7.0, 9 }, { 10, nan, 0 },
        { 1, 0.9, 0 }, { 0, 0.5, 0 }, { -3, 0.5, 0 },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (ImageStrip::frameFor (c.frames, c.p), c.frame) << c.frames << " frames at " << c.p;
}

TEST (ImageStrip, FramesAreEqualSlicesFromTheTop)
{
    ImageStrip strip;
    // Integer division drops the leftover 35 − 33 = 2 rows, so each frame is 11 rows.
    strip.set (testing::solidPicture (10, 35, juce::Colours::red), 3); // 35 / 3 -> 11 rows a frame
    EXPECT_EQ (strip.getNumFrames(), 3);
    EXPECT_EQ (strip.getFrameHeight(), 11);
    EXPECT_EQ (strip.getFrameWidth(), 10);

    strip.set (testing::makeStrip (4, 6, 5), 4);
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (canvas);
        // drawFrameAt places frame 2 unscaled, 6 × 5, with its top-left at (0, 0).
        strip.drawFrameAt (g, 2, 0, 0);             // own size
        // drawFrame stretches frame 3 over (10, 10) to (39, 39), so points deep in that square,
        // such as (38, 38), show it.
        strip.drawFrame (g, 3, { 10, 10, 30, 30 }); // scaled
    }
    EXPECT_EQ (testing::frameAt (canvas, 3, 2), 2);
    EXPECT_EQ (testing::frameAt (canvas, 8, 2), testing::noFrame) << "6 wide at its own size";
    EXPECT_EQ (testing::frameAt (canvas, 25, 25), 3);
    EXPECT_EQ (testing::frameAt (canvas, 38, 38), 3);
}

TEST (ImageStrip, WithoutAPictureItHasNoFramesAndDrawsNothing)
{
    const struct
    {
        juce::Image picture;
        int frames;
    } cases[] = {
        { juce::Image(), 5 },
        { testing::makeStrip (2, 4, 4), 0 },
        { testing::makeStrip (2, 4, 4), -1 },
    };
    for (const auto& c : cases)
    {
        ImageStrip strip;
        // A valid strip is set first, so each case proves that a later set clears the earlier
        // state.
        strip.set (testing::makeStrip (2, 4, 4), 2);
        strip.set (c.picture, c.frames);
        EXPECT_TRUE (strip.isEmpty());
        EXPECT_EQ (strip.getNumFrames(), 0);
        // The one-argument frameFor uses the strip's own count, zero here, and still gives 0.
        EXPECT_EQ (strip.frameFor (0.7), 0);

        juce::Image canvas (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (canvas);
        strip.drawFrame (g, 0, { 0, 0, 8, 8 });
        EXPECT_EQ (testing::frameAt (canvas, 4, 4), testing::noFrame);
    }
}

TEST (ImageStrip, CopiesShareTheirPicture)
{
    auto picture = testing::makeStrip (2, 4, 4);
    ImageStrip strip;
    strip.set (picture, 2);
    // Equal pixel-data pointers show that the strip refers to the same image data rather than a
    // deep copy.
    EXPECT_EQ (strip.getImage().getPixelData(), picture.getPixelData());
}

TEST (ImageStrip, FramesOutsideTheStripAreNotDrawn)
{
    ImageStrip strip;
    strip.set (testing::makeStrip (3, 4, 4), 3);
    juce::Image canvas (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (canvas);
    // Index 3 is one past the last of three frames and −1 is below the first; neither may draw.
    strip.drawFrame (g, 3, { 0, 0, 8, 8 });
    strip.drawFrame (g, -1, { 0, 0, 8, 8 });
    EXPECT_EQ (testing::frameAt (canvas, 4, 4), testing::noFrame);
}

} // namespace
} // namespace lurio
