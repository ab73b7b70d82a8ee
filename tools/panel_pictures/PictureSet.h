#pragma once

// Draws any picture of the table, checks it against the table, encodes and writes
// it, packs the set for embedding and lays out the review sheet.

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "editor/layout/PanelPictures.h"
#include "panel_pictures/Fonts.h"

namespace lurio::panelart
{

juce::Image drawPicture (layout::PictureId id, const Fonts& fonts);

// Fails unless the image has exactly the table's size for that picture.
juce::Result checkPictureSize (layout::PictureId id, const juce::Image& image);

// PNG bytes of a picture; refuses (and encodes nothing) when the size is not the table's.
juce::Result encodePicture (layout::PictureId id, const juce::Image& image, juce::MemoryBlock& png);

// Writes the PNG file; refuses (and writes nothing) when the size is not the table's.
juce::Result writePicture (layout::PictureId id, const juce::Image& image, const juce::File& file);

// Every PNG in id order, as one blob (src/resources/PicturePack.h).
juce::MemoryBlock buildPack (const std::vector<juce::MemoryBlock>& pngs);

// One sheet showing every picture with its name; strips as a grid of frames.
juce::Image drawContactSheet (const std::vector<juce::Image>& pictures, const Fonts& fonts);

// The whole panel as the editor assembles it from the child table, with the
// controls at their default settings; for review.
juce::Image drawPanelPreview (const std::vector<juce::Image>& pictures);

} // namespace lurio::panelart
