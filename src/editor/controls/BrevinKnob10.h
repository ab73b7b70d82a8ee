#pragma once

// The amplifier knobs: steps of 0.001, shown and typed on a scale of 0 to 10.

#include "editor/controls/BrevinKnob.h"

namespace lurio
{

class BrevinKnob10 : public BrevinKnob
{
public:
    explicit BrevinKnob10 (const juce::String& name);

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinKnob10)
};

} // namespace lurio
