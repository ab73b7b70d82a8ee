/*
 * Builds panel artwork in software images. The fill functions write procedural textures pixel by
 * pixel into a rectangle clipped to the image, drawing from ValueNoise grids and Noise streams
 * seeded from one seed argument. The drawing functions paint knobs, LEDs, screws, bevels, buttons,
 * display wells and text on a juce::Graphics. paintFrames cuts a tall image into equal stacked
 * frames, and drawKnob uses knobAngleRadians so the pointer and knurl turn with the value while
 * the shading stays fixed. Colours are varied through scaled, which multiplies RGB and keeps
 * alpha.
 */
#include "panel_pictures/Canvas.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace lurio::panelart
{

juce::Image makeImage (int width, int height)
{
    // ARGB, cleared to transparent, in a software image so BitmapData reads and writes its pixels
    // in memory.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

void paintFrames (juce::Image& strip, int frames, const std::function<void (juce::Graphics&, int, Area)>& paint)
{
    // Integer division: a 1000-pixel strip in 3 frames gives 333-pixel frames and leaves the last
    // row unpainted.
    const int frameHeight = strip.getHeight() / frames;
    juce::Graphics g (strip);
    for (int f = 0; f < frames; ++f)
    {
        // setOrigin is relative, so without restoring the state each frame's offset would add to
        // the previous one and the clip would keep shrinking.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, f * frameHeight, strip.getWidth(), frameHeight);
        g.setOrigin (0, f * frameHeight);
        // The callback draws in frame-local coordinates, from (0, 0) to the strip width and frame
        // height.
        paint (g, f, Area (0.0f, 0.0f, (float) strip.getWidth(), (float) frameHeight));
    }
}

namespace
{
juce::Colour scaled (juce::Colour c, float k)
{
    // Each channel is multiplied and clamped: 200 at k = 1.4 gives 280, stored as 255.
    auto ch = [k] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v * k)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// Smooth value noise on a grid of `cell` pixels.
struct ValueNoise
{
    // Two extra columns and rows let at read the next cell right and below even at the last pixel
    // and one beyond it: w = 100 with 23-pixel cells gives 6 columns, and x = 99 reads columns 4
    // and 5.
    ValueNoise (int w, int h, int cellSize, uint32_t seed) : cell (cellSize), cols (w / cellSize + 2), rows (h / cellSize + 2)
    {
        Noise n (seed);
        values.resize ((size_t) (cols * rows));
        for (auto& v : values)
            v = n.uniform();
    }
    float at (int x, int y) const
    {
        const float fx = (float) x / (float) cell, fy = (float) y / (float) cell;
        const int ix = (int) fx, iy = (int) fy;
        const float tx = fx - (float) ix, ty = fy - (float) iy;
        // Smoothstep t²(3 − 2t) eases the blend inside each cell so cell borders leave no creases:
        // t = 0.5 stays 0.5, and t = 0.25 becomes about 0.156.
        const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
        auto v = [this] (int cx, int cy) { return values[(size_t) (cy * cols + cx)]; };
        // Bilinear blend of the four corner values, first along x, then along y.
        const float a = v (ix, iy) + (v (ix + 1, iy) - v (ix, iy)) * sx;
        const float b = v (ix, iy + 1) + (v (ix + 1, iy + 1) - v (ix, iy + 1)) * sx;
        return a + (b - a) * sy;
    }
    int cell, cols, rows;
    std::vector<float> values;
};
} // namespace

void fillTolex (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed)
{
    // Coordinates below are local to the clipped area, so each pattern starts at its corner
    // wherever the area sits.
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;
    // Three-pixel pebbles and 23-pixel mottling get different seeds, and the grain a third, so the
    // layers come from separate streams.
    ValueNoise pebbles (area.getWidth(), area.getHeight(), 3, seed);
    ValueNoise mottle (area.getWidth(), area.getHeight(), 23, seed + 7);
    Noise grain (seed + 13);
    juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const float p = pebbles.at (x, y);
            // Pebbles catch the light on their upper side.
            const float lit = p - pebbles.at (x, y + 1);
            // The slope term has the largest weight, so steep edges between pebbles give the
            // strongest highlights and shadows; the grain takes one Noise value per pixel in row
            // order.
            const float k = 0.78f + 0.38f * p + 1.6f * lit + 0.14f * mottle.at (x, y) + 0.10f * grain.signedUnit();
            data.setPixelColour (x, y, scaled (base, k));
        }
}

void fillBrushedMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;
    const int w = area.getWidth(), h = area.getHeight();
    Noise n (seed);
    // Each row draws w + 64 values, so the 48-pixel window starting at any x stays inside the row.
    std::vector<float> row ((size_t) w + 64), streak ((size_t) w);
    juce::Image::BitmapData data (image, area.getX(), area.getY(), w, h, juce::Image::BitmapData::readWrite);
    float rowTone = 0.0f;
    for (int y = 0; y < h; ++y)
    {
        for (auto& v : row)
            v = n.signedUnit();
        // Long horizontal streaks: a running mean over 48 pixels.
        float sum = 0.0f;
        for (int i = 0; i < 48; ++i)
            sum += row[(size_t) i];
        for (int x = 0; x < w; ++x)
        {
            streak[(size_t) x] = sum / 48.0f;
            // The window slides one pixel: add the value entering at x + 48 and drop the one at x.
            sum += row[(size_t) (x + 48) % row.size()] - row[(size_t) x];
        }
        // Each row's tone is 60% of the last row's plus 40% new noise, so neighbouring rows drift
        // together instead of flickering.
        rowTone = 0.6f * rowTone + 0.4f * n.signedUnit();
        for (int x = 0; x < w; ++x)
        {
            // A broad sheen across the plate, as under a long light.
            const float u = (float) x / (float) juce::jmax (1, w - 1);
            // The sheen peaks at 0.35 of the width and turns negative towards the edges: about
            // −0.015 at the left and −0.058 at the right.
            const float sheen = 0.06f * std::cos ((u - 0.35f) * 5.2f);
            const float v = (float) y / (float) juce::jmax (1, h - 1);
            // jmax(1, …) above keeps a one-pixel area from dividing by zero; the v term darkens
            // the plate by up to 0.06 towards its bottom.
            const float k = 0.97f + sheen + 0.05f * rowTone + 0.25f * streak[(size_t) x] + 0.025f * n.signedUnit()
                            - 0.06f * v;
            data.setPixelColour (x, y, scaled (base, k));
        }
    }
}

