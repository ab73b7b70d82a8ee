/*
 * Gives the base knob steps of 0.001 and routes its text both ways through the ten-scale helpers,
 * so a value of 0.5 shows as "5".
 */
#include "editor/controls/BrevinKnob10.h"

#include "editor/controls/KnobText.h"

namespace lurio
{

BrevinKnob10::BrevinKnob10 (const juce::String& name) : BrevinKnob (name)
{
    setRange (0.0, 1.0, 0.001);
}

juce::String BrevinKnob10::getTextFromValue (double value)
{
    return knobtext::tenScaleText (value);
}

double BrevinKnob10::getValueFromText (const juce::String& text)
{
    return knobtext::tenScaleValue (text, getTextValueSuffix());
}

} // namespace lurio
