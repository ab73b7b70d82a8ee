/*
 * Draws the panel's combo boxes: colours set in the constructor, a background fill and outline in
 * drawComboBox, a text label covering the whole box with a height-based font, and the popup's
 * options. No arrow is drawn, so the label takes the full width.
 */
#include "editor/controls/BrevinComboBox_LookAndFeel.h"

namespace lurio
{

BrevinComboBox_LookAndFeel::BrevinComboBox_LookAndFeel()
{
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
}

void BrevinComboBox_LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                               int, int, int, int, juce::ComboBox& box)
{
    // The arrow area and isButtonDown arguments are ignored; the whole box gets the background
    // colour.
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    // A focused box has no outline.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
        return;

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // A one-pixel outline along the inside of the box's bounds.
    g.drawRect (0, 0, width, height, 1);
}

juce::Font BrevinComboBox_LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // 0.85 of the box height, capped at 13: a 12-pixel box gets 10.2, a 20-pixel box gets 13.
    return juce::Font (juce::jmin ((float) box.getHeight() * 0.85f, 13.0f), juce::Font::plain);
}

juce::Label* BrevinComboBox_LookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // An empty label; the box fills in the selected item's text.
    return new juce::Label ({}, {});
}

void BrevinComboBox_LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box, since no room is kept for an arrow.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options BrevinComboBox_LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // The popup is at least as wide as the box, has one column of popupItemHeight items and
    // scrolls to keep the selected ID visible.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (popupItemHeight);
}

} // namespace lurio
