// Knobs, switches, buttons, lamps, meters, arrows and the small panels behind the
// cabinet selectors and sliders.

#include <cmath>

#include "editor/layout/PanelChildren.h"
#include "panel_pictures/Canvas.h"
#include "panel_pictures/Painters.h"

namespace lurio::panelart
{

using layout::PictureId;
using layout::PictureInfo;

namespace
{
using Legend = std::function<void (juce::Graphics&, Area, juce::Colour)>;

// Builds a whole strip image at the size in `info` and has `paint` draw each of its `info.frames`
// frames. Each picture that takes a frame index uses this helper.
juce::Image strip (const PictureInfo& info, const std::function<void (juce::Graphics&, int, Area)>& paint)
{
    auto image = makeImage (info.width, info.height);
    paintFrames (image, info.frames, paint);
    return image;
}

// Maps a frame index to a 0..1 proportion, so the first frame is 0 and the last is 1. For example,
// frame 2 of 5 gives 2 / 4 = 0.5. With one frame or none it returns 0 instead of dividing by zero.
float proportionOf (int frame, int frames)
{
    return frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f;
}

// The text and font are captured by value, so the returned legend still works after this call
// returns. The colour comes in at draw time, so one legend serves both the lit and the unlit
// frame.
Legend textLegend (const juce::String& text, const juce::Font& font)
{
    return [text, font] (juce::Graphics& g, Area a, juce::Colour c) { drawText (g, text, a, font, c); };
}

// Draws a power symbol: a ring with a gap at the top and a bar dropping through that gap toward
// the centre.
juce::Path powerIcon (Area a)
{
    juce::Path p;
    const auto c = a.getCentre();
    const float r = juce::jmin (a.getWidth(), a.getHeight()) * 0.42f;
    // JUCE arc angles run clockwise from twelve o'clock, so 35 to 325 degrees leaves a 70-degree
    // opening centred on the top. The ring's centre sits 0.08 r below the area's centre.
    p.addCentredArc (c.x, c.y + r * 0.08f, r, r, 0.0f, juce::degreesToRadians (35.0f), juce::degreesToRadians (325.0f), true);
    // The bar starts 1.05 r above the centre, just outside the ring, and stops 0.1 r above the
    // centre.
    p.startNewSubPath (c.x, c.y - r * 1.05f);
    p.lineTo (c.x, c.y - r * 0.1f);
    return p;
}

// The icon path is rebuilt for each area it is drawn into. It is stroked rather than filled, so
// `thickness` sets the line weight and rounded caps soften the ends of open strokes.
Legend iconLegend (std::function<juce::Path (Area)> icon, float thickness)
{
    return [icon, thickness] (juce::Graphics& g, Area a, juce::Colour c) {
        g.setColour (c);
        g.strokePath (icon (a), juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
}

// Draws a phase symbol: a circle with a slash through it.
juce::Path phaseIcon (Area a)
{
    juce::Path p;
    const auto c = a.getCentre();
    // The circle radius is 0.3 of the shorter side. For a 20 x 20 area, r = 6.
    const float r = juce::jmin (a.getWidth(), a.getHeight()) * 0.3f;
    p.addEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    // The slash runs from lower left to upper right and overshoots the circle by a quarter radius
    // on each axis. With r = 6, that is 7.5 px either side of the centre.
    p.startNewSubPath (c.x - r * 1.25f, c.y + r * 1.25f);
    p.lineTo (c.x + r * 1.25f, c.y - r * 1.25f);
    return p;
}

// A small microphone on its side, tilted 45 degrees; mirrored for side B.
juce::Path angledMicIcon (Area a, bool mirror)
{
    juce::Path p;
    const auto c = a.getCentre();
    const float s = juce::jmin (a.getWidth(), a.getHeight());
    // The rounded body sits wholly above the centre, and the stand line hangs 0.4 s below it.
    // Rotating about the centre therefore tips the whole microphone around its base joint.
    p.addRoundedRectangle (c.x - s * 0.13f, c.y - s * 0.42f, s * 0.26f, s * 0.42f, s * 0.12f);
    p.startNewSubPath (c.x, c.y);
    p.lineTo (c.x, c.y + s * 0.4f);
    // Opposite rotations make side B an exact mirror image of side A.
    p.applyTransform (juce::AffineTransform::rotation (juce::degreesToRadians (mirror ? -45.0f : 45.0f), c.x, c.y));
    return p;
}

// Draws a folder outline as one closed path, with a tab on the top left.
juce::Path folderIcon (Area a)
{
    juce::Path p;
    // Insets the folder by 12 % of the width and 20 % of the height on each side.
    const Area b = a.reduced (a.getWidth() * 0.12f, a.getHeight() * 0.2f);
    p.startNewSubPath (b.getX(), b.getBottom());
    p.lineTo (b.getX(), b.getY());
    // The tab covers the left 38 % of the top edge. It then slopes down to half width, where the
    // body's top edge starts 20 % of the height lower.
    p.lineTo (b.getX() + b.getWidth() * 0.38f, b.getY());
    p.lineTo (b.getX() + b.getWidth() * 0.5f, b.getY() + b.getHeight() * 0.2f);
    p.lineTo (b.getRight(), b.getY() + b.getHeight() * 0.2f);
    p.lineTo (b.getRight(), b.getBottom());
    p.closeSubPath();
    return p;
}

juce::Path crossIcon (Area a)
{
    juce::Path p;
    // `reduced` with one value insets every side by 27 % of the width. A square area therefore
    // gives an X whose arms are 46 % of the side long.
    const Area b = a.reduced (a.getWidth() * 0.27f);
    p.startNewSubPath (b.getTopLeft());
    p.lineTo (b.getBottomRight());
    p.startNewSubPath (b.getTopRight());
    p.lineTo (b.getBottomLeft());
    return p;
}

// Arrow buttons: a dark key with an arrow that lights when pressed.
juce::Image arrowStrip (const PictureInfo& info, int direction)
{
    return strip (info, [direction] (juce::Graphics& g, int f, Area a) {
        // Frame 0 is the resting key and frame 1 the pressed one.
        const bool pressed = f == 1;
        const Area key = a.reduced (1.0f, 1.0f);
        // Pressed keys are drawn sunk and darker, and resting keys raised.
        drawBevel (g, key, 2.0f, pressed ? juce::Colour (0xff1b1c1e) : juce::Colour (0xff303134), ! pressed);
        // The arrow is 36 % of the key width and 42 % of its height, but never more than 1.6 times
        // its width. For a 30 x 20 key: aw = 10.8, ah = min (8.4, 17.28) = 8.4.
        const float aw = key.getWidth() * 0.36f, ah = juce::jmin (key.getHeight() * 0.42f, aw * 1.6f);
        // When pressed, the arrow drops 0.8 px so it seems to move down with the key.
        const auto path = arrowPath (Area (aw, ah).withCentre (key.getCentre().translated (0.0f, pressed ? 0.8f : 0.0f)),
                                     direction);
        // The glow is painted before the arrow so that the arrow stays crisp on top of it.
        if (pressed)
            drawGlow (g, key.getCentre(), key.getWidth() * 0.8f, colours::amber, 0.3f);
        g.setColour (pressed ? colours::amber : juce::Colour (0xffc9c5ba));
        g.fillPath (path);
    });
}

// Keeps the default face, unlit legend colour and corner of ButtonLook and changes only the lit
// legend colour.
ButtonLook buttonLook (juce::Colour lit)
{
    ButtonLook look;
    look.legendOn = lit;
    return look;
}

// Frame 0 is drawn unlit and frame 1 lit. `inset` leaves a margin around the button inside each
// frame.
juce::Image litButtonStrip (const PictureInfo& info, const ButtonLook& look, const Legend& legend, float inset = 1.0f)
{
    return strip (info, [&] (juce::Graphics& g, int f, Area a) { drawLitButton (g, a.reduced (inset), look, f == 1, legend); });
}

// Same frame layout as litButtonStrip, but with the pressed and released states of drawKickButton.
juce::Image kickButtonStrip (const PictureInfo& info, const ButtonLook& look, const Legend& legend, float inset = 1.0f)
{
    return strip (info, [&] (juce::Graphics& g, int f, Area a) { drawKickButton (g, a.reduced (inset), look, f == 1, legend); });
}

// Segmented input meter: nine LEDs, frame k lights k of them.
juce::Image meterStrip (const PictureInfo& info)
{
    return strip (info, [&info] (juce::Graphics& g, int f, Area a) {
        g.setColour (juce::Colour (0xff060707));
        g.fillRoundedRectangle (a, 2.0f);
        // There is one segment fewer than there are frames, so frame 0 shows every segment dark
        // and the last frame lights them all.
        const int segments = info.frames - 1;
        // Segment width shares out what is left after a 1 px margin on the left and right and a 1
        // px gap between segments. With a width of 100 and 9 segments, w = (100 - 2 - 8) / 9 = 10.
        const float gap = 1.0f, w = (a.getWidth() - 2.0f - gap * (float) (segments - 1)) / (float) segments;
        for (int s = 0; s < segments; ++s)
        {
            // Segments 0 to 5 are green, 6 and 7 yellow, and any above that red.
            const juce::Colour c = s < 6 ? colours::ledGreen : (s < 8 ? juce::Colour (0xffffd23a) : colours::ledRed);
            // The x position starts from 0 rather than a.getX(), which relies on each frame's area
            // having its origin at the frame's top-left corner. Segments are inset 3 px top and
            // bottom.
            const Area seg (1.0f + (float) s * (w + gap), a.getY() + 3.0f, w, a.getHeight() - 6.0f);
            const bool lit = s < f;
            if (lit)
            {
                // A lit segment first gets a translucent halo, slightly wider and taller than the
                // segment itself, underneath it.
                g.setColour (c.withAlpha (0.35f));
                g.fillRect (seg.expanded (0.8f, 2.0f));
            }
            // The gradient runs top to bottom. Lit segments fade from a brightened tint to the
            // full colour; unlit ones use two much darker shades, so they still read as unlit
            // glass.
            juce::ColourGradient grad (lit ? c.brighter (0.5f) : c.darker (2.6f), seg.getX(), seg.getY(),
                                       lit ? c : c.darker (3.4f), seg.getX(), seg.getBottom(), false);
            g.setGradientFill (grad);
            g.fillRect (seg);
        }
    });
}

// A two-position slide toggle: the slider moves right and the track lights.
juce::Image slideToggleStrip (const PictureInfo& info, juce::Colour lit)
{
    return strip (info, [lit] (juce::Graphics& g, int f, Area a) {
        // Frame 0 is off and frame 1 is on.
        const bool on = f == 1;
        const Area track = a.reduced (1.0f, 1.0f);
        // Half the height as the corner radius turns the track into a pill. The inner fill uses a
        // radius 1 px smaller so its curve follows the black rim.
        const float r = track.getHeight() * 0.5f;
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (track, r);
        g.setColour (on ? lit.withAlpha (0.75f) : juce::Colour (0xff25262a));
        g.fillRoundedRectangle (track.reduced (1.0f), r - 1.0f);
        if (on)
            drawGlow (g, track.getCentre(), track.getWidth() * 0.6f, lit, 0.25f);
        // The round slider is 2 px smaller than the track height and rests 1 px from the left end
        // (off) or the right end (on). For a 12 px track it is 10 px across.
        const float d = track.getHeight() - 2.0f;
        const Area knob (on ? track.getRight() - 1.0f - d : track.getX() + 1.0f, track.getY() + 1.0f, d, d);
        // The slider's diagonal gradient runs light at top left to dark at bottom right, so it
        // looks domed and lit from above.
        juce::ColourGradient grad (juce::Colour (0xfff0efea), knob.getX(), knob.getY(), juce::Colour (0xff77767a),
                                   knob.getRight(), knob.getBottom(), false);
        g.setGradientFill (grad);
        g.fillEllipse (knob);
    });
}

// The pedal's footswitch with its status LED above.
juce::Image footswitchStrip (const PictureInfo& info)
{
    return strip (info, [] (juce::Graphics& g, int f, Area a) {
        // Frame 0 is off and frame 1 is on. The LED sits 5 px below the frame top; the switch
        // centre sits 11.5 px above the frame bottom.
        const bool on = f == 1;
        drawLed (g, { a.getCentreX(), 5.0f }, 3.0f, colours::ledRed, on);
        const auto c = juce::Point<float> (a.getCentreX(), a.getBottom() - 11.5f);
        // Hex nut, then the chrome plunger.
        juce::Path nut;
        // A hexagon of radius 9.5 around the plunger centre. Its shadow is drawn first so the nut
        // covers the shadow's inner part.
        nut.addPolygon (c, 6, 9.5f, 0.0f);
        drawDropShadow (g, nut, 2.0f, 0.8f, { 0, 1 });
        juce::ColourGradient metal (juce::Colour (0xffd9d9d6), c.x - 8.0f, c.y - 8.0f, juce::Colour (0xff55565a), c.x + 8.0f,
                                    c.y + 8.0f, false);
        g.setGradientFill (metal);
        g.fillPath (nut);
        // When on, the plunger shrinks from radius 6 to 5.6 so it looks pressed in.
        const float r = on ? 5.6f : 6.0f;
        juce::ColourGradient chrome (juce::Colours::white, c.x - r, c.y - r, juce::Colour (0xff3e3f43), c.x + r, c.y + r, false);
        // The middle grey stop gives the chrome a hard band between its highlight and its shade.
        chrome.addColour (0.5, juce::Colour (0xffa9abb0));
        g.setGradientFill (chrome);
        g.fillEllipse (Area (r * 2.0f, r * 2.0f).withCentre (c));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (Area (r * 2.0f, r * 2.0f).withCentre (c), 0.7f);
    });
}

// The amplifier's power: a red jewel lamp above a bat-lever toggle.
juce::Image powerSwitchStrip (const PictureInfo& info)
{
    return strip (info, [] (juce::Graphics& g, int f, Area a) {
        // Frame 0 is off and frame 1 is on. Positions are absolute: the lamp centre is 11 px and
        // the lever pivot 38 px below the frame top.
        const bool on = f == 1;
        const auto lamp = juce::Point<float> (a.getCentreX(), 11.0f);
        // Chrome bezel and faceted jewel.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // A dark disc 1 px lower and 1 px wider than the bezel shows as a shadow under its lower
        // rim.
        g.fillEllipse (Area (22.0f, 22.0f).withCentre (lamp.translated (0.0f, 1.0f)));
        juce::ColourGradient bezel (juce::Colour (0xffeeeeea), lamp.x - 10.0f, lamp.y - 10.0f, juce::Colour (0xff505155),
                                    lamp.x + 10.0f, lamp.y + 10.0f, false);
        g.setGradientFill (bezel);
        g.fillEllipse (Area (21.0f, 21.0f).withCentre (lamp));
        if (on)
            drawGlow (g, lamp, 16.0f, juce::Colour (0xffff2a1a), 0.5f);
        const juce::Colour jewel = on ? juce::Colour (0xffff3a22) : juce::Colour (0xff5a1410);
        for (int i = 0; i < 8; ++i)
        {
            juce::Path facet;
            // The jewel is cut into eight 45-degree wedges. Angles are measured clockwise from
            // straight up, since x uses sin and y uses minus cos.
            const float a0 = juce::MathConstants<float>::twoPi * (float) i / 8.0f, a1 = a0 + juce::MathConstants<float>::twoPi / 8.0f;
            facet.addTriangle (lamp.x, lamp.y, lamp.x + 7.5f * std::sin (a0), lamp.y - 7.5f * std::cos (a0),
                               lamp.x + 7.5f * std::sin (a1), lamp.y - 7.5f * std::cos (a1));
            // Each facet's brightness factor k ranges over 0.4..1.1 as cos varies. This shades the
            // facets unevenly, as if lit from one side.
            const float k = 0.75f + 0.35f * std::cos (a0 + 2.3f);
            g.setColour (jewel.withMultipliedBrightness (k));
            g.fillPath (facet);
        }
        // The specular dot above left of centre stays visible, fainter, when the lamp is off.
        g.setColour (juce::Colours::white.withAlpha (on ? 0.9f : 0.4f));
        g.fillEllipse (Area (3.0f, 2.0f).withCentre (lamp.translated (-2.5f, -3.0f)));

        // Toggle: round nut and a chrome bat lever, up when on.
        const auto pivot = juce::Point<float> (a.getCentreX(), 38.0f);
        juce::ColourGradient nut (juce::Colour (0xffe4e4e0), pivot.x - 6.0f, pivot.y - 6.0f, juce::Colour (0xff45464a),
                                  pivot.x + 6.0f, pivot.y + 6.0f, false);
        g.setGradientFill (nut);
        g.fillEllipse (Area (13.0f, 13.0f).withCentre (pivot));
        g.setColour (juce::Colour (0xff1a1a1c));
        g.fillEllipse (Area (6.0f, 6.0f).withCentre (pivot));
        // The lever tip sits 13 px above the pivot when on and 14 px below it when off.
        const float tipY = on ? pivot.y - 13.0f : pivot.y + 14.0f;
        juce::Path lever;
        // A taper from 3.2 px wide at the pivot to 6 px at the tip, capped by an oval ball end.
        lever.startNewSubPath (pivot.x - 1.6f, pivot.y);
        lever.lineTo (pivot.x - 3.0f, tipY);
        lever.lineTo (pivot.x + 3.0f, tipY);
        lever.lineTo (pivot.x + 1.6f, pivot.y);
        lever.closeSubPath();
        lever.addEllipse (Area (6.4f, 4.0f).withCentre ({ pivot.x, tipY }));
        // The shadow offset follows the lever: it falls slightly up when the lever points up and
        // further down when it points down.
        drawDropShadow (g, lever, 2.0f, 0.7f, { 1, on ? -1 : 2 });
        // Both gradient points share y = 0, so the shading runs only across the lever's width.
        // This gives it a rounded look with a white highlight 40 % of the way across.
        juce::ColourGradient chrome (juce::Colour (0xff6a6b6f), pivot.x - 3.0f, 0.0f, juce::Colour (0xff5a5b5f), pivot.x + 3.0f,
                                     0.0f, false);
        chrome.addColour (0.4, juce::Colours::white);
        g.setGradientFill (chrome);
        g.fillPath (lever);
    });
}

// Three-position vertical switch: a slot with a lever and the position legends.
// Only the top `visible` rows of each frame are shown by the panel.
juce::Image threeWaySwitchStrip (const PictureInfo& info, int visible, const juce::StringArray& labels, const Fonts& fonts,
                                 juce::Colour ink, juce::Colour selectedInk)
{
    // Frame f shows the lever at position f, so the strip needs frames 0..2. `visible` and the two
    // colours are copied; labels and fonts are referenced.
    return strip (info, [&, visible, ink, selectedInk] (juce::Graphics& g, int f, Area a) {
        const Area shown = a.withHeight ((float) visible);
        // Clipping to the shown rows keeps anything that would stray below them out of the frame's
        // unused lower part.
        g.reduceClipRegion (shown.toNearestInt());
        const Area slot (3.0f, shown.getY() + 2.0f, 9.0f, shown.getHeight() - 4.0f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (slot, 3.0f);
        g.setColour (juce::Colour (0xff2b2b2e));
        g.drawRoundedRectangle (slot, 3.0f, 0.8f);
        // Three positions spaced evenly, 4 px in from each end of the slot. For visible = 40, the
        // slot spans y 2..38 and step = 14, so the positions sit at y = 6, 20 and 34.
        const float step = (slot.getHeight() - 8.0f) / 2.0f;
        for (int p = 0; p < 3; ++p)
        {
            const float y = slot.getY() + 4.0f + step * (float) p;
            const bool selected = p == f;
            // JUCE StringArray returns an empty string for a missing index, so a label array
            // shorter than three leaves those positions blank. Only the selected position uses
            // `selectedInk`.
            drawText (g, labels[p], Area (14.0f, y - 5.0f, a.getWidth() - 15.0f, 10.0f), fonts.legend (10.0f),
                      selected ? selectedInk : ink, juce::Justification::centredLeft);
        }
        // The lever, drawn as a chrome cap seen from the front.
        const float y = slot.getY() + 4.0f + step * (float) f;
        // The cap is 1 px wider than the slot on each side and 8 px tall, centred on the selected
        // position.
        const Area cap (slot.getX() - 1.0f, y - 4.0f, slot.getWidth() + 2.0f, 8.0f);
        juce::Path capPath;
        capPath.addRoundedRectangle (cap, 2.5f);
        drawDropShadow (g, capPath, 2.0f, 0.8f, { 0, 1 });
        juce::ColourGradient chrome (juce::Colours::white, cap.getX(), cap.getY(), juce::Colour (0xff55565a), cap.getX(),
                                     cap.getBottom(), false);
        chrome.addColour (0.45, juce::Colour (0xffc4c5c8));
        g.setGradientFill (chrome);
        g.fillPath (capPath);
    });
}

// The part of a frame the panel shows: a switch drawn at its own size is cut to its bounds.
int visibleHeightOf (const PictureInfo& info)
{
    // The first panel child using this picture decides the height. A child smaller than the frame
    // cuts the frame down, and a picture with no child keeps its full frame height.
    for (const auto& r : layout::panelChildren)
        if (r.picture == info.id)
            return juce::jmin (info.frameHeight(), r.bounds.height);
    return info.frameHeight();
}

juce::Image knobStrip (const PictureInfo& info, KnobStyle style)
{
    return strip (info, [&info, style] (juce::Graphics& g, int f, Area a) {
        // Frame 0 draws the knob at the bottom of its sweep and the last frame at the top.
        drawKnob (g, a, style, proportionOf (f, info.frames));
    });
}

// Draws a one-frame picture over the whole image, for backgrounds and the slider thumb.
juce::Image single (const PictureInfo& info, const std::function<void (juce::Graphics&, Area)>& paint)
{
    auto image = makeImage (info.width, info.height);
    juce::Graphics g (image);
    paint (g, Area ((float) info.width, (float) info.height));
    return image;
}

// A slider track under a 10 x 8 thumb that travels the whole width.
void drawSliderTrack (juce::Graphics& g, float x0, float x1, int ticks)
{
    // The groove is centred at y = 4, matching the middle of the 8 px-tall thumb. It is inset 3 px
    // at each end and has a faint highlight line just below.
    const float y = 4.0f;
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (x0 + 3.0f, y - 1.5f, x1 - x0 - 6.0f, 3.0f, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawLine (x0 + 4.0f, y + 2.0f, x1 - 4.0f, y + 2.0f, 0.8f);
    g.setColour (juce::Colour (0xff8c887e));
    for (int i = 0; i < ticks; ++i)
    {
        // Ticks run from x0 + 5 to x1 - 5, half the thumb's 10 px width in from each end, so the
        // end ticks line up with the thumb's centre at either stop. With x0 = 0, x1 = 116 and 11
        // ticks, the spacing is 106 / 10 = 10.6 px.
        const float x = x0 + 5.0f + (x1 - x0 - 10.0f) * (float) i / (float) (ticks - 1);
        // Even-numbered ticks reach 0.5 px further down than odd ones, so every other tick stands
        // out.
        g.drawLine (x, 9.5f, x, i % 2 == 0 ? 12.0f : 11.0f, 0.8f);
    }
}

void drawPanelStrip (juce::Graphics& g, Area a)
{
    g.setColour (juce::Colour (0xff1d1e20));
    g.fillRoundedRectangle (a, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // The 0.5 px inset places the 1 px outline on whole pixels inside the plate's edge.
    g.drawRoundedRectangle (a.reduced (0.5f), 3.0f, 1.0f);
}

juce::Image volPanBackground (const PictureInfo& info, bool sideA, const Fonts& fonts)
{
    return single (info, [&] (juce::Graphics& g, Area a) {
        drawPanelStrip (g, a);
        // Side A puts volume on the left (0..116) and pan on the right (from 125). Side B swaps
        // them, with pan at 0..116 and volume from 124.
        const float volX = sideA ? 0.0f : 124.0f, panX = sideA ? 125.0f : 0.0f;
        drawSliderTrack (g, volX, volX + 116.0f, 11);
        // The pan track's right end is clamped to the image width, in case the image is narrower
        // than 125 + 116.
        drawSliderTrack (g, panX, juce::jmin (a.getWidth(), panX + 116.0f), 11);
        const auto ink = juce::Colour (0xffb9b4a7);
        const auto font = fonts.legend (9.0f);
        drawText (g, "VOLUME", Area (volX, 11.0f, 116.0f, 10.0f), font, ink);
        drawText (g, "L", Area (panX + 3.0f, 11.0f, 12.0f, 10.0f), font, ink, juce::Justification::centredLeft);
        drawText (g, "PAN", Area (panX, 11.0f, 116.0f, 10.0f), font, ink);
        drawText (g, "R", Area (panX + 101.0f, 11.0f, 12.0f, 10.0f), font, ink, juce::Justification::centredRight);
        // The side letter sits near the right end of the volume slot's label row: 101..113 on side
        // A and 225..237 on side B.
        drawText (g, sideA ? "A" : "B", Area (sideA ? 101.0f : 225.0f, 11.0f, 12.0f, 10.0f), font, colours::amber);
    });
}
} // namespace

juce::Image paintControlPicture (const PictureInfo& info, const Fonts& fonts)
{
    // Most buttons share this amber-lit look. Bypass and stereo build their own with a different
    // lit colour.
    const auto amberLook = buttonLook (colours::amber);
    // Picks the painter and its settings from the picture's id. Ids not listed here fall to the
    // default branch.
    switch (info.id)
    {
        case PictureId::volumeKnobStrip:
        case PictureId::gateKnobStrip:
            return knobStrip (info, KnobStyle::small);
        case PictureId::fxDriveKnobStrip:
        case PictureId::fxToneKnobStrip:
        case PictureId::fxLevelKnobStrip:
            return knobStrip (info, KnobStyle::pedal);
        case PictureId::ampGainKnobStrip:
        case PictureId::ampLowKnobStrip:
        case PictureId::ampMidKnobStrip:
        case PictureId::ampHighKnobStrip:
        case PictureId::ampMasterKnobStrip:
            return knobStrip (info, KnobStyle::ampSkirted);

        case PictureId::inputMeterStrip:
            return meterStrip (info);
        case PictureId::clipLedStrip:
            // One LED centred in each frame, lit only in frame 1.
            return strip (info, [] (juce::Graphics& g, int f, Area a) { drawLed (g, a.getCentre(), 3.6f, colours::ledRed, f == 1); });

        case PictureId::fileButtonStrip:
            return kickButtonStrip (info, amberLook, textLegend (layout::pictureWord (info.id), fonts.legend (10.0f)));
        case PictureId::decArrowStrip:
        case PictureId::irDecArrowStrip:
            return arrowStrip (info, -1);
        case PictureId::incArrowStrip:
        case PictureId::irIncArrowStrip:
            return arrowStrip (info, 1);

        case PictureId::abSwitchStrip:
            // One raised key split into two halves. Frame 0 selects A on the left and frame 1
            // selects B on the right. The selected half glows and its letter turns amber.
            return strip (info, [&fonts] (juce::Graphics& g, int f, Area a) {
                const Area key = a.reduced (1.0f);
                drawBevel (g, key, 3.0f, juce::Colour (0xff2c2d30), true);
                const auto font = fonts.legend (13.0f);
                const Area left = key.withWidth (key.getWidth() * 0.5f), right = left.translated (left.getWidth(), 0.0f);
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.drawLine (key.getCentreX(), key.getY() + 3.0f, key.getCentreX(), key.getBottom() - 3.0f, 1.0f);
                const Area lit = f == 0 ? left : right;
                drawGlow (g, lit.getCentre(), lit.getWidth() * 0.6f, colours::amber, 0.3f);
                drawText (g, "A", left, font, f == 0 ? colours::amber : juce::Colour (0xff77746c));
                drawText (g, "B", right, font, f == 1 ? colours::amber : juce::Colour (0xff77746c));
            });
        case PictureId::copyAtoBStrip:
        case PictureId::copyBtoAStrip:
        {
            const bool aToB = info.id == PictureId::copyAtoBStrip;
            // The legend reads source, arrow, target. The source letter is right-aligned in the
            // left 36 %, the target is left-aligned from 64 %, and a filled arrowhead with a 5 px
            // shaft sits between them.
            return kickButtonStrip (info, amberLook, [aToB, &fonts] (juce::Graphics& g, Area a, juce::Colour c) {
                const auto font = fonts.legend (11.0f);
                drawText (g, aToB ? "A" : "B", a.withWidth (a.getWidth() * 0.36f), font, c, juce::Justification::centredRight);
                drawText (g, aToB ? "B" : "A", a.withTrimmedLeft (a.getWidth() * 0.64f), font, c, juce::Justification::centredLeft);
                g.setColour (c);
                g.fillPath (arrowPath (Area (7.0f, 7.0f).withCentre (a.getCentre()), 1));
                g.drawLine (a.getCentreX() - 5.0f, a.getCentreY(), a.getCentreX(), a.getCentreY(), 1.4f);
            });
        }

        case PictureId::gateSwitchStrip:
            return slideToggleStrip (info, colours::ledGreen);
        case PictureId::cabsetSwitchStrip:
            return litButtonStrip (info, amberLook, textLegend (layout::pictureWord (info.id), fonts.legend (10.0f)));
        case PictureId::bypassSwitchStrip:
            return litButtonStrip (info, buttonLook (colours::ledGreen), iconLegend (powerIcon, 1.8f));
        case PictureId::fxOnSwitchStrip:
            return footswitchStrip (info);
        case PictureId::fxTypeSwitchStrip:
            // Unselected positions use the same ink at reduced alpha, so only the selected legend
            // shows at full strength.
            return threeWaySwitchStrip (info, visibleHeightOf (info), choicesShownBy (info.id), fonts, colours::legendLight.withAlpha (0.55f),
                                        colours::legendLight);
        case PictureId::ampOnSwitchStrip:
            return powerSwitchStrip (info);
        case PictureId::ampTypeSwitchStrip:
            return threeWaySwitchStrip (info, visibleHeightOf (info), choicesShownBy (info.id), fonts, colours::ink.withAlpha (0.45f), colours::ink);
        case PictureId::ampChannelSwitchStrip:
            return threeWaySwitchStrip (info, visibleHeightOf (info), choicesShownBy (info.id), fonts, colours::ink.withAlpha (0.45f), colours::ink);

        case PictureId::cabMicLabel:
            return single (info, [&fonts] (juce::Graphics& g, Area a) {
                const auto font = fonts.legend (10.0f);
                const auto ink = juce::Colour (0xffd8d2c2);
                drawText (g, "CAB", Area (0.0f, 0.0f, a.getWidth(), 12.0f), font, ink);
                drawText (g, "MIC", Area (0.0f, 21.0f, a.getWidth(), 12.0f), font, ink);
                g.setColour (colours::amber.withAlpha (0.8f));
                // A thin amber rule 8 px narrower than the label sits between the two words, at y
                // = 16.5.
                g.fillRect (Area (a.getWidth() - 8.0f, 1.5f).withCentre ({ a.getCentreX(), 16.5f }));
            });
        case PictureId::stereoSwitchStrip:
            return litButtonStrip (info, buttonLook (colours::ledBlue), textLegend (layout::pictureWord (info.id), fonts.legend (10.0f)));
        case PictureId::cabOnSwitchStrip:
            return litButtonStrip (info, amberLook, iconLegend (powerIcon, 1.6f));
        case PictureId::micPhaseSwitchStrip:
            return litButtonStrip (info, amberLook, iconLegend (phaseIcon, 1.4f));
        case PictureId::micAngledSwitchStripA:
        case PictureId::micAngledSwitchStripB:
        {
            const bool mirror = info.id == PictureId::micAngledSwitchStripB;
            return litButtonStrip (info, amberLook, iconLegend ([mirror] (Area a) { return angledMicIcon (a, mirror); }, 1.3f));
        }
        case PictureId::selectorBackground:
            return single (info, [] (juce::Graphics& g, Area a) {
                drawPanelStrip (g, a);
                // The dark well is a fixed 207 x 19 window starting 1 px below the strip's top.
                drawDisplayWell (g, Area (0.0f, 1.0f, 207.0f, 19.0f), 3.0f);
            });
        case PictureId::micMixBackground:
            return single (info, [&fonts] (juce::Graphics& g, Area a) {
                drawPanelStrip (g, a);
                // A single full-width track with 21 ticks. MIC A is labelled at the left end, MIC
                // B at the right, and MIX in the middle.
                drawSliderTrack (g, 0.0f, a.getWidth(), 21);
                const auto ink = juce::Colour (0xffb9b4a7);
                const auto font = fonts.legend (9.0f);
                drawText (g, "MIC A", Area (4.0f, 11.0f, 40.0f, 10.0f), font, colours::amber, juce::Justification::centredLeft);
                drawText (g, "MIX", Area (0.0f, 11.0f, a.getWidth(), 10.0f), font, ink);
                drawText (g, "MIC B", Area (a.getWidth() - 44.0f, 11.0f, 40.0f, 10.0f), font, colours::amber,
                          juce::Justification::centredRight);
            });
        case PictureId::micVolPanBackgroundA:
            return volPanBackground (info, true, fonts);
        case PictureId::micVolPanBackgroundB:
            return volPanBackground (info, false, fonts);
        case PictureId::sliderThumb:
            return single (info, [] (juce::Graphics& g, Area a) {
                // The gradient runs from light at the top to dark at the bottom. The amber line
                // down the middle marks the thumb's centre, 1 px short of the thumb's top and
                // bottom edges.
                juce::ColourGradient grad (juce::Colour (0xfff4f3ef), 0.0f, 0.0f, juce::Colour (0xff66676b), 0.0f, a.getBottom(), false);
                g.setGradientFill (grad);
                g.fillRoundedRectangle (a.reduced (0.5f), 1.5f);
                g.setColour (juce::Colours::black.withAlpha (0.7f));
                g.drawRoundedRectangle (a.reduced (0.5f), 1.5f, 0.8f);
                g.setColour (colours::amber);
                g.fillRect (Area (1.4f, a.getHeight() - 2.0f).withCentre (a.getCentre()));
            });
        case PictureId::autoResampleSwitchStrip:
            // The slightly smaller 9.5 font is used only for this button's word.
            return litButtonStrip (info, amberLook, textLegend (layout::pictureWord (info.id), fonts.legend (9.5f)));
        case PictureId::limiterSwitchStrip:
            return litButtonStrip (info, amberLook, textLegend (layout::pictureWord (info.id), fonts.legend (10.0f)));
        case PictureId::irLoadButtonStrip:
            return kickButtonStrip (info, amberLook, iconLegend (folderIcon, 1.3f));
        case PictureId::irUnloadButtonStrip:
            return kickButtonStrip (info, amberLook, iconLegend (crossIcon, 1.6f));
        default:
            // An id with no painter here gets a default, null JUCE image.
            return {};
    }
}

} // namespace lurio::panelart
