#pragma once

// Drawing helpers shared by every picture: strips, surfaces (tolex, brushed metal,
// grille cloth), knobs, lamps, buttons and lettering. Everything is deterministic:
// textures come from fixed seeds, never from the clock.

#include <cstdint>
#include <functional>

#include <juce_graphics/juce_graphics.h>

#include "panel_pictures/Fonts.h"

namespace lurio::panelart
{

using Area = juce::Rectangle<float>;

// A small fixed-seed generator for textures.
struct Noise
{
    explicit Noise (uint32_t seed) : state (seed * 2654435761u + 12345u) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float uniform() { return (float) (next() >> 8) * (1.0f / 16777216.0f); } // 0..1
    float signedUnit() { return uniform() * 2.0f - 1.0f; }
    uint32_t state;
};

namespace colours
{
inline const juce::Colour tolex { 0xff141414 };
inline const juce::Colour plateMetal { 0xffb9b6ae };
inline const juce::Colour darkMetal { 0xff2a2b2e };
inline const juce::Colour cream { 0xffefe6cf };
inline const juce::Colour ink { 0xff17181a };
inline const juce::Colour pedalPaint { 0xff7d1d1a };
inline const juce::Colour legendLight { 0xffe9e4d6 };
inline const juce::Colour amber { 0xffffa928 };
inline const juce::Colour ledRed { 0xffff3b2b };
inline const juce::Colour ledGreen { 0xff5cff6a };
inline const juce::Colour ledBlue { 0xff58c8ff };
inline const juce::Colour display { 0xff0b0d0e };
inline const juce::Colour gold { 0xffd8b05a };
} // namespace colours

juce::Image makeImage (int width, int height);

// Draws each frame of a vertical strip: `paint` gets the frame index and the frame's
// area (origin at the frame's top-left corner); drawing is clipped to the frame.
void paintFrames (juce::Image& strip, int frames, const std::function<void (juce::Graphics&, int, Area)>& paint);

// Surfaces written pixel by pixel into `image` inside `area`.
void fillTolex (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed);
void fillBrushedMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed);
void fillGrilleCloth (juce::Image& image, juce::Rectangle<int> area, juce::Colour warp, juce::Colour weft, uint32_t seed);
void addFineNoise (juce::Image& image, juce::Rectangle<int> area, float amount, uint32_t seed);

// Mirrors an image left to right.
juce::Image mirrored (const juce::Image& source);

// Lettering.
void drawText (juce::Graphics& g, const juce::String& text, Area area, const juce::Font& font, juce::Colour colour,
               juce::Justification justification = juce::Justification::centred, float tracking = 0.0f);
void drawEngravedText (juce::Graphics& g, const juce::String& text, Area area, const juce::Font& font, juce::Colour colour,
                       juce::Colour highlight, juce::Justification justification = juce::Justification::centred,
                       float tracking = 0.0f);

// Text whose capitals fill `capFraction` of the box height, centred in the box and
// squeezed sideways when it would not fit.
void drawFittedCaps (juce::Graphics& g, const juce::String& text, Area box, const juce::Typeface::Ptr& face,
                     float capFraction, juce::Colour colour, float tracking = 0.0f);

// Soft light around a point (LED and lamp halos).
void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float strength);
// A round LED: a dark lens when off, a bright one with a halo when lit.
void drawLed (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);
// A bevelled rectangle: raised (lit from above) or sunk.
void drawBevel (juce::Graphics& g, Area area, float corner, juce::Colour face, bool raised, float depth = 1.0f);
void drawDropShadow (juce::Graphics& g, const juce::Path& shape, float radius, float alpha, juce::Point<int> offset);

enum class KnobStyle
{
    ampSkirted, // black skirt with a knurled edge, aluminium cap, cream line
    pedal,      // black pedal knob, white line
    small       // small black knob with a white dot line
};

// A knob at proportion 0..1 of its 300-degree sweep. The body's light stays put;
// only the pointer and the knurl turn.
void drawKnob (juce::Graphics& g, Area area, KnobStyle style, float proportion);
constexpr float knobStartAngle = -150.0f; // degrees from straight up
constexpr float knobSweep = 300.0f;
float knobAngleRadians (float proportion);

// The tick scale printed around a knob (on the surface below it).
void drawKnobScale (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius, int ticks,
                    juce::Colour colour, float thickness);

// Buttons with a printed legend or an icon: lit / pressed versions.
struct ButtonLook
{
    juce::Colour face { 0xff2c2d30 };
    juce::Colour legendOff { 0xffa8a59c };
    juce::Colour legendOn { colours::amber };
    float corner = 3.0f;
};
void drawLitButton (juce::Graphics& g, Area area, const ButtonLook& look, bool lit,
                    const std::function<void (juce::Graphics&, Area, juce::Colour)>& legend);
void drawKickButton (juce::Graphics& g, Area area, const ButtonLook& look, bool pressed,
                     const std::function<void (juce::Graphics&, Area, juce::Colour)>& legend);

// A recessed dark window (menus and read-outs sit on it).
void drawDisplayWell (juce::Graphics& g, Area area, float corner);

// Arrow triangle pointing left (-1) or right (+1).
juce::Path arrowPath (Area area, int direction);

} // namespace lurio::panelart
