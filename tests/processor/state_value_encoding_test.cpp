#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "processor/StateValueEncoding.h"

using namespace lurio;
using namespace lurio::statexml;

namespace
{
ParameterInfo infoOf (int index)
{
    return ParameterInfo::fromDescription (index, parameterDescriptions()[(size_t) index]);
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

juce::uint32 bitsOf (float v)
{
    juce::uint32 bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}
} // namespace

TEST (StateValueEncoding, WritesEachKind)
{
    const struct
    {
        int parameter;
        float value;
        const char* type;
        const char* text;
        // clang-format off
    } cases[] = {
        // Bool: anything above zero is on.
        { param::gateOn, 1.0f, "boolean", "true" },
        { param::gateOn, 0.0f, "boolean", "false" },
        { param::gateOn, 0.3f, "boolean", "true" },
        { param::gateOn, -0.5f, "boolean", "false" },
        // Choice: the item index, rounded with halves to even.
        { param::cabType2, 0.5f, "number", "2" },
        { param::ampType, 0.25f, "number", "0" },     // 0.5 -> 0
        { param::ampType, 0.75f, "number", "2" },     // 1.5 -> 2
        { param::hiq, 0.33333322f, "number", "1" },   // the stored default, just below 1/3
        { param::fxType, 0.49999976f, "number", "1" },
        { param::ampChannel, -0.1f, "number", "0" },  // not "-0"
        { param::ampChannel, 7.0f, "number", "14" },  // out of range, written as it is
        // Float: five decimals, never an exponent.
        { param::ampGain, 0.71414f, "number", "0.71414" },
        { param::ampGain, 1.0f, "number", "1.00000" },
        { param::ampGain, 0.0f, "number", "0.00000" },
        { param::ampGain, 0.000004f, "number", "0.00000" },
        { param::ampGain, 0.123456f, "number", "0.12346" },
        { param::ampGain, -0.5f, "number", "-0.50000" },
        { param::ampGain, 1.0e30f, "number", "1000000015047466219876688855040.00000" },
        // Non-finite values (only a misbehaving host could leave them) are written as 0.
        { param::gateOn, notANumber, "boolean", "false" },
        { param::cabType1, infinity, "number", "0" },
        { param::ampGain, notANumber, "number", "0.00000" },
        { param::ampGain, -infinity, "number", "0.00000" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const auto encoded = encodeValue (infoOf (c.parameter), c.value);
        EXPECT_STREQ (c.type, encoded.type) << c.parameter << " " << c.value;
        EXPECT_EQ (juce::String (c.text), encoded.text) << c.parameter << " " << c.value;
    }
}

TEST (StateValueEncoding, FloatTextIgnoresTheCLocale)
{
    // A host may switch the process to a locale with a decimal comma.
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale (LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const auto text = encodeValue (infoOf (param::ampGain), 0.5f).text;
    std::setlocale (LC_NUMERIC, saved.c_str());
    EXPECT_EQ (juce::String ("0.50000"), text);
}

TEST (StateValueEncoding, ReadsEachKind)
{
    const struct
    {
        int parameter;
        const char* text;
        float expected;
    } cases[] = {
        // Bool: "true" after trimming, case-sensitive.
        { param::gateOn, "true", 1.0f },
        { param::gateOn, " true ", 1.0f },
        { param::gateOn, "\ttrue\r\n", 1.0f },
        { param::gateOn, "True", 0.0f },
        { param::gateOn, "TRUE", 0.0f },
        { param::gateOn, "1", 0.0f },
        { param::gateOn, "", 0.0f },
        { param::gateOn, "false", 0.0f },
        // Choice: index / (numSteps + 0.000001), a little below the exact fraction.
        { param::cabType1, "2", 2.0f / 4.000001f },
        { param::cabType1, " 3", 3.0f / 4.000001f },
        { param::hiq, "1", 0.33333322f },
        { param::cabType1, "2.6", 2.6f / 4.000001f },
        { param::cabType1, "abc", 0.0f }, // does not parse: 0
        // Float: the number as written; lenient parsing stops at the first stray character.
        { param::ampGain, "0.71414", 0.71414f },
        { param::ampGain, "  0.25", 0.25f },
        { param::ampGain, "0.5x", 0.5f },
        { param::ampGain, "x", 0.0f },
        { param::ampGain, "", 0.0f },
        { param::ampGain, "1.00000", 1.0f },
        // Beyond the range: its nearest end, the first or last item of a choice.
        { param::cabType1, "7", 4.0f / 4.000001f },
        { param::cabType1, "4.5", 4.0f / 4.000001f },
        { param::cabType1, "-1", 0.0f },
        { param::hiq, "-5", 0.0f },
        { param::ampGain, "1.5x", 1.0f },
        { param::ampGain, "1.0000001", 1.0f },
        { param::ampGain, "-0.5", 0.0f },
        { param::ampGain, "-0", 0.0f },
        { param::ampGain, "3.4e38", 1.0f },
        { param::inputVol, "-5", 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto value = readValueText (infoOf (c.parameter), c.text);
        ASSERT_TRUE (value.has_value()) << c.parameter << " '" << c.text << "'";
        // Bit for bit: a "-0" must not become -0.
        EXPECT_EQ (bitsOf (c.expected), bitsOf (*value)) << c.parameter << " '" << c.text << "' read as " << *value;
    }

    // The choice reading still rounds back to its index.
    EXPECT_EQ (2, (int) std::lround (*readValueText (infoOf (param::cabType1), "2") * 4.0f));
    EXPECT_LT (*readValueText (infoOf (param::cabType1), "2"), 0.5f);
}

TEST (StateValueEncoding, NonFiniteReadingsAreRefused)
{
    for (int parameter : { (int) param::ampGain, (int) param::cabType1, (int) param::hiq })
        for (const char* text : { "nan", "NaN", " -nan", "inf", "-inf", "Infinity", "1e39", "-1e99" })
        {
            EXPECT_FALSE (readValueText (infoOf (parameter), text).has_value()) << parameter << " " << text;
            EXPECT_FALSE (readComparisonText (infoOf (parameter), text).has_value()) << parameter << " " << text;
        }

    // A Bool never reads as anything but 0 or 1.
    EXPECT_EQ (0.0f, *readValueText (infoOf (param::gateOn), "nan"));
}

TEST (StateValueEncoding, DescriptorWithoutStepsReadsNothing)
{
    auto info = infoOf (param::ampGain);
    info.numSteps = -1;
    EXPECT_FALSE (readValueText (info, "0.5").has_value());
    EXPECT_FALSE (readComparisonText (info, "0.5").has_value());
}

TEST (StateValueEncoding, ComparisonReadingHasNoChoiceOffset)
{
    EXPECT_EQ (0.5f, *readComparisonText (infoOf (param::cabType1), "2"));
    EXPECT_EQ (0.25f, *readComparisonText (infoOf (param::ampGain), "0.25000"));
    EXPECT_EQ (1.0f, *readComparisonText (infoOf (param::gateOn), " true"));
    // Limited to the range as the loader limits it.
    EXPECT_EQ (1.0f, *readComparisonText (infoOf (param::cabType1), "9"));
    EXPECT_EQ (0.0f, *readComparisonText (infoOf (param::hiq), "-5"));
    EXPECT_EQ (1.0f, *readComparisonText (infoOf (param::ampGain), "7.5"));
    EXPECT_EQ (0.0f, *readComparisonText (infoOf (param::inputVol), "-5"));
}

TEST (StateValueEncoding, WrittenValuesReadBackUnchanged)
{
    // Every choice item and a spread of five-decimal floats survive a round trip bit for bit.
    for (int p = 0; p < numHostParameters; ++p)
    {
        const auto info = infoOf (p);
        if (info.numSteps == 0)
        {
            for (float v : { 0.0f, 1.0f })
                EXPECT_EQ (v, *readValueText (info, encodeValue (info, v).text)) << p;
        }
        else if (info.isChoice)
        {
            for (int k = 0; k <= info.numSteps; ++k)
            {
                const float v = info.normalise ((float) k);
                EXPECT_EQ (v, *readValueText (info, encodeValue (info, v).text)) << p << " item " << k;
            }
        }
        else
        {
            for (int m = 0; m <= 100000; m += 997)
            {
                const float v = (float) m / 100000.0f;
                EXPECT_EQ (v, *readValueText (info, encodeValue (info, v).text)) << p << " " << m;
            }
        }
    }
}

TEST (StateValueEncoding, LegacyOversamplingSwitch)
{
    EXPECT_EQ (0x3EAAAAA7u, bitsOf (readLegacyOversamplingText ("true")));
    EXPECT_EQ (0x3EAAAAA7u, bitsOf (readLegacyOversamplingText (" true\n")));
    EXPECT_EQ (0.0f, readLegacyOversamplingText ("false"));
    EXPECT_EQ (0.0f, readLegacyOversamplingText ("True"));
    EXPECT_EQ (0.0f, readLegacyOversamplingText ("1"));
}
