#pragma once

// A centred knob shown and typed as -10 to +10 with two decimals, steps of 0.001.
// Not on the panel.

#include "editor/controls/BrevinKnob.h"

namespace lurio
{

class BrevinKnobPlusMin10 : public BrevinKnob
{
public:
    explicit BrevinKnobPlusMin10 (const juce::String& name);

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;
};

} // namespace lurio
