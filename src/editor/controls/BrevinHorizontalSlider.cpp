/*
 * Draws a horizontal slider as its handle picture alone, placed by the value's proportion of the
 * range within the width left over by the picture.
 */
#include "editor/controls/BrevinHorizontalSlider.h"

#include "editor/controls/BrevinKnob.h"

namespace lurio
{

BrevinHorizontalSlider::BrevinHorizontalSlider (const juce::String& name)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    setName (name);
    setRange (0.0, 1.0, 0.00001);
}

void BrevinHorizontalSlider::setImage (const juce::Image& picture)
{
    handle = picture;
    repaint();
}

int BrevinHorizontalSlider::handleX() const noexcept
{
    // With width 200, a 40-pixel handle and proportion 0.25: x = round(0.25 * 160) = 40.
    return juce::roundToInt (proportionOfRange (*this) * (double) (getWidth() - handle.getWidth()));
}

void BrevinHorizontalSlider::paint (juce::Graphics& g)
{
    // Without a valid picture nothing is drawn, not even a track.
    if (handle.isValid())
        g.drawImageAt (handle, handleX(), 0);
}

} // namespace lurio
