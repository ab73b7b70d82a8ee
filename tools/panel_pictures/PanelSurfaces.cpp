// The panel background, the input and output bars and the cabinet panel's printing:
// surfaces, printed legends and scales, all placed from the layout table.

#include <cmath>

#include "editor/layout/PanelLegends.h"
#include "panel_pictures/Canvas.h"
#include "panel_pictures/Painters.h"

namespace lurio::panelart
{

using layout::Bounds;
using layout::PictureId;
using layout::PictureInfo;

namespace
{
// Converts integer layout bounds to a float Area, keeping x, y, width and height as they are.
Area toArea (const Bounds& b)
{
    return { (float) b.x, (float) b.y, (float) b.width, (float) b.height };
}

// The result of childRow is dereferenced directly, so `row` must name an existing child.
Bounds onPanel (int row)
{
    return layout::panelBounds (*layout::childRow (row));
}

// Head and cabinet regions of the background.
constexpr int headBottom = 282;
// The cabinet panel band runs from 286 to 420 and the grille starts at 424, so the 4 px black seam
// at headBottom (282..286) separates the head from the cabinet.
constexpr int cabPanelTop = 286;
constexpr int cabPanelBottom = 420;
constexpr int grilleTop = 424;
// Fixed panel coordinates for the pedal housing and the amp plate, used directly by drawPedal,
// drawAmpPlate and the plate's border.
const Area pedalBox { 46.0f, 116.0f, 203.0f, 112.0f };
const Area ampPlate { 252.0f, 118.0f, 352.0f, 108.0f };
// Speaker centres share y = 522 and lie 356 px apart, symmetric about x = 325, which is also the
// centre of the grille vignette.
const juce::Point<float> speakerA { 147.0f, 522.0f };
const juce::Point<float> speakerB { 503.0f, 522.0f };

// Raised piping: a 2.4 px dark outline 1 px lower as its shadow, then a 1.6 px outline in place
// with a vertical gradient, so the top edge reads lighter than the bottom.
void drawPiping (juce::Graphics& g, Area a, float corner)
{
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (a.translated (0.0f, 1.0f), corner, 2.4f);
    juce::ColourGradient grad (juce::Colour (0xffe8dfc6), a.getX(), a.getY(), juce::Colour (0xff8f8672), a.getX(), a.getBottom(),
                               false);
    g.setGradientFill (grad);
    g.drawRoundedRectangle (a, corner, 1.6f);
}

// The shape is built for the top-left corner (right angle at the origin, a slightly convex outer
// edge), then scaled by sx, sy = ±1; for example (650, y) with sx = -1 extends leftwards into the
// panel.
void drawCornerCap (juce::Graphics& g, juce::Point<float> corner, float size, float sx, float sy)
{
    juce::Path p;
    p.startNewSubPath (0.0f, 0.0f);
    p.lineTo (size, 0.0f);
    p.quadraticTo (size * 0.55f, size * 0.55f, 0.0f, size);
    p.closeSubPath();
    p.applyTransform (juce::AffineTransform::scale (sx, sy).translated (corner));
    drawDropShadow (g, p, 3.0f, 0.8f, { 0, 1 });
    // The gradient runs from the corner to the opposite tip along the mirrored diagonal, so every
    // cap is lit from its own corner.
    juce::ColourGradient grad (juce::Colour (0xffe9e9e6), corner.x, corner.y, juce::Colour (0xff4b4c50), corner.x + sx * size,
                               corner.y + sy * size, false);
    g.setGradientFill (grad);
    g.fillPath (p);
    // The screw sits 28 % of `size` in from the corner along both axes and follows the same
    // mirroring.
    drawScrew (g, corner.translated (sx * size * 0.28f, sy * size * 0.28f), 2.2f, 0.6f);
}

// A radial gradient from c to radius r: the stops darken around 0.28 and again at 0.86–0.93 and
// lighten between them, shading the cloth with an inner ring and an outer rim; a faint 2 px ring
// just beyond r marks the edge.
void drawSpeakerThroughCloth (juce::Graphics& g, juce::Point<float> c, float r)
{
    // The baffle hole and the cone show as darker rings through the cloth.
    juce::ColourGradient cone (juce::Colours::black.withAlpha (0.05f), c.x, c.y, juce::Colours::black.withAlpha (0.42f), c.x + r,
                               c.y, true);
    cone.addColour (0.28, juce::Colours::black.withAlpha (0.30f));
    cone.addColour (0.34, juce::Colours::black.withAlpha (0.08f));
    cone.addColour (0.86, juce::Colours::black.withAlpha (0.22f));
    cone.addColour (0.93, juce::Colours::black.withAlpha (0.55f));
    g.setGradientFill (cone);
    g.fillEllipse (Area (r * 2.0f, r * 2.0f).withCentre (c));
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawEllipse (Area (r * 2.0f + 4.0f, r * 2.0f + 4.0f).withCentre (c), 2.0f);
}

// Draws every entry of layout::panelLegends whose surface matches, at legendBounds, each as a 1 px
// lower shadow pass and then the face. darkInk swaps ink and shadow (dark ink gets a white shadow,
// light ink a black one). Captions pass 0.74 and 0.18, names 0.78 and 0.06; any other style gets
// the name look.
void drawLegends (juce::Graphics& g, layout::Surface surface, const Fonts& fonts)
{
    for (const auto& l : layout::panelLegends)
    {
        if (l.surface != surface)
            continue;
        const Area box = toArea (layout::legendBounds (l));
        switch (l.style)
        {
            case layout::LegendStyle::logo:
            {
                drawFittedCaps (g, l.text, box.translated (0.0f, 1.0f), fonts.boldItalic, 0.86f, juce::Colours::black.withAlpha (0.8f));
                drawFittedCaps (g, l.text, box, fonts.boldItalic, 0.86f, colours::gold);
                break;
            }
            case layout::LegendStyle::caption:
                drawFittedCaps (g, l.text, box.translated (0.0f, 1.0f), fonts.bold, 0.74f,
                                l.darkInk ? juce::Colours::white.withAlpha (0.5f) : juce::Colours::black.withAlpha (0.7f), 0.18f);
                drawFittedCaps (g, l.text, box, fonts.bold, 0.74f, l.darkInk ? colours::ink : colours::legendLight, 0.18f);
                break;
            case layout::LegendStyle::name:
            default:
                drawFittedCaps (g, l.text, box.translated (0.0f, 1.0f), fonts.bold, 0.78f,
                                l.darkInk ? juce::Colours::white.withAlpha (0.45f) : juce::Colours::black.withAlpha (0.75f), 0.06f);
                drawFittedCaps (g, l.text, box, fonts.bold, 0.78f, l.darkInk ? colours::ink : colours::legendLight, 0.06f);
                break;
        }
    }
}

// Order matters: the shadow first so the body covers it, the paint clipped to the rounded body,
// noise over the pixel box, then a top-light gradient through the body path, then the highlight
// and outline rims, and four screws 7 px in from each corner.
void drawPedal (juce::Image& image, juce::Graphics& g)
{
    juce::Path body;
    body.addRoundedRectangle (pedalBox, 9.0f);
    drawDropShadow (g, body, 8.0f, 0.9f, { 0, 3 });
    {
        // Metallic paint: base, flake, then a soft top light.
        juce::Graphics::ScopedSaveState s (g);
        // The clip keeps the rectangular fill inside the 9 px rounded corners; the save state
        // restores the clip when the block ends.
        g.reduceClipRegion (body);
        g.setColour (colours::pedalPaint);
        g.fillRect (pedalBox);
    }
    addFineNoise (image, pedalBox.toNearestInt(), 0.10f, 77);
    juce::ColourGradient light (juce::Colours::white.withAlpha (0.16f), pedalBox.getX(), pedalBox.getY(),
                                juce::Colours::black.withAlpha (0.25f), pedalBox.getX(), pedalBox.getBottom(), false);
    g.setGradientFill (light);
    g.fillPath (body);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawRoundedRectangle (pedalBox.reduced (0.8f), 8.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (pedalBox, 9.0f, 1.0f);
    for (auto c : { pedalBox.getTopLeft().translated (7.0f, 7.0f), pedalBox.getTopRight().translated (-7.0f, 7.0f),
                    pedalBox.getBottomLeft().translated (7.0f, -7.0f), pedalBox.getBottomRight().translated (-7.0f, -7.0f) })
        drawScrew (g, c, 2.6f, 0.9f);
}

// The plate's brushed metal fills a plain rectangle, so the block below paints tolex back over the
// parts outside its 4 px rounding.
void drawAmpPlate (juce::Image& image, juce::Graphics& g)
{
    juce::Path plate;
    plate.addRoundedRectangle (ampPlate, 4.0f);
    drawDropShadow (g, plate, 6.0f, 0.9f, { 0, 2 });
    fillBrushedMetal (image, ampPlate.toNearestInt(), colours::plateMetal, 4242);
    {
        // Round the plate's corners back into the tolex.
        juce::Graphics::ScopedSaveState s (g);
        // With even-odd winding, the 1 px larger rectangle and the rounded plate cancel where they
        // overlap, leaving only the ring between them, so the tolex fill reaches just the corners
        // and the 1 px rim.
        juce::Path outside;
        outside.addRectangle (ampPlate.expanded (1.0f));
        outside.addRoundedRectangle (ampPlate, 4.0f);
        outside.setUsingNonZeroWinding (false);
        g.reduceClipRegion (outside);
        g.setColour (colours::tolex);
        g.fillRect (ampPlate.expanded (1.0f));
    }
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawLine (ampPlate.getX() + 4.0f, ampPlate.getY() + 0.5f, ampPlate.getRight() - 4.0f, ampPlate.getY() + 0.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawRoundedRectangle (ampPlate, 4.0f, 1.0f);
    // A printed border round the knobs, clear of the switches and their legends.
    const float left = (float) onPanel (24).right() + 3.0f;
    g.setColour (colours::ink.withAlpha (0.8f));
    g.drawRoundedRectangle (ampPlate.withLeft (left).reduced (0.0f, 5.0f).withTrimmedRight (5.0f), 3.0f, 0.8f);
    // Two screws, 9 px in from the top-right and bottom-right corners.
    for (auto c : { ampPlate.getTopRight().translated (-9.0f, 9.0f), ampPlate.getBottomRight().translated (-9.0f, -9.0f) })
        drawScrew (g, c, 2.8f, 2.2f);
}

// Rows 20–22 get light 11-tick scales (radii 19 to 22) about their centres; rows 26–30 get ink
// scales (19 to 22.5) plus "0" and "10" figures 19.5 px below each centre, 17.5 px to the left and
// 18.5 px to the right.
void drawKnobScales (juce::Graphics& g, const Fonts& fonts)
{
    for (int row = 20; row <= 22; ++row)
    {
        const auto b = toArea (onPanel (row));
        drawKnobScale (g, b.getCentre(), 19.0f, 22.0f, 11, colours::legendLight.withAlpha (0.85f), 1.0f);
    }
    for (int row = 26; row <= 30; ++row)
    {
        const auto b = toArea (onPanel (row));
        const auto c = b.getCentre();
        drawKnobScale (g, c, 19.0f, 22.5f, 11, colours::ink, 0.9f);
        const auto font = fonts.bold;
        drawFittedCaps (g, "0", Area (8.0f, 7.0f).withCentre (c.translated (-17.5f, 19.5f)), font, 0.85f, colours::ink);
        drawFittedCaps (g, "10", Area (10.0f, 7.0f).withCentre (c.translated (18.5f, 19.5f)), font, 0.85f, colours::ink);
    }
}

// Piping 2 px outside the same rectangle paintBackground fills with grille cloth, then the logo is
// laid out, centred on the text box by its glyph bounds, shadowed and filled with chrome over its
// own height. The stops at 0.48 and 0.52 make a sharp light-to-dark break at the middle before a
// thin outline.
void drawHeadLogo (juce::Graphics& g, const Fonts& fonts)
{
    const Area grille (40.0f, 40.0f, 570.0f, 68.0f);
    drawPiping (g, grille.expanded (2.0f), 6.0f);
    // Logo plate.
    const Area text (150.0f, 46.0f, 350.0f, 56.0f);
    juce::GlyphArrangement glyphs;
    auto font = fonts.logo (52.0f).withExtraKerningFactor (0.02f);
    glyphs.addLineOfText (font, "Tornavel Lurio", 0.0f, 0.0f);
    const auto bounds = glyphs.getBoundingBox (0, -1, true);
    glyphs.moveRangeOfGlyphs (0, -1, text.getCentreX() - bounds.getCentreX(), text.getCentreY() - bounds.getCentreY());
    juce::Path outline;
    glyphs.createPath (outline);
    drawDropShadow (g, outline, 4.0f, 0.95f, { 1, 3 });
    const auto ob = outline.getBounds();
    juce::ColourGradient chrome (juce::Colour (0xfffff6dc), 0.0f, ob.getY(), juce::Colour (0xff8c6a2a), 0.0f, ob.getBottom(), false);
    chrome.addColour (0.48, juce::Colour (0xffe2bd6b));
    chrome.addColour (0.52, juce::Colour (0xffa57c34));
    g.setGradientFill (chrome);
    g.fillPath (outline);
    g.setColour (juce::Colour (0xff3a2a10).withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (0.6f));
}

// The maker's chrome badge on the head, below the controls.
void drawBadge (juce::Graphics& g, const Fonts& fonts)
{
    // A 112×28 badge centred at (325, 254): a chrome rim with a hard step between 0.5 and 0.52, a
    // dark face inset 2.5 px, and the name fitted 8 px and 6 px inside the plate.
    const Area plate = Area (112.0f, 28.0f).withCentre ({ 325.0f, 254.0f });
    juce::Path p;
    p.addRoundedRectangle (plate, 6.0f);
    drawDropShadow (g, p, 4.0f, 0.9f, { 0, 2 });
    juce::ColourGradient chrome (juce::Colour (0xfff3f3f1), 0.0f, plate.getY(), juce::Colour (0xff55565a), 0.0f, plate.getBottom(), false);
    chrome.addColour (0.5, juce::Colour (0xffa4a6aa));
    chrome.addColour (0.52, juce::Colour (0xff7b7d82));
    g.setGradientFill (chrome);
    g.fillPath (p);
    g.setColour (juce::Colour (0xff121214));
    g.fillRoundedRectangle (plate.reduced (2.5f), 4.0f);
    drawFittedCaps (g, "Brevin", plate.reduced (8.0f, 6.0f), fonts.boldItalic, 0.95f, colours::gold);
}

// Layers in order: tolex everywhere, the head's grille, logo, pedal, plate, knob scales and badge,
// the seam and caps, the cabinet panel's metal, then the speaker grille, speakers and vignette;
// the background legends go last, so they sit above every surface.
juce::Image paintBackground (const Fonts& fonts)
{
    auto image = makeImage (layout::panelWidth, layout::panelHeight);
    fillTolex (image, image.getBounds(), colours::tolex, 11);
    juce::Graphics g (image);

    // The head: logo grille and the control section.
    const Area grille (40.0f, 40.0f, 570.0f, 68.0f);
    // The shade darkens the cloth from 0.1 to 0.5 black alpha down its 68 px height.
    fillGrilleCloth (image, grille.toNearestInt(), juce::Colour (0xff1a0d0b), juce::Colour (0xff4a2418), 5);
    {
        juce::ColourGradient shade (juce::Colours::black.withAlpha (0.1f), 0.0f, grille.getY(), juce::Colours::black.withAlpha (0.5f),
                                    0.0f, grille.getBottom(), false);
        g.setGradientFill (shade);
        g.fillRect (grille);
    }
    drawHeadLogo (g, fonts);
    drawPedal (image, g);
    drawAmpPlate (image, g);
    drawKnobScales (g, fonts);

    drawBadge (g, fonts);

    // Seam between head and cabinet.
    g.setColour (juce::Colours::black);
    // A 4 px black seam from y = 282 to 286, with a faint white line on the last head row just
    // above it.
    g.fillRect (0.0f, (float) headBottom, 650.0f, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawLine (0.0f, (float) headBottom - 0.5f, 650.0f, (float) headBottom - 0.5f, 1.0f);
    // Caps with sy = +1 at y = 30 and 282 point down; the second loop's caps with sy = -1 at 282
    // and 620 point up, so the head and the cabinet each get four corner caps, the head's lower
    // pair and the cabinet's upper pair meeting at the seam.
    for (float y : { 30.0f, (float) headBottom })
    {
        drawCornerCap (g, { 0.0f, y }, 26.0f, 1.0f, 1.0f);
        drawCornerCap (g, { 650.0f, y }, 26.0f, -1.0f, 1.0f);
    }
    for (float y : { (float) headBottom, 620.0f })
    {
        drawCornerCap (g, { 0.0f, y }, 26.0f, 1.0f, -1.0f);
        drawCornerCap (g, { 650.0f, y }, 26.0f, -1.0f, -1.0f);
    }

    // The cabinet's control panel: dark brushed metal behind the selectors.
    const Area cabPanel (24.0f, (float) cabPanelTop + 2.0f, 602.0f, (float) (cabPanelBottom - cabPanelTop) - 4.0f);
    {
        // The panel spans x 24..626 and y 288..418, 2 px inside the 286..420 band; the shadow
        // follows a rounded path while the metal fills a plain rectangle.
        juce::Path p;
        p.addRoundedRectangle (cabPanel, 5.0f);
        drawDropShadow (g, p, 5.0f, 0.9f, { 0, 2 });
    }
    fillBrushedMetal (image, cabPanel.toNearestInt(), juce::Colour (0xff45474b), 909);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawLine (cabPanel.getX() + 3.0f, cabPanel.getY() + 0.5f, cabPanel.getRight() - 3.0f, cabPanel.getY() + 0.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRect (cabPanel, 1.0f);
    // The cabinet panel's own printing is a picture of its own (paintCabinetLegends).

    // The speaker grille the microphones stand in front of.
    const Area cloth (22.0f, (float) grilleTop, 606.0f, 620.0f - (float) grilleTop + 8.0f);
    // The cloth is 620 - 424 + 8 = 204 px tall, so it reaches y = 628, 8 px below the cabinet's
    // bottom caps at 620.
    fillGrilleCloth (image, cloth.toNearestInt(), juce::Colour (0xff1a1815), juce::Colour (0xff5f5747), 23);
    drawSpeakerThroughCloth (g, speakerA, 90.0f);
    drawSpeakerThroughCloth (g, speakerB, 90.0f);
    {
        // Radial from (325, 520) out to x = 0, so the radius is 325: clear at the centre and 0.45
        // black at that distance.
        juce::ColourGradient vignette (juce::Colours::black.withAlpha (0.0f), 325.0f, 520.0f, juce::Colours::black.withAlpha (0.45f),
                                       0.0f, 520.0f, true);
        g.setGradientFill (vignette);
        g.fillRect (cloth);
    }
    // The piping is cut to 620 - 424 - 2 = 194 px tall and expanded by 1.5, so it ends at 619.5,
    // above the cabinet's edge, unlike the cloth under it.
    drawPiping (g, cloth.withHeight (620.0f - cloth.getY() - 2.0f).expanded (1.5f), 4.0f);

    drawLegends (g, layout::Surface::background, fonts);
    return image;
}

// What is printed on the cabinet panel (its captions, the stereo switch's legend and
// the divider between the two microphone channels), on a transparent ground: the
// editor shows it exactly while the cabinet panel shows.
juce::Image paintCabinetLegends (const Fonts& fonts)
{
    // The image has the cabinet panel's surface size, so panel coordinates from onPanel are
    // shifted by surface.x and surface.y into it.
    const Bounds surface = layout::surfaceBounds (layout::Surface::cabinetPanel);
    auto image = makeImage (surface.width, surface.height);
    juce::Graphics g (image);

    // The divider, broken by the caption and the stereo switch.
    const float x = (float) (onPanel (32).x - surface.x) + 14.0f;
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawLine (x, (float) (onPanel (32).bottom() - surface.y) + 4.0f, x, (float) (onPanel (33).y - surface.y) - 4.0f, 1.0f);

    drawLegends (g, layout::Surface::cabinetPanel, fonts);
    return image;
}

// The two bars: dark brushed metal with bevelled edges, wells for the menus.
juce::Image paintBar (layout::Surface surface, const Fonts& fonts)
{
    // A 30 px strip across the panel width; each bar passes its own noise seed (31 for the input
    // bar, 37 for the output bar).
    auto image = makeImage (layout::panelWidth, 30);
    fillBrushedMetal (image, image.getBounds(), juce::Colour (0xff34363a), surface == layout::Surface::inputBar ? 31 : 37);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // A light top row and a dark bottom row make the bevel.
    g.drawLine (0.0f, 0.5f, 650.0f, 0.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawLine (0.0f, 29.5f, 650.0f, 29.5f, 1.0f);

    // Uses boundsWithin index 0 for child `row` and subtracts the bar's surface y so the well
    // lands inside this 30 px image; grow widens it on both sides, and every call here passes 0.
    auto wellFor = [&] (int row, float grow) {
        const auto b = toArea (layout::boundsWithin (*layout::childRow (row), 0))
                           .translated (0.0f, -(float) layout::surfaceBounds (surface).y);
        drawDisplayWell (g, b.expanded (grow, 0.0f), 3.0f);
    };
    auto divider = [&] (float x) {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine (x, 4.0f, x, 26.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawLine (x + 1.0f, 4.0f, x + 1.0f, 26.0f, 1.0f);
    };

    // The input bar gets wells for rows 2, 6 and 16 and five dividers; the output bar gets a well
    // for row 67 and four dividers; legends go on last in both.
    if (surface == layout::Surface::inputBar)
    {
        wellFor (2, 0.0f);
        wellFor (6, 0.0f);
        wellFor (16, 0.0f);
        for (float x : { 136.0f, 340.0f, 445.0f, 554.0f, 622.0f })
            divider (x);
    }
    else
    {
        wellFor (67, 0.0f);
        for (float x : { 100.0f, 136.0f, 512.0f, 550.0f })
            divider (x);
    }
    drawLegends (g, surface, fonts);
    return image;
}
} // namespace

// Returns one of the four surface pictures by id, and a null image for any other id.
juce::Image paintSurfacePicture (const PictureInfo& info, const Fonts& fonts)
{
    switch (info.id)
    {
        case PictureId::panelBackground: return paintBackground (fonts);
        case PictureId::inputBar: return paintBar (layout::Surface::inputBar, fonts);
        case PictureId::outputBar: return paintBar (layout::Surface::outputBar, fonts);
        case PictureId::cabinetLegends: return paintCabinetLegends (fonts);
        default: return {};
    }
}

} // namespace lurio::panelart
