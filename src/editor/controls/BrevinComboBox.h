#pragma once

// A combo box that carries its own look (BrevinComboBox_LookAndFeel), whatever
// look its parents use.

#include "editor/controls/BrevinComboBox_LookAndFeel.h"

namespace lurio
{

class BrevinComboBox : public juce::ComboBox
{
public:
    explicit BrevinComboBox (const juce::String& name);
    ~BrevinComboBox() override;

    BrevinComboBox_LookAndFeel& getOwnLookAndFeel() noexcept { return look; }

private:
    BrevinComboBox_LookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinComboBox)
};

} // namespace lurio
