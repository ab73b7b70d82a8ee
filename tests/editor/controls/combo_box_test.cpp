/*
 * Checks BrevinComboBox, a combo box that carries its own look-and-feel object and reaches all its
 * styling through it. The tests cover its colours and a font that grows with the box height up to
 * 13 points. They also cover a text label that fills the whole box and popup menu options sized
 * from the box. Painting draws a one-pixel outline but no arrow, and drops the outline while the
 * box has keyboard focus.
 */
#include "editor/controls/BrevinComboBox.h"
#include "editor/controls/ControlTestSupport.h"
#include "editor/lookandfeel/HeadlessWindow.h"

#include <gtest/gtest.h>

namespace lurio
{
namespace
{

TEST (BrevinComboBox, CarriesItsOwnLookWhateverItsParentUses)
{
    LookAndFeel_BrevinJ5 panelLook;
    juce::Component parent;
    // The parent uses a different look-and-feel, so the box's own one must win over the inherited
    // one.
    parent.setLookAndFeel (&panelLook);
    {
        BrevinComboBox box ("hiq");
        parent.addAndMakeVisible (box);
        // getLookAndFeel returns the box's own object, which shows the box set it on itself rather
        // than falling back to the parent's.
        EXPECT_EQ (&box.getLookAndFeel(), &box.getOwnLookAndFeel());
        EXPECT_EQ (box.findColour (juce::ComboBox::textColourId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId).getARGB(), 0x00000000u);
        EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId).getARGB(), 0x00000000u);
        EXPECT_EQ (box.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xE6232323u) << "the scheme underneath";
        EXPECT_EQ (box.getName(), "hiq");
    }
    parent.setLookAndFeel (nullptr);
}

// Worked: the font height is 0.85 × box height, capped at 13. So 10 → 8.5 and 15 → 12.75, while
// both 20 (17) and 40 (34) → 13.
TEST (BrevinComboBox, FontFollowsTheBoxHeightUpToThirteenPoints)
{
    BrevinComboBox box ("b");
    const struct
    {
        int height;
        float font;
    } cases[] = { { 20, 13.0f }, { 10, 8.5f }, { 15, 12.75f }, { 40, 13.0f } };
    for (const auto& c : cases)
    {
        box.setBounds (0, 0, 100, c.height);
        EXPECT_FLOAT_EQ (box.getOwnLookAndFeel().getComboBoxFont (box).getHeight(), c.font) << c.height;
    }
}

TEST (BrevinComboBox, TextCoversTheWholeBox)
{
    BrevinComboBox box ("b");
    box.setBounds (0, 0, 138, 20);
    auto& look = box.getOwnLookAndFeel();
    // createComboBoxTextBox hands back a new label that the caller owns, so the unique_ptr deletes
    // it.
    std::unique_ptr<juce::Label> label (look.createComboBoxTextBox (box));
    EXPECT_TRUE (label->getName().isEmpty());
    EXPECT_TRUE (label->getText().isEmpty());
    // positionComboBoxText gives the label the full 138 × 20 box, with no room kept for an arrow.
    look.positionComboBoxText (box, *label);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 138, 20));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 13.0f);
}

TEST (BrevinComboBox, PopupHasTwentyPixelItemsInOneColumnAtLeastAsWideAsTheBox)
{
    BrevinComboBox box ("b");
    box.addItemList ({ "Input L", "Input R", "Sum L+R", "Stereo" }, 1);
    box.setSelectedId (3, juce::dontSendNotification);
    juce::Label label;
    // Several heights show that the item height of 20 does not follow the box height, unlike the
    // font.
    for (const int height : { 10, 15, 40 })
    {
        box.setBounds (0, 0, 54, height);
        const auto options = box.getOwnLookAndFeel().getOptionsForComboBoxPopupMenu (box, label);
        EXPECT_EQ (options.getStandardItemHeight(), 20);
        // The minimum popup width matches the box width of 54.
        EXPECT_EQ (options.getMinimumWidth(), 54);
        EXPECT_EQ (options.getMaximumNumColumns(), 1);
        EXPECT_EQ (options.getTargetComponent(), &box);
        // The selected id 3 ("Sum L+R") must be the item kept in view.
        EXPECT_EQ (options.getItemThatMustBeVisible(), 3);
    }
}

TEST (BrevinComboBox, DrawsAnOutlineUnlessFocusedAndNoArrow)
{
    testing::HeadlessWindow window;
    window.setBounds (0, 0, 200, 50);
    BrevinComboBox box ("b");
    box.setBounds (0, 0, 100, 20);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::blue);
    box.setWantsKeyboardFocus (true);
    // The box sits in a shown window so that it can take keyboard focus later.
    window.addAndMakeVisible (box);
    window.show();

    auto image = testing::render (box);
    // Red outline at both side edges and blue fill just inside them.
    EXPECT_EQ (image.getPixelAt (0, 10).getARGB(), 0xFFFF0000u) << "one-pixel outline";
    EXPECT_EQ (image.getPixelAt (99, 10).getARGB(), 0xFFFF0000u);
    EXPECT_EQ (image.getPixelAt (1, 10).getARGB(), 0xFF0000FFu);
    for (int x = 80; x < 99; ++x) // where a standard box draws its arrow
        ASSERT_EQ (image.getPixelAt (x, 10).getARGB(), 0xFF0000FFu) << x;

    // With focus granted, the outline disappears and the fill reaches the edge.
    box.grabKeyboardFocus();
    ASSERT_TRUE (box.hasKeyboardFocus (false));
    image = testing::render (box);
    EXPECT_EQ (image.getPixelAt (0, 10).getARGB(), 0xFF0000FFu) << "no outline while focused";
}

} // namespace
} // namespace lurio
