#pragma once

// Text shown and typed for the knobs that have their own scale. Every typed text
// maps to a value in 0..1: never NaN, never outside the knob's range.

#include <juce_core/juce_core.h>

namespace lurio::knobtext
{

// The number at the start of a typed text: leading white space removed, the
// slider's value suffix cut off the end, leading '+' signs (each followed by
// optional white space) dropped, then the leading run of "0123456789.,-" read as a
// number (an empty run reads 0). Finite or infinite, never NaN.
double readTypedNumber (const juce::String& text, const juce::String& suffix);

// A number in the framework's short decimal form: at most six significant digits,
// no trailing zeros ("5", "1.23", "10").
juce::String shortDecimal (double value);

// NaN -> 0, otherwise limited to 0..1.
double toProportion (double value) noexcept;

// The amplifier knobs: 0..1 shown as 0..10.
juce::String tenScaleText (double value);
double tenScaleValue (const juce::String& text, const juce::String& suffix);

// The output high-pass knob: 5 to 1000 Hz on a logarithmic law.
juce::String highPassText (double value);
double highPassValue (const juce::String& text, const juce::String& suffix);

// The output low-pass knob: 1000 to 20000 Hz on a logarithmic law.
juce::String lowPassText (double value);
double lowPassValue (const juce::String& text, const juce::String& suffix);

// A centred knob: 0..1 shown as -10 to +10.
juce::String plusMinusTenText (double value);
double plusMinusTenValue (const juce::String& text, const juce::String& suffix);

} // namespace lurio::knobtext
