/*
 * Describes every child of the editor panel as one constexpr table of ChildRow values. Each row is
 * a base ChildRow with chained modifiers, and every modifier returns a changed copy. A row names
 * its parent by row number, and the PanelLayout lookups add up positions by following those
 * numbers until they reach editorParent. Bounds is the integer rectangle that these rows, the pad
 * table and the legend table all share. DialogSetup holds plain numbers that the lookup functions
 * in PanelPictures turn into button, icon and title pictures.
 */
#pragma once

// The editor panel's 81 child components as data: name, class, parent, bounds,
// picture and binding, in construction order. The editor builds its children by
// walking this table; the picture generator places the panel legends from it.
// Framework-free.

#include <array>
#include <optional>

#include "editor/layout/PanelPictures.h"

namespace lurio::layout
{

// Chooses the component class the editor builds for a row; isPad and isOverlay test this field
// rather than names or row numbers.
enum class ControlKind
{
    imageComponent,     // juce::ImageComponent
    comboBox,           // BrevinComboBox
    knob,               // BrevinKnob
    knob10,             // BrevinKnob10
    image,              // BrevinImage
    kickButton,         // Brevin2StateKickButton
    twoStateButton,     // Brevin2StateButton
    verticalSwitch,     // BrevinVerticalSwitchJ5
    horizontalSlider,   // BrevinHorizontalSlider
    presetMenu,         // BrevinPresetMenu
    irMenu,             // BrevinIrMenu
    micSlider,          // BrevinMicSliderJ5
    presetBrowser,      // BrevinPresetBrowser
    overwriteComponent, // BrevinOverwriteComponent
    irBrowser,          // BrevinIrBrowser
    alertComponent,     // BrevinAlertComponent
    splashScreen        // BrevinSplashScreen
};

// An integer rectangle whose x and y are the top-left corner in the parent's coordinates. Negative
// x is allowed; the angled pads start at -8 or -5.
struct Bounds
{
    int x = 0, y = 0, width = 0, height = 0;

    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    // Doubling avoids a half pixel: {0, 0, 5, 1} gives 5, which is a centre of 2.5 with no
    // rounding.
    constexpr int centreX2() const { return 2 * x + width; } // twice the centre, exact
    // Zero or negative width or height counts as empty; intersects uses this test and contains
    // does not.
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr Bounds translated (int dx, int dy) const { return { x + dx, y + dy, width, height }; }
    // The edges are inclusive and emptiness is not checked, so a zero-size b on the border still
    // counts as contained.
    constexpr bool contains (const Bounds& b) const
    {
        return b.x >= x && b.y >= y && b.right() <= right() && b.bottom() <= bottom();
    }
    // The comparisons are strict, so rectangles that only share an edge do not intersect:
    // {0,0,10,10} and {10,0,5,5} fail because 10 < 10 is false.
    constexpr bool intersects (const Bounds& b) const
    {
        return ! isEmpty() && ! b.isEmpty() && b.x < right() && x < b.right() && b.y < bottom() && y < b.bottom();
    }
    constexpr bool operator== (const Bounds& b) const
    {
        return x == b.x && y == b.y && width == b.width && height == b.height;
    }
};

// The folder a file browser opens in. Row 77 uses userPresets and row 79 userDocuments; the
// message boxes use none.
enum class StartFolder
{
    none,
    userPresets,
    userDocuments
};

// What the four overlay dialogs are built with.
struct DialogSetup
{
    // The rows fill this struct with positional braces, as in row 77's { "Save", userPresets, 5,
    // 1, 5, 3, 8, 0 }, so reordering the fields silently gives every value to a different field.
    const char* title = "";
    StartFolder startFolder = StartFolder::none;
    int mode = 0;         // file browsers: 1 open one file, 5 save a file
    int titlePicture = 0; // by number, see titlePictureForNumber
    int okPicture = 0;    // by number, see buttonPictureForNumber
    int cancelPicture = 0;
    int newFolderPicture = 0;
    // Passed to iconPictureForStyle. Rows 78 and 80 use 1, the warning icon; the browsers use 0,
    // which gives no icon.
    int style = 0; // message boxes: icon style
};

// placementFor and orientationFor only test for b, so none is handled like a if a non-pad row ever
// reaches them.
enum class PadSide
{
    none,
    a,
    b
};

// Row numbers start at 1, so childRow returns nullptr for 0, and every parent walk in PanelLayout
// stops there.
inline constexpr int editorParent = 0;

// A row is built in a single constant expression: an aggregate base, then modifiers that each copy
// the row and set one or more fields. A later modifier overrides an earlier one that set the same
// field.
struct ChildRow
{
    // Must equal the row's 1-based position in the table, because childRow finds a row at index
    // number - 1 without checking the number.
    int number = 0;
    // Names are not unique (rows 31 and 32, rows 48 and 49); findChild returns the first match, so
    // the later row of such a pair can only be reached by number.
    const char* name = "";
    ControlKind kind = ControlKind::imageComponent;
    int parent = editorParent; // row number of the parent component, 0 = the editor
    // Worked example of the parent walk: row 36 sits at {0, 1} in row 35 at {31, 0}, which sits in
    // row 31 at {32, 304}, so its panel bounds are {63, 305, 207, 18}.
    Bounds bounds {};          // in the parent; the pads take theirs from the pad table
    // none for controls drawn without a picture, such as the combo boxes and menus; hasPicture
    // tests this.
    PictureId picture = PictureId::none;

