#pragma once

// The panel's look-and-feel: the dark colour scheme of BrevinPalette for every
// framework widget the panel and its dialogs use, and six drawings of its own
// (flat scroll-bar thumb, toggle button and tick box, the file browser's "up"
// button, the popup-menu background and the seven-segment level meter).
//
// It is set on a component (the editor sets it on itself; children inherit it),
// never as the process-wide default.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

class LookAndFeel_BrevinJ5 : public juce::LookAndFeel_V3
{
public:
    LookAndFeel_BrevinJ5();

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The caller owns the returned button.
    juce::Button* createFileBrowserGoUpButton() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    // Seven segments; the last one lit is red. Levels outside 0..1 (and NaN) are
    // taken as the nearest end (NaN as 0).
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;

    // Number of lit segments for a level: level · 7 to the nearest integer, halves to even.
    static int litSegments (float level) noexcept;
    static constexpr int numMeterSegments = 7;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_BrevinJ5)
};

} // namespace lurio
