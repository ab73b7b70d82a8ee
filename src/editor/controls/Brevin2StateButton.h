#pragma once

// A two-frame picture button: frame 1 shows "on", frame 0 "off". While clicking
// toggles its state (the default) the frame follows the toggle state; with toggling
// switched off it follows the pressed state. Mouse-over has no picture of its own.

#include "editor/controls/ImageStrip.h"

namespace lurio
{

class Brevin2StateButton : public juce::Button
{
public:
    explicit Brevin2StateButton (const juce::String& name);

    // A strip of two frames.
    void setImage (const juce::Image& strip);

    // The frame painted for a pressed state (tests and owners).
    int frameToShow (bool isButtonDown) const noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ImageStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Brevin2StateButton)
};

} // namespace lurio