    // startsHidden also treats children of a hidden row as hidden, so the sliders in rows 59, 60,
    // 62 and 63 start hidden because their parents (rows 58 and 61) are.
    bool hidden = false;         // added to the parent without being made visible
    const char* parameter = "";  // bound host parameter; the pads' x axis
    const char* parameterY = ""; // the pads' y axis
    // Empty means no double-click reset; only resetTo sets a value.
    std::optional<float> doubleClickValue {};
    int trackLength = 0;                          // vertical switches
    // Example: fxType uses track (31, 3), which matches fxTypeSwitchStrip's 3 frames of 93 / 3 =
    // 31 pixels.
    int positions = 0;                            // vertical switches
    PictureId alternatePicture = PictureId::none; // copy button while channel B is active
    const char* tooltip = "";
    // The file pattern for the menus and the browsers: "*.blp" for presets and "*.wav" for IRs.
    const char* wildcard = "";
    int fontHeight = 0; // menus: plain font height in points
    bool centredText = false;
    bool initiallyOn = false; // toggle state set on at construction
    // Row 66 is the only row that sets this.
    bool clickToggles = false;
    // Only rows 75 and 76 set this; it picks the side used in the pad-table lookups.
    PadSide padSide = PadSide::none;
    // Only the four dialog rows (77 to 80) set this; the about box in row 81 keeps the default.
    DialogSetup dialog {};

    // The original row is never modified, which keeps chained calls usable inside the constexpr
    // table initializer.
    constexpr ChildRow bind (const char* p) const
    {
        auto r = *this;
        r.parameter = p;
        return r;
    }
    // The pads bind two parameters: x goes into the ordinary parameter field and y into
    // parameterY.
    constexpr ChildRow bindXY (const char* x, const char* y) const
    {
        auto r = *this;
        r.parameter = x;
        r.parameterY = y;
        return r;
    }
    // Turns doubleClickValue from empty to set; the stored float is used exactly as given.
    constexpr ChildRow resetTo (float v) const
    {
        auto r = *this;
        r.doubleClickValue = v;
        return r;
    }
    // Sets both switch fields together, so a vertical switch is never left with a length but no
    // position count.
    constexpr ChildRow track (int length, int numPositions) const
    {
        auto r = *this;
        r.trackLength = length;
        r.positions = numPositions;
        return r;
    }
    constexpr ChildRow hide() const
    {
        auto r = *this;
        r.hidden = true;
        return r;
    }
    constexpr ChildRow alternate (PictureId p) const
    {
        auto r = *this;
        r.alternatePicture = p;
        return r;
    }
    constexpr ChildRow tip (const char* t) const
    {
        auto r = *this;
        r.tooltip = t;
        return r;
    }
    // Sets the wildcard, the font height and the centring together; the browser rows pass font
    // height 0 and keep only the wildcard.
    constexpr ChildRow files (const char* w, int font, bool centred) const
    {
        auto r = *this;
        r.wildcard = w;
        r.fontHeight = font;
        r.centredText = centred;
        return r;
    }
    constexpr ChildRow on() const
    {
        auto r = *this;
        r.initiallyOn = true;
        return r;
    }
    constexpr ChildRow toggles() const
    {
        auto r = *this;
        r.clickToggles = true;
        return r;
    }
    constexpr ChildRow pad (PadSide s) const
    {
        auto r = *this;
        r.padSide = s;
        return r;
    }
    // Takes the setup by value and replaces the whole DialogSetup, so no earlier dialog field
    // survives.
    constexpr ChildRow withDialog (DialogSetup d) const
    {
        auto r = *this;
        r.dialog = d;
        return r;
    }

