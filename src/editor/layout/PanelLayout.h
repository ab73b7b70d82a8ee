#pragma once

// Lookups over the panel's child table: by number, by name, parent chains and
// positions on the panel. Framework-free.

#include <cstring>

#include "editor/layout/MicPadTable.h"
#include "editor/layout/PanelChildren.h"
#include "editor/layout/PanelPictures.h"

namespace lurio::layout
{

inline constexpr int panelWidth = 650;
inline constexpr int panelHeight = 650;

// The row with that number (1..81), or nullptr.
constexpr const ChildRow* childRow (int number)
{
    return number >= 1 && number <= numPanelChildren ? &panelChildren[static_cast<std::size_t> (number - 1)] : nullptr;
}

// The first row of that name (the two names borne twice give their first row), or nullptr.
inline const ChildRow* findChild (const char* name)
{
    if (name != nullptr)
        for (const auto& r : panelChildren)
            if (std::strcmp (r.name, name) == 0)
                return &r;
    return nullptr;
}

// The row's parent row; nullptr for a child of the editor.
constexpr const ChildRow* parentOf (const ChildRow& r)
{
    return childRow (r.parent);
}

// Bounds on the panel: the bounds plus every ancestor's position. The pads have no
// fixed bounds (see the pad table).
constexpr Bounds panelBounds (const ChildRow& r)
{
    Bounds b = r.bounds;
    for (const ChildRow* p = parentOf (r); p != nullptr; p = parentOf (*p))
        b = b.translated (p->bounds.x, p->bounds.y);
    return b;
}

// Bounds relative to an ancestor (the row itself if it is that ancestor); the
// panel position when `ancestor` is 0 or not an ancestor.
constexpr Bounds boundsWithin (const ChildRow& r, int ancestor)
{
    Bounds b = r.bounds;
    for (const ChildRow* p = parentOf (r); p != nullptr && p->number != ancestor; p = parentOf (*p))
        b = b.translated (p->bounds.x, p->bounds.y);
    return b;
}

// True when `r` lies, directly or further down, inside row `ancestor`.
constexpr bool isInside (const ChildRow& r, int ancestor)
{
    for (const ChildRow* p = parentOf (r); p != nullptr; p = parentOf (*p))
        if (p->number == ancestor)
            return true;
    return false;
}

// Hidden itself or below a hidden parent at construction.
constexpr bool startsHidden (const ChildRow& r)
{
    for (const ChildRow* p = &r; p != nullptr; p = parentOf (*p))
        if (p->hidden)
            return true;
    return false;
}

} // namespace lurio::layout
