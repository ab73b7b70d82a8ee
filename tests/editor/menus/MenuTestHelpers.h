#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio::test
{

// A popup menu written out as text, one entry per line, sub-menus indented:
// "Clean/ (enabled)", "  a.blp #1", "z.blp #3 ticked", "Empty/ (disabled)".
inline juce::String describeMenu (const juce::PopupMenu& menu, int indent = 0)
{
    juce::String text;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        text << juce::String::repeatedString (" ", indent);
        if (item.subMenu != nullptr)
        {
            text << item.text << "/ (" << (item.isEnabled ? "enabled" : "disabled") << ")\n";
            text << describeMenu (*item.subMenu, indent + 2);
        }
        else
        {
            text << item.text << " #" << item.itemID << (item.isTicked ? " ticked" : "")
                 << (item.isEnabled ? "" : " disabled") << "\n";
        }
    }
    return text;
}

} // namespace lurio::test
