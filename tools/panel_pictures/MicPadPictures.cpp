// The microphone pad strips: one microphone per picture, seen from above and in
// front, pointing into the speaker. Frame k shows it at distance k / 32: it comes
// towards the viewer (lower and larger) and its shadow on the grille drifts away.
// Pad A's picture has the microphone at its right end (the handle); pad B's is the
// mirror image.

#include <cmath>

#include "editor/layout/MicPadTable.h"
#include "panel_pictures/Canvas.h"
#include "panel_pictures/Painters.h"

namespace lurio::panelart
{

using layout::PictureId;
using layout::PictureInfo;

namespace
{
enum class MicModel
{
    dynamic57,
    dynamic441,
    condenser,
    ribbon
};

struct MicShape
{
    float headLength, headDiameter, bodyLength, bodyFront, bodyBack;
    juce::Colour headColour, bodyColour;
    bool roundHead;  // a ball-like grille (else a flat-fronted one)
    bool ribbonBars; // horizontal bars instead of a mesh
};

MicShape shapeOf (MicModel m)
{
    switch (m)
    {
        case MicModel::dynamic441:
            return { 24.0f, 27.0f, 104.0f, 24.0f, 21.0f, juce::Colour (0xff1c1d1f), juce::Colour (0xffb8b4a6), false, false };
        case MicModel::condenser:
            return { 20.0f, 17.0f, 112.0f, 17.0f, 17.0f, juce::Colour (0xff8f9195), juce::Colour (0xffd6d7d9), true, false };
        case MicModel::ribbon:
            return { 44.0f, 36.0f, 62.0f, 25.0f, 22.0f, juce::Colour (0xffc9cacc), juce::Colour (0xff26272a), true, true };
        case MicModel::dynamic57:
        default:
            return { 30.0f, 25.0f, 92.0f, 21.0f, 16.0f, juce::Colour (0xff6b6d70), juce::Colour (0xff2b2c2f), true, false };
    }
}

// The microphone in local coordinates: axis along +x from the front of the head (x = 0).
struct MicPaths
{
    juce::Path head, body, ring, tail, all;
};

MicPaths micPaths (const MicShape& s)
{
    MicPaths p;
    const float hr = s.headDiameter * 0.5f;
    if (s.roundHead)
        p.head.addRoundedRectangle (0.0f, -hr, s.headLength, s.headDiameter, juce::jmin (hr, s.headLength * 0.5f));
    else
        p.head.addRoundedRectangle (0.0f, -hr, s.headLength, s.headDiameter, 3.0f);
    const float x0 = s.headLength - 2.0f, x1 = x0 + s.bodyLength;
    p.ring.addRectangle (x0 - 1.0f, -s.bodyFront * 0.55f, 5.0f, s.bodyFront * 1.1f);
    p.body.startNewSubPath (x0, -s.bodyFront * 0.5f);
    p.body.lineTo (x1, -s.bodyBack * 0.5f);
    p.body.lineTo (x1, s.bodyBack * 0.5f);
    p.body.lineTo (x0, s.bodyFront * 0.5f);
    p.body.closeSubPath();
    p.tail.addRoundedRectangle (x1 - 1.0f, -s.bodyBack * 0.5f, 9.0f, s.bodyBack, 2.0f);
    p.all.addPath (p.head);
    p.all.addPath (p.body);
    p.all.addPath (p.tail);
    return p;
}

juce::Line<float> lineThrough (juce::Point<float> a, juce::Point<float> b, const juce::AffineTransform& t)
{
    return { a.transformedBy (t), b.transformedBy (t) };
}

// Light across the cylinder, the same for every frame.
juce::ColourGradient cylinderShade (juce::Colour c, float radius)
{
    juce::ColourGradient g (c.darker (0.9f), 0.0f, -radius, c.darker (1.4f), 0.0f, radius, false);
    g.addColour (0.22, c.brighter (0.6f));
    g.addColour (0.34, c);
    g.addColour (0.80, c.darker (0.7f));
    return g;
}

// Perspective along the axis: the tail, nearer the viewer, is drawn larger than the
// head, which points away into the speaker.
juce::Point<float> foreshortened (juce::Point<float> p, float length)
{
    const float k = 1.0f + 0.45f * juce::jlimit (-0.2f, 1.6f, p.x / length);
    return { p.x * (1.0f + 0.12f * p.x / length), p.y * k };
}

juce::Path warped (const juce::Path& source, float length)
{
    juce::Path out;
    juce::Path::Iterator it (source);
    auto w = [length] (float x, float y) { return foreshortened ({ x, y }, length); };
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: out.startNewSubPath (w (it.x1, it.y1)); break;
            case juce::Path::Iterator::lineTo: out.lineTo (w (it.x1, it.y1)); break;
            case juce::Path::Iterator::quadraticTo: out.quadraticTo (w (it.x1, it.y1), w (it.x2, it.y2)); break;
            case juce::Path::Iterator::cubicTo: out.cubicTo (w (it.x1, it.y1), w (it.x2, it.y2), w (it.x3, it.y3)); break;
            case juce::Path::Iterator::closePath: out.closeSubPath(); break;
        }
    }
    return out;
}

