// The panel picture generator: every picture drawn at its table size, frames that
// show their states, refusal of a wrong size, the pack format, and two runs of the
// built generator giving the same bytes.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <map>
#include <vector>

#include "editor/layout/PanelPictures.h"
#include "panel_pictures/Fonts.h"
#include "panel_pictures/Painters.h"
#include "panel_pictures/PictureSet.h"
#include "resources/PicturePack.h"

using namespace lurio;
using layout::PictureId;

namespace
{
// Loads the fonts once for the whole test program. A failed load is reported in whichever test
// calls this first, and the empty Fonts object is still returned.
const panelart::Fonts& fonts()
{
    // A function-local static is initialised exactly once, even when called from several threads.
    static const panelart::Fonts loaded = [] {
        panelart::Fonts f;
        const auto result = panelart::Fonts::load (juce::File (LURIO_PANEL_FONT_DIR), f);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return f;
    }();
    return loaded;
}

// Pictures are drawn on first use and kept for the whole suite.
const juce::Image& pictureOf (PictureId id)
{
    // Images are never removed from this map. std::map nodes do not move when others are inserted,
    // so the returned references stay valid for the rest of the run.
    static std::map<PictureId, juce::Image> drawn;
    auto it = drawn.find (id);
    if (it == drawn.end())
        it = drawn.emplace (id, panelart::drawPicture (id, fonts())).first;
    return it->second;
}

// How much two frames differ: the number of pixels whose colour differs.
int differingPixels (const juce::Image& image, int frameHeight, int a, int b)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, a * frameHeight + y) != data.getPixelColour (x, b * frameHeight + y))
                ++n;
    return n;
}

struct FrameContent
{
    int opaque = 0;          // pixels with some coverage
    int distinctColours = 0; // up to a few, enough to tell a flat fill
};

FrameContent contentOf (const juce::Image& image, int frameHeight, int frame)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    FrameContent c;
    std::map<juce::uint32, int> colours;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = data.getPixelColour (x, frame * frameHeight + y);
            // Any coverage counts, even a nearly transparent edge pixel.
            if (pixel.getAlpha() > 0)
                ++c.opaque;
            // Only the first eight distinct colours are recorded and later new ones are ignored.
            // distinctColours therefore tops out at 8, which is still enough to tell a flat fill
            // from more.
            if (colours.size() < 8)
                colours[pixel.getARGB()]++;
        }
    c.distinctColours = (int) colours.size();
    return c;
}

// Two-frame strips are left to the two-state test, and a single frame has no steps to compare.
bool isStripWithSteps (const layout::PictureInfo& info)
{
    // Knobs, the meter, the microphone pads and the three-way switches: every frame a new step.
    return info.frames > 2;
}
} // namespace

TEST (PanelPictureGenerator, EveryPictureHasItsTableSize)
{
    for (const auto& info : layout::pictureTable)
    {
        SCOPED_TRACE (info.name);
        const auto& image = pictureOf (info.id);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), info.width);
        EXPECT_EQ (image.getHeight(), info.height);
        // The height must be a whole number of frames, or frameHeight() would cut the last frame
        // short.
        EXPECT_EQ (image.getHeight() % info.frames, 0);
        // The generator's own size check must accept what the table says.
        EXPECT_TRUE (panelart::checkPictureSize (info.id, image).wasOk());
    }
    // PictureId::none draws nothing and gives an invalid image.
    EXPECT_FALSE (panelart::drawPicture (PictureId::none, fonts()).isValid());
}

TEST (PanelPictureGenerator, NoPictureOrFrameIsBlank)
{
    for (const auto& info : layout::pictureTable)
    {
        SCOPED_TRACE (info.name);
        const auto& image = pictureOf (info.id);
        for (int f = 0; f < info.frames; ++f)
        {
            // Every frame, not just the first, needs some coverage and more than one colour.
            const auto c = contentOf (image, info.frameHeight(), f);
            EXPECT_GT (c.opaque, 0) << "frame " << f << " is fully transparent";
            EXPECT_GT (c.distinctColours, 1) << "frame " << f << " is one flat colour";
        }
    }
}

