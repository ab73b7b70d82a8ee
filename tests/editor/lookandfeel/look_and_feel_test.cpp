/*
 * Checks the look-and-feel's colour scheme against a fixed table of framework colour IDs and ARGB
 * values, and checks the custom drawing of scrollbars, popup menu backgrounds, toggle buttons,
 * tick boxes and the file browser's go-up button by reading pixels from offscreen images. The
 * helpers blankImage, renderOnBlack and brightestRed supply a transparent or black canvas and a
 * brightness measure. Each test that attaches the look-and-feel to a component detaches it again
 * before the end.
 */
#include "editor/lookandfeel/BrevinPalette.h"
#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lurio
{
namespace
{

struct ExpectedColour
{
    // Framework colour ID as an integer, compared against the palette table's IDs.
    int colourId;
    std::uint32_t argb;
};

// The scheme in the order it is set: framework colour ID, ARGB.
// clang-format off
constexpr ExpectedColour expectedScheme[] = {
    { 0x1000b00, 0xFF121011 }, { 0x1000a00, 0xFFFFFFFF }, { 0x1000c00, 0x73FFFFFF }, { 0x1000d00, 0xFFFFFFFF },
    { 0x1000e00, 0xFFFFFFFF }, { 0x1000f00, 0x73FFFFFF }, { 0x1000700, 0xE6232323 }, { 0x1000600, 0xFFFFFFFF },
    { 0x1000900, 0xFFFFFFFF }, { 0x1000800, 0xFF232323 }, { 0x1000540, 0xFFFFFFFF }, { 0x1000542, 0xFF232323 },
    { 0x1000541, 0xFFFFFFFF }, { 0x1002800, 0xFF121011 }, { 0x1002820, 0xFFFFFFFF }, { 0x1002810, 0x73FFFFFF },
    { 0x1000200, 0xFF121011 }, { 0x1000201, 0xFFFFFFFF }, { 0x1000202, 0xFFFFFFFF }, { 0x1000203, 0xFF232323 },
    { 0x1000206, 0x73FFFFFF }, { 0x1000205, 0x73FFFFFF }, { 0x1000642, 0xFFFFFFFF }, { 0x1000640, 0xFF121011 },
    { 0x1000641, 0xFFFFFFFF }, { 0x1000643, 0xFF121011 }, { 0x1000644, 0xFFFFFFFF }, { 0x1000281, 0xFF121011 },
    { 0x1000283, 0xFFFFFFFF }, { 0x1000284, 0xFF121011 }, { 0x1000285, 0x73121011 }, { 0x1000204, 0xFFFFFFFF },
    { 0x1000400, 0xFF353535 }, { 0x1000401, 0xFF353535 }, { 0x1000100, 0xFFAEAEAE }, { 0x1000101, 0xFFAEAEAE },
    { 0x1000103, 0xFF121011 }, { 0x1000102, 0xFF121011 }, { 0x1001800, 0xFF232323 }, { 0x1001810, 0xFFFFFFFF },
    { 0x1001820, 0x73FFFFFF }, { 0x1001b00, 0xFF232323 }, { 0x1001c00, 0xFFFFFFFF }, { 0x1001c10, 0x73FFFFFF },
    { 0x1000af0, 0xFF232323 }, { 0x1000af1, 0x73FFFFFF }, { 0x1006501, 0x73FFFFFF }, { 0x1006502, 0xFFFFFFFF },
    { 0x1006503, 0x73FFFFFF },
};
// clang-format on

TEST (LookAndFeelBrevinJ5, SetsTheFortyNineSchemeColoursInOrder)
{
    // Fails compilation if the table here and the palette's scheme size disagree, so no row can be
    // added to one side only.
    static_assert (std::size (expectedScheme) == palette::numSchemeColours);
    const LookAndFeel_BrevinJ5 lf;
    const auto& table = palette::schemeColours();

    for (size_t i = 0; i < std::size (expectedScheme); ++i)
    {
        SCOPED_TRACE ("row " + std::to_string (i + 1));
        // Row i of the palette table must carry the same ID as row i here, which pins down the
        // order as well as the set.
        EXPECT_EQ (table[i].colourId, expectedScheme[i].colourId);
        // The look-and-feel must report the value for each ID, so every scheme entry has to be
        // applied when it is constructed.
        EXPECT_EQ (lf.findColour (expectedScheme[i].colourId).getARGB(), expectedScheme[i].argb);
    }
}

TEST (LookAndFeelBrevinJ5, TranslucentColoursRoundTheirAlphaHalvesToEven)
{
    EXPECT_EQ (palette::white45().getAlpha(), 0x73);    // 114.75 -> 115
    EXPECT_EQ (palette::charcoal90().getAlpha(), 0xE6); // 229.5 -> 230
    EXPECT_EQ (palette::white50().getAlpha(), 0x80);    // 127.5 -> 128
    // ink45 keeps ink's RGB and takes the same 0x73 alpha as white45.
    EXPECT_EQ (palette::ink45().getARGB(), 0x73121011u);
}

TEST (LookAndFeelBrevinJ5, ColoursOutsideTheSchemeKeepTheBaseValues)
{
    const LookAndFeel_BrevinJ5 lf;
    const juce::LookAndFeel_V3 base;
    for (const int id : { (int) juce::Slider::thumbColourId, (int) juce::Slider::trackColourId,
                          (int) juce::ResizableWindow::backgroundColourId, (int) juce::TreeView::linesColourId })
    {
        // Guards that each ID really has a base value, otherwise the equality below would compare
        // two unspecified colours.
        ASSERT_TRUE (base.isColourSpecified (id));
        EXPECT_EQ (lf.findColour (id).getARGB(), base.findColour (id).getARGB()) << std::hex << id;
    }
}

juce::Image blankImage (int w, int h)
{
    // The final true clears the image, so any pixel left with alpha 0 was not drawn.
    return juce::Image (juce::Image::ARGB, w, h, true);
}

TEST (LookAndFeelBrevinJ5, ScrollbarThumbIsAFlatRectangleAndNothingElse)
{
    LookAndFeel_BrevinJ5 lf;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);

    struct Case
    {
        bool vertical, over;
        juce::Point<int> inside, outside;
    };
    // Arguments 20 and 30 are thumb start and size, so the thumb covers 20 through 49; each
    // outside point lies just past or before it.
    const Case cases[] = {
        { true, false, { 5, 30 }, { 5, 10 } }, // thumb 20..49 down a 10 x 100 bar
        { true, true, { 5, 49 }, { 5, 50 } },
        { false, false, { 30, 5 }, { 60, 5 } }, // thumb 20..49 along a 100 x 10 bar
    };
    for (const auto& c : cases)
    {
        auto image = blankImage (100, 100);
        {
            juce::Graphics g (image);
            lf.drawScrollbar (g, bar, 0, 0, c.vertical ? 10 : 100, c.vertical ? 100 : 10, c.vertical, 20, 30, c.over, false);
        }
        // Hovering lightens the slate thumb by contrasting(0.05); otherwise the thumb is plain
        // slate.
        const auto expected = palette::slate().contrasting (c.over ? 0.05f : 0.0f);
        EXPECT_EQ (image.getPixelAt (c.inside.x, c.inside.y).getARGB(), expected.getARGB());
        EXPECT_EQ (image.getPixelAt (c.outside.x, c.outside.y).getAlpha(), 0) << "no track is drawn";
    }
    // Makes sure the hover colour really differs, or the hovered case would prove nothing.
    EXPECT_NE (palette::slate().contrasting (0.05f).getARGB(), palette::slate().getARGB());

    auto image = blankImage (10, 100);
    {
        juce::Graphics g (image);
        // A zero-size thumb must stay empty even while hovered and pressed.
        lf.drawScrollbar (g, bar, 0, 0, 10, 100, true, 20, 0, true, true);
    }
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ (image.getPixelAt (5, y).getAlpha(), 0) << "a thumb of size 0 draws nothing";

    // Detaches the look-and-feel from the scrollbar before the test ends.
    bar.setLookAndFeel (nullptr);
}

TEST (LookAndFeelBrevinJ5, PopupMenuBackgroundIsTranslucentCharcoalWithAOnePixelBorder)
{
    LookAndFeel_BrevinJ5 lf;
    auto image = blankImage (40, 30);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 40, 30);
    }
    const auto inside = image.getPixelAt (20, 15);
    // The interior takes charcoal90's alpha unchanged, and its red is within 1 of 0x23.
    EXPECT_EQ (inside.getAlpha(), 0xE6);
    EXPECT_NEAR (inside.getRed(), 0x23, 1);

    const auto border = image.getPixelAt (0, 15);
    // The edge pixel is white45 drawn over the charcoal fill, allowing 2 for blending.
    const auto expectedBorder = palette::charcoal90().overlaidWith (palette::white45());
    EXPECT_NEAR (border.getRed(), expectedBorder.getRed(), 2);
    EXPECT_NEAR (border.getAlpha(), expectedBorder.getAlpha(), 2);
    EXPECT_EQ (image.getPixelAt (1, 15).getARGB(), inside.getARGB()) << "the border is one pixel wide";
}

