#pragma once

// The output filter knobs: cut-off frequencies on a logarithmic law, shown in Hz
// with two decimals, steps of 0.001. Not on the panel.

#include "editor/controls/BrevinKnob.h"

namespace lurio
{

// 5 to 1000 Hz.
class BrevinOutputFilterHpKnob : public BrevinKnob
{
public:
    explicit BrevinOutputFilterHpKnob (const juce::String& name);

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;
};

// 1000 to 20000 Hz.
class BrevinOutputFilterLpKnob : public BrevinKnob
{
public:
    explicit BrevinOutputFilterLpKnob (const juce::String& name);

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;
};

} // namespace lurio
