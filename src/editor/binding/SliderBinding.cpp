/*
 * Binds a slider-based control to a parameter through two function pointers chosen by the factory:
 * show writes a parameter value to the control, read turns the control into a parameter value.
 * forValue passes the value through as a double, forSwitch through the switch position. Drag start
 * and end open and close one gesture, changes inside it are parts of it, and any other change is a
 * complete gesture of its own.
 */
#include "editor/binding/SliderBinding.h"

#include "editor/controls/BrevinVerticalSwitchJ5.h"

namespace lurio
{

std::unique_ptr<SliderBinding> SliderBinding::forValue (juce::Slider& slider, juce::RangedAudioParameter& parameter,
                                                        double doubleClickValue)
{
    // The double-click value lives on the slider itself; the change it causes arrives through
    // sliderValueChanged like any other.
    slider.setDoubleClickReturnValue (true, doubleClickValue);
    return std::unique_ptr<SliderBinding> (new SliderBinding (
        slider, parameter,
        [] (juce::Slider& s, float v) { s.setValue ((double) v, juce::dontSendNotification); },
        [] (juce::Slider& s) { return (float) s.getValue(); }));
}

std::unique_ptr<SliderBinding> SliderBinding::forSwitch (BrevinVerticalSwitchJ5& sw, juce::RangedAudioParameter& parameter)
{
    return std::unique_ptr<SliderBinding> (new SliderBinding (
        sw, parameter,
        [] (juce::Slider& s, float index) { static_cast<BrevinVerticalSwitchJ5&> (s).setPosition (juce::roundToInt (index), juce::dontSendNotification); },
        [] (juce::Slider& s) { return (float) static_cast<BrevinVerticalSwitchJ5&> (s).getPosition(); }));
}

SliderBinding::SliderBinding (juce::Slider& s, juce::RangedAudioParameter& parameter, Show showToUse, Read readToUse)
    : slider (&s),
      show (showToUse),
      read (readToUse),
      attachment (parameter, [this] (float v) { showParameterValue (v); })
{
    s.addListener (this);
    attachment.sendInitialUpdate();
}

SliderBinding::~SliderBinding()
{
    if (slider != nullptr)
        slider->removeListener (this);
    // A binding destroyed in mid-drag closes its open gesture, so the host is not left with a
    // begin that never ends.
    if (std::exchange (inGesture, false))
        attachment.endGesture();
}

void SliderBinding::refresh()
{
    attachment.sendInitialUpdate();
}

void SliderBinding::showParameterValue (float value)
{
    if (slider == nullptr)
        return;
    // While this is set, sliderValueChanged ignores the change, so the parameter's own value is
    // never written back to it.
    const juce::ScopedValueSetter<bool> guard (showing, true);
    show (*slider, value);
}

void SliderBinding::sliderValueChanged (juce::Slider*)
{
    if (showing || slider == nullptr)
        return;
    // Inside a drag each value is part of the open gesture; outside one, a double click for
    // example, each change is its own begin, set and end.
    if (inGesture)
        attachment.setValueAsPartOfGesture (read (*slider));
    else
        attachment.setValueAsCompleteGesture (read (*slider));
}

void SliderBinding::sliderDragStarted (juce::Slider*)
{
    // A second start without an end opens no second gesture.
    if (std::exchange (inGesture, true))
        return;
    attachment.beginGesture();
}

void SliderBinding::sliderDragEnded (juce::Slider*)
{
    // Only an open gesture is ended, so an end without a start does nothing.
    if (std::exchange (inGesture, false))
        attachment.endGesture();
}

} // namespace lurio
