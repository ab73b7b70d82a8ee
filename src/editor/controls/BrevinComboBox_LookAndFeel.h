#pragma once

// The panel's combo-box look: white text on a transparent box, a one-pixel outline
// unless the box has the keyboard focus, no arrow, a plain font of at most 13 points
// and a one-column popup with 20-pixel items at least as wide as the box.

#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"

namespace lurio
{

class BrevinComboBox_LookAndFeel : public LookAndFeel_BrevinJ5
{
public:
    BrevinComboBox_LookAndFeel();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    static constexpr int popupItemHeight = 20;
};

} // namespace lurio
