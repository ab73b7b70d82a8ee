/*
 * Checks how the look-and-feel draws the seven-segment level meter, first by calling it directly
 * across levels and sizes, then through a device selector running on a fake audio device.
 * readSegments samples each segment's middle pixel and expectedSegments builds the pattern a lit
 * count should give, so both paths are compared the same way. SelectorFixture opens the fake
 * device, shows the selector with RecordingLookAndFeel on the window, finds the meter in SetUp,
 * and meterAt then feeds it one sample at a time.
 */
#include "editor/lookandfeel/BrevinPalette.h"
#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"
#include "editor/lookandfeel/HeadlessWindow.h"
#include "FakeAudioDevice.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lurio
{
namespace
{

enum class Segment
{
    unlit,
    white,
    red
};

// Reads the seven segments of a meter image from the pixel in each segment's middle.
std::vector<Segment> readSegments (const juce::Image& image)
{
    // Segment pitch after a 2-pixel margin on each side; for the 130-wide images used here, s =
    // 126 / 7 = 18, so segment i is sampled at x = 18i + 11.
    const auto s = (float) (image.getWidth() - 4) / 7.0f;
    const auto unlit = palette::ink().overlaidWith (palette::white50());
    std::vector<Segment> result;
    for (int i = 0; i < 7; ++i)
    {
        const auto px = image.getPixelAt ((int) ((float) i * s + 2.0f + 0.5f * s), image.getHeight() / 2);
        // Lit segments must match their colour exactly; anything else counts as unlit only if it
        // is within 2 of ink overlaid with white50 in red and blue.
        if (px.getARGB() == 0xFFFFFFFFu)
            result.push_back (Segment::white);
        else if (px.getARGB() == 0xFFFF0000u)
            result.push_back (Segment::red);
        else
        {
            EXPECT_NEAR (px.getRed(), unlit.getRed(), 2) << "segment " << i;
            EXPECT_NEAR (px.getBlue(), unlit.getBlue(), 2) << "segment " << i;
            result.push_back (Segment::unlit);
        }
    }
    return result;
}

std::vector<Segment> expectedSegments (int lit)
{
    std::vector<Segment> v (7, Segment::unlit);
    for (int i = 0; i < lit; ++i)
        v[(size_t) i] = i == 6 ? Segment::red : Segment::white;
    return v;
}

// Levels are scaled by seven and rounded half to even: 0.07 gives 0.49 and 0 segments, 0.08 gives
// 0.56 and 1; out-of-range levels clamp to 0 or 7, and NaN lights nothing.
TEST (LevelMeter, LightsLevelTimesSevenSegmentsHalvesToEven)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const struct { float level; int lit; } cases[] = {
        { 0.0f, 0 }, { 0.5f, 4 } /* 3.5 -> 4 */, { 1.0f, 7 }, { 1.5f / 7.0f, 2 } /* 1.5 -> 2 */,
        { 2.5f / 7.0f, 2 } /* 2.5 -> 2 */, { 0.07f, 0 }, { 0.08f, 1 },
        { -1.0f, 0 }, { 4.0f, 7 }, { nan, 0 }, { std::numeric_limits<float>::infinity(), 7 },
    };
    // clang-format on

    LookAndFeel_BrevinJ5 lf;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        EXPECT_EQ (LookAndFeel_BrevinJ5::litSegments (c.level), c.lit);

        juce::Image image (juce::Image::ARGB, 130, 20, true);
        {
            juce::Graphics g (image);
            lf.drawLevelMeter (g, 130, 20, c.level);
        }
        // Checks that the drawing agrees with the static litSegments count for the same level.
        EXPECT_EQ (readSegments (image), expectedSegments (c.lit));
        // At x = 1, inside the 2-pixel margin, the pixel must be plain ink.
        EXPECT_EQ (image.getPixelAt (1, 10).getARGB(), palette::ink().getARGB()) << "ink between outline and segments";
    }
}

// Passes as long as none of these degenerate sizes crashes or asserts; nothing about the pixels is
// checked.
TEST (LevelMeter, SurvivesSizesTooSmallForSegments)
{
    LookAndFeel_BrevinJ5 lf;
    for (const auto size : { juce::Point<int> (0, 0), { 3, 20 }, { 40, 3 }, { 4, 4 } })
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        lf.drawLevelMeter (g, size.x, size.y, 1.0f);
    }
    SUCCEED();
}

