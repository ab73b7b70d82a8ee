#include "processor/StateValueEncoding.h"

#include <charconv>
#include <cmath>

namespace lurio::statexml
{

namespace
{
// Rounds to the nearest integer with halves to the even neighbour, whatever
// floating-point rounding mode the host has left on this thread.
double roundHalfToEven (double x) noexcept
{
    const double lower = std::floor (x);
    const double fraction = x - lower;
    if (fraction < 0.5)
        return lower;
    if (fraction > 0.5)
        return lower + 1.0;
    return std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Fixed-point text, independent of the C locale (a host may have set a locale
// whose decimal separator is a comma).
juce::String fixedText (double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

// The number a text spells within 0..highest: a choice item or a plain float
// value. Nothing for a reading that is not finite ("nan", "inf", "1e99").
std::optional<float> numberWithin (const juce::String& text, float highest) noexcept
{
    const auto number = (float) text.getDoubleValue();
    if (! std::isfinite (number))
        return std::nullopt;
    // Written so that -0 and values below 0 become +0.
    return number > 0.0f ? (number < highest ? number : highest) : 0.0f;
}
} // namespace

EncodedValue encodeValue (const ParameterInfo& info, float value)
{
    if (! std::isfinite (value))
        value = 0.0f;

    if (info.numSteps == 0)
        return { "boolean", value > 0.0f ? "true" : "false" };

    if (info.isChoice)
    {
        const float product = (float) info.numSteps * value;
        double index = roundHalfToEven ((double) product);
        if (index == 0.0)
            index = 0.0; // no "-0" for small negative values
        return { "number", fixedText (index, 0) };
    }

    return { "number", fixedText ((double) value, 5) };
}

float readBoolText (const juce::String& text) noexcept
{
    return text.trim() == "true" ? 1.0f : 0.0f;
}

std::optional<float> readValueText (const ParameterInfo& info, const juce::String& text) noexcept
{
    if (info.numSteps < 0)
        return std::nullopt;
    if (info.numSteps == 0)
        return readBoolText (text);
    if (const auto number = numberWithin (text, (float) info.numSteps))
        return info.normalise (*number);
    return std::nullopt;
}

std::optional<float> readComparisonText (const ParameterInfo& info, const juce::String& text) noexcept
{
    if (info.numSteps < 0)
        return std::nullopt;
    if (info.numSteps == 0)
        return readBoolText (text);
    if (const auto number = numberWithin (text, (float) info.numSteps))
        return *number / (float) info.numSteps;
    return std::nullopt;
}

float readLegacyOversamplingText (const juce::String& text) noexcept
{
    // 0x3EAAAAA7: the choice reading of item 1 of four, just below 1/3.
    return text.trim() == "true" ? 0.33333322f : 0.0f;
}

} // namespace lurio::statexml
