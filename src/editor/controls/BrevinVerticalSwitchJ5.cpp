/*
 * Stores a switch position as a slider value in 0..1 stepped by one position, and converts
 * positions with index / (n - 1) both ways. The two length overrides flip and stretch the
 * framework's track so its top is value 0 and T pixels down is the last position.
 */
#include "editor/controls/BrevinVerticalSwitchJ5.h"

#include "editor/controls/BrevinKnob.h"

namespace lurio
{

BrevinVerticalSwitchJ5::BrevinVerticalSwitchJ5 (const juce::String& name)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    setName (name);
    setRange (0.0, 1.0, 0.0);
}

void BrevinVerticalSwitchJ5::setImage (const juce::Image& picture, int numPositions)
{
    if (! picture.isValid() || numPositions < 1)
    {
        strip.clear();
    }
    else
    {
        strip.set (picture, numPositions);
        if (numPositions > 1) // a one-position switch has no step to take
            setRange (0.0, 1.0, 1.0 / (double) (numPositions - 1));
    }
    repaint();
}

void BrevinVerticalSwitchJ5::setTrackLength (int pixels)
{
    if (pixels > 0)
        trackLength = (double) pixels;
}

void BrevinVerticalSwitchJ5::setPosition (int index, juce::NotificationType notification)
{
    const auto n = getNumPositions();
    setValue (n > 1 ? (double) index / (double) (n - 1) : 0.0, notification);
}

int BrevinVerticalSwitchJ5::getPosition() const noexcept
{
    const auto n = getNumPositions();
    // Rounding names the nearest position for a value between steps: 0.6 with 3 positions gives
    // round (1.2) = 1.
    return n > 1 ? juce::roundToInt ((double) (n - 1) * getValue()) : 0;
}

void BrevinVerticalSwitchJ5::paint (juce::Graphics& g)
{
    strip.drawFrameAt (g, strip.frameFor (proportionOfRange (*this)), 0, 0);
}

double BrevinVerticalSwitchJ5::heightOverTrack() const noexcept
{
    // Before the first layout (height 0) the track is taken as the whole height.
    return getHeight() > 0 ? (double) getHeight() / trackLength : 1.0;
}

double BrevinVerticalSwitchJ5::proportionOfLengthToValue (double proportion)
{
    // Example: H 100, T 50 and a pointer a quarter of the way down (x 0.75) give 2 * 0.25 = 0.5,
    // the middle of the range; anything past halfway down is limited to 1.
    const auto a = juce::jlimit (0.0, 1.0, heightOverTrack() * (1.0 - proportion));
    return juce::Slider::proportionOfLengthToValue (a);
}

double BrevinVerticalSwitchJ5::valueToProportionOfLength (double value)
{
    const auto q = juce::Slider::valueToProportionOfLength (value);
    return 1.0 - q / heightOverTrack();
}

} // namespace lurio
