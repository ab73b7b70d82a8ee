#pragma once

// The screen-printed legends of the panel background, the two bars and the cabinet
// panel, each placed from the child table beside the control(s) it names, so that the
// printing and the controls cannot drift apart. Framework-free.
//
// The cabinet panel's legends are not printed on the background: they are a picture
// of their own (PictureId::cabinetLegends, over the cabinet panel and the caption band
// above it) that the editor shows exactly while the cabinet panel shows.

#include <array>

#include "editor/layout/PanelLayout.h"

namespace lurio::layout
{

enum class Surface
{
    background,
    inputBar,
    outputBar,
    cabinetPanel
};

// The band above the cabinet panel that its captions are printed in.
inline constexpr int cabinetCaptionBand = 16;

enum class LegendStyle
{
    name,    // a control's name
    caption, // a section or group caption
    logo     // the maker's logo
};

enum class Place
{
    above,
    below,
    right,
    over
};

struct Legend
{
    const char* text;
    Surface surface;
    int firstRow; // the control, or the first and last of a group
    int lastRow;
    Place place;
    int gap;        // pixels between the control and the legend
    int height;     // of the legend's box
    int extraWidth; // above / below / over: added on each side; right: the box width
    LegendStyle style;
    bool darkInk; // printed dark on a light surface
};

// Where a surface sits on the panel.
constexpr Bounds surfaceBounds (Surface s)
{
    switch (s)
    {
        case Surface::inputBar: return panelBounds (*childRow (rows::inputContainer));
        case Surface::outputBar: return panelBounds (*childRow (rows::outputContainer));
        case Surface::cabinetPanel:
        {
            const Bounds c = panelBounds (*childRow (rows::cabContainer));
            return { c.x, c.y - cabinetCaptionBand, c.width, c.height + cabinetCaptionBand };
        }
        default: return { 0, 0, panelWidth, panelHeight };
    }
}

// The box the anchoring rows span, on the panel.
constexpr Bounds anchorBounds (const Legend& l)
{
    const Bounds a = panelBounds (*childRow (l.firstRow));
    const Bounds b = panelBounds (*childRow (l.lastRow));
    const int x = a.x < b.x ? a.x : b.x, y = a.y < b.y ? a.y : b.y;
    const int r = a.right() > b.right() ? a.right() : b.right();
    const int btm = a.bottom() > b.bottom() ? a.bottom() : b.bottom();
    return { x, y, r - x, btm - y };
}

// The legend's box in its surface's own coordinates.
constexpr Bounds legendBounds (const Legend& l)
{
    const Bounds a = anchorBounds (l);
    Bounds box {};
    switch (l.place)
    {
        case Place::above: box = { a.x - l.extraWidth, a.y - l.gap - l.height, a.width + 2 * l.extraWidth, l.height }; break;
        case Place::below: box = { a.x - l.extraWidth, a.bottom() + l.gap, a.width + 2 * l.extraWidth, l.height }; break;
        case Place::right: box = { a.right() + l.gap, a.y + (a.height - l.height) / 2, l.extraWidth, l.height }; break;
        case Place::over: box = { a.x - l.extraWidth, a.y + (a.height - l.height) / 2, a.width + 2 * l.extraWidth, l.height }; break;
    }
    const Bounds s = surfaceBounds (l.surface);
    return box.translated (-s.x, -s.y);
}

namespace legends
{
using S = Surface;
using St = LegendStyle;

inline constexpr std::array<Legend, 26> table { {
    // The overdrive pedal.
    { "DRIVE", S::background, 20, 20, Place::above, 2, 11, 2, St::name, false },
    { "TONE", S::background, 21, 21, Place::above, 2, 11, 2, St::name, false },
    { "LEVEL", S::background, 22, 22, Place::above, 2, 11, 2, St::name, false },
    { "TYPE", S::background, 19, 19, Place::above, 1, 9, 0, St::name, false },
    { "OVERDRIVE", S::background, 20, 22, Place::below, 7, 15, -8, St::caption, false },
    { "ON", S::background, 18, 18, Place::below, 1, 8, 0, St::name, false },

    // The amplifier.
    { "MODEL", S::background, 24, 24, Place::above, 1, 9, 2, St::name, true },
    { "CHANNEL", S::background, 25, 25, Place::below, 1, 9, 4, St::name, true },
    { "GAIN", S::background, 26, 26, Place::above, 2, 11, 2, St::name, true },
    { "LOW", S::background, 27, 27, Place::above, 2, 11, 2, St::name, true },
    { "MID", S::background, 28, 28, Place::above, 2, 11, 2, St::name, true },
    { "HIGH", S::background, 29, 29, Place::above, 2, 11, 2, St::name, true },
    { "MASTER", S::background, 30, 30, Place::above, 2, 11, 2, St::name, true },
    { "POWER", S::background, 23, 23, Place::above, 1, 9, 4, St::name, true },

    // The cabinet panel: shown and hidden with it.
    { "CABINET A", S::cabinetPanel, 35, 35, Place::above, 3, 10, -60, St::caption, false },
    { "CABINET B", S::cabinetPanel, 46, 46, Place::above, 3, 10, -60, St::caption, false },
    { "STEREO", S::cabinetPanel, 33, 33, Place::below, 1, 9, 4, St::name, false },

    // The input bar.
    { "INPUT", S::inputBar, 4, 4, Place::above, 1, 8, 0, St::name, false },
    { "GATE", S::inputBar, 11, 11, Place::above, 1, 9, 0, St::name, false },
    { "THR", S::inputBar, 12, 12, Place::above, 1, 9, 4, St::name, false },
    { "ATT", S::inputBar, 13, 13, Place::above, 1, 9, 4, St::name, false },
    { "DEC", S::inputBar, 14, 14, Place::above, 1, 9, 4, St::name, false },
    { "HI-Q", S::inputBar, 16, 16, Place::above, 0, 8, 0, St::name, false },

    // The output bar.
    { "Brevin", S::outputBar, 65, 65, Place::over, 0, 18, 0, St::logo, false },
    { "CLIP", S::outputBar, 73, 73, Place::above, 1, 8, 4, St::name, false },
    { "OUTPUT", S::outputBar, 74, 74, Place::right, 2, 12, 40, St::name, false },
} };
} // namespace legends

inline constexpr const auto& panelLegends = legends::table;

} // namespace lurio::layout
