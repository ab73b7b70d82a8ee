#pragma once

// Where a top-level window goes so that it lies wholly on a screen: the stored position
// of the main window may name a screen that has gone, or be damaged (any 64-bit value).
//
// The window (with its frame) goes onto the screen that holds the most of it or, when
// none holds any of it, the nearest one, moved by as little as puts it wholly within
// that screen's user area (its top-left corner within the area when it is larger than
// the area). A window that lies wholly on a screen stays where it is.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace lurio
{

// `x`, `y`: the window's top-left corner, frame included; `screens`: the screens' user
// areas (none: the position as it is, limited to what an int holds).
juce::Point<int> placeWhollyOnAScreen (std::int64_t x, std::int64_t y, int width, int height,
                                       const juce::Array<juce::Rectangle<int>>& screens);

} // namespace lurio
