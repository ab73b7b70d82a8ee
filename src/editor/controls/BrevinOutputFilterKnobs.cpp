/*
 * Two knobs that share the base knob's drawing and differ only in the log-law helper pair used for
 * their text; both step by 0.001.
 */
#include "editor/controls/BrevinOutputFilterKnobs.h"

#include "editor/controls/KnobText.h"

namespace lurio
{

BrevinOutputFilterHpKnob::BrevinOutputFilterHpKnob (const juce::String& name) : BrevinKnob (name)
{
    setRange (0.0, 1.0, 0.001);
}

juce::String BrevinOutputFilterHpKnob::getTextFromValue (double value)
{
    // Value 0 shows "5.00 Hz" and value 1 shows "1000.00 Hz".
    return knobtext::highPassText (value);
}

double BrevinOutputFilterHpKnob::getValueFromText (const juce::String& text)
{
    return knobtext::highPassValue (text, getTextValueSuffix());
}

BrevinOutputFilterLpKnob::BrevinOutputFilterLpKnob (const juce::String& name) : BrevinKnob (name)
{
    setRange (0.0, 1.0, 0.001);
}

juce::String BrevinOutputFilterLpKnob::getTextFromValue (double value)
{
    // Value 1 gives (81 - 1) * 0.0125 * 19000 + 1000 = 20000 Hz.
    return knobtext::lowPassText (value);
}

double BrevinOutputFilterLpKnob::getValueFromText (const juce::String& text)
{
    return knobtext::lowPassValue (text, getTextValueSuffix());
}

} // namespace lurio
