// The panel's child table, picture table and microphone pad table: their rows as
// the editor and the picture generator rely on them, and the lookups over them.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "editor/layout/PanelLayout.h"

using namespace lurio::layout;

namespace
{
// Looks up a row by its 1-based number through childRow and records a failure carrying that number
// when none exists; the row is then dereferenced, so every caller in this file passes a number
// between 1 and 81.
const ChildRow& row (int number)
{
    const ChildRow* r = childRow (number);
    EXPECT_NE (r, nullptr) << number;
    return *r;
}
} // namespace

// Row i of the table carries number i + 1, so numbering is 1-based with no gaps, and childRow
// gives nullptr one step outside each end.
TEST (PanelChildren, EightyOneRowsNumberedInConstructionOrder)
{
    // An ASSERT rather than an EXPECT, so a table of any other size ends the test before the loop
    // indexes into it.
    ASSERT_EQ (panelChildren.size(), 81u);
    for (int i = 0; i < numPanelChildren; ++i)
        EXPECT_EQ (panelChildren[(size_t) i].number, i + 1);
    EXPECT_EQ (childRow (0), nullptr);
    EXPECT_EQ (childRow (82), nullptr);
}

TEST (PanelChildren, NamesAreUniqueExceptTheTwoSharedOnes)
{
    // Collects the row numbers under each name, so a repeated name shows up as a vector with more
    // than one entry.
    std::map<std::string, std::vector<int>> byName;
    for (const auto& r : panelChildren)
    {
        // The name is copied into a std::string so that empty() and back() can be used on it.
        const std::string name = r.name;
        ASSERT_FALSE (name.empty()) << r.number;
        EXPECT_EQ (name.back(), '_') << name;
        byName[name].push_back (r.number);
    }
    // 81 rows minus one extra row for each of the two shared names gives 79 distinct names.
    EXPECT_EQ (byName.size(), 79u);
    EXPECT_EQ (byName["cabContainer_"], (std::vector<int> { 31, 32 }));
    EXPECT_EQ (byName["cabMenuInc1_"], (std::vector<int> { 48, 49 }));
    // Every other name must belong to exactly one row.
    for (const auto& [name, numbers] : byName)
        if (name != "cabContainer_" && name != "cabMenuInc1_")
        {
            EXPECT_EQ (numbers.size(), 1u) << name;
        }

    // A name borne twice finds its first row.
    EXPECT_EQ (findChild ("cabContainer_")->number, 31);
    EXPECT_EQ (findChild ("cabMenuInc1_")->number, 48);
    // An unknown name and a null pointer both give nullptr.
    EXPECT_EQ (findChild ("noSuchChild_"), nullptr);
    EXPECT_EQ (findChild (nullptr), nullptr);
}

