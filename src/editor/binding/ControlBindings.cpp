/*
 * Creates each kind of binding, owns it in one list in creation order and returns a reference so
 * the caller can set more on it, such as a button's afterChange. That reference stays valid until
 * clear or until the ControlBindings goes.
 */
#include "editor/binding/ControlBindings.h"

namespace lurio
{

SliderBinding& ControlBindings::bindSlider (juce::Slider& slider, juce::RangedAudioParameter& parameter, double doubleClickValue)
{
    return keep (SliderBinding::forValue (slider, parameter, doubleClickValue));
}

SliderBinding& ControlBindings::bindSwitch (BrevinVerticalSwitchJ5& sw, juce::RangedAudioParameter& parameter)
{
    return keep (SliderBinding::forSwitch (sw, parameter));
}

ComboBoxBinding& ControlBindings::bindComboBox (juce::ComboBox& box, juce::RangedAudioParameter& parameter)
{
    return keep (std::make_unique<ComboBoxBinding> (box, parameter));
}

ButtonBinding& ControlBindings::bindButton (juce::Button& button, juce::RangedAudioParameter& parameter,
                                            std::function<void()> afterChange)
{
    return keep (std::make_unique<ButtonBinding> (button, parameter, std::move (afterChange)));
}

void ControlBindings::refreshAll()
{
    // Refreshes in creation order; each binding sends its parameter's current value again without
    // notification.
    for (auto& b : bindings)
        b->refresh();
}

} // namespace lurio
