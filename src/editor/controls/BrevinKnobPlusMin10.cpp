/*
 * Gives the base knob steps of 0.001 and a centred text scale both ways, so 0.5 shows as "0.00"
 * and typing "-10" gives 0.
 */
#include "editor/controls/BrevinKnobPlusMin10.h"

#include "editor/controls/KnobText.h"

namespace lurio
{

BrevinKnobPlusMin10::BrevinKnobPlusMin10 (const juce::String& name) : BrevinKnob (name)
{
    setRange (0.0, 1.0, 0.001);
}

juce::String BrevinKnobPlusMin10::getTextFromValue (double value)
{
    return knobtext::plusMinusTenText (value);
}

double BrevinKnobPlusMin10::getValueFromText (const juce::String& text)
{
    return knobtext::plusMinusTenValue (text, getTextValueSuffix());
}

} // namespace lurio
