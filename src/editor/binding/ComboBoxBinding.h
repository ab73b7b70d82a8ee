#pragma once

// A combo box bound to a choice parameter: one item per choice text, in order, with
// item IDs 1..n; the selected item is the choice value rounded to the nearest
// choice. Choosing an item assigns its index as one gesture.

#include "editor/binding/ControlBinding.h"

namespace lurio
{

class ComboBoxBinding : public ControlBinding, private juce::ComboBox::Listener
{
public:
    ComboBoxBinding (juce::ComboBox&, juce::RangedAudioParameter&);
    ~ComboBoxBinding() override;

    void refresh() override;

    // The choice texts of a parameter (a choice parameter's choices, else the texts
    // of its steps).
    static juce::StringArray choicesOf (juce::RangedAudioParameter&);

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void showParameterValue (float index);

    juce::Component::SafePointer<juce::ComboBox> box; // a binding that outlives its control does nothing
    bool showing = false;
    juce::ParameterAttachment attachment; // last: goes first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxBinding)
};

} // namespace lurio
