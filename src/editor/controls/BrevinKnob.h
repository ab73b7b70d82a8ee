#pragma once

// The base of the knob family: a rotary slider dragged vertically, with no text box,
// range 0..1 and a continuous value, drawn as one frame of a picture strip scaled
// into its bounds. The frame follows the value's proportion of the range.

#include "editor/controls/ImageStrip.h"

namespace lurio
{

class BrevinKnob : public juce::Slider
{
public:
    explicit BrevinKnob (const juce::String& name);

    // Without a valid picture the frame count becomes 0 and nothing is drawn.
    void setImage (const juce::Image& strip, int numFrames);

    int getNumFrames() const noexcept { return strip.getNumFrames(); }
    // The frame for the current value: roundToInt ((frames - 1) * proportion).
    int currentFrame() const noexcept;

    void paint (juce::Graphics&) override;

private:
    ImageStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinKnob)
};

// (value - minimum) / (maximum - minimum); 0 for an empty range.
double proportionOfRange (const juce::Slider&) noexcept;

} // namespace lurio
