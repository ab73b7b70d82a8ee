// The dialogs' pictures: backgrounds, button strips, message icons, browser titles
// and the about picture. Black text is drawn on them by the dialogs, so the areas
// that carry it stay light.

#include <cmath>

#include "panel_pictures/Canvas.h"
#include "panel_pictures/Painters.h"

namespace lurio::panelart
{

using layout::PictureId;
using layout::PictureInfo;

namespace
{
// Base tone for the light grounds; drawPaper never uses it flat but shades it slightly brighter at
// the top edge and slightly darker at the bottom.
const juce::Colour paper { 0xffe9e5dc };

// Fills area `a` with a vertical paper gradient, then adds fine noise of strength 0.025 over the
// rounded pixel box; each caller passes its own seed (61, 63, 72).
void drawPaper (juce::Image& image, Area a, uint32_t seed)
{
    juce::Graphics g (image);
    // Both x coordinates are 0, so the gradient runs along y only, from a.getY() to a.getBottom();
    // a sub-area such as the about card gets the full shading within its own height.
    juce::ColourGradient grad (paper.brighter (0.06f), 0.0f, a.getY(), paper.darker (0.08f), 0.0f, a.getBottom(), false);
    g.setGradientFill (grad);
    g.fillRect (a);
    addFineNoise (image, a.toNearestInt(), 0.025f, seed);
}

// Two-line border: a 2 px dark outer rectangle, then a 1 px gold line inset by 2 px so it sits
// just inside the dark one; each caller draws it last, so nothing covers it.
void drawFrame (juce::Graphics& g, Area a)
{
    g.setColour (juce::Colour (0xff2a2b2e));
    g.drawRect (a, 2.0f);
    g.setColour (colours::gold.withAlpha (0.9f));
    g.drawRect (a.reduced (2.0f), 1.0f);
}

// Paper over the whole picture, then a brushed-metal footer from y = 146 to the bottom with a gold
// line on its top edge, then the frame; 146 is fixed, so a taller picture keeps the footer's top
// there and only the footer grows.
juce::Image dialogBackground (const PictureInfo& info)
{
    auto image = makeImage (info.width, info.height);
    const Area a ((float) info.width, (float) info.height);
    drawPaper (image, a, 61);
    juce::Graphics g (image);
    // A dark footer under the buttons.
    const Area footer = a.withTop (146.0f);
    // The metal overwrites the paper inside the footer, so the paper's gradient and noise show
    // only above y = 146.
    fillBrushedMetal (image, footer.toNearestInt(), juce::Colour (0xff34363a), 62);
    g.setColour (colours::gold.withAlpha (0.8f));
    // The +0.5 puts the 1 px line on a pixel centre, so it renders as one crisp row rather than
    // two half-covered ones.
    g.drawLine (0.0f, footer.getY() + 0.5f, a.getRight(), footer.getY() + 0.5f, 1.0f);
    drawFrame (g, a);
    return image;
}

// Like dialogBackground, but with brushed-metal bands across the top 48 rows and from y = 427
// down, with paper showing between them; each band has its own noise seed.
juce::Image browserBackground (const PictureInfo& info)
{
    auto image = makeImage (info.width, info.height);
    const Area a ((float) info.width, (float) info.height);
    drawPaper (image, a, 63);
    const Area header = a.withHeight (48.0f), footer = a.withTop (427.0f);
    fillBrushedMetal (image, header.toNearestInt(), juce::Colour (0xff34363a), 64);
    fillBrushedMetal (image, footer.toNearestInt(), juce::Colour (0xff34363a), 65);
    juce::Graphics g (image);
    g.setColour (colours::gold.withAlpha (0.8f));
    // The header's line sits at getBottom() - 0.5, inside the header, and the footer's at getY() +
    // 0.5, inside the footer, so both gold lines lie on metal rather than on paper.
    g.drawLine (0.0f, header.getBottom() - 0.5f, a.getRight(), header.getBottom() - 0.5f, 1.0f);
    g.drawLine (0.0f, footer.getY() + 0.5f, a.getRight(), footer.getY() + 0.5f, 1.0f);
    drawFrame (g, a);
    return image;
}

// paintFrames calls the lambda once per frame; drawKickButton gets true for frame 1 only and false
// for every other frame, and the label is drawn in caps with whatever colour drawKickButton hands
// the inner callback.
juce::Image buttonStrip (const PictureInfo& info, const juce::String& label, const Fonts& fonts)
{
    auto image = makeImage (info.width, info.height);
    ButtonLook look;
    look.face = juce::Colour (0xff3a3c40);
    look.legendOff = juce::Colour (0xffefe9dc);
    look.legendOn = colours::amber;
    look.corner = 4.0f;
    paintFrames (image, info.frames, [&] (juce::Graphics& g, int f, Area a) {
        // a.reduced (1) leaves a 1 px margin in each frame; the label box is the button's box less
        // 6 px on each side horizontally and 7 px vertically.
        drawKickButton (g, a.reduced (1.0f), look, f == 1, [&] (juce::Graphics& gg, Area box, juce::Colour c) {
            drawFittedCaps (gg, label, box.reduced (6.0f, 7.0f), fonts.bold, 1.0f, c, 0.12f);
        });
    });
    return image;
}

// warningIcon draws a rounded triangle with an exclamation mark and returns early; any other id
// falls through to the face, where only smileIcon gets the smiling colours and mouth, so sadIcon
// gets the frown.
juce::Image icon (const PictureInfo& info)
{
    auto image = makeImage (info.width, info.height);
    juce::Graphics g (image);
    // Everything is inset 3 px so the drop shadow (radius 3, offset 2 down) has room inside the
    // image.
    const Area a = Area ((float) info.width, (float) info.height).reduced (3.0f);
    if (info.id == PictureId::warningIcon)
    {
        juce::Path tri;
        // Apex at the top centre 1 px below the inset, base 2 px above the inset bottom; the
        // rounding on the next line then pulls the corners in a little further.
        tri.addTriangle (a.getCentreX(), a.getY() + 1.0f, a.getRight(), a.getBottom() - 2.0f, a.getX(), a.getBottom() - 2.0f);
        tri = tri.createPathWithRoundedCorners (4.0f);
        drawDropShadow (g, tri, 3.0f, 0.5f, { 0, 2 });
        juce::ColourGradient grad (juce::Colour (0xffffd54a), 0.0f, a.getY(), juce::Colour (0xffe89a10), 0.0f, a.getBottom(), false);
        g.setGradientFill (grad);
        g.fillPath (tri);
        g.setColour (juce::Colour (0xff3a2a00));
        g.strokePath (tri, juce::PathStrokeType (1.5f));
        // Exclamation bar 5 wide and 16 tall, starting 15 px below the inset top and centred on x;
        // the dot is a 6 px circle 12 px above the inset bottom; both use the outline colour set
        // just above.
        g.fillRoundedRectangle (a.getCentreX() - 2.5f, a.getY() + 15.0f, 5.0f, 16.0f, 2.5f);
        g.fillEllipse (a.getCentreX() - 3.0f, a.getBottom() - 12.0f, 6.0f, 6.0f);
        return image;
    }
    // Faces.
    const bool smile = info.id == PictureId::smileIcon;
    juce::Path disc;
    disc.addEllipse (a);
    drawDropShadow (g, disc, 3.0f, 0.5f, { 0, 2 });
    // The gradient runs diagonally from the disc's top-left to its bottom-right; `smile` picks
    // both end colours.
    juce::ColourGradient grad (smile ? juce::Colour (0xffffe066) : juce::Colour (0xffb9c7d8), a.getX(), a.getY(),
                               smile ? juce::Colour (0xffe8a317) : juce::Colour (0xff6f8199), a.getRight(), a.getBottom(), false);
    g.setGradientFill (grad);
    g.fillPath (disc);
    g.setColour (juce::Colour (0xff2a2418));
    g.strokePath (disc, juce::PathStrokeType (1.5f));
    const auto c = a.getCentre();
    // Two 5×7 eyes spanning x - 10..x - 5 and x + 5..x + 10, symmetric about the centre and 9 px
    // above it.
    g.fillEllipse (c.x - 10.0f, c.y - 9.0f, 5.0f, 7.0f);
    g.fillEllipse (c.x + 5.0f, c.y - 9.0f, 5.0f, 7.0f);
    juce::Path mouth;
    // Arc angles run clockwise from 12 o'clock: the smile goes from 115° to 245° through the
    // bottom (180°), so its ends curve up; the frown, centred 17 px lower, goes from -60° to 60°
    // through the top.
    if (smile)
        mouth.addCentredArc (c.x, c.y + 1.0f, 12.0f, 10.0f, 0.0f, juce::degreesToRadians (115.0f), juce::degreesToRadians (245.0f), true);
    else
        mouth.addCentredArc (c.x, c.y + 17.0f, 11.0f, 8.0f, 0.0f, juce::degreesToRadians (-60.0f), juce::degreesToRadians (60.0f), true);
    g.strokePath (mouth, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// Draws the word twice in bold caps, first in black 1 px lower as a shadow and then in the light
// legend colour in place; the picture has no ground of its own.
juce::Image title (const PictureInfo& info, const juce::String& text, const Fonts& fonts)
{
    auto image = makeImage (info.width, info.height);
    juce::Graphics g (image);
    const Area a ((float) info.width, (float) info.height);
    drawFittedCaps (g, text, a.reduced (2.0f, 3.0f).translated (0.0f, 1.0f), fonts.bold, 1.0f, juce::Colours::black, 0.2f);
    drawFittedCaps (g, text, a.reduced (2.0f, 3.0f), fonts.bold, 1.0f, colours::legendLight, 0.2f);
    return image;
}

// Built on fixed coordinates: a tolex head over the first 160 rows with the maker line, the
// chromed logo and a subtitle, a gold rule at 160, then a paper card with a version caption,
// feature lines, knobs, a rule, a credit line and a hint, all framed.
juce::Image aboutPicture (const PictureInfo& info, const Fonts& fonts)
{
    auto image = makeImage (info.width, info.height);
    const Area a ((float) info.width, (float) info.height);
    // Dark head with the logo, a light card for the version and credits.
    fillTolex (image, a.withHeight (160.0f).toNearestInt(), colours::tolex, 71);
    drawPaper (image, a.withTop (160.0f), 72);
    juce::Graphics g (image);

    // The maker name is fitted into a 26 px band 22 px down, across the full width.
    drawFittedCaps (g, "Brevin", Area (0.0f, 22.0f, a.getWidth(), 26.0f), fonts.boldItalic, 0.9f, colours::gold);
    {
        juce::GlyphArrangement glyphs;
        // The text is laid out at the origin first so its measured bounds can be used to shift it;
        // the next lines centre those bounds on (picture centre x, 95) whatever the text's width.
        glyphs.addLineOfText (fonts.logo (54.0f), "Tornavel Lurio", 0.0f, 0.0f);
        const auto b = glyphs.getBoundingBox (0, -1, true);
        glyphs.moveRangeOfGlyphs (0, -1, a.getCentreX() - b.getCentreX(), 95.0f - b.getCentreY());
        juce::Path outline;
        glyphs.createPath (outline);
        // The shadow is drawn before the fill, so the chrome covers it where they overlap.
        drawDropShadow (g, outline, 4.0f, 0.9f, { 1, 3 });
        const auto ob = outline.getBounds();
        // The chrome gradient spans exactly the outline's own height, with a middle stop at 0.5.
        juce::ColourGradient chrome (juce::Colour (0xfffff6dc), 0.0f, ob.getY(), juce::Colour (0xff8c6a2a), 0.0f, ob.getBottom(), false);
        chrome.addColour (0.5, juce::Colour (0xffe2bd6b));
        g.setGradientFill (chrome);
        g.fillPath (outline);
    }
    drawFittedCaps (g, "GUITAR AMPLIFIER SIMULATOR", Area (0.0f, 130.0f, a.getWidth(), 11.0f), fonts.bold, 0.9f,
                    colours::legendLight.withAlpha (0.8f), 0.3f);
    g.setColour (colours::gold);
    g.drawLine (0.0f, 160.0f, a.getWidth(), 160.0f, 1.5f);

    // The version label is drawn by the about box at (92, 175, 360, 16).
    drawText (g, "Version", Area (20.0f, 175.0f, 68.0f, 16.0f), fonts.plain (14.0f), juce::Colour (0xff55524b),
              juce::Justification::bottomRight);

    const auto ink = juce::Colour (0xff2a2926);
    const char* lines[] = {
        "Three amplifier models, each with clean, lead and boost channels",
        "Three overdrive circuits and a noise gate",
        "Dual cabinet with four microphones on a free axis and distance",
        "Impulse response loader and look-ahead limiter",
    };
    // Lines start at y = 214 and step 22 px in 18 px boxes, leaving 4 px between them; the fourth
    // box ends at 214 + 3 × 22 + 18 = 298.
    float y = 214.0f;
    for (auto* line : lines)
    {
        drawText (g, line, Area (30.0f, y, a.getWidth() - 60.0f, 18.0f), fonts.plain (15.0f), ink);
        y += 22.0f;
    }

    // A row of knobs as the panel shows them.
    const float knobY = 350.0f;
    // Knob centres are 70 px apart from x = 90 (90, 160, 230, 300, 370) at y = 380, with values
    // 0.3 to 0.7; each name is fitted into a 60×9 box centred 36 px above its knob's centre.
    for (int i = 0; i < 5; ++i)
    {
        const Area k = Area (56.0f, 57.0f).withCentre ({ 90.0f + 70.0f * (float) i, knobY + 30.0f });
        drawKnob (g, k, KnobStyle::ampSkirted, 0.3f + 0.1f * (float) i);
        // Exactly five names match the loop bound of 5; raising the bound without adding names
        // would index past the array.
        static const char* names[] = { "GAIN", "LOW", "MID", "HIGH", "MASTER" };
        drawFittedCaps (g, names[i], Area (60.0f, 9.0f).withCentre ({ k.getCentreX(), knobY - 6.0f }), fonts.bold, 1.0f, ink, 0.1f);
    }
    g.setColour (ink.withAlpha (0.35f));
    // Rule at y = 440 with 30 px margins, between the knob row and the credit line at 452.
    g.drawLine (30.0f, 440.0f, a.getWidth() - 30.0f, 440.0f, 0.8f);
    // The literal contains UTF-8 byte escapes, so it is wrapped in CharPointer_UTF8 to be read as
    // UTF-8.
    drawText (g, juce::String (juce::CharPointer_UTF8 ("Brevin  \xc2\xb7  Tornavel Lurio")), Area (0.0f, 452.0f, a.getWidth(), 16.0f), fonts.legend (14.0f), ink);
    drawText (g, "Click anywhere to close", Area (0.0f, 500.0f, a.getWidth(), 14.0f), fonts.plain (12.0f), ink.withAlpha (0.55f));
    drawFrame (g, a);
    return image;
}
} // namespace

// The five button strips share buttonStrip, the three icons share icon and the two titles share
// title, with strip and title text from layout::pictureWord; any other id gets a null image.
juce::Image paintDialogPicture (const PictureInfo& info, const Fonts& fonts)
{
    switch (info.id)
    {
        case PictureId::dialogBackground: return dialogBackground (info);
        case PictureId::browserBackground: return browserBackground (info);
        case PictureId::aboutPicture: return aboutPicture (info, fonts);
        case PictureId::cancelButtonStrip:
        case PictureId::newFolderButtonStrip:
        case PictureId::okButtonStrip:
        case PictureId::overwriteButtonStrip:
        case PictureId::saveButtonStrip: return buttonStrip (info, layout::pictureWord (info.id), fonts);
        case PictureId::warningIcon:
        case PictureId::smileIcon:
        case PictureId::sadIcon: return icon (info);
        case PictureId::saveAsTitle:
        case PictureId::loadTitle: return title (info, layout::pictureWord (info.id), fonts);
        default: return {};
    }
}

} // namespace lurio::panelart
