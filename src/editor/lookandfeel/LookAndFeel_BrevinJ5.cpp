/*
 * Provides the panel's look-and-feel, a LookAndFeel_V3 whose constructor loads the palette table
 * into its colour map and whose overrides draw six widgets flat. The drawing methods read colours
 * through findColour, so a colour a component sets on itself wins over the scheme. The level meter
 * instead uses palette colours directly and splits its width into seven equal segments, with
 * litSegments converting a level into a count of lit segments.
 */
#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"

#include "editor/lookandfeel/BrevinPalette.h"

namespace lurio
{

LookAndFeel_BrevinJ5::LookAndFeel_BrevinJ5()
{
    // Every ID in the palette table is set here, once, at construction; IDs the table does not
    // list keep whatever LookAndFeel_V3 gave them.
    for (const auto& entry : palette::schemeColours())
        setColour (entry.colourId, palette::colourOf (entry.colour));
}

void LookAndFeel_BrevinJ5::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y,
                                          int width, int height, bool isScrollbarVertical,
                                          int thumbStartPosition, int thumbSize,
                                          bool isMouseOver, bool isMouseDown)
{
    // A non-positive thumb size means there is no thumb to show, so nothing is drawn at all, not
    // even a track.
    if (thumbSize <= 0)
        return;

    // The thumb fills the scrollbar's whole cross-axis extent and spans only thumbSize along the
    // scrolling axis.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    // Passing true lets the lookup climb to parent components before reaching the look-and-feel's
    // own value.
    const auto base = scrollbar.findColour (juce::ScrollBar::thumbColourId, true);
    // Colour::contrasting overlays white on a dark colour and black on a light one at the given
    // alpha, so 0 leaves slate as it is. On hover or press, slate 53 moves to roughly 53 + 0.05 ×
    // (255 − 53) ≈ 63.
    g.setColour (base.contrasting ((isMouseOver || isMouseDown) ? 0.05f : 0.0f));
    g.fillRect (thumb);
}

void LookAndFeel_BrevinJ5::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The font follows the button height but is capped at 15: a height of 16 gives 12, while a
    // height of 24 gives 18, which is capped to 15. The tick box is 1.1 times the font size, so
    // 13.2 or 16.5.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    // The tick box sits 4 px from the left and is centred vertically; for a height of 24 it starts
    // at (24 − 16.5) / 2 = 3.75.
    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Disabled text at half the colour's own opacity (setting an opacity of 0.5 would
    // replace the 45 % alpha and draw the disabled text brighter than the enabled one).
    const auto textColour = button.findColour (juce::ToggleButton::textColourId);
    // With the scheme's 45 % white text, disabled text ends up at about 0.225 alpha.
    g.setColour (button.isEnabled() ? textColour : textColour.withMultipliedAlpha (0.5f));
    g.setFont (fontSize);

    // The text starts 10 px past the rounded tick width, so a 13.2 px box trims 23 px from the
    // left. It may wrap onto up to 10 lines.
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

// The enabled, highlighted and down flags are ignored, so the box looks the same in every state.
// The outline always uses tickDisabledColourId, and only the tick itself uses tickColourId.
void LookAndFeel_BrevinJ5::drawTickBox (juce::Graphics& g, juce::Component& component,
                                        float x, float y, float w, float h, bool ticked,
                                        bool /*isEnabled*/, bool /*shouldDrawButtonAsHighlighted*/,
                                        bool /*shouldDrawButtonAsDown*/)
{
    const juce::Rectangle<float> box (x, y, w, h);

    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    if (ticked)
    {
        const auto tick = getTickShape (0.75f);
        // The tick is inset 4 px on each side horizontally and 5 px vertically; jmax keeps the
        // size non-negative for tiny boxes. A 13.2 px box gives a 5.2 × 3.2 area.
        const juce::Rectangle<float> tickArea (x + 4.0f, y + 5.0f, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 10.0f));

        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        // Passing false for preserveProportions stretches the tick to fill the area in both
        // directions.
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, false, juce::Justification::centred));
    }
}

juce::Button* LookAndFeel_BrevinJ5::createFileBrowserGoUpButton()
{
    auto* button = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrow;
    // The arrow is drawn in a 100-unit box and points up from (50,100) to (50,0), with a 40-unit
    // shaft, a 100-unit-wide head and a 50-unit head length; the button scales it to fit.
    arrow.addArrow (juce::Line<float> (50.0f, 100.0f, 50.0f, 0.0f), 40.0f, 100.0f, 50.0f);

    juce::DrawablePath image;
    // The fill colour is read once, from this look-and-feel's own map, so changing that colour
    // later does not recolour a button that already exists.
    image.setFill (findColour (juce::TextButton::textColourOnId));
    image.setPath (arrow);

    // The drawable is a local that dies on return, so this relies on DrawableButton::setImages
    // keeping its own copy.
    button->setImages (&image);
    return button;
}

void LookAndFeel_BrevinJ5::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Fills the whole menu with the (translucent) background colour, then draws a 1 px border in
    // the text colour with its alpha replaced by 0.45.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.45f));
    g.drawRect (0, 0, width, height, 1);
}

int LookAndFeel_BrevinJ5::litSegments (float level) noexcept
{
    // The negated comparison is true for zero, for negatives and for NaN, because any comparison
    // with NaN is false.
    if (! (level > 0.0f)) // also NaN
        return 0;
    // Levels above 1 are clamped first. For example, 0.5 × 7 = 3.5 rounds to 4, 0.07 × 7 = 0.49
    // rounds to 0, and a level of 2 gives 7.
    return juce::roundToInt (juce::jmin (level, 1.0f) * (float) numMeterSegments);
}

void LookAndFeel_BrevinJ5::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    // The ink background and the 1 px white45 frame are drawn at every size, even when no segment
    // fits.
    const auto bounds = juce::Rectangle<int> (0, 0, width, height).toFloat();
    g.setColour (palette::ink());
    g.fillRect (bounds);
    g.setColour (palette::white45());
    g.drawRect (bounds, 1.0f);

    // A 2 px margin is kept on each side, so a width of 74 gives (74 − 4) / 7 = 10 px per segment.
    const auto segmentWidth = (float) (width - 4) / (float) numMeterSegments;
    if (segmentWidth <= 0.0f || height <= 4) // too small for any segment
        return;

    const auto lit = litSegments (level);

    for (int i = 0; i < numMeterSegments; ++i)
    {
        if (i < lit)
            g.setColour (i < numMeterSegments - 1 ? palette::white() : palette::red());
        else
            g.setColour (palette::white50());

        // Each segment keeps a 3 % gap on either side: with 10 px segments, segment i starts at i
        // × 10 + 2.3 and is 9.4 px wide. Vertically it runs from 2 px down to 2 px above the
        // bottom.
        g.fillRect (juce::Rectangle<float> ((float) i * segmentWidth + 2.0f + 0.03f * segmentWidth, 2.0f,
                                            0.94f * segmentWidth, (float) height - 4.0f));
    }
}

} // namespace lurio
