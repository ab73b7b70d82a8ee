/*
 * Each row constant comes from rowOf, which scans layout::panelChildren from the start, compares
 * names with sameName, and yields the number field of the matching row. Every constant is inline
 * constexpr, so the scan runs during compilation. A failed scan reaches the throw, which cannot be
 * evaluated in a constant expression.
 */
#pragma once

// The panel's children by name, as row numbers of the layout table, found at compile
// time: a name missing from the table does not compile. Names borne twice are told
// apart by their occurrence (1 = first row of that name).

#include "editor/layout/PanelLayout.h"

namespace lurio::panel
{

// True only when both strings match through their terminators. The loop stops at the first
// difference or at the end of a, and the final test compares the characters there. "cab" against
// "cabA" stops at a's terminator facing 'A' and gives false, so a prefix never matches.
constexpr bool sameName (const char* a, const char* b)
{
    for (; *a != 0 && *a == *b; ++a, ++b)
    {
    }
    return *a == *b;
}

// occurrence counts down once per matching row, and the row that brings it to zero is returned:
// with 2, the first match leaves 1 and the second returns. An occurrence of zero or less never
// reaches zero, so it fails like a missing name.
constexpr int rowOf (const char* name, int occurrence = 1)
{
    for (const auto& r : layout::panelChildren)
        if (sameName (r.name, name) && --occurrence == 0)
            return r.number;
    throw "no row of that name"; // at compile time: not a constant expression
}

namespace row
{
inline constexpr int inputContainer = rowOf ("inputContainer_");
inline constexpr int inputMeter = rowOf ("inputMeter_");
inline constexpr int fileButton = rowOf ("fileButton_");
inline constexpr int presetMenu = rowOf ("presetMenu_");
inline constexpr int presetDecButton = rowOf ("presetDecButton_");
inline constexpr int presetIncButton = rowOf ("presetIncButton_");
inline constexpr int presetABButton = rowOf ("presetABButton_");
inline constexpr int presetCopyButton = rowOf ("presetCopyButton_");
inline constexpr int cabsetButton = rowOf ("cabsetButton_");
inline constexpr int cabContainer = rowOf ("cabContainer_");
inline constexpr int stereoCabIrOnSwitch = rowOf ("stereoCabIrOnSwitch_");
inline constexpr int cabTypeMenuA = rowOf ("cabTypeMenuA_");
inline constexpr int cabMenuDecA = rowOf ("cabMenuDecA_");
inline constexpr int cabMenuIncA = rowOf ("cabMenuIncA_");
inline constexpr int micTypeMenuA = rowOf ("micTypeMenuA_");
inline constexpr int micMenuDecA = rowOf ("micMenuDecA_");
inline constexpr int micMenuIncA = rowOf ("micMenuIncA_");
inline constexpr int micAngledOnButtonA = rowOf ("micAngledOnButtonA_");
inline constexpr int cabMenuB = rowOf ("cabMenuB_");
// Which of the two rows becomes the decrement button depends only on table order: if they traded
// places in the table, these constants would trade too, with no compile error.
inline constexpr int cabMenuDecB = rowOf ("cabMenuInc1_", 1); // both buttons of cabinet B bear this name
inline constexpr int cabMenuIncB = rowOf ("cabMenuInc1_", 2);
inline constexpr int micTypeMenuB = rowOf ("micTypeMenuB_");
inline constexpr int micMenuDecB = rowOf ("micMenuDecB_");
inline constexpr int micMenuIncB = rowOf ("micMenuIncB_");
inline constexpr int micAngledOnButtonB = rowOf ("micAngledOnButtonB_");
inline constexpr int cabMicMonoSliderBG = rowOf ("cabMicMonoSliderBG_");
inline constexpr int micVolPanLeftBG = rowOf ("micVolPanLeftBG_");
inline constexpr int micVolPanRightBG = rowOf ("micVolPanRightBG_");
inline constexpr int outputContainer = rowOf ("outputContainer_");
inline constexpr int aboutShowButton = rowOf ("aboutShowButton_");
inline constexpr int irMenu = rowOf ("irMenu_");
inline constexpr int irLoadButton = rowOf ("irLoadButton_");
inline constexpr int irUnloadButton = rowOf ("irUnloadButton_");
inline constexpr int irDecButton = rowOf ("irDecButton_");
inline constexpr int irIncButton = rowOf ("irIncButton_");
inline constexpr int outputClipLed = rowOf ("outputClipLed_");
inline constexpr int micPadA = rowOf ("micAxisDistancePadA_");
inline constexpr int micPadB = rowOf ("micAxisDistancePadB_");
inline constexpr int savePresetBrowser = rowOf ("savePresetBrowser_");
inline constexpr int overwritePresetComponent = rowOf ("overwritePresetComponent_");
inline constexpr int irBrowser = rowOf ("irBrowser_");
inline constexpr int alert = rowOf ("alert_");
inline constexpr int aboutContainer = rowOf ("aboutContainer_");
} // namespace row

} // namespace lurio::panel
