#pragma once

// A two-state button bound to a bool parameter: on while the value is 0.5 or more.
// A click assigns the new state as one gesture, then runs `afterChange` (the panel's
// extra actions, e.g. the A/B switch or the cabinet panel). Parameter changes only
// set the toggle state: no click, no extra actions.

#include "editor/binding/ControlBinding.h"

#include <functional>

namespace lurio
{

class ButtonBinding : public ControlBinding, private juce::Button::Listener
{
public:
    ButtonBinding (juce::Button&, juce::RangedAudioParameter&, std::function<void()> afterChange = {});
    ~ButtonBinding() override;

    void refresh() override;

    // Runs after every click, once the parameter has the button's new state.
    std::function<void()> afterChange;

private:
    void buttonClicked (juce::Button*) override;
    void showParameterValue (float value);

    juce::Component::SafePointer<juce::Button> button; // a binding that outlives its control does nothing
    bool showing = false;
    juce::ParameterAttachment attachment; // last: goes first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonBinding)
};

} // namespace lurio