// Brightest red channel over a rectangle of an image.
int brightestRed (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts at 0, so an area with nothing drawn reports 0.
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
    return best;
}

juce::Image renderOnBlack (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    // A black background makes text brightness readable: white text at full opacity gives a high
    // red value, and half opacity gives about half.
    g.fillAll (juce::Colours::black);
    c.paintEntireComponent (g, false);
    return image;
}

TEST (LookAndFeelBrevinJ5, DisabledToggleButtonDimsItsTextButNotItsTickBox)
{
    LookAndFeel_BrevinJ5 lf;
    juce::ToggleButton enabled ("Lock Input Channel"), disabled ("Lock Input Channel");
    for (auto* b : { &enabled, &disabled })
    {
        b->setLookAndFeel (&lf);
        b->setBounds (0, 0, 200, 20);
        b->setToggleState (true, juce::dontSendNotification);
    }
    disabled.setEnabled (false);

    const auto on = renderOnBlack (enabled);
    const auto off = renderOnBlack (disabled);

    // 20 px high: font 15, tick box 16.5 at x = 4; the text starts at 17 + 10.
    const juce::Rectangle<int> tickArea (0, 0, 24, 20), textArea (27, 0, 173, 20);
    for (int y = tickArea.getY(); y < tickArea.getBottom(); ++y)
        for (int x = tickArea.getX(); x < tickArea.getRight(); ++x)
            ASSERT_EQ (on.getPixelAt (x, y).getARGB(), off.getPixelAt (x, y).getARGB()) << x << "," << y;

    const int bright = brightestRed (on, textArea), dim = brightestRed (off, textArea);
    // Requires enough bright text before comparing, so an empty text area cannot pass the ratio
    // check.
    EXPECT_GT (bright, 80);
    EXPECT_NEAR (dim, bright / 2, 6) << "half opacity";

    for (auto* b : { &enabled, &disabled })
        b->setLookAndFeel (nullptr);
}

