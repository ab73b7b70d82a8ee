/*
 * Builds the about box as a hidden component with a version label in its lower part that presses
 * pass through. Show and hide move it into and out of the modal state without touching any parent
 * dialog. A mouse press anywhere on it calls hide. While it is modal, components in other
 * top-level windows still receive events.
 */
#include "editor/dialogs/BrevinSplashScreen.h"

#include "editor/dialogs/DialogLayout.h"
#include "editor/dialogs/ModalHandOver.h"
#include "editor/layout/PanelPictures.h"
#include "resources/PanelPictureStore.h"

namespace lurio
{

BrevinSplashScreen::BrevinSplashScreen (const juce::String& name) : juce::Component (name)
{
    picture = pictures::get (layout::PictureId::aboutPicture);
    // The editor gives the box the picture's own size when it places it.
    setSize (dialoglayout::aboutWidth, dialoglayout::aboutHeight);

    versionLabel_.setJustificationType (juce::Justification::bottomLeft);
    versionLabel_.setColour (juce::Label::textColourId, juce::Colour (dialoglayout::textColour));
    versionLabel_.setBounds (dialoglayout::aboutVersion);
    // A press on the text closes the box like a press anywhere else.
    versionLabel_.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel_);

    // Starts hidden, and only show makes it visible, after it has entered the modal state.
    setVisible (false);
}

BrevinSplashScreen::~BrevinSplashScreen() = default;

void BrevinSplashScreen::show()
{
    dialogs::enterModalState (*this, false);
}

void BrevinSplashScreen::hide()
{
    dialogs::leaveModalState (*this, false);
}

void BrevinSplashScreen::setVersionText (const juce::String& text)
{
    versionLabel_.setText (text, juce::dontSendNotification);
}

void BrevinSplashScreen::paint (juce::Graphics& g)
{
    // A picture that failed to load leaves the box unpainted, and a valid one is stretched to the
    // box's bounds.
    if (picture.isValid())
        g.drawImage (picture, getLocalBounds().toFloat());
}

void BrevinSplashScreen::mouseDown (const juce::MouseEvent&)
{
    hide();
}

bool BrevinSplashScreen::canModalEventBeSentToComponent (const juce::Component* target)
{
    return dialogs::isInAnotherWindow (*this, target);
}

} // namespace lurio
