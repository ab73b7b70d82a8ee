/*
 * Gives dialog buttons a picture chosen by number and an action that runs only while the dialog is
 * visible.
 */
#include "editor/dialogs/DialogButton.h"

#include "editor/controls/NoKeyboardFocus.h"
#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

namespace lurio::dialogs
{

juce::Image buttonPicture (int pictureNumber)
{
    return pictures::get (layout::buttonPictureForNumber (pictureNumber));
}

void setUpButton (Brevin2StateKickButton& button, int pictureNumber, juce::Component& dialog,
                  std::function<void()> action)
{
    button.setImage (buttonPicture (pictureNumber));
    takeNoKeyboardFocus (button);
    // The dialog is captured by reference, so it must outlive the button, and an empty action is
    // ignored.
    button.onClick = [&dialog, action = std::move (action)] {
        if (dialog.isVisible() && action != nullptr)
            action();
    };
}

} // namespace lurio::dialogs