TEST (PanelPictureGenerator, AdjacentFramesOfEveryStepStripDiffer)
{
    for (const auto& info : layout::pictureTable)
    {
        if (! isStripWithSteps (info))
            continue;
        SCOPED_TRACE (info.name);
        // Each neighbouring pair of frames must differ by at least one pixel, so no two
        // consecutive steps look the same.
        for (int f = 1; f < info.frames; ++f)
            EXPECT_GT (differingPixels (pictureOf (info.id), info.frameHeight(), f - 1, f), 0) << "frames " << f - 1 << ", " << f;
    }
}

TEST (PanelPictureGenerator, TheTwoFramesOfEveryTwoStateStripClearlyDiffer)
{
    int strips = 0;
    for (const auto& info : layout::pictureTable)
    {
        if (info.frames != 2)
            continue;
        ++strips;
        SCOPED_TRACE (info.name);
        // Integer division: a 40 by 30 frame has an area of 1200, so more than 60 pixels must
        // change.
        const int area = info.width * info.frameHeight();
        // A visible change, not a stray pixel: at least a twentieth of the frame.
        EXPECT_GT (differingPixels (pictureOf (info.id), info.frameHeight(), 0, 1), area / 20);
    }
    // Guards against a table with no two-frame strip, which would let the loop pass without
    // checking anything.
    EXPECT_GT (strips, 0);
}

TEST (PanelPictureGenerator, SwitchLegendsAreTheBoundParametersChoices)
{
    // Switch legends come from the bound parameter's choices, while a knob strip shows none.
    EXPECT_EQ (panelart::choicesShownBy (PictureId::fxTypeSwitchStrip), (juce::StringArray { "A", "B", "C" }));
    EXPECT_EQ (panelart::choicesShownBy (PictureId::ampTypeSwitchStrip), (juce::StringArray { "I", "II", "III" }));
    EXPECT_EQ (panelart::choicesShownBy (PictureId::ampChannelSwitchStrip), (juce::StringArray { "1", "2", "3" }));
    EXPECT_TRUE (panelart::choicesShownBy (PictureId::ampGainKnobStrip).isEmpty());
    // defaultProportionOf gives a parameter's normalised default, and 0 for a name it does not
    // know.
    EXPECT_FLOAT_EQ (panelart::defaultProportionOf ("ampChannel"), 0.5f);
    EXPECT_FLOAT_EQ (panelart::defaultProportionOf ("ampGain"), 0.71414f);
    EXPECT_FLOAT_EQ (panelart::defaultProportionOf ("bypass"), 1.0f);
    EXPECT_FLOAT_EQ (panelart::defaultProportionOf ("noSuchParameter"), 0.0f);
}

TEST (PanelPictureGenerator, ASwitchShowsEveryPositionInsideItsBounds)
{
    // The channel switch's frames are taller than the switch: lever and legends in the visible part.
    const auto* info = layout::pictureInfo (PictureId::ampChannelSwitchStrip);
    const auto& image = pictureOf (PictureId::ampChannelSwitchStrip);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // Every pixel from row 33 to the end of each frame must be fully transparent. The ASSERT stops
    // at the first one that is not and reports the frame and the position.
    for (int f = 0; f < info->frames; ++f)
        for (int y = 33; y < info->frameHeight(); ++y)
            for (int x = 0; x < info->width; ++x)
                ASSERT_EQ (data.getPixelColour (x, f * info->frameHeight() + y).getAlpha(), 0) << f << ": " << x << ", " << y;
}

TEST (PanelPictureGenerator, PadBPicturesMirrorPadA)
{
    const auto& a = pictureOf (PictureId::micPadA2Angled);
    const auto& b = pictureOf (PictureId::micPadB2Angled);
    ASSERT_EQ (a.getWidth(), b.getWidth());
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    // Every 37th row is sampled. Pixel x in A is compared with width - 1 - x in B, which is a
    // left-right mirror: with a width of 10, x 0 pairs with 9.
    for (int y = 0; y < a.getHeight(); y += 37)
        for (int x = 0; x < a.getWidth(); ++x)
            ASSERT_EQ (da.getPixelColour (x, y), db.getPixelColour (a.getWidth() - 1 - x, y)) << x << ", " << y;
}

