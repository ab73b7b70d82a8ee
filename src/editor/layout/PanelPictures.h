/*
 * Keeps one PictureInfo per PictureId in a table indexed by the enum's value, so a lookup by id is
 * one array index and a lookup by name is a linear strcmp scan. PictureId::none comes last, and
 * its value is also the picture count: it sizes the table and sets the upper limit that isPicture
 * checks. Each strip stacks its frames vertically, so a frame's height is the total height divided
 * by the frame count. The number-to-picture switches decode the integers stored in DialogSetup,
 * and pictureWord gives the text drawn into the labelled pictures.
 */
#pragma once

// Every picture the panel and its dialogs draw: its id, its resource name, its size
// and how many frames it stacks vertically. The generator draws exactly these and
// the editor loads them by id. Framework-free.

#include <array>
#include <cstddef>
#include <cstring>

namespace lurio::layout
{

// The enumerators have no explicit values, so each one's value is its position. A new picture must
// go before none, and it needs a table entry at the same position.
enum class PictureId
{
    // The editor panel.
    panelBackground,
    inputBar,
    outputBar,
    volumeKnobStrip,
    inputMeterStrip,
    clipLedStrip,
    fileButtonStrip,
    decArrowStrip,
    incArrowStrip,
    abSwitchStrip,
    copyAtoBStrip,
    copyBtoAStrip,
    gateSwitchStrip,
    gateKnobStrip,
    cabsetSwitchStrip,
    bypassSwitchStrip,
    fxOnSwitchStrip,
    fxTypeSwitchStrip,
    fxDriveKnobStrip,
    fxToneKnobStrip,
    fxLevelKnobStrip,
    ampOnSwitchStrip,
    ampTypeSwitchStrip,
    ampChannelSwitchStrip,
    ampGainKnobStrip,
    ampLowKnobStrip,
    ampMidKnobStrip,
    ampHighKnobStrip,
    ampMasterKnobStrip,
    cabMicLabel,
    stereoSwitchStrip,
    cabOnSwitchStrip,
    selectorBackground,
    micPhaseSwitchStrip,
    micAngledSwitchStripA,
    micAngledSwitchStripB,
    micMixBackground,
    micVolPanBackgroundA,
    micVolPanBackgroundB,
    sliderThumb,
    autoResampleSwitchStrip,
    irLoadButtonStrip,
    irUnloadButtonStrip,
    irDecArrowStrip,
    irIncArrowStrip,
    limiterSwitchStrip,
    cabinetLegends, // the cabinet panel's legends, on a transparent ground

    // The microphone pads: per side, per microphone (1..4), angled or straight.
    micPadA1Angled,
    micPadA1Straight,
    micPadA2Angled,
    micPadA2Straight,
    micPadA3Angled,
    micPadA3Straight,
    micPadA4Angled,
    micPadA4Straight,
    micPadB1Angled,
    micPadB1Straight,
    micPadB2Angled,
    micPadB2Straight,
    micPadB3Angled,
    micPadB3Straight,
    micPadB4Angled,
    micPadB4Straight,

    // The dialogs and the about box.
    dialogBackground,
    browserBackground,
    aboutPicture,
    cancelButtonStrip,
    newFolderButtonStrip,
    okButtonStrip,
    overwriteButtonStrip,
    saveButtonStrip,
    warningIcon,
    smileIcon,
    sadIcon,
    saveAsTitle,
    loadTitle,

    none // no picture; not a picture itself
};

// Correct only while none is the last enumerator.
inline constexpr int numPictures = static_cast<int> (PictureId::none);

// width and height describe the whole stacked picture, not one frame.
struct PictureInfo
{
    // Repeats the enumerator so each entry can be compared with its index; pictureInfo itself does
    // not check it.
    PictureId id;
    // findPicture compares this with strcmp, so the match is exact and case-sensitive.
    const char* name;
    int width;
    int height;
    int frames;