// Each case gives the expected fields for one row. Parent 0 names no row, since numbering starts
// at 1. Rows 48 and 49 share a name and a parent, and differ only in position and picture.
TEST (PanelChildren, SpotChecksAgainstThePanelDescription)
{
    struct Case
    {
        int number;
        const char* name;
        ControlKind kind;
        int parent;
        Bounds bounds;
        PictureId picture;
        const char* parameter;
    };
    const Case cases[] = {
        { 1, "inputContainer_", ControlKind::imageComponent, 0, { 0, 0, 650, 30 }, PictureId::inputBar, "" },
        { 3, "inputVolumeKnob_", ControlKind::knob, 1, { 59, 3, 26, 26 }, PictureId::volumeKnobStrip, "inputVol" },
        { 17, "onBypassButton_", ControlKind::twoStateButton, 0, { 626, 5, 21, 21 }, PictureId::bypassSwitchStrip, "bypass" },
        { 25, "ampChannelSwitch_", ControlKind::verticalSwitch, 0, { 255, 179, 34, 33 }, PictureId::ampChannelSwitchStrip, "ampChannel" },
        { 28, "ampMidKnob_", ControlKind::knob10, 0, { 395, 152, 44, 45 }, PictureId::ampMidKnobStrip, "ampMid" },
        { 32, "cabContainer_", ControlKind::imageComponent, 31, { 279, 5, 28, 35 }, PictureId::cabMicLabel, "" },
        { 36, "cabTypeMenuA_", ControlKind::comboBox, 35, { 0, 1, 207, 18 }, PictureId::none, "cabType1" },
        { 48, "cabMenuInc1_", ControlKind::kickButton, 46, { 3, 3, 14, 16 }, PictureId::decArrowStrip, "" },
        { 49, "cabMenuInc1_", ControlKind::kickButton, 46, { 18, 3, 14, 16 }, PictureId::incArrowStrip, "" },
        { 62, "micVolumeSliderB_", ControlKind::horizontalSlider, 61, { 124, 0, 116, 8 }, PictureId::sliderThumb, "micVol2" },
        { 65, "aboutShowButton_", ControlKind::kickButton, 64, { 9, 5, 87, 18 }, PictureId::none, "" },
        { 67, "irMenu_", ControlKind::irMenu, 64, { 185, 4, 290, 21 }, PictureId::none, "" },
        { 76, "micAxisDistancePadB_", ControlKind::micSlider, 0, {}, PictureId::none, "micAxis2" },
        { 81, "aboutContainer_", ControlKind::splashScreen, 0, { 95, 34, 460, 532 }, PictureId::none, "" },
    };
    for (const auto& c : cases)
    {
        // Tags every failure in this iteration with the row number being checked.
        SCOPED_TRACE (c.number);
        const ChildRow& r = row (c.number);
        // EXPECT_STREQ compares string contents. EXPECT_EQ on two const char* would compare their
        // addresses, and an empty expected parameter would then not match reliably.
        EXPECT_STREQ (r.name, c.name);
        EXPECT_EQ (r.kind, c.kind);
        EXPECT_EQ (r.parent, c.parent);
        EXPECT_EQ (r.bounds, c.bounds);
        EXPECT_EQ (r.picture, c.picture);
        EXPECT_STREQ (r.parameter, c.parameter);
    }
}

TEST (PanelChildren, PerRowDetails)
{
    // Rows 12 to 14 have their own double-click values, and row 5 has none (the optional is
    // empty). The loop below holds every remaining knob, knob10 and horizontal slider to 0.5.
    EXPECT_EQ (row (12).doubleClickValue, 0.0f);
    EXPECT_EQ (row (13).doubleClickValue, 0.1f);
    EXPECT_EQ (row (14).doubleClickValue, 0.1f);
    EXPECT_FALSE (row (5).doubleClickValue.has_value());
    // Every other knob and slider returns to the middle.
    for (const auto& r : panelChildren)
        if ((r.kind == ControlKind::knob || r.kind == ControlKind::knob10 || r.kind == ControlKind::horizontalSlider)
            && r.number != 12 && r.number != 13 && r.number != 14)
        {
            EXPECT_EQ (r.doubleClickValue, 0.5f) << r.name;
        }

    EXPECT_EQ (row (19).trackLength, 31);
    EXPECT_EQ (row (24).trackLength, 31);
    EXPECT_EQ (row (25).trackLength, 33);
    EXPECT_EQ (row (10).alternatePicture, PictureId::copyBtoAStrip);
    EXPECT_STREQ (row (66).tooltip, "IR Auto Resample");
    EXPECT_TRUE (row (66).clickToggles);
    EXPECT_TRUE (row (65).initiallyOn);
    EXPECT_STREQ (row (6).wildcard, "*.blp");
    EXPECT_STREQ (row (67).wildcard, "*.wav");
    EXPECT_EQ (row (67).fontHeight, 13);
    EXPECT_TRUE (row (67).centredText);
    EXPECT_STREQ (row (75).parameterY, "micDistance1");
    EXPECT_EQ (row (75).padSide, PadSide::a);
    EXPECT_EQ (row (76).padSide, PadSide::b);

    // The dialog fields hold plain numbers, and titlePictureForNumber, buttonPictureForNumber and
    // iconPictureForStyle turn those numbers into pictures.
    const auto& save = row (77).dialog;
    EXPECT_STREQ (save.title, "Save");
    EXPECT_EQ (save.startFolder, StartFolder::userPresets);
    EXPECT_EQ (save.mode, 5);
    EXPECT_EQ (titlePictureForNumber (save.titlePicture), PictureId::saveAsTitle);
    EXPECT_EQ (buttonPictureForNumber (save.okPicture), PictureId::saveButtonStrip);
    EXPECT_EQ (buttonPictureForNumber (save.cancelPicture), PictureId::cancelButtonStrip);
    EXPECT_EQ (buttonPictureForNumber (save.newFolderPicture), PictureId::newFolderButtonStrip);
    const auto& load = row (79).dialog;
    EXPECT_STREQ (load.title, "Load IR");
    EXPECT_EQ (load.mode, 1);
    EXPECT_EQ (titlePictureForNumber (load.titlePicture), PictureId::loadTitle);
    EXPECT_EQ (buttonPictureForNumber (load.okPicture), PictureId::okButtonStrip);
    EXPECT_EQ (iconPictureForStyle (row (80).dialog.style), PictureId::warningIcon);

    for (int n : { 58, 61, 77, 78, 79, 80, 81 })
        EXPECT_TRUE (row (n).hidden) << n;
    // Counting hidden rows over the whole table and getting 7 shows that the seven rows listed
    // above are the only hidden ones.
    int hidden = 0;
    for (const auto& r : panelChildren)
        hidden += r.hidden ? 1 : 0;
    EXPECT_EQ (hidden, 7);
}

