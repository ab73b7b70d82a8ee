#pragma once

// Dialog buttons are momentary picture buttons whose picture is chosen by number.

#include "editor/controls/Brevin2StateKickButton.h"

namespace lurio::dialogs
{

// The picture of a button-picture number (3 and 4 CANCEL, 5 SAVE, 8 NEW FOLDER,
// 10 OVERWRITE, any other OK), as a two-frame strip.
juce::Image buttonPicture (int pictureNumber);

// Gives the button its picture and the action its click runs. A click that reaches a
// dialog that is no longer shown (a simulated click delivered after the dialog was
// hidden) does nothing.
void setUpButton (Brevin2StateKickButton& button, int pictureNumber, juce::Component& dialog,
                  std::function<void()> action);

} // namespace lurio::dialogs