    // Integer division: volumeKnobStrip gives 1326 / 51 = 26 and inputMeterStrip gives 160 / 10 =
    // 16. A height that is not a multiple of frames drops the remainder.
    constexpr int frameHeight() const { return height / frames; }
};

// A pad frame's height matches its pad's height: micPadA1Angled gives 6996 / 33 = 212, the height
// of row 1's pads in the pad table.
inline constexpr int micPadFrames = 33;
// volumeKnobStrip gives 1326 / 51 = 26, the height of the 26 by 26 volume knob rows.
inline constexpr int knobFrames = 51;
// 4545 / 101 = 45 pixels per frame, the height of the 44 by 45 pedal and amplifier knob rows.
inline constexpr int fineKnobFrames = 101;

// In PictureId order.
inline constexpr std::array<PictureInfo, numPictures> pictureTable { {
    { PictureId::panelBackground, "panelBackground", 650, 650, 1 },
    { PictureId::inputBar, "inputBar", 650, 30, 1 },
    { PictureId::outputBar, "outputBar", 650, 30, 1 },
    { PictureId::volumeKnobStrip, "volumeKnobStrip", 26, 1326, knobFrames },
    { PictureId::inputMeterStrip, "inputMeterStrip", 46, 160, 10 },
    { PictureId::clipLedStrip, "clipLedStrip", 13, 26, 2 },
    { PictureId::fileButtonStrip, "fileButtonStrip", 29, 36, 2 },
    { PictureId::decArrowStrip, "decArrowStrip", 14, 32, 2 },
    { PictureId::incArrowStrip, "incArrowStrip", 14, 32, 2 },
    { PictureId::abSwitchStrip, "abSwitchStrip", 47, 40, 2 },
    { PictureId::copyAtoBStrip, "copyAtoBStrip", 47, 40, 2 },
    { PictureId::copyBtoAStrip, "copyBtoAStrip", 47, 40, 2 },
    { PictureId::gateSwitchStrip, "gateSwitchStrip", 32, 24, 2 },
    { PictureId::gateKnobStrip, "gateKnobStrip", 15, 765, knobFrames },
    { PictureId::cabsetSwitchStrip, "cabsetSwitchStrip", 29, 38, 2 },
    { PictureId::bypassSwitchStrip, "bypassSwitchStrip", 21, 42, 2 },
    { PictureId::fxOnSwitchStrip, "fxOnSwitchStrip", 21, 70, 2 },
    { PictureId::fxTypeSwitchStrip, "fxTypeSwitchStrip", 33, 93, 3 },
    { PictureId::fxDriveKnobStrip, "fxDriveKnobStrip", 44, 4545, fineKnobFrames },
    { PictureId::fxToneKnobStrip, "fxToneKnobStrip", 44, 4545, fineKnobFrames },
    { PictureId::fxLevelKnobStrip, "fxLevelKnobStrip", 44, 4545, fineKnobFrames },
    { PictureId::ampOnSwitchStrip, "ampOnSwitchStrip", 29, 110, 2 },
    { PictureId::ampTypeSwitchStrip, "ampTypeSwitchStrip", 34, 93, 3 },
    { PictureId::ampChannelSwitchStrip, "ampChannelSwitchStrip", 34, 150, 3 },
    { PictureId::ampGainKnobStrip, "ampGainKnobStrip", 44, 4545, fineKnobFrames },
    { PictureId::ampLowKnobStrip, "ampLowKnobStrip", 44, 4545, fineKnobFrames },
    { PictureId::ampMidKnobStrip, "ampMidKnobStrip", 44, 4545, fineKnobFrames },
    { PictureId::ampHighKnobStrip, "ampHighKnobStrip", 44, 4545, fineKnobFrames },
    { PictureId::ampMasterKnobStrip, "ampMasterKnobStrip", 44, 4545, fineKnobFrames },
    { PictureId::cabMicLabel, "cabMicLabel", 28, 35, 1 },
    { PictureId::stereoSwitchStrip, "stereoSwitchStrip", 24, 40, 2 },
    { PictureId::cabOnSwitchStrip, "cabOnSwitchStrip", 20, 40, 2 },
    { PictureId::selectorBackground, "selectorBackground", 240, 21, 1 },
    { PictureId::micPhaseSwitchStrip, "micPhaseSwitchStrip", 20, 40, 2 },
    { PictureId::micAngledSwitchStripA, "micAngledSwitchStripA", 20, 40, 2 },
    { PictureId::micAngledSwitchStripB, "micAngledSwitchStripB", 20, 40, 2 },
    { PictureId::micMixBackground, "micMixBackground", 292, 21, 1 },
    { PictureId::micVolPanBackgroundA, "micVolPanBackgroundA", 240, 21, 1 },
    { PictureId::micVolPanBackgroundB, "micVolPanBackgroundB", 240, 21, 1 },
    { PictureId::sliderThumb, "sliderThumb", 10, 8, 1 },
    { PictureId::autoResampleSwitchStrip, "autoResampleSwitchStrip", 27, 36, 2 },
    { PictureId::irLoadButtonStrip, "irLoadButtonStrip", 20, 40, 2 },
    { PictureId::irUnloadButtonStrip, "irUnloadButtonStrip", 20, 40, 2 },
    { PictureId::irDecArrowStrip, "irDecArrowStrip", 14, 40, 2 },
    { PictureId::irIncArrowStrip, "irIncArrowStrip", 14, 40, 2 },
    { PictureId::limiterSwitchStrip, "limiterSwitchStrip", 27, 36, 2 },
    { PictureId::cabinetLegends, "cabinetLegends", 588, 126, 1 }, // Surface::cabinetPanel's size

    { PictureId::micPadA1Angled, "micPadA1Angled", 315, 6996, micPadFrames },
    { PictureId::micPadA1Straight, "micPadA1Straight", 315, 6963, micPadFrames },
    { PictureId::micPadA2Angled, "micPadA2Angled", 320, 7029, micPadFrames },
    { PictureId::micPadA2Straight, "micPadA2Straight", 315, 7128, micPadFrames },
    { PictureId::micPadA3Angled, "micPadA3Angled", 315, 7656, micPadFrames },
    { PictureId::micPadA3Straight, "micPadA3Straight", 315, 7722, micPadFrames },
    { PictureId::micPadA4Angled, "micPadA4Angled", 315, 7491, micPadFrames },
    { PictureId::micPadA4Straight, "micPadA4Straight", 315, 7524, micPadFrames },
    { PictureId::micPadB1Angled, "micPadB1Angled", 315, 6996, micPadFrames },
    { PictureId::micPadB1Straight, "micPadB1Straight", 315, 6963, micPadFrames },
    { PictureId::micPadB2Angled, "micPadB2Angled", 320, 7029, micPadFrames },
    { PictureId::micPadB2Straight, "micPadB2Straight", 315, 7128, micPadFrames },
    { PictureId::micPadB3Angled, "micPadB3Angled", 315, 7656, micPadFrames },
    { PictureId::micPadB3Straight, "micPadB3Straight", 315, 7656, micPadFrames },
    { PictureId::micPadB4Angled, "micPadB4Angled", 315, 7491, micPadFrames },
    { PictureId::micPadB4Straight, "micPadB4Straight", 315, 7524, micPadFrames },

    { PictureId::dialogBackground, "dialogBackground", 486, 200, 1 },
    { PictureId::browserBackground, "browserBackground", 640, 480, 1 },
    { PictureId::aboutPicture, "aboutPicture", 460, 532, 1 },
    { PictureId::cancelButtonStrip, "cancelButtonStrip", 108, 60, 2 },
    { PictureId::newFolderButtonStrip, "newFolderButtonStrip", 108, 60, 2 },
    { PictureId::okButtonStrip, "okButtonStrip", 108, 60, 2 },
    { PictureId::overwriteButtonStrip, "overwriteButtonStrip", 108, 60, 2 },
    { PictureId::saveButtonStrip, "saveButtonStrip", 108, 60, 2 },
    { PictureId::warningIcon, "warningIcon", 50, 50, 1 },
    { PictureId::smileIcon, "smileIcon", 50, 50, 1 },
    { PictureId::sadIcon, "sadIcon", 50, 50, 1 },
    { PictureId::saveAsTitle, "saveAsTitle", 100, 20, 1 },
    { PictureId::loadTitle, "loadTitle", 100, 20, 1 },
} };

// The cast makes the test also reject integers outside the enum range that were cast to PictureId,
// not only none.
constexpr bool isPicture (PictureId id)
{
    return static_cast<int> (id) >= 0 && static_cast<int> (id) < numPictures;
}

// The entry of a picture; nullptr for PictureId::none.
constexpr const PictureInfo* pictureInfo (PictureId id)
{
    // Direct indexing by the enum's value, which is valid only while the table stays in enum
    // order.
    return isPicture (id) ? &pictureTable[static_cast<std::size_t> (id)] : nullptr;
}

// Scans every entry in order and returns the first name that matches; a null or unknown name gives
// nullptr.
inline const PictureInfo* findPicture (const char* name)
{
    if (name != nullptr)
        for (const auto& p : pictureTable)
            if (std::strcmp (p.name, name) == 0)
                return &p;
    return nullptr;
}

// Dialog buttons, icons and browser titles are chosen by number.
constexpr PictureId buttonPictureForNumber (int number)
{
    // Worked examples from the dialog rows: row 77's ok 5 gives the save button, cancel 3 the
    // cancel button and new folder 8 the new-folder button. Row 79's ok 6 and the message boxes' 1
    // both fall through to OK, as does 0.
    switch (number)
    {
        case 3:
        case 4: return PictureId::cancelButtonStrip;
        case 5: return PictureId::saveButtonStrip;
        case 8: return PictureId::newFolderButtonStrip;
        case 10: return PictureId::overwriteButtonStrip;
        default: return PictureId::okButtonStrip;
    }
}

// Style 0, used by both file browsers, falls to the default and gives no icon.
constexpr PictureId iconPictureForStyle (int style)
{
    switch (style)
    {
        case 1: return PictureId::warningIcon;
        case 3: return PictureId::smileIcon;
        case 4: return PictureId::sadIcon;
        default: return PictureId::none;
    }
}

// The word that a button's or a browser title's picture shows (the picture generator
// draws it from here); empty for pictures without one.
constexpr const char* pictureWord (PictureId id)
{
    // Only the button and title pictures listed here carry a word; every other picture, including
    // all knobs and pads, takes the default.
    switch (id)
    {
        case PictureId::fileButtonStrip: return "FILE";
        case PictureId::cabsetSwitchStrip: return "CAB";
        case PictureId::stereoSwitchStrip: return "ST";
        case PictureId::autoResampleSwitchStrip: return "AUTO";
        case PictureId::limiterSwitchStrip: return "LIM";
        case PictureId::cancelButtonStrip: return "CANCEL";
        case PictureId::newFolderButtonStrip: return "NEW FOLDER";
        case PictureId::okButtonStrip: return "OK";
        case PictureId::overwriteButtonStrip: return "OVERWRITE";
        case PictureId::saveButtonStrip: return "SAVE";
        case PictureId::saveAsTitle: return "SAVE AS";
        case PictureId::loadTitle: return "LOAD";
        default: return "";
    }
}

// 1 for the save browser (row 77), 2 for the load-IR browser (row 79); the message boxes' 0 gives
// none.
constexpr PictureId titlePictureForNumber (int number)
{
    switch (number)
    {
        case 1: return PictureId::saveAsTitle;
        case 2: return PictureId::loadTitle;
        default: return PictureId::none;
    }
}

} // namespace lurio::layout
