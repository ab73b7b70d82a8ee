/*
 * Keeps a two-state button and a bool parameter in step through a ParameterAttachment: parameter
 * values arrive in showParameterValue, clicks leave through buttonClicked. The showing flag, set
 * while the toggle state is written, stops that write from being taken for a click.
 */
#include "editor/binding/ButtonBinding.h"

namespace lurio
{

ButtonBinding::ButtonBinding (juce::Button& b, juce::RangedAudioParameter& parameter, std::function<void()> after)
    : afterChange (std::move (after)),
      button (&b),
      attachment (parameter, [this] (float v) { showParameterValue (v); })
{
    b.addListener (this);
    attachment.sendInitialUpdate();
}

ButtonBinding::~ButtonBinding()
{
    if (button != nullptr)
        button->removeListener (this);
}

void ButtonBinding::refresh()
{
    attachment.sendInitialUpdate();
}

void ButtonBinding::showParameterValue (float value)
{
    if (button == nullptr)
        return;
    const juce::ScopedValueSetter<bool> guard (showing, true);
    button->setToggleState (value >= 0.5f, juce::dontSendNotification);
}

void ButtonBinding::buttonClicked (juce::Button*)
{
    if (showing || button == nullptr)
        return;
    // A toggled-on button assigns 1 and an off one 0; afterChange runs only after that assignment.
    attachment.setValueAsCompleteGesture (button->getToggleState() ? 1.0f : 0.0f);
    if (afterChange != nullptr)
        afterChange();
}

} // namespace lurio