// Every row that is not on the editor must have a parent row with a smaller number, and that
// parent must be an imageComponent. When rows are processed in table order, a parent is therefore
// always handled before its children.
TEST (PanelChildren, ParentsComeFirstAndHoldPictures)
{
    for (const auto& r : panelChildren)
    {
        // Rows placed directly on the editor have no parent row to check.
        if (r.parent == editorParent)
            continue;
        const ChildRow* p = parentOf (r);
        ASSERT_NE (p, nullptr) << r.name;
        EXPECT_LT (p->number, r.number) << r.name;
        EXPECT_EQ (p->kind, ControlKind::imageComponent) << r.name;
    }
}

// Each control kind demands a picture of a fixed shape. Buttons use two-frame strips. Knobs use
// one of the two knob frame counts. Vertical switches use three frames for three positions.
// Sliders use the thumb picture. Image components, when they have a picture, use a single frame.
TEST (PanelChildren, PicturesFitTheirControls)
{
    for (const auto& r : panelChildren)
    {
        SCOPED_TRACE (r.name);
        const PictureInfo* pic = pictureInfo (r.picture);
        switch (r.kind)
        {
            case ControlKind::twoStateButton:
            case ControlKind::kickButton:
                // Row 65 is a kick button whose picture is PictureId::none, so it is the only
                // button allowed to have no picture.
                if (r.number != 65)
                {
                    // ASSERT returns from the whole test, so the first button other than row 65
                    // that lacks a picture stops the checks for every later row.
                    ASSERT_NE (pic, nullptr);
                }
                // Still needed, because row 65 reaches this point with a null picture.
                if (pic != nullptr)
                {
                    EXPECT_EQ (pic->frames, 2);
                }
                break;
            case ControlKind::knob:
            case ControlKind::knob10:
                ASSERT_NE (pic, nullptr);
                EXPECT_TRUE (pic->frames == knobFrames || pic->frames == fineKnobFrames);
                break;
            case ControlKind::verticalSwitch:
                ASSERT_NE (pic, nullptr);
                // For row 25, the picture is 34 wide, matching its bounds width of 34. The
                // 150-pixel strip split into 3 frames gives 50 per frame, against a height of 33.
                EXPECT_EQ (pic->frames, 3);
                EXPECT_EQ (r.positions, 3);
                // Drawn at its own size: the frame is as wide as the switch and at least as tall.
                EXPECT_EQ (pic->width, r.bounds.width);
                EXPECT_GE (pic->frameHeight(), r.bounds.height);
                break;
            case ControlKind::horizontalSlider:
                EXPECT_EQ (r.picture, PictureId::sliderThumb);
                break;
            case ControlKind::imageComponent:
                if (pic != nullptr)
                {
                    EXPECT_EQ (pic->frames, 1);
                }
                break;
            default:
                break;
        }
    }
}