    // False for PictureId::none, because none's value equals numPictures and isPicture rejects it.
    constexpr bool hasPicture() const { return isPicture (picture); }
    // The micSlider kind appears only in rows 75 and 76, the two pads.
    constexpr bool isPad() const { return kind == ControlKind::micSlider; }
    // The dialogs and the about box laid over the panel (rows 77 to 81).
    constexpr bool isOverlay() const
    {
        // Each of these five kinds appears in exactly one row, so this is true only for rows 77 to
        // 81.
        return kind == ControlKind::presetBrowser || kind == ControlKind::overwriteComponent || kind == ControlKind::irBrowser
               || kind == ControlKind::alertComponent || kind == ControlKind::splashScreen;
    }
};

// Sizes the table. std::array accepts fewer initializers and value-initializes the rest, so a
// missing row would become a default row with number 0 instead of a compile error.
inline constexpr int numPanelChildren = 81;

namespace rows
{
using K = ControlKind;
using P = PictureId;

// Parents by row number.
inline constexpr int inputContainer = 1;
// These constants repeat row numbers by hand; renumbering the table without updating them would
// attach children to the wrong parent.
inline constexpr int cabContainer = 31;
inline constexpr int cabTypeLeftBG = 35;
inline constexpr int micTypeLeftBG = 40;
inline constexpr int cabTypeRightBG = 46;
inline constexpr int micTypeRightBG = 51;
inline constexpr int cabMicMonoSliderBG = 56;
inline constexpr int micVolPanLeftBG = 58;
inline constexpr int micVolPanRightBG = 61;
inline constexpr int outputContainer = 64;

// Each parent row appears before every one of its children, and the overlays come last so they are
// added on top of the panel controls.
inline constexpr std::array<ChildRow, numPanelChildren> table { {
    ChildRow { 1, "inputContainer_", K::imageComponent, editorParent, { 0, 0, 650, 30 }, P::inputBar },
    ChildRow { 2, "inputChannelMenu_", K::comboBox, inputContainer, { 2, 8, 54, 15 } }.bind ("inChannel"),
    ChildRow { 3, "inputVolumeKnob_", K::knob, inputContainer, { 59, 3, 26, 26 }, P::volumeKnobStrip }.bind ("inputVol").resetTo (0.5f),
    ChildRow { 4, "inputMeter_", K::image, inputContainer, { 89, 9, 43, 12 }, P::inputMeterStrip },
    ChildRow { 5, "fileButton_", K::kickButton, inputContainer, { 140, 6, 27, 18 }, P::fileButtonStrip },
    ChildRow { 6, "presetMenu_", K::presetMenu, inputContainer, { 172, 5, 138, 20 } }.files ("*.blp", 13, false),
    ChildRow { 7, "presetDecButton_", K::kickButton, inputContainer, { 309, 7, 14, 16 }, P::decArrowStrip },
    ChildRow { 8, "presetIncButton_", K::kickButton, inputContainer, { 323, 7, 14, 16 }, P::incArrowStrip },
    ChildRow { 9, "presetABButton_", K::twoStateButton, inputContainer, { 344, 5, 47, 20 }, P::abSwitchStrip },
    ChildRow { 10, "presetCopyButton_", K::kickButton, inputContainer, { 394, 5, 47, 20 }, P::copyAtoBStrip }.alternate (P::copyBtoAStrip),
    ChildRow { 11, "gateOnSwitch_", K::twoStateButton, inputContainer, { 450, 14, 32, 12 }, P::gateSwitchStrip }.bind ("gateOn"),
    ChildRow { 12, "gateThrKnob_", K::knob, inputContainer, { 487, 13, 15, 15 }, P::gateKnobStrip }.bind ("gateThr").resetTo (0.0f),
    ChildRow { 13, "gateAttKnob_", K::knob, inputContainer, { 511, 13, 15, 15 }, P::gateKnobStrip }.bind ("gateAtt").resetTo (0.1f),
    ChildRow { 14, "gateDecKnob_", K::knob, inputContainer, { 535, 13, 15, 15 }, P::gateKnobStrip }.bind ("gateDec").resetTo (0.1f),
    ChildRow { 15, "cabsetButton_", K::twoStateButton, inputContainer, { 559, 6, 29, 18 }, P::cabsetSwitchStrip },
    ChildRow { 16, "oversamplingMenu_", K::comboBox, inputContainer, { 588, 8, 38, 15 } }.bind ("hiq"),
    ChildRow { 17, "onBypassButton_", K::twoStateButton, editorParent, { 626, 5, 21, 21 }, P::bypassSwitchStrip }.bind ("bypass"),
    ChildRow { 18, "fxOnSwitch_", K::twoStateButton, editorParent, { 216, 182, 21, 35 }, P::fxOnSwitchStrip }.bind ("fxOn"),
    ChildRow { 19, "fxTypeSwitch_", K::verticalSwitch, editorParent, { 212, 146, 33, 31 }, P::fxTypeSwitchStrip }.bind ("fxType").track (31, 3),
    ChildRow { 20, "fxDriveKnob_", K::knob, editorParent, { 64, 152, 44, 45 }, P::fxDriveKnobStrip }.bind ("fxDrive").resetTo (0.5f),
    ChildRow { 21, "fxToneKnob_", K::knob, editorParent, { 115, 152, 44, 45 }, P::fxToneKnobStrip }.bind ("fxTone").resetTo (0.5f),
    ChildRow { 22, "fxLevelKnob_", K::knob, editorParent, { 166, 152, 44, 45 }, P::fxLevelKnobStrip }.bind ("fxLevel").resetTo (0.5f),
    ChildRow { 23, "ampOnSwitch_", K::twoStateButton, editorParent, { 557, 144, 29, 55 }, P::ampOnSwitchStrip }.bind ("ampOn"),
    ChildRow { 24, "ampTypeSwitch_", K::verticalSwitch, editorParent, { 255, 146, 34, 31 }, P::ampTypeSwitchStrip }.bind ("ampType").track (31, 3),
    ChildRow { 25, "ampChannelSwitch_", K::verticalSwitch, editorParent, { 255, 179, 34, 33 }, P::ampChannelSwitchStrip }.bind ("ampChannel").track (33, 3),
    ChildRow { 26, "ampGainKnob_", K::knob10, editorParent, { 293, 152, 44, 45 }, P::ampGainKnobStrip }.bind ("ampGain").resetTo (0.5f),
    ChildRow { 27, "ampLowKnob_", K::knob10, editorParent, { 343, 152, 44, 45 }, P::ampLowKnobStrip }.bind ("ampLow").resetTo (0.5f),
    ChildRow { 28, "ampMidKnob_", K::knob10, editorParent, { 395, 152, 44, 45 }, P::ampMidKnobStrip }.bind ("ampMid").resetTo (0.5f),
    ChildRow { 29, "ampHighKnob_", K::knob10, editorParent, { 445, 152, 44, 45 }, P::ampHighKnobStrip }.bind ("ampHigh").resetTo (0.5f),
    ChildRow { 30, "ampMasterKnob_", K::knob10, editorParent, { 497, 152, 44, 45 }, P::ampMasterKnobStrip }.bind ("ampMaster").resetTo (0.5f),
    ChildRow { 31, "cabContainer_", K::imageComponent, editorParent, { 32, 304, 588, 110 } },
    ChildRow { 32, "cabContainer_", K::imageComponent, cabContainer, { 279, 5, 28, 35 }, P::cabMicLabel },
    ChildRow { 33, "stereoCabIrOnSwitch_", K::twoStateButton, cabContainer, { 280, 78, 24, 20 }, P::stereoSwitchStrip }.bind ("cabIrType"),
    ChildRow { 34, "cabOnButtonA_", K::twoStateButton, cabContainer, { 7, 0, 20, 20 }, P::cabOnSwitchStrip }.bind ("cabOn1"),
    ChildRow { 35, "cabTypeLeftBG_", K::imageComponent, cabContainer, { 31, 0, 240, 21 }, P::selectorBackground },
    ChildRow { 36, "cabTypeMenuA_", K::comboBox, cabTypeLeftBG, { 0, 1, 207, 18 } }.bind ("cabType1"),
    ChildRow { 37, "cabMenuDecA_", K::kickButton, cabTypeLeftBG, { 207, 3, 14, 16 }, P::decArrowStrip },
    ChildRow { 38, "cabMenuIncA_", K::kickButton, cabTypeLeftBG, { 222, 3, 14, 16 }, P::incArrowStrip },
    ChildRow { 39, "micPhaseOnButtonA_", K::twoStateButton, cabContainer, { 7, 26, 20, 20 }, P::micPhaseSwitchStrip }.bind ("micPhase1"),
    ChildRow { 40, "micTypeLeftBG_", K::imageComponent, cabContainer, { 31, 26, 240, 21 }, P::selectorBackground },
    ChildRow { 41, "micTypeMenuA_", K::comboBox, micTypeLeftBG, { 0, 1, 207, 18 } }.bind ("micType1"),
    ChildRow { 42, "micMenuDecA_", K::kickButton, micTypeLeftBG, { 207, 3, 14, 16 }, P::decArrowStrip },
    ChildRow { 43, "micMenuIncA_", K::kickButton, micTypeLeftBG, { 222, 3, 14, 16 }, P::incArrowStrip },
    ChildRow { 44, "micAngledOnButtonA_", K::twoStateButton, cabContainer, { 7, 52, 20, 20 }, P::micAngledSwitchStripA }.bind ("micAngle1"),
    ChildRow { 45, "cabOnButtonB_", K::twoStateButton, cabContainer, { 559, 0, 20, 20 }, P::cabOnSwitchStrip }.bind ("cabOn2"),
    ChildRow { 46, "cabTypeRightBG_", K::imageComponent, cabContainer, { 315, 0, 240, 21 }, P::selectorBackground },
    ChildRow { 47, "cabMenuB_", K::comboBox, cabTypeRightBG, { 32, 1, 207, 18 } }.bind ("cabType2"),
    ChildRow { 48, "cabMenuInc1_", K::kickButton, cabTypeRightBG, { 3, 3, 14, 16 }, P::decArrowStrip },
    ChildRow { 49, "cabMenuInc1_", K::kickButton, cabTypeRightBG, { 18, 3, 14, 16 }, P::incArrowStrip },
    ChildRow { 50, "micPhaseOnButtonB_", K::twoStateButton, cabContainer, { 559, 26, 20, 20 }, P::micPhaseSwitchStrip }.bind ("micPhase2"),
    ChildRow { 51, "micTypeRightBG_", K::imageComponent, cabContainer, { 315, 26, 240, 21 }, P::selectorBackground },
    ChildRow { 52, "micTypeMenuB_", K::comboBox, micTypeRightBG, { 32, 1, 207, 18 } }.bind ("micType2"),
    ChildRow { 53, "micMenuDecB_", K::kickButton, micTypeRightBG, { 3, 3, 14, 16 }, P::decArrowStrip },
    ChildRow { 54, "micMenuIncB_", K::kickButton, micTypeRightBG, { 18, 3, 14, 16 }, P::incArrowStrip },
    ChildRow { 55, "micAngledOnButtonB_", K::twoStateButton, cabContainer, { 559, 52, 20, 20 }, P::micAngledSwitchStripB }.bind ("micAngle2"),
    ChildRow { 56, "cabMicMonoSliderBG_", K::imageComponent, cabContainer, { 146, 52, 292, 21 }, P::micMixBackground },
    ChildRow { 57, "micMixSliderAB_", K::horizontalSlider, cabMicMonoSliderBG, { 0, 0, 292, 9 }, P::sliderThumb }.bind ("micRatio").resetTo (0.5f),
    ChildRow { 58, "micVolPanLeftBG_", K::imageComponent, cabContainer, { 31, 52, 240, 21 }, P::micVolPanBackgroundA }.hide(),
    ChildRow { 59, "micVolumeSliderA_", K::horizontalSlider, micVolPanLeftBG, { 0, 0, 116, 9 }, P::sliderThumb }.bind ("micVol1").resetTo (0.5f),
    ChildRow { 60, "micPanningSliderA_", K::horizontalSlider, micVolPanLeftBG, { 125, 0, 116, 9 }, P::sliderThumb }.bind ("micPan1").resetTo (0.5f),
    ChildRow { 61, "micVolPanRightBG_", K::imageComponent, cabContainer, { 315, 52, 240, 21 }, P::micVolPanBackgroundB }.hide(),
    ChildRow { 62, "micVolumeSliderB_", K::horizontalSlider, micVolPanRightBG, { 124, 0, 116, 8 }, P::sliderThumb }.bind ("micVol2").resetTo (0.5f),
    ChildRow { 63, "micPanningSliderB_", K::horizontalSlider, micVolPanRightBG, { 0, 0, 116, 8 }, P::sliderThumb }.bind ("micPan2").resetTo (0.5f),
    ChildRow { 64, "outputContainer_", K::imageComponent, editorParent, { 0, 620, 650, 30 }, P::outputBar },
    ChildRow { 65, "aboutShowButton_", K::kickButton, outputContainer, { 9, 5, 87, 18 } }.on(),
    ChildRow { 66, "autoIrResampleOnButton_", K::twoStateButton, outputContainer, { 105, 6, 27, 18 }, P::autoResampleSwitchStrip }
        .bind ("autoResample")
        .tip ("IR Auto Resample")
        .toggles(),
    ChildRow { 67, "irMenu_", K::irMenu, outputContainer, { 185, 4, 290, 21 } }.files ("*.wav", 13, true),
    ChildRow { 68, "irLoadButton_", K::kickButton, outputContainer, { 141, 5, 20, 20 }, P::irLoadButtonStrip },
    ChildRow { 69, "irUnloadButton_", K::kickButton, outputContainer, { 162, 5, 20, 20 }, P::irUnloadButtonStrip },
    ChildRow { 70, "irDecButton_", K::kickButton, outputContainer, { 479, 5, 14, 20 }, P::irDecArrowStrip },
    ChildRow { 71, "irIncButton_", K::kickButton, outputContainer, { 494, 5, 14, 20 }, P::irIncArrowStrip },
    ChildRow { 72, "limiterOnButton_", K::twoStateButton, outputContainer, { 518, 6, 27, 18 }, P::limiterSwitchStrip }.bind ("limiterOn"),
    ChildRow { 73, "outputClipLed_", K::image, outputContainer, { 558, 9, 12, 12 }, P::clipLedStrip },
    ChildRow { 74, "outputVolumeKnob_", K::knob, outputContainer, { 580, 3, 26, 26 }, P::volumeKnobStrip }.bind ("outputVol").resetTo (0.5f),
    ChildRow { 75, "micAxisDistancePadA_", K::micSlider, editorParent }.bindXY ("micAxis1", "micDistance1").pad (PadSide::a),
    ChildRow { 76, "micAxisDistancePadB_", K::micSlider, editorParent }.bindXY ("micAxis2", "micDistance2").pad (PadSide::b),
    ChildRow { 77, "savePresetBrowser_", K::presetBrowser, editorParent, { 20, 80, 610, 480 } }.hide().files ("*.blp", 0, false).withDialog ({ "Save", StartFolder::userPresets, 5, 1, 5, 3, 8, 0 }),
    ChildRow { 78, "overwritePresetComponent_", K::overwriteComponent, editorParent, { 82, 225, 486, 200 } }.hide().withDialog ({ "", StartFolder::none, 0, 0, 1, 3, 0, 1 }),
    ChildRow { 79, "irBrowser_", K::irBrowser, editorParent, { 20, 80, 610, 480 } }.hide().files ("*.wav", 0, false).withDialog ({ "Load IR", StartFolder::userDocuments, 1, 2, 6, 3, 8, 0 }),
    ChildRow { 80, "alert_", K::alertComponent, editorParent, { 82, 225, 486, 200 } }.hide().withDialog ({ "", StartFolder::none, 0, 0, 1, 3, 0, 1 }),
    ChildRow { 81, "aboutContainer_", K::splashScreen, editorParent, { 95, 34, 460, 532 } }.hide(),
} };
} // namespace rows

// A reference to the single table, so the lookup headers can use it without the K and P aliases of
// the rows namespace.
inline constexpr const std::array<ChildRow, numPanelChildren>& panelChildren = rows::table;

} // namespace lurio::layout
