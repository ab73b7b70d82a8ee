/*
 * Serves the panel pictures from the blob the assembler embeds between two hidden symbols: spanOf
 * finds a picture's PNG bytes with picturepack::find, get decodes them once into a static per-id
 * cache on the message thread, pngData copies the raw bytes, and releaseAll empties the cache so
 * the next get decodes again.
 */
#include "resources/PanelPictureStore.h"

#include <array>

#include "resources/PicturePack.h"

extern "C" const unsigned char lurio_panel_pictures_begin[];
extern "C" const unsigned char lurio_panel_pictures_end[];

namespace lurio::pictures
{

namespace
{
picturepack::Span spanOf (layout::PictureId id)
{
    if (! layout::isPicture (id))
        return {};
    const auto size = (std::size_t) (lurio_panel_pictures_end - lurio_panel_pictures_begin);
    return picturepack::find (lurio_panel_pictures_begin, size, (int) id);
}

std::array<juce::Image, (std::size_t) layout::numPictures>& cache()
{
    static std::array<juce::Image, (std::size_t) layout::numPictures> images;
    return images;
}
} // namespace

juce::Image get (layout::PictureId id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! layout::isPicture (id))
        return {};
    auto& slot = cache()[(std::size_t) id];
    // A slot whose decode failed stays invalid, so each later get tries to decode it again.
    if (! slot.isValid())
    {
        const auto span = spanOf (id);
        if (span.data != nullptr)
            slot = juce::ImageFileFormat::loadFrom (span.data, span.size);
    }
    return slot;
}

juce::MemoryBlock pngData (layout::PictureId id)
{
    const auto span = spanOf (id);
    return span.data != nullptr ? juce::MemoryBlock (span.data, span.size) : juce::MemoryBlock();
}

void releaseAll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto& image : cache())
        image = {};
}

} // namespace lurio::pictures