// Counts the meter drawings that reach the look-and-feel and remembers the last level.
struct RecordingLookAndFeel : public LookAndFeel_BrevinJ5
{
    void drawLevelMeter (juce::Graphics& g, int w, int h, float level) override
    {
        ++calls;
        lastLevel = level;
        LookAndFeel_BrevinJ5::drawLevelMeter (g, w, h, level);
    }
    int calls = 0;
    // -1 marks that no meter has been drawn yet.
    float lastLevel = -1.0f;
};

// A device selector on a test device, shown in a window without a display.
struct SelectorFixture : public ::testing::Test
{
    void SetUp() override
    {
        auto type = std::make_unique<testing::FakeDeviceType> ("Test", juce::StringArray { "Test device" }, true);
        deviceType = type.get();
        manager.addAudioDeviceType (std::move (type));
        // initialise returns an error string, so an empty one means the device opened; lastCreated
        // then has to be set for meterAt to play into it.
        ASSERT_TRUE (manager.initialise (2, 2, nullptr, true).isEmpty());
        ASSERT_NE (deviceType->lastCreated, nullptr);

        // The look-and-feel is set before the selector is added so the meter inherits it from the
        // window.
        window.setLookAndFeel (&lf);
        window.setBounds (0, 0, 500, 400);
        selector = std::make_unique<juce::AudioDeviceSelectorComponent> (manager, 0, 2, 0, 2, false, false, false, false);
        selector->setBounds (0, 0, 500, 400);
        window.addAndMakeVisible (*selector);
        window.show();

        // The input meter is the selector's only timer-driven child.
        std::vector<juce::Component*> timers;
        testing::collectDescendants (
            *selector, [] (juce::Component& c) { return dynamic_cast<juce::Timer*> (&c) != nullptr; }, timers);
        ASSERT_EQ (timers.size(), 1u);
        meter = timers.front();
        // Resized to 130 by 20 so readSegments' geometry matches the direct-drawing test.
        meter->setBounds (meter->getX(), meter->getY(), 130, 20);
    }

    void TearDown() override
    {
        // The selector is destroyed while the window and look-and-feel still exist, and the window
        // drops its look-and-feel before the device is closed.
        selector.reset();
        window.setLookAndFeel (nullptr);
        manager.closeAudioDevice();
    }

    // Feeds one input sample of `amplitude` and lets the meter take the level.
    juce::Image meterAt (float amplitude)
    {
        deviceType->lastCreated->play ({ amplitude });
        // Calling the timer callback directly makes the meter read the level now instead of
        // waiting for the timer to fire.
        dynamic_cast<juce::Timer*> (meter)->timerCallback();
        // The snapshot repaints the meter, which goes through RecordingLookAndFeel and increments
        // calls.
        return meter->createComponentSnapshot (meter->getLocalBounds(), false);
    }

    RecordingLookAndFeel lf;
    juce::AudioDeviceManager manager;
    testing::FakeDeviceType* deviceType = nullptr;
    testing::HeadlessWindow window;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
    juce::Component* meter = nullptr;
};

TEST_F (SelectorFixture, DeviceSelectorDrawsItsInputMeterThroughOurOverride)
{
    ASSERT_TRUE (meter->isShowing());
    EXPECT_EQ (&meter->getLookAndFeel(), &lf) << "inherited from the window";

    // The selector shows the cube root of the measured input level.
    const struct
    {
        float amplitude;
        float shown;
        int lit;
    } cases[] = {
        { 0.0f, 0.0f, 0 },
        { 0.125f, 0.5f, 4 },
        { 1.0f, 1.0f, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amplitude);
        const int before = lf.calls;
        const auto image = meterAt (c.amplitude);
        // Exactly one drawing per sample shows the meter draws through the override and not by
        // some other path.
        EXPECT_EQ (lf.calls, before + 1);
        EXPECT_NEAR (lf.lastLevel, c.shown, 1.0e-6f);
        EXPECT_EQ (readSegments (image), expectedSegments (c.lit));
    }
}

} // namespace
} // namespace lurio
