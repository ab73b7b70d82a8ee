#pragma once

// A control picture: N frames of equal size stacked vertically, first frame at the
// top. The picture is a shared, reference-counted framework image; copies share it.
// An empty strip (no picture, an invalid one, or a frame count below 1) draws nothing
// and reports 0 frames.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

class ImageStrip
{
public:
    ImageStrip() = default;

    void set (const juce::Image& picture, int numFrames);
    void clear();

    bool isEmpty() const noexcept { return numFrames == 0; }
    int getNumFrames() const noexcept { return numFrames; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    const juce::Image& getImage() const noexcept { return image; }

    // The frame shown for a proportion p: roundToInt ((N - 1) * p), the framework's
    // rounding (halves to even), limited to the strip; NaN counts as 0.
    int frameFor (double proportion) const noexcept { return frameFor (numFrames, proportion); }
    static int frameFor (int numFrames, double proportion) noexcept;

    // Frame `frame` scaled into `destination`.
    void drawFrame (juce::Graphics&, int frame, juce::Rectangle<int> destination) const;
    // Frame `frame` at its own size with its top-left corner at (x, y).
    void drawFrameAt (juce::Graphics&, int frame, int x, int y) const;

private:
    juce::Image image;
    int numFrames = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};

} // namespace lurio