// panelBounds adds offsets up the parent chain. Row 37 lies at 238,3 inside row 31 and at 270,307
// on the panel, so row 31 sits at 32,304. Row 65's local 9,5 becomes 9,625, an offset of 0,620.
TEST (PanelChildren, PanelPositionsFollowTheParentChain)
{
    EXPECT_EQ (panelBounds (row (57)), (Bounds { 178, 356, 292, 9 }));    // micMixSliderAB_
    EXPECT_EQ (panelBounds (row (37)), (Bounds { 270, 307, 14, 16 }));    // cabMenuDecA_
    EXPECT_EQ (panelBounds (row (65)), (Bounds { 9, 625, 87, 18 }));      // aboutShowButton_
    EXPECT_EQ (panelBounds (row (20)), row (20).bounds);                  // a child of the editor
    EXPECT_EQ (boundsWithin (row (37), 31), (Bounds { 238, 3, 14, 16 })); // inside the cabinet panel
    // Measured against its direct parent, a row's position is simply its own bounds.
    EXPECT_EQ (boundsWithin (row (3), 1), row (3).bounds);
    // isInside holds for any ancestor on the chain (31 and 35 here) and fails for row 46, which is
    // not on row 37's chain.
    EXPECT_TRUE (isInside (row (37), 31));
    EXPECT_TRUE (isInside (row (37), 35));
    EXPECT_FALSE (isInside (row (37), 46));
    // startsHidden looks up the parent chain, unlike the row's own hidden flag: row 59 is not one
    // of the seven hidden rows, yet it starts hidden.
    EXPECT_TRUE (startsHidden (row (59))); // below the hidden stereo panel
    EXPECT_FALSE (startsHidden (row (57)));

    // Pads are skipped. Every other row must land inside the panel once its parent offsets are
    // added.
    const Bounds panel { 0, 0, panelWidth, panelHeight };
    for (const auto& r : panelChildren)
        if (! r.isPad())
        {
            EXPECT_TRUE (panel.contains (panelBounds (r))) << r.name;
        }
}

// A picture's id equals its index in the table. Names are unique, and findPicture returns the
// address of the very same entry.
TEST (PanelPictures, TableInIdOrderWithWholeFrames)
{
    ASSERT_EQ (pictureTable.size(), (size_t) numPictures);
    std::set<std::string> names;
    for (int i = 0; i < numPictures; ++i)
    {
        const auto& p = pictureTable[(size_t) i];
        SCOPED_TRACE (p.name);
        EXPECT_EQ ((int) p.id, i);
        EXPECT_TRUE (names.insert (p.name).second);
        EXPECT_GT (p.width, 0);
        EXPECT_GE (p.frames, 1);
        // Every frame must be a whole number of pixels high. For example, the volume knob strip is
        // 1326 / 51 = 26 per frame, and the amp gain strip is 4545 / 101 = 45.
        EXPECT_EQ (p.height % p.frames, 0);
        EXPECT_EQ (findPicture (p.name), &p);
    }
    // PictureId::none has no entry in the table, and an unknown name finds nothing.
    EXPECT_EQ (pictureInfo (PictureId::none), nullptr);
    EXPECT_EQ (findPicture ("nothing"), nullptr);

    struct Case
    {
        PictureId id;
        int width, height, frames;
    };
    // clang-format off
    const Case cases[] = {
        { PictureId::panelBackground, 650, 650, 1 },    { PictureId::volumeKnobStrip, 26, 1326, 51 },
        { PictureId::inputMeterStrip, 46, 160, 10 },    { PictureId::ampChannelSwitchStrip, 34, 150, 3 },
        { PictureId::ampGainKnobStrip, 44, 4545, 101 }, { PictureId::micPadA3Straight, 315, 7722, 33 },
        { PictureId::micPadB3Straight, 315, 7656, 33 }, { PictureId::dialogBackground, 486, 200, 1 },
        { PictureId::browserBackground, 640, 480, 1 },  { PictureId::aboutPicture, 460, 532, 1 },
        { PictureId::newFolderButtonStrip, 108, 60, 2 }, { PictureId::sadIcon, 50, 50, 1 },
        { PictureId::saveAsTitle, 100, 20, 1 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto* p = pictureInfo (c.id);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->width, c.width) << p->name;
        EXPECT_EQ (p->height, c.height) << p->name;
        EXPECT_EQ (p->frames, c.frames) << p->name;
    }
}

