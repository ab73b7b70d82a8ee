#pragma once

// A slider-based control (knob, horizontal slider, vertical switch) bound to a host
// parameter. The slider keeps its own range and interval. A mouse drag, a double
// click (or Alt-click) to its return value and every other slider change become one
// gesture each.

#include "editor/binding/ControlBinding.h"

namespace lurio
{

class BrevinVerticalSwitchJ5;

class SliderBinding : public ControlBinding, private juce::Slider::Listener
{
public:
    // The slider shows the parameter's value (a float parameter of range 0..1 on a
    // knob or slider of the same range); double click returns to doubleClickValue.
    static std::unique_ptr<SliderBinding> forValue (juce::Slider&, juce::RangedAudioParameter&, double doubleClickValue);

    // The switch position is the parameter's choice index, rounded to the nearest
    // choice; a new position assigns its index.
    static std::unique_ptr<SliderBinding> forSwitch (BrevinVerticalSwitchJ5&, juce::RangedAudioParameter&);

    ~SliderBinding() override;

    void refresh() override;

private:
    // show: parameter value -> control (without notification); read: control -> parameter value.
    using Show = void (*) (juce::Slider&, float);
    using Read = float (*) (juce::Slider&);
    SliderBinding (juce::Slider&, juce::RangedAudioParameter&, Show, Read);

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void showParameterValue (float value);

    juce::Component::SafePointer<juce::Slider> slider; // a binding that outlives its control does nothing
    Show show;
    Read read;
    bool showing = false;                 // the control is being set from the parameter
    bool inGesture = false;               // between drag start and drag end
    juce::ParameterAttachment attachment; // last: goes first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderBinding)
};

} // namespace lurio