TEST (LookAndFeelBrevinJ5, TickBoxDrawsTheTickOnlyWhenTickedAndSurvivesTinyBoxes)
{
    LookAndFeel_BrevinJ5 lf;
    juce::ToggleButton owner;
    owner.setLookAndFeel (&lf);

    auto draw = [&] (bool ticked, float size) {
        auto image = blankImage (40, 40);
        juce::Graphics g (image);
        // The box is placed at (2, 2); with size 30 its tick area is x 6 to 28 and y 7 to 27.
        lf.drawTickBox (g, owner, 2.0f, 2.0f, size, size, ticked, true, false, false);
        return image;
    };

    const auto ticked = draw (true, 30.0f), clear = draw (false, 30.0f);
    // At the centre, an unticked box leaves the pixel fully transparent.
    EXPECT_EQ (clear.getPixelAt (17, 17).getAlpha(), 0);
    EXPECT_GT (brightestRed (ticked, { 6, 7, 22, 20 }), 200) << "white tick inside (x+4, y+5, w-8, h-10)";
    EXPECT_EQ (ticked.getPixelAt (2, 17).getARGB(), clear.getPixelAt (2, 17).getARGB()) << "same outline";

    // At size 6, w - 8 and h - 10 are negative, so the tick area has no size; this checks that
    // nothing is drawn far outside a 6-pixel box.
    const auto tiny = draw (true, 6.0f); // the tick area clamps to 0 x 0
    EXPECT_EQ (tiny.getPixelAt (30, 30).getAlpha(), 0);

    owner.setLookAndFeel (nullptr);
}

TEST (LookAndFeelBrevinJ5, GoUpButtonIsAnInkArrowOnTheButtonBackground)
{
    LookAndFeel_BrevinJ5 lf;
    // The caller owns the returned button, held here in a unique_ptr.
    std::unique_ptr<juce::Button> button (lf.createFileBrowserGoUpButton());
    auto* drawable = dynamic_cast<juce::DrawableButton*> (button.get());
    ASSERT_NE (drawable, nullptr);
    EXPECT_EQ (drawable->getName(), "up");
    EXPECT_EQ (drawable->getStyle(), juce::DrawableButton::ImageOnButtonBackground);

    auto* arrow = dynamic_cast<juce::DrawablePath*> (drawable->getNormalImage());
    ASSERT_NE (arrow, nullptr);
    EXPECT_EQ (arrow->getFill().colour.getARGB(), palette::ink().getARGB());
    // The arrow path fills a 100 by 100 box starting at y = 0.
    const auto bounds = arrow->getPath().getBounds();
    EXPECT_FLOAT_EQ (bounds.getY(), 0.0f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 100.0f);
    EXPECT_FLOAT_EQ (bounds.getWidth(), 100.0f) << "arrowhead 100 wide";
}

} // namespace
} // namespace lurio
