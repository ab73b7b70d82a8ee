/*
 * Turns the palette's named colours into concrete colours and holds the one table of framework
 * colour IDs that the look-and-feel constructor walks in order to fill its colour map. colourOf is
 * the only bridge from a Named value to a juce::Colour, so the table stores names rather than
 * colours. The table is a function-local static, built on the first call and shared by every
 * look-and-feel instance after that.
 */
#include "editor/lookandfeel/BrevinPalette.h"

namespace lurio
{
namespace palette
{
juce::Colour colourOf (Named n) noexcept
{
    // Every enumerator has its own case and there is no default, so a compiler can warn when a new
    // Named value is added without a case here.
    switch (n)
    {
        case Named::ink: return ink();
        case Named::ink45: return ink45();
        case Named::charcoal: return charcoal();
        case Named::charcoal90: return charcoal90();
        case Named::slate: return slate();
        case Named::silver: return silver();
        case Named::white: return white();
        case Named::white45: return white45();
    }
    // Reached only for a value outside the enumerators, such as one cast from an int; it falls
    // back to ink rather than returning an uninitialised colour.
    return ink();
}

// Returns a reference to a static that lives for the whole program, so callers can keep the
// reference or iterate it freely.
const std::array<ColourAssignment, numSchemeColours>& schemeColours()
{
    using juce::ComboBox;
    using juce::PopupMenu;
    using juce::DirectoryContentsDisplayComponent;
    using juce::ListBox;
    using juce::TextEditor;
    using juce::FileBrowserComponent;
    using juce::Label;
    using juce::CaretComponent;
    using juce::ScrollBar;
    using juce::TextButton;
    using juce::AlertWindow;
    using juce::TooltipWindow;
    using juce::BubbleComponent;
    using juce::ToggleButton;

    // The brace list must hold exactly numSchemeColours (49) entries: more fails to compile, while
    // fewer would leave the trailing entries value-initialised to colourId 0 and Named::ink (the
    // enumerator with value 0). Each ID appears once, so the order of setColour calls never
    // changes the result. Label text is ink because plain labels sit on light backgrounds; a
    // component that calls setColour on itself, as the impulse-response menu does, overrides the
    // value set here. Translucent names resolve through withAlpha: 0.45 × 255 = 114.75 gives an
    // alpha byte of 115.
    static const std::array<ColourAssignment, numSchemeColours> table { {
        { ComboBox::backgroundColourId, Named::ink },
        { ComboBox::textColourId, Named::white },
        { ComboBox::outlineColourId, Named::white45 },
        { ComboBox::buttonColourId, Named::white },
        { ComboBox::arrowColourId, Named::white },
        { ComboBox::focusedOutlineColourId, Named::white45 },
        { PopupMenu::backgroundColourId, Named::charcoal90 },
        { PopupMenu::textColourId, Named::white },
        { PopupMenu::highlightedBackgroundColourId, Named::white },
        { PopupMenu::highlightedTextColourId, Named::charcoal },
        { DirectoryContentsDisplayComponent::highlightColourId, Named::white },
        { DirectoryContentsDisplayComponent::highlightedTextColourId, Named::charcoal },
        { DirectoryContentsDisplayComponent::textColourId, Named::white },
        { ListBox::backgroundColourId, Named::ink },
        { ListBox::textColourId, Named::white },
        { ListBox::outlineColourId, Named::white45 },
        { TextEditor::backgroundColourId, Named::ink },
        { TextEditor::textColourId, Named::white },
        { TextEditor::highlightColourId, Named::white },
        { TextEditor::highlightedTextColourId, Named::charcoal },
        { TextEditor::focusedOutlineColourId, Named::white45 },
        { TextEditor::outlineColourId, Named::white45 },
        { FileBrowserComponent::currentPathBoxArrowColourId, Named::white },
        { FileBrowserComponent::currentPathBoxBackgroundColourId, Named::ink },
        { FileBrowserComponent::currentPathBoxTextColourId, Named::white },
        { FileBrowserComponent::filenameBoxBackgroundColourId, Named::ink },
        { FileBrowserComponent::filenameBoxTextColourId, Named::white },
        { Label::textColourId, Named::ink },
        { Label::backgroundWhenEditingColourId, Named::white },
        { Label::textWhenEditingColourId, Named::ink },
        { Label::outlineWhenEditingColourId, Named::ink45 },
        { CaretComponent::caretColourId, Named::white },
        { ScrollBar::thumbColourId, Named::slate },
        { ScrollBar::trackColourId, Named::slate },
        { TextButton::buttonColourId, Named::silver },
        { TextButton::buttonOnColourId, Named::silver },
        { TextButton::textColourOnId, Named::ink },
        { TextButton::textColourOffId, Named::ink },
        { AlertWindow::backgroundColourId, Named::charcoal },
        { AlertWindow::textColourId, Named::white },
        { AlertWindow::outlineColourId, Named::white45 },
        { TooltipWindow::backgroundColourId, Named::charcoal },
        { TooltipWindow::textColourId, Named::white },
        { TooltipWindow::outlineColourId, Named::white45 },
        { BubbleComponent::backgroundColourId, Named::charcoal },
        { BubbleComponent::outlineColourId, Named::white45 },
        { ToggleButton::textColourId, Named::white45 },
        { ToggleButton::tickColourId, Named::white },
        { ToggleButton::tickDisabledColourId, Named::white45 },
    } };
    return table;
}
} // namespace palette
} // namespace lurio