TEST (PanelPictures, DialogPicturesByNumber)
{
    struct Case
    {
        int number;
        PictureId button;
    };
    // Numbers 3 and 4 give the cancel strip, 5 the save strip, 8 new folder and 10 overwrite.
    // Numbers 1 and 6, and the out-of-range -1, all give the ok strip, so -1 still yields a
    // picture.
    for (const auto& c : { Case { 3, PictureId::cancelButtonStrip }, Case { 4, PictureId::cancelButtonStrip },
                           Case { 5, PictureId::saveButtonStrip }, Case { 8, PictureId::newFolderButtonStrip },
                           Case { 10, PictureId::overwriteButtonStrip }, Case { 1, PictureId::okButtonStrip },
                           Case { 6, PictureId::okButtonStrip }, Case { -1, PictureId::okButtonStrip } })
        EXPECT_EQ (buttonPictureForNumber (c.number), c.button) << c.number;
    EXPECT_EQ (iconPictureForStyle (3), PictureId::smileIcon);
    EXPECT_EQ (iconPictureForStyle (4), PictureId::sadIcon);
    // Icon style 2 and title number 0 map to no picture.
    EXPECT_EQ (iconPictureForStyle (2), PictureId::none);
    EXPECT_EQ (titlePictureForNumber (0), PictureId::none);
}

TEST (MicPads, EightRowsOneForEachMicrophoneAndAngle)
{
    std::set<std::pair<int, bool>> seen;
    for (const auto& r : micPadTable)
    {
        SCOPED_TRACE (r.item);
        // The set merges duplicates, and findMicPad must return each row's own address. So 8
        // entries in the set means 8 distinct (item, angled) pairs, each reachable by lookup.
        seen.insert ({ r.item, r.angled });
        EXPECT_EQ (findMicPad (r.item, r.angled), &r);
        for (PictureId id : { r.pictureA, r.pictureB })
        {
            const auto* p = pictureInfo (id);
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->frames, micPadFrames);
        }
        // The two sides of a pad must use pictures of equal width.
        EXPECT_EQ (pictureInfo (r.pictureA)->width, pictureInfo (r.pictureB)->width);
    }
    EXPECT_EQ (seen.size(), 8u);
    EXPECT_EQ (findMicPad (0, true), nullptr);
    EXPECT_EQ (findMicPad (5, false), nullptr);

    // For item 3 straight, pad B is placed at 337,422 with size 318 by 228. Its 7656-pixel strip
    // holds 33 frames of 232 each. The handle range is 210 by 90 at x 0 on side B and at x 15 on
    // side A.
    const auto* r = findMicPad (3, false);
    const auto b = placementFor (*r, PadSide::b);
    EXPECT_EQ (b.bounds, (Bounds { 337, 422, 318, 228 }));
    EXPECT_EQ (b.picture, PictureId::micPadB3Straight);
    EXPECT_EQ (pictureInfo (b.picture)->height, 7656);
    EXPECT_EQ (b.area, (Bounds { 0, 0, 210, 90 }));
    EXPECT_EQ (placementFor (*r, PadSide::a).area, (Bounds { 15, 0, 210, 90 }));
}

TEST (MicPads, PictureHangsLeftOfPadAAndRightOfPadB)
{
    const auto* r = findMicPad (1, false);
    const auto a = placementFor (*r, PadSide::a);
    const auto b = placementFor (*r, PadSide::b);
    // The two pad sides take opposite anchor flags.
    EXPECT_TRUE (orientationFor (PadSide::a).anchorFlag);
    EXPECT_FALSE (orientationFor (PadSide::b).anchorFlag);
    // Pad A: right edges of picture and handle line up.
    EXPECT_EQ (micPadPictureX (a, PadSide::a, 0.0f, 315), 3 + 90 - 315);
    EXPECT_EQ (micPadPictureX (a, PadSide::a, 1.0f, 315), 3 + 210 + 90 - 315);
    // Pad B: left edges line up.
    EXPECT_EQ (micPadPictureX (b, PadSide::b, 0.5f, 315), 105);
}
