#pragma once

// A multi-position switch: a linear vertical slider whose positions run downward
// from the top (position 0 at the top). The track length T (pixels, set from the
// layout) is how far from the top of the track the whole range spans; below it the
// switch stays on its last position. Drawn as one frame of a strip at its own size.

#include "editor/controls/ImageStrip.h"

namespace lurio
{

class BrevinVerticalSwitchJ5 : public juce::Slider
{
public:
    explicit BrevinVerticalSwitchJ5 (const juce::String& name);

    // One frame per position; the range becomes 0..1 in steps of 1 / (positions - 1).
    // Without a valid picture the position count becomes 0 and the range stays.
    void setImage (const juce::Image& strip, int numPositions);
    int getNumPositions() const noexcept { return strip.getNumFrames(); }

    // Lengths of 0 or less are ignored.
    void setTrackLength (int pixels);
    double getTrackLength() const noexcept { return trackLength; }

    void setPosition (int index, juce::NotificationType);
    int getPosition() const noexcept;

    void paint (juce::Graphics&) override;

    // Between the framework's proportion from the bottom of the track and the value:
    // a = (H / T) * (1 - x) limited to 0..1, and back q -> 1 - q * T / H (H: height).
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

private:
    double heightOverTrack() const noexcept;

    ImageStrip strip;
    double trackLength = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinVerticalSwitchJ5)
};

} // namespace lurio
