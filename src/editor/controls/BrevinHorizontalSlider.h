#pragma once

// A linear horizontal slider (range 0..1, steps of 0.00001, no text box) drawn as
// its handle picture alone, at its own size, at x = value * (width - picture width).
// Mouse handling is the framework's.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

class BrevinHorizontalSlider : public juce::Slider
{
public:
    explicit BrevinHorizontalSlider (const juce::String& name);

    void setImage (const juce::Image& handle);

    // Left edge of the handle picture for the current value.
    int handleX() const noexcept;

    void paint (juce::Graphics&) override;

private:
    juce::Image handle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinHorizontalSlider)
};

} // namespace lurio
