// The printed legends of the background and the bars, placed from the child table:
// every legend on its surface, beside the control it names and never under a control.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "editor/layout/PanelLegends.h"

using namespace lurio::layout;

namespace
{
Bounds onPanel (const Legend& l)
{
    const Bounds s = surfaceBounds (l.surface);
    return legendBounds (l).translated (s.x, s.y);
}

// Rows that may cover printing: everything the user can see except the surfaces the
// legends are printed on, the empty cabinet container, the moving pads, the dialogs
// and the invisible hot spot over the logo.
bool coversPrinting (const ChildRow& r)
{
    if (r.number == rows::inputContainer || r.number == rows::outputContainer || r.number == rows::cabContainer)
        return false;
    if (r.isPad() || r.number >= 77 || r.number == 65)
        return false;
    return true;
}
} // namespace

TEST (PanelLegends, EveryLegendLiesOnItsSurface)
{
    for (const auto& l : panelLegends)
    {
        SCOPED_TRACE (l.text);
        const Bounds s = surfaceBounds (l.surface);
        const Bounds own { 0, 0, s.width, s.height };
        const Bounds box = legendBounds (l);
        EXPECT_FALSE (box.isEmpty());
        EXPECT_TRUE (own.contains (box));
        EXPECT_GE (box.height, 7) << "too small to read";
    }
    EXPECT_EQ (surfaceBounds (Surface::outputBar), (Bounds { 0, 620, 650, 30 }));
}

TEST (PanelLegends, NoLegendIsCoveredByAControl)
{
    for (const auto& l : panelLegends)
        for (const auto& r : panelChildren)
            if (coversPrinting (r))
            {
                EXPECT_FALSE (onPanel (l).intersects (panelBounds (r))) << l.text << " under " << r.name;
            }
}

TEST (PanelLegends, LegendsSitBesideTheirControls)
{
    for (const auto& l : panelLegends)
    {
        SCOPED_TRACE (l.text);
        const Bounds a = anchorBounds (l);
        const Bounds box = onPanel (l);
        switch (l.place)
        {
            case Place::above:
                EXPECT_EQ (box.bottom() + l.gap, a.y);
                EXPECT_EQ (box.centreX2(), a.centreX2());
                break;
            case Place::below:
                EXPECT_EQ (box.y - l.gap, a.bottom());
                EXPECT_EQ (box.centreX2(), a.centreX2());
                break;
            case Place::right:
                EXPECT_EQ (box.x - l.gap, a.right());
                EXPECT_LE (std::abs ((2 * box.y + box.height) - (2 * a.y + a.height)), 1);
                break;
            case Place::over:
                EXPECT_TRUE (a.contains (box));
                break;
        }
        // A legend and its control are printed on the same surface.
        const Bounds s = surfaceBounds (l.surface);
        EXPECT_TRUE ((Bounds { s.x - 1, s.y - 1, s.width + 2, s.height + 2 }).intersects (a));
    }
}

TEST (PanelLegends, TheControlsNamesArePrinted)
{
    std::set<std::string> texts;
    for (const auto& l : panelLegends)
        texts.insert (l.text);
    for (const char* name : { "DRIVE", "TONE", "LEVEL", "GAIN", "LOW", "MID", "HIGH", "MASTER", "THR", "ATT", "DEC", "Brevin" })
        EXPECT_EQ (texts.count (name), 1u) << name;

    // The knob names stand above the knobs they name.
    for (const auto& l : panelLegends)
        if (std::string (l.text) == "GAIN")
        {
            EXPECT_STREQ (childRow (l.firstRow)->parameter, "ampGain");
        }
        else if (std::string (l.text) == "THR")
        {
            EXPECT_STREQ (childRow (l.firstRow)->parameter, "gateThr");
        }
}

TEST (PanelLegends, TheLogoSitsUnderTheAboutHotSpot)
{
    for (const auto& l : panelLegends)
        if (l.style == LegendStyle::logo)
        {
            EXPECT_EQ (l.surface, Surface::outputBar);
            EXPECT_STREQ (childRow (l.firstRow)->name, "aboutShowButton_");
            EXPECT_TRUE (panelBounds (*childRow (l.firstRow)).contains (onPanel (l)));
            EXPECT_LT (onPanel (l).x, 100) << "at the left of the bar";
        }
}
