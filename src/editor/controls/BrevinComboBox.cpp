#include "editor/controls/BrevinComboBox.h"

namespace lurio
{

BrevinComboBox::BrevinComboBox (const juce::String& name) : juce::ComboBox (name)
{
    setLookAndFeel (&look);
}

BrevinComboBox::~BrevinComboBox()
{
    setLookAndFeel (nullptr); // before the look goes
}

} // namespace lurio
