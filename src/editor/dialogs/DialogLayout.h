#pragma once

// Where the dialogs put their children (x, y, width, height in the dialog).

#include <juce_graphics/juce_graphics.h>

namespace lurio::dialoglayout
{

using Box = juce::Rectangle<int>;

// Message box and its overwrite forms (486 x 200).
inline const Box alertMessage { 6, 56, 472, 92 };
inline const Box alertOkAlone { 189, 154, 108, 30 };
inline const Box alertOkOfTwo { 129, 154, 108, 30 };
inline const Box alertCancel { 248, 154, 108, 30 };
inline constexpr int iconTop = 12;

// New-folder prompt (486 x 200).
inline const Box promptTitle { 0, 20, 472, 60 };
inline const Box promptTextEditor { 20, 88, 446, 24 };
inline const Box promptOk { 129, 154, 108, 30 };
inline const Box promptCancel { 248, 154, 108, 30 };
inline const Box promptMessageBox { 0, 0, 486, 200 };

// File browsers (640 x 480).
inline const Box browserTitle { 0, 0, 610, 37 };
inline const Box browserList { 0, 50, 610, 375 };
inline const Box browserOk { 375, 435, 108, 30 };
inline const Box browserCancel { 494, 435, 108, 30 };
inline const Box browserNewFolder { 37, 435, 108, 30 };
inline const Box browserOverlay { 62, 130, 486, 200 }; // prompt, question and message box
inline constexpr int titlePictureTop = 12;
inline constexpr juce::uint32 browserFrameColour = 0xFF808080;

// About box.
inline constexpr int aboutWidth = 460;
inline constexpr int aboutHeight = 381;
inline const Box aboutVersion { 92, 175, 360, 16 };

inline constexpr juce::uint32 textColour = 0xFF000000;
inline constexpr float disabledAlpha = 0.5f;
inline constexpr int pollIntervalMs = 200;

} // namespace lurio::dialoglayout