void fillGrilleCloth (juce::Image& image, juce::Rectangle<int> area, juce::Colour warp, juce::Colour weft, uint32_t seed)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;
    Noise n (seed);
    ValueNoise slub (area.getWidth(), area.getHeight(), 7, seed + 3);
    juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // A fine twill: one-pixel threads, the weft over two and under one, shifting each row.
            const bool weftOnTop = ((x + y) % 3) != 0;
            const juce::Colour thread = weftOnTop ? weft : warp;
            const bool edge = weftOnTop ? ((x + y) % 3) == 2 : false;
            // The 0.86 factor darkens one side of each weft float, and the 7-pixel slub noise adds
            // slowly varying brightness along the cloth.
            const float k = (edge ? 0.86f : 1.0f) * (0.88f + 0.24f * slub.at (x, y)) + 0.07f * n.signedUnit();
            data.setPixelColour (x, y, scaled (thread, k));
        }
}

void addFineNoise (juce::Image& image, juce::Rectangle<int> area, float amount, uint32_t seed)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;
    Noise n (seed);
    juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            // Fully transparent pixels are left alone and take no noise value, so the grain each
            // pixel gets depends on how many pixels before it are transparent.
            if (c.getAlpha() == 0)
                continue;
            const float k = 1.0f + amount * n.signedUnit();
            data.setPixelColour (x, y, scaled (c.withAlpha ((juce::uint8) 255), k).withAlpha (c.getAlpha()));
        }
}

