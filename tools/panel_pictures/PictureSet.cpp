/*
 * Builds each panel picture from the layout table and turns the set into output. drawPicture asks
 * a fixed list of painters in turn, and checkPictureSize gates every PNG on the table's width and
 * height before encodePicture or writePicture produce bytes. buildPack joins the PNGs behind a
 * header and an offset table. drawContactSheet and drawPanelPreview compose review images from a
 * vector of pictures indexed by table position, so callers must keep that vector in pictureTable
 * order. Parameter defaults and choices come from parameterDescriptions, looked up by name.
 */
#include "panel_pictures/PictureSet.h"

#include <cmath>

#include "editor/layout/PanelLayout.h"
#include "editor/layout/PanelLegends.h"
#include "panel_pictures/Canvas.h"
#include "panel_pictures/Painters.h"
#include "processor/Parameters.h"
#include "resources/PicturePack.h"

namespace lurio::panelart
{

using layout::PictureId;

namespace
{
// Linear search by exact name with strcmp; a null name or no match gives nullptr, which every
// caller treats as "unknown parameter".
const ParameterDescription* findParameter (const char* name)
{
    if (name != nullptr)
        for (const auto& d : parameterDescriptions())
            if (std::strcmp (d.name, name) == 0)
                return &d;
    return nullptr;
}
} // namespace

// Takes the first row in panelChildren that shows this picture and whose parameter has a choice
// list, split at '|'. Rows whose parameter has no choices are passed over and the search goes on;
// an empty array means no such row.
juce::StringArray choicesShownBy (PictureId picture)
{
    for (const auto& r : layout::panelChildren)
        if (r.picture == picture)
            if (const auto* d = findParameter (r.parameter); d != nullptr && d->choices != nullptr)
                return juce::StringArray::fromTokens (d->choices, "|", "");
    return {};
}

// Maps a parameter's default to a 0..1 proportion. For a choice parameter the default is an index
// over n choices, e.g. "a|b|c" with default 1 gives 1 / 2 = 0.5. With fewer than two choices it
// gives 0. Other kinds return defaultValue as stored, and unknown names give 0.
float defaultProportionOf (const char* parameter)
{
    const auto* d = findParameter (parameter);
    if (d == nullptr)
        return 0.0f;
    if (d->kind == ParameterKind::Choice)
    {
        const int n = juce::StringArray::fromTokens (d->choices, "|", "").size();
        return n > 1 ? d->defaultValue / (float) (n - 1) : 0.0f;
    }
    return d->defaultValue;
}

juce::Image drawPicture (PictureId id, const Fonts& fonts)
{
    const auto* info = layout::pictureInfo (id);
    if (info == nullptr)
        return {};
    // The first painter that returns a valid image wins, so each painter must return an invalid
    // image for pictures it does not draw, and the order decides any overlap.
    for (auto* painter : { paintSurfacePicture, paintControlPicture, paintMicPadPicture, paintDialogPicture })
    {
        auto image = painter (*info, fonts);
        if (image.isValid())
            return image;
    }
    return {};
}

juce::Result checkPictureSize (PictureId id, const juce::Image& image)
{
    const auto* info = layout::pictureInfo (id);
    if (info == nullptr)
        return juce::Result::fail ("not a picture of the table");
    if (! image.isValid())
        return juce::Result::fail (juce::String (info->name) + ": nothing was drawn");
    // The whole image is compared, so a strip of frames must match the table's full height, not
    // one frame's.
    if (image.getWidth() != info->width || image.getHeight() != info->height)
        return juce::Result::fail (juce::String (info->name) + " is " + juce::String (image.getWidth()) + " x "
                                   + juce::String (image.getHeight()) + ", the table says " + juce::String (info->width)
                                   + " x " + juce::String (info->height));
    return juce::Result::ok();
}

juce::Result encodePicture (PictureId id, const juce::Image& image, juce::MemoryBlock& png)
{
    // Cleared first so a refused or failed encoding leaves an empty block rather than old bytes.
    png.reset();
    const auto check = checkPictureSize (id, image);
    if (check.failed())
        return check;
    // false means the stream writes from the start of the block instead of appending.
    juce::MemoryOutputStream out (png, false);
    juce::PNGImageFormat format;
    if (! format.writeImageToStream (image, out))
        return juce::Result::fail (juce::String (layout::pictureInfo (id)->name) + ": PNG encoding failed");
    // Flushed so every written byte is in png before the caller reads it.
    out.flush();
    return juce::Result::ok();
}

juce::Result writePicture (PictureId id, const juce::Image& image, const juce::File& file)
{
    juce::MemoryBlock png;
    // Encoding goes to memory first, so the file is touched only once a complete PNG exists.
    const auto encoded = encodePicture (id, image, png);
    if (encoded.failed())
        return encoded;
    if (! file.replaceWithData (png.getData(), png.getSize()))
        return juce::Result::fail ("cannot write " + file.getFullPathName());
    return juce::Result::ok();
}

// Layout: 4 magic bytes, the version at offset 4 and the count at 8, then one entry per PNG
// holding its offset and size as 32-bit values, then the PNG bytes back to back in the same order.
// For two PNGs of 100 and 50 bytes, the entries hold (tableEnd, 100) and (tableEnd + 100, 50).
juce::MemoryBlock buildPack (const std::vector<juce::MemoryBlock>& pngs)
{
    const size_t tableEnd = picturepack::headerSize + pngs.size() * picturepack::entrySize;
    size_t total = tableEnd;
    for (const auto& p : pngs)
        total += p.getSize();
    // Zero-filled, so any header bytes not written explicitly read as zero.
    juce::MemoryBlock pack (total, true);
    auto* bytes = static_cast<uint8_t*> (pack.getData());
    for (int i = 0; i < 4; ++i)
        bytes[i] = (uint8_t) picturepack::magic[i];
    picturepack::writeU32 (bytes + 4, picturepack::version);
    picturepack::writeU32 (bytes + 8, (uint32_t) pngs.size());
    size_t offset = tableEnd;
    for (size_t i = 0; i < pngs.size(); ++i)
    {
        auto* entry = bytes + picturepack::headerSize + i * picturepack::entrySize;
        picturepack::writeU32 (entry, (uint32_t) offset);
        picturepack::writeU32 (entry + 4, (uint32_t) pngs[i].getSize());
        if (pngs[i].getSize() > 0) // an empty block has no data pointer to copy from
            std::memcpy (bytes + offset, pngs[i].getData(), pngs[i].getSize());
        offset += pngs[i].getSize();
    }
    return pack;
}

namespace
{
// One picture's block on the sheet: its table index, scale and frame grid, then its position and
// size, which the packing pass fills in.
struct SheetCell
{
    int picture;
    float scale;
    int columns, rows;
    int x = 0, y = 0, width = 0, height = 0;
};

constexpr int sheetWidth = 2000;
constexpr int labelHeight = 16;
constexpr int gapBetween = 4;
} // namespace

// Works in three passes: size a cell per picture, pack the cells onto shelves, then draw. Index i
// addresses both pictureTable and pictures, and the loop stops at whichever is shorter.
juce::Image drawContactSheet (const std::vector<juce::Image>& pictures, const Fonts& fonts)
{
    std::vector<SheetCell> cells;
    for (int i = 0; i < (int) pictures.size() && i < layout::numPictures; ++i)
    {
        const auto& info = layout::pictureTable[(size_t) i];
        const int fh = info.frameHeight();
        // Big strips (the microphone pads) at a third of their size.
        const float scale = info.frames > 1 && info.width * fh > 20000 ? 1.0f / 3.0f : 1.0f;
        const int cellW = (int) std::ceil ((float) info.width * scale) + gapBetween;
        // As many columns as fit in 1980 pixels, clamped to at least 1 and at most the frame
        // count. With cellW 104 and 64 frames this gives 19 columns and (64 + 18) / 19 = 4 rows.
        const int columns = juce::jlimit (1, info.frames, (sheetWidth - 20) / cellW);
        const int rows = (info.frames + columns - 1) / columns;
        SheetCell c { i, scale, columns, rows };
        c.width = columns * cellW;
        c.height = labelHeight + rows * ((int) std::ceil ((float) fh * scale) + gapBetween);
        cells.push_back (c);
    }
    // Shelf packing, left to right.
    int x = 10, y = 10, shelf = 0;
    for (auto& c : cells)
    {
        // A cell that would cross the right margin starts a new shelf, except when it is already
        // first on its shelf; an over-wide cell then still gets placed alone rather than looping
        // forever.
        if (x + c.width > sheetWidth - 10 && x > 10)
        {
            x = 10;
            // The next shelf starts below the tallest cell of the one just finished, plus 12
            // pixels.
            y += shelf + 12;
            shelf = 0;
        }
        c.x = x;
        c.y = y;
        x += c.width + 16;
        shelf = juce::jmax (shelf, c.height);
    }
    const int height = y + shelf + 10;

    auto sheet = juce::Image (juce::Image::RGB, sheetWidth, height, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff3b3d40));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    for (const auto& c : cells)
    {
        const auto& info = layout::pictureTable[(size_t) c.picture];
        const auto& image = pictures[(size_t) c.picture];
        // The label area is at least 300 wide so names of narrow pictures are not cut off.
        drawText (g, juce::String (info.name) + "  " + juce::String (info.width) + " x " + juce::String (info.height) + (info.frames > 1 ? "  (" + juce::String (info.frames) + " frames)" : juce::String()),
                  Area ((float) c.x, (float) c.y, (float) juce::jmax (c.width, 300), (float) labelHeight - 2.0f),
                  fonts.plain (13.0f), juce::Colours::white, juce::Justification::centredLeft);
        const int fh = info.frameHeight();
        // Recomputed with the same formulas as the sizing pass; the two must stay identical or
        // frames spill outside their cell.
        const int cellW = (int) std::ceil ((float) info.width * c.scale) + gapBetween;
        const int cellH = (int) std::ceil ((float) fh * c.scale) + gapBetween;
        for (int f = 0; f < info.frames; ++f)
        {
            // Frame f sits at column f % columns and row f / columns of the cell's grid, below the
            // label.
            const int dx = c.x + (f % c.columns) * cellW, dy = c.y + labelHeight + (f / c.columns) * cellH;
            const int dw = (int) std::ceil ((float) info.width * c.scale), dh = (int) std::ceil ((float) fh * c.scale);
            // A checker behind the frame shows its transparent parts.
            for (int ty = 0; ty < dh; ty += 6)
                for (int tx = 0; tx < dw; tx += 6)
                {
                    g.setColour (((tx / 6 + ty / 6) % 2) == 0 ? juce::Colour (0xff55585c) : juce::Colour (0xff4a4c50));
                    // Edge tiles are trimmed with jmin so the checker never extends past the
                    // scaled frame.
                    g.fillRect (dx + tx, dy + ty, juce::jmin (6, dw - tx), juce::jmin (6, dh - ty));
                }
            if (image.isValid())
                g.drawImage (image, dx, dy, dw, dh, 0, f * fh, info.width, fh);
        }
    }
    return sheet;
}

