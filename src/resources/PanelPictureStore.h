#pragma once

// The embedded panel pictures, by id. Message thread: each picture is decoded once
// and shared (JUCE images are reference-counted).

#include <juce_graphics/juce_graphics.h>

#include "editor/layout/PanelPictures.h"

namespace lurio::pictures
{

// The decoded picture; a null image for PictureId::none.
juce::Image get (layout::PictureId id);

// The embedded PNG bytes of a picture (empty for PictureId::none).
juce::MemoryBlock pngData (layout::PictureId id);

// Frees every decoded picture (they are decoded again on the next get).
void releaseAll();

} // namespace lurio::pictures
