/*
 * Turns a slider's value into a strip frame: proportionOfRange maps the value to 0..1,
 * currentFrame passes it to the strip, and paint scales that frame into the knob's bounds.
 */
#include "editor/controls/BrevinKnob.h"

namespace lurio
{

double proportionOfRange (const juce::Slider& s) noexcept
{
    const auto span = s.getMaximum() - s.getMinimum();
    // The negated test also catches a NaN span, so a collapsed or broken range yields 0 instead of
    // a division by zero.
    if (! (span > 0.0))
        return 0.0;
    return (s.getValue() - s.getMinimum()) / span;
}

BrevinKnob::BrevinKnob (const juce::String& name)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
    setName (name);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.0);
}

void BrevinKnob::setImage (const juce::Image& picture, int numFrames)
{
    strip.set (picture, numFrames);
    repaint();
}

int BrevinKnob::currentFrame() const noexcept
{
    return strip.frameFor (proportionOfRange (*this));
}

void BrevinKnob::paint (juce::Graphics& g)
{
    strip.drawFrame (g, currentFrame(), getLocalBounds());
}

} // namespace lurio