juce::Image drawPanelPreview (const std::vector<juce::Image>& pictures)
{
    using namespace layout;
    // Returns a reference to a static empty image for ids that are not pictures or lie beyond the
    // vector, so the reference never dangles.
    auto picture = [&pictures] (PictureId id) -> const juce::Image& {
        static const juce::Image none;
        return isPicture (id) && (size_t) id < pictures.size() ? pictures[(size_t) id] : none;
    };
    // Rounds a 0..1 proportion to a frame index, e.g. 11 frames at 0.5 gives frame 5; info is used
    // without a null check.
    auto frameOf = [] (PictureId id, float proportion) {
        const auto* info = pictureInfo (id);
        return juce::roundToInt ((float) (info->frames - 1) * proportion);
    };
    // Clips to the row's bounds. Scaled draws stretch the frame to the bounds, while unscaled ones
    // draw it at natural size from the top-left corner with the clip cutting off any excess.
    auto drawFrame = [&] (juce::Graphics& g, PictureId id, int frame, Bounds b, bool scaled) {
        const auto* info = pictureInfo (id);
        if (info == nullptr)
            return;
        const int fh = info->frameHeight();
        juce::Graphics::ScopedSaveState s (g);
        g.reduceClipRegion (b.x, b.y, b.width, b.height);
        if (scaled)
            g.drawImage (picture (id), b.x, b.y, b.width, b.height, 0, frame * fh, info->width, fh);
        else
            g.drawImage (picture (id), b.x, b.y, info->width, fh, 0, frame * fh, info->width, fh);
    };

    auto panel = juce::Image (juce::Image::RGB, panelWidth, panelHeight, true, juce::SoftwareImageType());
    juce::Graphics g (panel);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.fillAll (juce::Colours::black);
    g.drawImageAt (picture (PictureId::panelBackground), 0, 0);

    auto drawRow = [&] (const ChildRow& r) {
        // Rows that start hidden or show no picture leave the panel untouched.
        if (startsHidden (r) || ! r.hasPicture())
            return;
        const Bounds b = panelBounds (r);
        switch (r.kind)
        {
            case ControlKind::knob:
            case ControlKind::knob10: drawFrame (g, r.picture, frameOf (r.picture, defaultProportionOf (r.parameter)), b, true); break;
            case ControlKind::verticalSwitch: drawFrame (g, r.picture, frameOf (r.picture, defaultProportionOf (r.parameter)), b, false); break;
            case ControlKind::image: drawFrame (g, r.picture, frameOf (r.picture, 0.7f), b, true); break;
            case ControlKind::twoStateButton:
                // A row whose parameter name is empty always shows frame 1; otherwise the frame is
                // 1 when the default proportion is at least 0.5, else 0.
                drawFrame (g, r.picture, *r.parameter != 0 ? (defaultProportionOf (r.parameter) >= 0.5f ? 1 : 0) : 1, b, true);
                break;
            case ControlKind::horizontalSlider:
            {
                const auto* info = pictureInfo (r.picture);
                // The picture slides across the bounds' width minus its own width, e.g. bounds 200
                // wide, picture 20, default 0.5 gives x = 90. It is drawn unclipped at natural
                // size.
                const int x = juce::roundToInt (defaultProportionOf (r.parameter) * (float) (b.width - info->width));
                g.drawImageAt (picture (r.picture), b.x + x, b.y);
                break;
            }
            default: drawFrame (g, r.picture, 0, b, true); break;
        }
    };

    // First pass: rows numbered below the output container and not inside it. Rows numbered above
    // it and outside it are drawn in neither pass.
    for (const auto& r : panelChildren)
    {
        // The cabinet panel shows with the defaults: its printing comes with it.
        if (r.number == rows::cabContainer)
        {
            // The cabinet legends go down just before the cabinet container row, so that row and
            // every later one draw over them.
            const Bounds s = surfaceBounds (Surface::cabinetPanel);
            g.drawImageAt (picture (PictureId::cabinetLegends), s.x, s.y);
        }
        if (r.number < rows::outputContainer && ! isInside (r, rows::outputContainer))
            drawRow (r);
    }

    // The two microphone pads, then the output bar in front of them.
    struct Pad
    {
        PadSide side;
        int item;
        bool angled;
        float x, y;
    };
    for (const Pad& p : { Pad { PadSide::a, 1, true, 0.23636f, 0.75f }, Pad { PadSide::b, 1, false, 0.5f, 0.0f } })
    {
        const auto place = placementFor (*findMicPad (p.item, p.angled), p.side);
        const auto* info = pictureInfo (place.picture);
        const int px = micPadPictureX (place, p.side, p.x, info->width);
        // Same proportion-to-frame rounding as frameOf, using p.y.
        const int frame = juce::roundToInt ((float) (info->frames - 1) * p.y);
        juce::Graphics::ScopedSaveState s (g);
        // The pad is clipped to its placement and drawn at natural size, shifted by px.
        g.reduceClipRegion (place.bounds.x, place.bounds.y, place.bounds.width, place.bounds.height);
        g.drawImage (picture (place.picture), place.bounds.x + px, place.bounds.y, info->width, info->frameHeight(), 0,
                     frame * info->frameHeight(), info->width, info->frameHeight());
    }
    // The output container and its contents are drawn last so they cover the pads.
    for (const auto& r : panelChildren)
        if (r.number == rows::outputContainer || isInside (r, rows::outputContainer))
            drawRow (r);
    return panel;
}

} // namespace lurio::panelart