TEST (PanelPictureGenerator, RefusesAPictureOfAnotherSize)
{
    // createTempFile gives a unique name that does not exist yet, and here it is used as a
    // directory.
    const auto dir = juce::File::createTempFile ("pictures");
    ASSERT_TRUE (dir.createDirectory());
    const auto file = dir.getChildFile ("knob.png");

    struct Case
    {
        int dw, dh;
    };
    // The cases are one pixel wider, one row shorter, and 44 narrower. jmax keeps the width at
    // least 1 so the image can still be built; for the 44-wide gain strip, 44 - 44 = 0 becomes 1.
    for (const auto& c : { Case { 1, 0 }, Case { 0, -1 }, Case { -44, 0 } })
    {
        const auto* info = layout::pictureInfo (PictureId::ampGainKnobStrip);
        juce::Image wrong (juce::Image::ARGB, juce::jmax (1, info->width + c.dw), info->height + c.dh, true);
        const auto result = panelart::writePicture (PictureId::ampGainKnobStrip, wrong, file);
        EXPECT_TRUE (result.failed());
        // The error message names the picture, so a failing generator run points to it.
        EXPECT_TRUE (result.getErrorMessage().contains ("ampGainKnobStrip"));
        // A refused write must leave no file behind.
        EXPECT_FALSE (file.exists());
        juce::MemoryBlock png;
        EXPECT_TRUE (panelart::encodePicture (PictureId::ampGainKnobStrip, wrong, png).failed());
        // A failed encode must also leave the output block empty.
        EXPECT_EQ (png.getSize(), 0u);
    }
    // Another picture's image is refused too; the right one is written.
    EXPECT_TRUE (panelart::writePicture (PictureId::fxDriveKnobStrip, pictureOf (PictureId::volumeKnobStrip), file).failed());
    EXPECT_TRUE (panelart::writePicture (PictureId::none, pictureOf (PictureId::volumeKnobStrip), file).failed());
    // An empty image is refused as well.
    EXPECT_TRUE (panelart::writePicture (PictureId::volumeKnobStrip, {}, file).failed());
    // None of the three refused writes above created the file.
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (panelart::writePicture (PictureId::volumeKnobStrip, pictureOf (PictureId::volumeKnobStrip), file).wasOk());
    const auto read = juce::ImageFileFormat::loadFrom (file);
    // The file read back has the size of the volume strip that was written.
    EXPECT_EQ (read.getWidth(), 26);
    EXPECT_EQ (read.getHeight(), 1326);
    dir.deleteRecursively();
}

