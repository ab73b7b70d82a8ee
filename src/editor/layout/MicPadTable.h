#pragma once

// Where each microphone pad sits and which picture it shows, by microphone (item
// 1..4, the selector's choice index plus one) and angled switch. The handle and the
// travel area are the same for every row; pad B's area always starts at 0.
// Framework-free.

#include <array>

#include "editor/layout/PanelChildren.h"

namespace lurio::layout
{

struct MicPadRow
{
    int item;
    bool angled;
    Bounds padA;
    PictureId pictureA;
    int areaXA;
    Bounds padB;
    PictureId pictureB;
};

inline constexpr int micPadHandleWidth = 90;
inline constexpr int micPadHandleHeight = 150;
inline constexpr int micPadAreaWidth = 210;
inline constexpr int micPadAreaHeight = 90;

inline constexpr std::array<MicPadRow, 8> micPadTable { {
    { 1, true, { -8, 438, 315, 212 }, PictureId::micPadA1Angled, 0, { 355, 438, 315, 212 }, PictureId::micPadB1Angled },
    { 1, false, { 0, 439, 315, 211 }, PictureId::micPadA1Straight, 3, { 346, 439, 315, 211 }, PictureId::micPadB1Straight },
    { 2, true, { -8, 437, 320, 213 }, PictureId::micPadA2Angled, 0, { 357, 437, 320, 213 }, PictureId::micPadB2Angled },
    { 2, false, { 0, 434, 315, 216 }, PictureId::micPadA2Straight, 15, { 338, 434, 317, 216 }, PictureId::micPadB2Straight },
    { 3, true, { 0, 423, 315, 227 }, PictureId::micPadA3Angled, 0, { 348, 423, 315, 227 }, PictureId::micPadB3Angled },
    { 3, false, { 0, 422, 315, 228 }, PictureId::micPadA3Straight, 15, { 337, 422, 318, 228 }, PictureId::micPadB3Straight },
    { 4, true, { -5, 423, 315, 232 }, PictureId::micPadA4Angled, 0, { 350, 423, 315, 232 }, PictureId::micPadB4Angled },
    { 4, false, { 0, 422, 315, 233 }, PictureId::micPadA4Straight, 8, { 340, 422, 315, 233 }, PictureId::micPadB4Straight },
} };

// The row for a microphone item and angle; nullptr for an item outside 1..4.
constexpr const MicPadRow* findMicPad (int item, bool angled)
{
    for (const auto& r : micPadTable)
        if (r.item == item && r.angled == angled)
            return &r;
    return nullptr;
}

// One side of a row, as the editor applies it to a pad.
struct MicPadPlacement
{
    Bounds bounds;
    PictureId picture;
    Bounds area;
};

constexpr MicPadPlacement placementFor (const MicPadRow& r, PadSide side)
{
    const bool a = side != PadSide::b;
    return { a ? r.padA : r.padB,
             a ? r.pictureA : r.pictureB,
             { a ? r.areaXA : 0, 0, micPadAreaWidth, micPadAreaHeight } };
}

// setOrientation (xUnmirrored, yUnmirrored, anchorFlag): pad A's picture hangs left
// of its handle, pad B's right.
struct MicPadOrientation
{
    bool xUnmirrored, yUnmirrored, anchorFlag;
};

constexpr MicPadOrientation orientationFor (PadSide side)
{
    return { true, true, side != PadSide::b };
}

// Where the pad draws its picture in its own coordinates for a handle position
// (0..1 each): the picture moves sideways only; the frame shows the distance.
constexpr int micPadPictureX (const MicPadPlacement& p, PadSide side, float positionX, int pictureWidth)
{
    const float scaled = static_cast<float> (p.area.width) * positionX;
    const int handleX = p.area.x + static_cast<int> (scaled + (scaled >= 0 ? 0.5f : -0.5f));
    const auto o = orientationFor (side);
    return handleX + (o.anchorFlag == o.xUnmirrored ? micPadHandleWidth - pictureWidth : 0);
}

} // namespace lurio::layout
