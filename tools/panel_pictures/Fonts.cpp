/*
 * Loads four typefaces from font files in one folder into a Fonts object and makes sized fonts
 * from them. load fills each pointer in turn and stops at the first file that is missing,
 * unreadable or empty, returning a failure that names its path; faces loaded before it stay set on
 * `out`.
 */
#include "panel_pictures/Fonts.h"

namespace lurio::panelart
{

namespace
{
// Returns null for a missing, unreadable or zero-length file instead of handing empty data to
// createSystemTypefaceFor.
juce::Typeface::Ptr loadFace (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data) || data.getSize() == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

juce::Result Fonts::load (const juce::File& folder, Fonts& out)
{
    struct Entry
    {
        juce::Typeface::Ptr* face;
        const char* file;
    };
    const Entry entries[] = {
        { &out.regular, "RobotoCondensed-Regular.ttf" },
        { &out.bold, "RobotoCondensed-Bold.ttf" },
        { &out.boldItalic, "RobotoCondensed-BoldItalic.ttf" },
        { &out.light, "RobotoCondensed-Light.ttf" },
    };
    for (const auto& e : entries)
    {
        const auto file = folder.getChildFile (e.file);
        *e.face = loadFace (file);
        if (*e.face == nullptr)
            return juce::Result::fail ("cannot load the font file " + file.getFullPathName()
                                       + " (install fonts-roboto-unhinted)");
    }
    return juce::Result::ok();
}

juce::Font Fonts::make (const juce::Typeface::Ptr& face, float height)
{
    return juce::Font (face).withHeight (height);
}

} // namespace lurio::panelart
