// Where the main window goes so that it lies wholly on a screen, on one screen or two.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "standalone/WindowPlacement.h"

namespace lurio
{
namespace
{

TEST (WindowPlacement, AWindowGoesWhollyOntoTheScreenThatHoldsMostOfItOrTheNearest)
{
    // Two screens side by side; the second has a panel along its top.
    const juce::Array<juce::Rectangle<int>> screens { juce::Rectangle<int> (0, 0, 1280, 1024),
                                                      juce::Rectangle<int> (1280, 30, 1920, 1050) };
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();

    struct Case
    {
        const char* what;
        std::int64_t x, y;
        int width, height;
        juce::Point<int> expected;
    };
    const Case cases[] = {
        { "wholly on the first: kept", 100, 120, 652, 695, { 100, 120 } },
        { "wholly on the second: kept", 2000, 300, 652, 695, { 2000, 300 } },
        { "in the first's corner: kept", 628, 329, 652, 695, { 628, 329 } },
        { "over both, mostly the first", 900, 100, 652, 695, { 628, 100 } },
        { "over both, mostly the second", 1100, 100, 652, 695, { 1280, 100 } },
        { "under the second's panel", 2000, 0, 652, 695, { 2000, 30 } },
        { "off the bottom of the first", 100, 900, 652, 695, { 100, 329 } },
        { "far right: the nearest, the second", 100000, 500, 652, 695, { 2548, 385 } },
        { "far left: the first", -100000, 500, 652, 695, { 0, 329 } },
        { "far below the second", 2000, 100000, 652, 695, { 2000, 385 } },
        { "the largest position", most, most, 652, 695, { 2548, 385 } },
        { "the smallest position", least, least, 652, 695, { 0, 0 } },
        { "larger than the screen: its corner on it", 5000, 5000, 2500, 1200, { 1280, 30 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placed = placeWhollyOnAScreen (c.x, c.y, c.width, c.height, screens);
        EXPECT_EQ (placed.toString(), c.expected.toString());
    }

    // Without any screen known: where it was, as far as an int holds it.
    EXPECT_EQ (placeWhollyOnAScreen (100, -20, 650, 674, {}).toString(), juce::Point<int> (100, -20).toString());
    EXPECT_EQ (placeWhollyOnAScreen (most, least, 650, 674, {}).toString(),
               juce::Point<int> (std::numeric_limits<int>::max(), std::numeric_limits<int>::min()).toString());
}

} // namespace
} // namespace lurio
