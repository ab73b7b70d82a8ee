#pragma once

// The bindings of a panel, one call per row of its table:
//
//     bindings.bindSlider (*ampGainKnob_, processor.parameter (param::ampGain), 0.5);
//     bindings.bindSwitch (*ampTypeSwitch_, processor.parameter (param::ampType));
//     bindings.bindComboBox (*hiqMenu_, processor.parameter (param::hiq));
//     bindings.bindButton (*presetABButton_, parameter, [this] { switchChannel(); });
//
// Declare (or clear) the bindings so that they go before the controls they bind.

#include "editor/binding/ButtonBinding.h"
#include "editor/binding/ComboBoxBinding.h"
#include "editor/binding/SliderBinding.h"

#include <memory>
#include <vector>

namespace lurio
{

class ControlBindings
{
public:
    ControlBindings() = default;

    // Knobs and horizontal sliders: the float parameter's value; double click (or
    // Alt-click) returns to doubleClickValue.
    SliderBinding& bindSlider (juce::Slider&, juce::RangedAudioParameter&, double doubleClickValue);
    // Vertical switches: the choice index.
    SliderBinding& bindSwitch (BrevinVerticalSwitchJ5&, juce::RangedAudioParameter&);
    // Combo boxes: the choice index; the box gets the choice texts as its items.
    ComboBoxBinding& bindComboBox (juce::ComboBox&, juce::RangedAudioParameter&);
    // Two-state buttons: the bool parameter, then the extra actions.
    ButtonBinding& bindButton (juce::Button&, juce::RangedAudioParameter&, std::function<void()> afterChange = {});

    // Every control shows its parameter again, without notification.
    void refreshAll();
    void clear() { bindings.clear(); }
    size_t size() const noexcept { return bindings.size(); }

private:
    template <typename Binding>
    Binding& keep (std::unique_ptr<Binding> binding)
    {
        auto& b = *binding;
        bindings.push_back (std::move (binding));
        return b;
    }

    std::vector<std::unique_ptr<ControlBinding>> bindings;

    JUCE_DECLARE_NON_COPYABLE (ControlBindings)
};

} // namespace lurio
