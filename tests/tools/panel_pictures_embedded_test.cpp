// The pictures as the plug-in carries them: every one embedded, decodable, of its
// table size, and decoded once.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

using namespace lurio;
using layout::PictureId;

TEST (EmbeddedPanelPictures, EveryPictureDecodesAtItsTableSize)
{
    for (const auto& info : layout::pictureTable)
    {
        SCOPED_TRACE (info.name);
        const auto png = pictures::pngData (info.id);
        // Larger than the eight-byte PNG signature, so the byte indexed below is in range and some
        // data follows the signature.
        ASSERT_GT (png.getSize(), 8u);
        EXPECT_EQ (static_cast<const unsigned char*> (png.getData())[1], 'P'); // PNG signature
        const auto image = pictures::get (info.id);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), info.width);
        EXPECT_EQ (image.getHeight(), info.height);
    }
    // PictureId::none and an id outside the table both give an invalid image and no data, rather
    // than failing.
    EXPECT_FALSE (pictures::get (PictureId::none).isValid());
    EXPECT_EQ (pictures::pngData (PictureId::none).getSize(), 0u);
    EXPECT_FALSE (pictures::get ((PictureId) 9999).isValid());
}

TEST (EmbeddedPanelPictures, DecodedOnceAndShared)
{
    const auto first = pictures::get (PictureId::ampGainKnobStrip);
    const auto second = pictures::get (PictureId::ampGainKnobStrip);
    // Equal pixel pointers show that the second get reuses the first decode instead of decoding
    // again.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
    pictures::releaseAll();
    // After releaseAll drops the shared images, get still returns a valid image by decoding once
    // more.
    const auto third = pictures::get (PictureId::ampGainKnobStrip);
    EXPECT_TRUE (third.isValid());
    EXPECT_EQ (third.getWidth(), 44);
}