TEST (PanelPictureGenerator, PackHoldsEveryPngInIdOrder)
{
    std::vector<juce::MemoryBlock> pngs;
    // The empty middle block checks that a zero-length entry keeps its place and the entries after
    // it.
    for (const char* text : { "first", "", "third picture" })
        pngs.emplace_back (text, std::strlen (text));
    const auto pack = panelart::buildPack (pngs);
    const auto* bytes = static_cast<const uint8_t*> (pack.getData());
    ASSERT_EQ (picturepack::count (bytes, pack.getSize()), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // find returns the entry at an index as a pointer and a size into the pack.
        const auto span = picturepack::find (bytes, pack.getSize(), i);
        ASSERT_EQ (span.size, pngs[(size_t) i].getSize());
        if (span.size > 0) // an empty block has no data pointer to compare with
            EXPECT_EQ (std::memcmp (span.data, pngs[(size_t) i].getData(), span.size), 0);
    }
    // An index one past the last entry, or a negative one, gives a null data pointer.
    EXPECT_EQ (picturepack::find (bytes, pack.getSize(), 3).data, nullptr);
    EXPECT_EQ (picturepack::find (bytes, pack.getSize(), -1).data, nullptr);

    // Damaged packs give nothing rather than reading past the blob.
    EXPECT_EQ (picturepack::find (bytes, pack.getSize() - 3, 2).data, nullptr); // cut short
    // An 11-byte blob yields no entries.
    EXPECT_EQ (picturepack::count (bytes, 11), 0u);
    auto copy = pack;
    // Changing the first byte makes count reject the whole pack.
    static_cast<uint8_t*> (copy.getData())[0] = 'X';
    EXPECT_EQ (picturepack::count (static_cast<const uint8_t*> (copy.getData()), copy.getSize()), 0u);
    copy = pack;
    picturepack::writeU32 (static_cast<uint8_t*> (copy.getData()) + 8, 0x7fffffffu); // absurd count
    EXPECT_EQ (picturepack::count (static_cast<const uint8_t*> (copy.getData()), copy.getSize()), 0u);
    copy = pack;
    picturepack::writeU32 (static_cast<uint8_t*> (copy.getData()) + 12, 2u); // offset into the table
    EXPECT_EQ (picturepack::find (static_cast<const uint8_t*> (copy.getData()), copy.getSize(), 0).data, nullptr);
    // A null blob yields no entries, whatever size is given.
    EXPECT_EQ (picturepack::count (nullptr, 100), 0u);
}

TEST (PanelPictureGenerator, MissingFontFilesAreReported)
{
    panelart::Fonts f;
    const auto result = panelart::Fonts::load (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-fonts-here"), f);
    EXPECT_TRUE (result.failed());
    // The message names the missing font family, so a wrong font directory is easy to recognise.
    EXPECT_TRUE (result.getErrorMessage().contains ("RobotoCondensed"));
}

// Two runs of the built generator write identical bytes.
TEST (PanelPictureGenerator, TwoRunsWriteIdenticalFiles)
{
    const auto root = juce::File::createTempFile ("picture-runs");
    ASSERT_TRUE (root.createDirectory());
    // Both generators start before either one is waited on, so they run at the same time, each
    // into its own folder and pack.
    juce::ChildProcess runs[2];
    for (int i = 0; i < 2; ++i)
    {
        const auto dir = root.getChildFile ("run" + juce::String (i));
        juce::StringArray args { LURIO_PANEL_PICTURES_GENERATOR, dir.getFullPathName(), "--font-dir", LURIO_PANEL_FONT_DIR,
                                 "--pack", dir.getFullPathName() + ".pack" };
        ASSERT_TRUE (runs[i].start (args, juce::ChildProcess::wantStdErr));
    }
    // Seconds each; the bound only catches a run that hangs, on however busy a machine.
    for (auto& run : runs)
    {
        ASSERT_TRUE (run.waitForProcessToFinish (300000));
        EXPECT_EQ (run.getExitCode(), 0u) << run.readAllProcessOutput();
    }
    const auto one = root.getChildFile ("run0"), two = root.getChildFile ("run1");
    // The search does not go into subfolders. The count must equal numPictures, and each file is
    // then compared byte for byte with the file of the same name from the other run.
    const auto files = one.findChildFiles (juce::File::findFiles, false, "*.png");
    EXPECT_EQ (files.size(), layout::numPictures);
    for (const auto& f : files)
    {
        juce::MemoryBlock a, b;
        ASSERT_TRUE (f.loadFileAsData (a));
        ASSERT_TRUE (two.getChildFile (f.getFileName()).loadFileAsData (b)) << f.getFileName();
        EXPECT_TRUE (a == b) << f.getFileName();
    }
    juce::MemoryBlock packA, packB;
    ASSERT_TRUE (root.getChildFile ("run0.pack").loadFileAsData (packA));
    ASSERT_TRUE (root.getChildFile ("run1.pack").loadFileAsData (packB));
    // The two packs must be identical as well, not just the separate PNG files.
    EXPECT_TRUE (packA == packB);
    root.deleteRecursively();
}
