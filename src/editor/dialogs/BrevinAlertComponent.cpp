/*
 * An alert dialog drawn from pictures. The constructor sizes it to the background and wires both
 * buttons; show enters modal state and lays out one or two buttons; either button leaves through
 * hide. parentIsModal, set through setParentIsModal, is handed to both the enter and the leave
 * call.
 */
#include "editor/dialogs/BrevinAlertComponent.h"

#include "editor/dialogs/DialogButton.h"
#include "editor/dialogs/DialogLayout.h"
#include "editor/dialogs/ModalHandOver.h"
#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

namespace lurio
{

BrevinAlertComponent::BrevinAlertComponent (const juce::String& name, int styleToUse, int okPictureNumber,
                                            int cancelPictureNumber)
    : juce::Component (name),
      style (styleToUse),
      okPicture (okPictureNumber),
      cancelPicture (cancelPictureNumber)
{
    background = pictures::get (layout::PictureId::dialogBackground);
    // The dialog takes exactly the background picture's size, so an empty picture leaves it at 0
    // by 0.
    setSize (background.getWidth(), background.getHeight());
    icon = pictures::get (layout::iconPictureForStyle (style));

    titleText_.setJustificationType (juce::Justification::centred);
    titleText_.setColour (juce::Label::textColourId, juce::Colour (dialoglayout::textColour));
    addAndMakeVisible (titleText_);

    dialogs::setUpButton (okButton, okPicture, *this, [this] { okClicked(); });
    addAndMakeVisible (okButton);
    dialogs::setUpButton (cancelButton, cancelPicture, *this, [this] { cancelClicked(); });
    addAndMakeVisible (cancelButton);
}

BrevinAlertComponent::~BrevinAlertComponent() = default;

void BrevinAlertComponent::setMessage (const juce::String& text)
{
    titleText_.setText (text, juce::dontSendNotification);
}

void BrevinAlertComponent::show (int buttons, int newStyle)
{
    // Any other button count returns before modal state is entered, so nothing is shown or laid
    // out.
    if (buttons != 1 && buttons != 2)
        return;

    dialogs::enterModalState (*this, parentIsModal);

    // The icon is fetched again only when the style changes, so repeated shows with the same style
    // reuse it.
    if (newStyle != style)
    {
        style = newStyle;
        icon = pictures::get (layout::iconPictureForStyle (style));
        repaint();
    }

    titleText_.setBounds (dialoglayout::alertMessage);
    if (buttons == 2)
    {
        okButton.setBounds (dialoglayout::alertOkOfTwo);
        cancelButton.setVisible (true);
        cancelButton.setBounds (dialoglayout::alertCancel);
    }
    else
    {
        okButton.setBounds (dialoglayout::alertOkAlone);
        // With one button, cancel is hidden and OK takes the single-button place.
        cancelButton.setVisible (false);
    }
    setVisible (true);
}

void BrevinAlertComponent::hide()
{
    dialogs::leaveModalState (*this, parentIsModal);
}

void BrevinAlertComponent::okClicked()
{
    hide();
}

void BrevinAlertComponent::cancelClicked()
{
    hide();
}

void BrevinAlertComponent::setParentIsModal (bool isModal)
{
    parentIsModal = isModal;
}

void BrevinAlertComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);
    if (icon.isValid())
        g.drawImageAt (icon, juce::roundToInt (getWidth() * 0.5) - icon.getWidth() / 2, dialoglayout::iconTop);
}

bool BrevinAlertComponent::canModalEventBeSentToComponent (const juce::Component* target)
{
    return dialogs::isInAnotherWindow (*this, target);
}

} // namespace lurio
