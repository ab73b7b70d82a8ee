#pragma once

#include <vector>

#include <juce_core/juce_core.h>

namespace lurio
{

// A name prepared for sorting in JUCE's natural order ignoring case
// (juce::String::compareNatural with isCaseSensitive false): runs of digits compare by
// value ("Preset 2" before "Preset 10"; digit by digit when either run starts with 0),
// runs of white space count as one, letters compare by their upper-case form, and
// other characters sort before letters and digits. Every character is decoded and
// classified once, so sorting a large folder does not classify the same characters
// again in every comparison; the order is exactly that of compareNatural.
class NaturalSortKey
{
public:
    explicit NaturalSortKey (const juce::String& text);

    // < 0, 0 or > 0 as compareNatural (other, false) would answer.
    int compare (const NaturalSortKey& other) const noexcept;

private:
    struct Char
    {
        juce::juce_wchar raw = 0, upper = 0;
        bool space = false, digit = false, asciiDigit = false, upperIsLetterOrDigit = false;
    };

    static int compareDigitsFromLeft (const Char* a, const Char* b) noexcept;
    static int compareDigitsByValue (const Char* a, const Char* b) noexcept;

    std::vector<Char> chars; // ends with a zero character
};

// Natural order ignoring case, ties broken by the exact text.
bool naturalNameLess (const juce::String& a, const juce::String& b);

} // namespace lurio
