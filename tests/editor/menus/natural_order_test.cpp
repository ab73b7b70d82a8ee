/*
 * Checks that NaturalSortKey and naturalNameLess put names in the same order as
 * juce::String::compareNatural with case ignored. The first test compares only the signs of the
 * two results over many random pairs. The second walks a hand-picked list that must be strictly
 * ascending.
 */
#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <random>

#include "editor/menus/NaturalOrder.h"

using namespace lurio;

namespace
{
int sign (int v)
{
    // Gives -1, 0 or 1. The two comparisons may return results of any size, so only their signs
    // are compared.
    return (v > 0) - (v < 0);
}
} // namespace

TEST (NaturalOrder, AnswersExactlyAsTheFrameworksNaturalComparison)
{
    // Random names over the characters that matter: digits and leading zeros, white
    // space runs, letters of both cases (some outside ASCII), punctuation.
    const juce::String alphabet (juce::CharPointer_UTF8 ("aAbBzZ0019 \t_.-(\xc3\xa9\xc3\x89\xc3\x9f"));
    // The fixed seed makes every run draw the same 50000 pairs, so a failing pair printed by the
    // assertion can be reproduced.
    std::mt19937 random (1234);
    auto randomName = [&] {
        juce::String name;
        // Lengths run from 0 to 8, so empty names and pairs of empty names are part of the check.
        const int length = (int) (random() % 9);
        for (int i = 0; i < length; ++i)
            name += juce::String::charToString (alphabet[(int) (random() % (unsigned) alphabet.length())]);
        return name;
    };

    for (int i = 0; i < 50000; ++i)
    {
        const auto a = randomName(), b = randomName();
        // The false argument makes compareNatural ignore case, which is the ordering the sort key
        // must match.
        ASSERT_EQ (sign (a.compareNatural (b, false)), sign (NaturalSortKey (a).compare (NaturalSortKey (b))))
            << "\"" << a << "\" vs \"" << b << "\"";
    }
}

TEST (NaturalOrder, NumbersByValueCaseIgnoredTiesByExactText)
{
    // Each entry must be strictly less than the next. The three spellings of rock differ only in
    // case, so only the tie-break on exact text orders them.
    const char* ascending[] = {
        "",
        "_first",
        "Preset 02",
        "Preset 1",
        "preset 2",
        "Preset 10",
        "Preset  11", // white space runs count as one
        "ROCK",
        "Rock",
        "rock",
    };
    for (size_t i = 0; i + 1 < std::size (ascending); ++i)
    {
        EXPECT_TRUE (naturalNameLess (ascending[i], ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_FALSE (naturalNameLess (ascending[i + 1], ascending[i])) << ascending[i + 1] << " !< " << ascending[i];
    }
    // A name is never less than itself, so the order is strict.
    EXPECT_FALSE (naturalNameLess ("Rock", "Rock"));
}