void drawMic (juce::Graphics& g, const MicShape& s, const juce::AffineTransform& t, float distance)
{
    const auto paths = micPaths (s);
    const float length = s.headLength + s.bodyLength;
    auto placed = [&t, length] (const juce::Path& p) { juce::Path q (warped (p, length)); q.applyTransform (t); return q; };
    auto lineThroughWarped = [&t, length] (juce::Point<float> a, juce::Point<float> b) {
        return lineThrough (foreshortened (a, length), foreshortened (b, length), t);
    };

    // The shadow on the grille falls further and softer as the microphone leaves it.
    {
        juce::Path shadow = placed (paths.all);
        drawDropShadow (g, shadow, 3.0f + 9.0f * distance, 0.75f - 0.35f * distance,
                        { (int) std::lround (5.0f + 22.0f * distance), (int) std::lround (6.0f + 26.0f * distance) });
    }

    // Cable from the tail out of the picture's far corner.
    {
        const float tailX = s.headLength + s.bodyLength + 6.0f;
        juce::Path cable;
        cable.startNewSubPath (tailX, 0.0f);
        cable.cubicTo (tailX + 60.0f, -4.0f, tailX + 90.0f, -34.0f, tailX + 200.0f, -70.0f);
        cable = placed (cable);
        g.setColour (juce::Colour (0xff0b0b0c));
        g.strokePath (cable, juce::PathStrokeType (6.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.strokePath (cable, juce::PathStrokeType (1.2f), juce::AffineTransform::translation (-0.8f, -1.4f));
    }

    auto fillShaded = [&] (const juce::Path& p, juce::Colour c, float radius) {
        auto grad = cylinderShade (c, radius);
        grad.point1 = grad.point1.transformedBy (t);
        grad.point2 = grad.point2.transformedBy (t);
        g.setGradientFill (grad);
        g.fillPath (placed (p));
    };

    fillShaded (paths.tail, juce::Colour (0xffc9cacd), s.bodyBack * 0.5f);
    fillShaded (paths.body, s.bodyColour, s.bodyFront * 0.5f);
    fillShaded (paths.ring, juce::Colour (0xffd7d8da), s.bodyFront * 0.55f);
    fillShaded (paths.head, s.headColour, s.headDiameter * 0.5f);

    // Grille texture: a mesh, or the ribbon's bars.
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (placed (paths.head));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        const float hr = s.headDiameter * 0.5f;
        if (s.ribbonBars)
        {
            for (float x = 3.0f; x < s.headLength - 2.0f; x += 3.2f)
                g.drawLine (lineThroughWarped ({ x, -hr }, { x, hr }), 1.0f);
        }
        else
        {
            for (float k = -s.headLength - s.headDiameter; k < s.headLength + s.headDiameter; k += 2.6f)
            {
                g.drawLine (lineThroughWarped ({ k, -hr }, { k + s.headDiameter, hr }), 0.6f);
                g.drawLine (lineThroughWarped ({ k + s.headDiameter, -hr }, { k, hr }), 0.6f);
            }
        }
    }
    // The front of the head, facing the speaker.
    {
        const float hr = s.headDiameter * 0.5f;
        juce::Path face;
        face.addEllipse (-2.0f, -hr + 1.0f, 6.0f, s.headDiameter - 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillPath (placed (face));
    }
    // Specular line along the body.
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawLine (lineThroughWarped ({ s.headLength + 4.0f, -s.bodyFront * 0.28f },
                                   { s.headLength + s.bodyLength - 4.0f, -s.bodyBack * 0.28f }),
                1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (placed (paths.all), juce::PathStrokeType (0.6f));
}

juce::Image paintPadA (int width, int height, int frames, MicModel model, bool angled)
{
    auto image = makeImage (width, height);
    const auto shape = shapeOf (model);
    paintFrames (image, frames, [&] (juce::Graphics& g, int f, Area a) {
        const float distance = (float) f / (float) (frames - 1);
        // The handle is the right-hand 90 pixels; its top follows the distance.
        const float handleTop = (float) layout::micPadAreaHeight * distance;
        const float scale = 0.82f + 0.30f * distance;
        const juce::Point<float> front (a.getRight() - (float) layout::micPadHandleWidth * 0.5f + (angled ? 14.0f : 4.0f),
                                        handleTop + 34.0f);
        // The axis runs from the front towards the viewer: down and to the left;
        // angled microphones lie further over.
        const float axisAngle = juce::degreesToRadians (angled ? 150.0f : 112.0f);
        const auto t = juce::AffineTransform::scale (scale).rotated (axisAngle).translated (front);
        drawMic (g, shape, t, distance);
    });
    return image;
}
} // namespace

juce::Image paintMicPadPicture (const PictureInfo& info, const Fonts&)
{
    const int first = (int) PictureId::micPadA1Angled, last = (int) PictureId::micPadB4Straight;
    const int index = (int) info.id;
    if (index < first || index > last)
        return {};
    const int offset = index - first;
    const bool sideB = offset >= 8;
    const auto model = (MicModel) ((offset % 8) / 2);
    const bool angled = (offset % 2) == 0;
    auto padA = paintPadA (info.width, info.height, info.frames, model, angled);
    return sideB ? mirrored (padA) : padA;
}

} // namespace lurio::panelart
