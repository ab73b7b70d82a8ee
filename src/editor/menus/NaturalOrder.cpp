/*
 * Decodes each character of a name once, with its upper-case form and character classes, into an
 * array ending in a zero Char. compare then walks two such arrays together, skipping white space,
 * comparing digit runs through the two helpers and comparing everything else by upper case.
 */
#include "editor/menus/NaturalOrder.h"

namespace lurio
{

NaturalSortKey::NaturalSortKey (const juce::String& text)
{
    // The extra slot is for the terminating zero Char.
    chars.reserve ((size_t) text.length() + 1);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        Char c;
        c.raw = p.getAndAdvance();
        c.upper = juce::CharacterFunctions::toUpperCase (c.raw);
        c.space = juce::CharacterFunctions::isWhitespace (c.raw);
        c.digit = juce::CharacterFunctions::isDigit (c.raw);
        c.asciiDigit = c.raw >= '0' && c.raw <= '9';
        c.upperIsLetterOrDigit = juce::CharacterFunctions::isLetterOrDigit (c.upper);
        chars.push_back (c);
    }
    // The terminator has every flag false and a zero upper case, so it ends space skipping, digit
    // runs and the main comparison.
    chars.push_back ({});
}

// Runs of digits where either starts with 0: digit by digit, a shorter run first.
int NaturalSortKey::compareDigitsFromLeft (const Char* a, const Char* b) noexcept
{
    // For example, "01" against "007": the first digits are equal, then '1' is greater than '0',
    // so "01" sorts after "007".
    for (;; ++a, ++b)
    {
        if (! (a->digit || b->digit)) return 0;
        if (! a->digit) return -1;
        if (! b->digit) return 1;
        if (a->raw < b->raw) return -1;
        if (a->raw > b->raw) return 1;
    }
}

// Other runs of digits: by value, that is by length first, then by the first difference.
int NaturalSortKey::compareDigitsByValue (const Char* a, const Char* b) noexcept
{
    // The first difference is only remembered, and the length decides first: "12" against "9" is
    // first set to -1, but "12" is longer, so the result is 1. "19" against "21" has equal
    // lengths, so -1 stands.
    for (int bias = 0;; ++a, ++b)
    {
        if (! (a->digit || b->digit)) return bias;
        if (! a->digit) return -1;
        if (! b->digit) return 1;
        if (a->raw != b->raw && bias == 0)
            bias = a->raw < b->raw ? -1 : 1;
    }
}

int NaturalSortKey::compare (const NaturalSortKey& other) const noexcept
{
    const Char* a = chars.data();
    const Char* b = other.chars.data();

    for (bool firstLoop = true;; firstLoop = false)
    {
        // When only one side reaches white space, the shorter name sorts first, and otherwise the
        // side with the space does: "a b" comes before "ab".
        if (! firstLoop && a->space != b->space)
        {
            if (a->raw == 0) return -1;
            if (b->raw == 0) return 1;
            return b->space ? 1 : -1;
        }

        while (a->space) ++a;
        while (b->space) ++b;

        // Only an ASCII digit can start a numeric run, but any character flagged as a digit
        // continues it.
        if (a->asciiDigit && b->asciiDigit)
        {
            const int result = (a->raw == '0' || b->raw == '0') ? compareDigitsFromLeft (a, b)
                                                                : compareDigitsByValue (a, b);
            // Equal digit runs fall through, and the loop then compares them character by
            // character as ordinary text.
            if (result != 0)
                return result;
        }

        const auto& c1 = *a++;
        const auto& c2 = *b++;
        if (c1.upper == c2.upper)
        {
            if (c1.upper == 0)
                return 0;
            continue;
        }

        // Characters that are not letters or digits sort first, so "_a" comes before "a".
        if (c2.upperIsLetterOrDigit && ! c1.upperIsLetterOrDigit) return -1;
        if (c1.upperIsLetterOrDigit && ! c2.upperIsLetterOrDigit) return 1;
        return c1.upper < c2.upper ? -1 : 1;
    }
}

bool naturalNameLess (const juce::String& a, const juce::String& b)
{
    const int natural = NaturalSortKey (a).compare (NaturalSortKey (b));
    return natural != 0 ? natural < 0 : a.compare (b) < 0;
}

} // namespace lurio
