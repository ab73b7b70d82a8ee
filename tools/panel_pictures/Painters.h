#pragma once

// One painter per family of pictures. Each returns the finished picture, or a null
// image for an id that is not of its family.

#include <juce_graphics/juce_graphics.h>

#include "editor/layout/PanelPictures.h"
#include "panel_pictures/Fonts.h"

namespace lurio::panelart
{

juce::Image paintControlPicture (const layout::PictureInfo& info, const Fonts& fonts);
juce::Image paintSurfacePicture (const layout::PictureInfo& info, const Fonts& fonts);
juce::Image paintMicPadPicture (const layout::PictureInfo& info, const Fonts& fonts);
juce::Image paintDialogPicture (const layout::PictureInfo& info, const Fonts& fonts);

// The choice texts of the host parameter that the control showing `picture` is bound to.
juce::StringArray choicesShownBy (layout::PictureId picture);

// The default of a host parameter as the control shows it (0..1); 0 for an unknown name.
float defaultProportionOf (const char* parameter);

} // namespace lurio::panelart
