#pragma once

// Text encoding of one normalised parameter value in the stored documents:
// the `type` attribute and the element text a value is written as, and the
// value read back from such a text.

#include <optional>

#include <juce_core/juce_core.h>

#include "processor/Parameters.h"

namespace lurio::statexml
{

struct EncodedValue
{
    const char* type; // "boolean" or "number"
    juce::String text;
};

// Bool: "true"/"false"; choice: the item index (ties to even); float: five
// decimals. A non-finite stored value is written as 0 of its kind, so a
// document never carries "nan" or "inf".
EncodedValue encodeValue (const ParameterInfo& info, float value);

// 1 when the text, trimmed at both ends, is exactly "true" (case-sensitive).
float readBoolText (const juce::String& text) noexcept;

// The value a text stands for, or nothing when the descriptor has no steps
// (negative numSteps) or the reading is not finite ("nan", "inf", "1e99").
// Choices read back as index / (numSteps + 0.000001), floats as number / numSteps.
// A number outside the parameter's range reads as its nearest end: a choice
// index below 0 or above numSteps as the first or last item, a float as 0 or
// 1, so a document never puts a value into the program table that the
// parameter could not hold.
std::optional<float> readValueText (const ParameterInfo& info, const juce::String& text) noexcept;

// The same number / numSteps without the choice offset: what the preset
// comparison measures a file value as, limited to the range as the loader
// limits it. Nothing for non-finite readings.
std::optional<float> readComparisonText (const ParameterInfo& info, const juce::String& text) noexcept;

// The oversampling entry of the oldest documents is a Bool: "true" meant the
// second item ("2 x", stored just below 1/3), anything else the first.
float readLegacyOversamplingText (const juce::String& text) noexcept;

} // namespace lurio::statexml
