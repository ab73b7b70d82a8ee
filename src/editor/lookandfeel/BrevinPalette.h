#pragma once

// The panel's dark colour scheme: the named colours and the table of framework
// colour IDs the look-and-feel fills, in the order it fills them.

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{
namespace palette
{
// Translucent colours go through the framework's alpha replacement, which rounds
// alpha · 255 (single precision) to the nearest byte, halves to even.
inline juce::Colour ink() { return juce::Colour (18, 16, 17); }
inline juce::Colour ink45() { return ink().withAlpha (0.45f); }
inline juce::Colour charcoal() { return juce::Colour (35, 35, 35); }
inline juce::Colour charcoal90() { return charcoal().withAlpha (0.9f); }
inline juce::Colour slate() { return juce::Colour (53, 53, 53); }
inline juce::Colour silver() { return juce::Colour (174, 174, 174); }
inline juce::Colour white() { return juce::Colours::white; }
inline juce::Colour white45() { return white().withAlpha (0.45f); }
inline juce::Colour white50() { return white().withAlpha (0.5f); } // level meter only
inline juce::Colour red() { return juce::Colours::red; }           // level meter only

enum class Named
{
    ink,
    ink45,
    charcoal,
    charcoal90,
    slate,
    silver,
    white,
    white45
};

juce::Colour colourOf (Named) noexcept;

struct ColourAssignment
{
    int colourId;
    Named colour;
};

inline constexpr int numSchemeColours = 49;

// The framework colours the look-and-feel sets, in order. IDs not listed keep the
// values of juce::LookAndFeel_V3.
const std::array<ColourAssignment, numSchemeColours>& schemeColours();
} // namespace palette
} // namespace lurio
