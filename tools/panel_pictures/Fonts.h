#pragma once

// The typefaces the pictures are lettered with, loaded from their font files.

#include <juce_graphics/juce_graphics.h>

namespace lurio::panelart
{

struct Fonts
{
    juce::Typeface::Ptr regular, bold, boldItalic, light;

    // Loads the Roboto Condensed files from `folder`; on failure names the missing file.
    static juce::Result load (const juce::File& folder, Fonts& out);

    juce::Font legend (float height) const { return make (bold, height); }
    juce::Font plain (float height) const { return make (regular, height); }
    juce::Font thin (float height) const { return make (light, height); }
    juce::Font logo (float height) const { return make (boldItalic, height); }

    static juce::Font make (const juce::Typeface::Ptr& face, float height);
};

} // namespace lurio::panelart