juce::Image mirrored (const juce::Image& source)
{
    // Copies the pixels as stored (premultiplied), so mirroring twice gives the source back.
    const auto in = source.convertedToFormat (juce::Image::ARGB);
    auto out = makeImage (in.getWidth(), in.getHeight());
    const juce::Image::BitmapData src (in, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);
    const int w = in.getWidth();
    for (int y = 0; y < in.getHeight(); ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy (dst.getPixelPointer (w - 1 - x, y), src.getPixelPointer (x, y), (size_t) src.pixelStride);
    return out;
}

void drawText (juce::Graphics& g, const juce::String& text, Area area, const juce::Font& font, juce::Colour colour,
               juce::Justification justification, float tracking)
{
    // Tracking is applied first, so the width test includes it.
    auto f = font.withExtraKerningFactor (tracking);
    const float width = f.getStringWidthFloat (text);
    if (width > area.getWidth() && width > 0.0f)
        f = f.withHorizontalScale (f.getHorizontalScale() * area.getWidth() / width);
    g.setFont (f);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, Area area, const juce::Font& font, juce::Colour colour,
                       juce::Colour highlight, juce::Justification justification, float tracking)
{
    // The highlight, one pixel lower, is drawn first so the main text covers it except along the
    // lower edge of each stroke.
    drawText (g, text, area.translated (0.0f, 1.0f), font, highlight, justification, tracking);
    drawText (g, text, area, font, colour, justification, tracking);
}

void drawFittedCaps (juce::Graphics& g, const juce::String& text, Area box, const juce::Typeface::Ptr& face,
                     float capFraction, juce::Colour colour, float tracking)
{
    // Cap height of the face, measured once per call on a large "H".
    juce::GlyphArrangement probe;
    probe.addLineOfText (Fonts::make (face, 100.0f), "H", 0.0f, 0.0f);
    // A 100-point "H" gives the cap height as a share of the font height; the 0.1 floor keeps a
    // face without a usable "H" from producing a huge font.
    const float capRatio = juce::jmax (0.1f, probe.getBoundingBox (0, -1, true).getHeight() / 100.0f);
    // The font height is chosen so the capitals fill capFraction of the box: a 20-pixel box at 0.5
    // with a cap ratio of 0.7 gives type about 14.3 points high with 10-pixel capitals.
    auto font = Fonts::make (face, box.getHeight() * capFraction / capRatio).withExtraKerningFactor (tracking);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    auto bounds = glyphs.getBoundingBox (0, -1, true);
    if (bounds.getWidth() > box.getWidth() && bounds.getWidth() > 0.0f)
    {
        // Squeezing changes only the width, so capRatio and the cap top stay valid; the glyphs are
        // laid out again to get the narrower bounds.
        font = font.withHorizontalScale (box.getWidth() / bounds.getWidth());
        glyphs.clear();
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        bounds = glyphs.getBoundingBox (0, -1, true);
    }
    // Centre the capitals (the baseline is at y = 0).
    const float capTop = -capRatio * font.getHeight();
    const float dx = box.getCentreX() - bounds.getCentreX();
    // The baseline goes to the box centre plus half the cap height, so 10-pixel capitals put it 5
    // pixels below the centre; horizontal centring uses the glyphs' own bounds.
    const float dy = box.getCentreY() - capTop * 0.5f;
    glyphs.moveRangeOfGlyphs (0, -1, dx, dy);
    g.setColour (colour);
    glyphs.draw (g);
}

void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float strength)
{
    // Radial fill: full strength at the centre, 45% of it at 0.35 of the radius, and nothing at
    // the radius, which is also the ellipse's edge.
    juce::ColourGradient grad (colour.withAlpha (strength), centre.x, centre.y, colour.withAlpha (0.0f), centre.x + radius,
                               centre.y, true);
    grad.addColour (0.35, colour.withAlpha (strength * 0.45f));
    g.setGradientFill (grad);
    g.fillEllipse (Area (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

void drawLed (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit)
{
    const Area lens = Area (radius * 2.0f, radius * 2.0f).withCentre (centre);
    // Bezel.
    g.setColour (juce::Colour (0xff08090a));
    // The bezel ring reaches 0.35 radius beyond the lens.
    g.fillEllipse (lens.expanded (radius * 0.35f));
    if (lit)
    {
        // The glow spreads to 3.2 times the lens radius and is painted before the lens covers its
        // middle.
        drawGlow (g, centre, radius * 3.2f, colour, 0.55f);
        juce::ColourGradient grad (juce::Colours::white, centre.x - radius * 0.25f, centre.y - radius * 0.3f, colour,
                                   centre.x + radius, centre.y + radius, true);
        grad.addColour (0.45, colour.brighter (0.4f));
        g.setGradientFill (grad);
    }
    else
    {
        // An unlit lens uses darkened, less saturated versions of its colour rather than grey.
        juce::ColourGradient grad (colour.darker (1.2f).withMultipliedSaturation (0.7f), centre.x - radius * 0.3f,
                                   centre.y - radius * 0.4f, colour.darker (3.5f), centre.x + radius, centre.y + radius, true);
        g.setGradientFill (grad);
    }
    g.fillEllipse (lens);
    // Specular spot of the lens.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.75f : 0.28f));
    g.fillEllipse (Area (radius * 0.7f, radius * 0.5f).withCentre (centre.translated (-radius * 0.3f, -radius * 0.42f)));
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const Area head = Area (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The shadow sits 0.8 pixel lower and 0.6 pixel wider than the head.
    g.fillEllipse (head.translated (0.0f, 0.8f).expanded (0.6f));
    juce::ColourGradient grad (juce::Colour (0xffe9e9e6), head.getX(), head.getY(), juce::Colour (0xff5d5e60), head.getRight(),
                               head.getBottom(), false);
    g.setGradientFill (grad);
    g.fillEllipse (head);
    // slotAngle is in radians from the x axis, so 0 gives a horizontal slot; the slot spans 1.6
    // radii and is at least 0.8 pixel thick.
    const juce::Point<float> d (std::cos (slotAngle) * radius * 0.8f, std::sin (slotAngle) * radius * 0.8f);
    g.setColour (juce::Colour (0xff2a2a2a));
    g.drawLine ({ centre - d, centre + d }, juce::jmax (0.8f, radius * 0.3f));
}

void drawBevel (juce::Graphics& g, Area area, float corner, juce::Colour face, bool raised, float depth)
{
    const juce::Colour light = juce::Colours::white.withAlpha (0.22f * depth);
    const juce::Colour dark = juce::Colours::black.withAlpha (0.55f * depth);
    // A dark fill of the full area first leaves a one-pixel outline around the inner face.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (area, corner);
    const Area inner = area.reduced (1.0f);
    // Raised faces run light to dark downwards and sunken ones dark to light, and the two edge
    // lines swap light and dark the same way.
    juce::ColourGradient grad (raised ? face.brighter (0.18f) : face.darker (0.35f), inner.getX(), inner.getY(),
                               raised ? face.darker (0.25f) : face.brighter (0.05f), inner.getX(), inner.getBottom(), false);
    g.setGradientFill (grad);
    g.fillRoundedRectangle (inner, juce::jmax (0.0f, corner - 1.0f));
    g.setColour (raised ? light : dark);
    // The edge lines stop a corner radius short of each side so they do not cross the rounded
    // corners.
    g.drawLine (inner.getX() + corner, inner.getY() + 0.5f, inner.getRight() - corner, inner.getY() + 0.5f, 1.0f);
    g.setColour (raised ? dark : light);
    g.drawLine (inner.getX() + corner, inner.getBottom() - 0.5f, inner.getRight() - corner, inner.getBottom() - 0.5f, 1.0f);
}

void drawDropShadow (juce::Graphics& g, const juce::Path& shape, float radius, float alpha, juce::Point<int> offset)
{
    // The blur radius is rounded to whole pixels, with at least 1.
    juce::DropShadow (juce::Colours::black.withAlpha (alpha), juce::jmax (1, (int) std::lround (radius)), offset)
        .drawForPath (g, shape);
}

float knobAngleRadians (float proportion)
{
    // The proportion is clamped to 0..1 first, so values outside it give the end angles.
    return juce::degreesToRadians (knobStartAngle + knobSweep * juce::jlimit (0.0f, 1.0f, proportion));
}

namespace
{
juce::Point<float> onCircle (juce::Point<float> c, float radius, float angle)
{
    // Angle 0 points straight up and angles grow clockwise on screen, since y grows downwards: π/2
    // lands radius pixels to the right of c.
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

void drawKnurl (juce::Graphics& g, juce::Point<float> c, float inner, float outer, int ridges, float angle,
                juce::Colour light, juce::Colour dark)
{
    for (int i = 0; i < ridges; ++i)
    {
        // Ridges are spaced evenly and offset by the knob angle, so the knurl turns with the
        // pointer from frame to frame.
        const float a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        g.setColour ((i % 2) == 0 ? light : dark);
        g.drawLine ({ onCircle (c, inner, a), onCircle (c, outer, a) }, 1.1f);
    }
}

// Fixed light from the upper left, the same in every frame.
void shadeDisc (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour top, juce::Colour bottom)
{
    juce::ColourGradient grad (top, c.x - r * 0.6f, c.y - r * 0.8f, bottom, c.x + r * 0.5f, c.y + r, false);
    g.setGradientFill (grad);
    g.fillEllipse (Area (r * 2.0f, r * 2.0f).withCentre (c));
}
} // namespace

void drawKnob (juce::Graphics& g, Area area, KnobStyle style, float proportion)
{
    const float angle = knobAngleRadians (proportion);
    const auto c = area.getCentre();
    // r comes from the shorter side, so the knob fits an area that is not square.
    const float r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;

    // The first two styles return early, and any other style falls through to the small knob at
    // the end.
    if (style == KnobStyle::ampSkirted)
    {
        const float skirt = r * 0.80f, cap = r * 0.52f;
        juce::Path body;
        body.addEllipse (Area (skirt * 2.0f, skirt * 2.0f).withCentre (c));
        // Parts are drawn back to front: shadow, skirt, knurled side, cap, and the pointer last so
        // it lies on top.
        drawDropShadow (g, body, r * 0.22f, 0.75f, { 1, 2 });
        shadeDisc (g, c, skirt, juce::Colour (0xff3a3b3e), juce::Colour (0xff050506));
        // The skirt's bevel ring.
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawEllipse (Area (skirt * 2.0f - 1.5f, skirt * 2.0f - 1.5f).withCentre (c), 1.0f);
        // Knurled side of the cap.
        shadeDisc (g, c, cap * 1.18f, juce::Colour (0xff2b2c2f), juce::Colour (0xff08080a));
        drawKnurl (g, c, cap * 1.0f, cap * 1.16f, 36, angle, juce::Colour (0xff4a4b4f), juce::Colour (0xff0c0c0e));
        // Aluminium cap with a fixed sheen.
        juce::ColourGradient metal (juce::Colour (0xfff2f1ec), c.x - cap * 0.7f, c.y - cap * 0.9f, juce::Colour (0xff6c6b68),
                                    c.x + cap * 0.8f, c.y + cap, false);
        metal.addColour (0.45, juce::Colour (0xffb4b2ac));
        metal.addColour (0.55, juce::Colour (0xffcfcdc6));
        g.setGradientFill (metal);
        g.fillEllipse (Area (cap * 2.0f, cap * 2.0f).withCentre (c));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawEllipse (Area (cap * 2.0f, cap * 2.0f).withCentre (c), 0.8f);
        // Pointer: a cream line on the skirt and a dark groove on the cap.
        g.setColour (colours::cream);
        // The cream line runs from just outside the cap to half a pixel inside the skirt's edge,
        // while the groove stays within the cap.
        g.drawLine ({ onCircle (c, cap * 1.05f, angle), onCircle (c, skirt - 0.5f, angle) }, 2.6f);
        g.setColour (juce::Colour (0xff202022));
        g.drawLine ({ onCircle (c, cap * 0.15f, angle), onCircle (c, cap * 0.92f, angle) }, 1.6f);
        return;
    }

    if (style == KnobStyle::pedal)
    {
        const float outer = r * 0.80f, top = r * 0.60f;
        juce::Path body;
        body.addEllipse (Area (outer * 2.0f, outer * 2.0f).withCentre (c));
        drawDropShadow (g, body, r * 0.25f, 0.8f, { 1, 2 });
        shadeDisc (g, c, outer, juce::Colour (0xff38393c), juce::Colour (0xff060607));
        // The knurl fills the ring from 1.06 times the top's radius to just inside the outer edge,
        // and the top disc drawn next covers its inner end.
        drawKnurl (g, c, top * 1.06f, outer - 0.8f, 40, angle, juce::Colour (0xff424347), juce::Colour (0xff0a0a0b));
        shadeDisc (g, c, top, juce::Colour (0xff303135), juce::Colour (0xff0d0d0f));
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawEllipse (Area (top * 2.0f, top * 2.0f).withCentre (c), 0.8f);
        // Specular highlight, fixed.
        juce::ColourGradient spec (juce::Colours::white.withAlpha (0.22f), c.x - top * 0.4f, c.y - top * 0.55f,
                                   juce::Colours::white.withAlpha (0.0f), c.x - top * 0.4f + top * 0.7f, c.y - top * 0.55f, true);
        // The highlight fades out 0.7 of the top's radius from a spot up and left of centre and is
        // drawn only inside the top disc.
        g.setGradientFill (spec);
        g.fillEllipse (Area (top * 2.0f, top * 2.0f).withCentre (c));
        g.setColour (juce::Colours::white);
        g.drawLine ({ onCircle (c, top * 0.25f, angle), onCircle (c, outer - 1.0f, angle) }, 2.0f);
        return;
    }

    // Small knob.
    const float outer = r * 0.92f;
    juce::Path body;
    body.addEllipse (Area (outer * 2.0f, outer * 2.0f).withCentre (c));
    // The shadow radius has a floor of 1 so very small knobs still get one, and the pointer below
    // is at least 1.2 pixels wide.
    drawDropShadow (g, body, juce::jmax (1.0f, r * 0.2f), 0.7f, { 0, 1 });
    shadeDisc (g, c, outer, juce::Colour (0xff505156), juce::Colour (0xff0a0a0c));
    shadeDisc (g, c, outer * 0.72f, juce::Colour (0xff2e2f33), juce::Colour (0xff141416));
    g.setColour (juce::Colours::white);
    g.drawLine ({ onCircle (c, outer * 0.2f, angle), onCircle (c, outer * 0.95f, angle) }, juce::jmax (1.2f, r * 0.16f));
}

void drawKnobScale (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius, int ticks,
                    juce::Colour colour, float thickness)
{
    g.setColour (colour);
    for (int i = 0; i < ticks; ++i)
    {
        // Ticks are spread evenly from proportion 0 to 1: 11 ticks sit at steps of 0.1, and both
        // end ticks are major.
        const float a = knobAngleRadians ((float) i / (float) (ticks - 1));
        // Even ticks are major, longer and 1.3 times thicker; minor ticks start 40% of the way out
        // from the inner radius.
        const bool major = (i % 2) == 0;
        const float inner = major ? innerRadius : innerRadius + (outerRadius - innerRadius) * 0.4f;
        g.drawLine ({ onCircle (centre, inner, a), onCircle (centre, outerRadius, a) }, major ? thickness * 1.3f : thickness);
    }
}

void drawLitButton (juce::Graphics& g, Area area, const ButtonLook& look, bool lit,
                    const std::function<void (juce::Graphics&, Area, juce::Colour)>& legend)
{
    // The legend callback gets the button area inset by 2 pixels and the colour for the current
    // state.
    drawBevel (g, area, look.corner, look.face, true);
    if (lit)
    {
        // A lit button gets a faint wash and a glow as wide as the button in the legend colour,
        // both under the legend.
        g.setColour (look.legendOn.withAlpha (0.12f));
        g.fillRoundedRectangle (area.reduced (1.5f), look.corner);
        drawGlow (g, area.getCentre(), juce::jmax (area.getWidth(), area.getHeight()) * 0.5f, look.legendOn, 0.28f);
    }
    legend (g, area.reduced (2.0f), lit ? look.legendOn : look.legendOff);
}

void drawKickButton (juce::Graphics& g, Area area, const ButtonLook& look, bool pressed,
                     const std::function<void (juce::Graphics&, Area, juce::Colour)>& legend)
{
    // A pressed button gets a darker, sunken face, and its legend moves one pixel down.
    drawBevel (g, area, look.corner, pressed ? look.face.darker (0.3f) : look.face, ! pressed);
    legend (g, area.reduced (2.0f).translated (0.0f, pressed ? 1.0f : 0.0f), pressed ? look.legendOn : look.legendOff);
}

void drawDisplayWell (juce::Graphics& g, Area area, float corner)
{
    // The white fill one pixel lower shows as a lit lower lip once the black well is drawn over
    // it.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (area, corner);
    // Inside a one-pixel black rim a gradient runs from near black at the top to slightly lighter
    // at the bottom, and the dark line just under the top edge adds an inner shadow.
    juce::ColourGradient grad (juce::Colour (0xff050606), area.getX(), area.getY(), juce::Colour (0xff17191b), area.getX(),
                               area.getBottom(), false);
    g.setGradientFill (grad);
    g.fillRoundedRectangle (area.reduced (1.0f), juce::jmax (0.0f, corner - 1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawLine (area.getX() + corner, area.getY() + 1.5f, area.getRight() - corner, area.getY() + 1.5f, 1.0f);
}

juce::Path arrowPath (Area area, int direction)
{
    juce::Path p;
    const float cx = area.getCentreX(), cy = area.getCentreY();
    const float hw = area.getWidth() * 0.5f, hh = area.getHeight() * 0.5f;
    // A negative direction points left with its tip at the middle of the left side; zero or
    // positive points right.
    if (direction < 0)
        p.addTriangle (cx - hw, cy, cx + hw, cy - hh, cx + hw, cy + hh);
    else
        p.addTriangle (cx + hw, cy, cx - hw, cy - hh, cx - hw, cy + hh);
    return p;
}

} // namespace lurio::panelart
