/*
 * Converts between knob values in 0..1 and the text of each scale. Each text function maps the
 * value to its display number; each value function reads the typed number with readTypedNumber,
 * applies the inverse mapping and limits the result with toProportion.
 */
#include "editor/controls/KnobText.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace lurio::knobtext
{

double readTypedNumber (const juce::String& text, const juce::String& suffix)
{
    auto t = text.trimStart();
    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());
    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    // The run stops at the first other character, so "12 kHz" reads as 12.
    const auto number = t.initialSectionContainingOnly ("0123456789.,-");
    if (number.isEmpty())
        return 0.0;
    const auto v = number.getDoubleValue();
    return std::isnan (v) ? 0.0 : v;
}

juce::String shortDecimal (double value)
{
    std::ostringstream out;
    // The classic locale keeps a point as the decimal separator whatever the user's locale is.
    out.imbue (std::locale::classic());
    out << std::setprecision (6) << value;
    return out.str();
}

double toProportion (double value) noexcept
{
    if (std::isnan (value))
        return 0.0;
    return juce::jlimit (0.0, 1.0, value);
}

// value of a typed frequency on the law f = (81^v - 1) * 0.0125 * span + low
static double logLawValue (double hz, double low, double span)
{
    // Inverts the law: 1000 Hz on the high-pass (low 5, span 995) gives 80 + 1 = 81, and log 81 /
    // log 81 = 1.
    const auto inner = (hz - low) / span * 80.0 + 1.0;
    if (! (inner > 0.0)) // below the law's range, or NaN
        return 0.0;
    return toProportion (std::log (inner) / std::log (81.0));
}

static juce::String logLawText (double value, double low, double span)
{
    return juce::String ((std::pow (81.0, value) - 1.0) * 0.0125 * span + low, 2) + " Hz";
}

juce::String tenScaleText (double value) { return shortDecimal (value * 10.0); }
double tenScaleValue (const juce::String& text, const juce::String& suffix) { return toProportion (readTypedNumber (text, suffix) * 0.1); }

juce::String highPassText (double value) { return logLawText (value, 5.0, 995.0); }
double highPassValue (const juce::String& text, const juce::String& suffix) { return logLawValue (readTypedNumber (text, suffix), 5.0, 995.0); }

juce::String lowPassText (double value) { return logLawText (value, 1000.0, 19000.0); }
double lowPassValue (const juce::String& text, const juce::String& suffix) { return logLawValue (readTypedNumber (text, suffix), 1000.0, 19000.0); }

juce::String plusMinusTenText (double value) { return juce::String (value * 20.0 - 10.0, 2); }
// Example: typing "5" gives (5 + 10) / 20 = 0.75.
double plusMinusTenValue (const juce::String& text, const juce::String& suffix) { return toProportion ((readTypedNumber (text, suffix) + 10.0) / 20.0); }

} // namespace lurio::knobtext
