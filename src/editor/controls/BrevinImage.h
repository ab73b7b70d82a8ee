#pragma once

// A picture that shows one frame of a strip chosen from a value in 0..1 (the
// panel's input meter and clip light), scaled into the component's bounds.

#include "editor/controls/ImageStrip.h"

namespace lurio
{

class BrevinImage : public juce::Component
{
public:
    explicit BrevinImage (const juce::String& name);

    // Keeps the current frame; without a valid picture the frame count becomes 0.
    void setImage (const juce::Image& strip, int numFrames);

    // frame = roundToInt ((numFrames - 1) * v); repaints only when the frame changes.
    void setValue (float v);

    int getFrame() const noexcept { return frame; }
    int getNumFrames() const noexcept { return strip.getNumFrames(); }

    void paint (juce::Graphics&) override;

private:
    ImageStrip strip;
    int frame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinImage)
};

} // namespace lurio
