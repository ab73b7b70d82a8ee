/*
 * Fills a combo box with a parameter's choice texts and keeps its selected item and the
 * parameter's choice index in step. Parameter values enter at showParameterValue and the user's
 * choices leave at comboBoxChanged; the showing flag keeps the first from feeding the second.
 */
#include "editor/binding/ComboBoxBinding.h"

namespace lurio
{

juce::StringArray ComboBoxBinding::choicesOf (juce::RangedAudioParameter& parameter)
{
    // A choice parameter gives its choices directly; any other parameter falls back to the texts
    // of its steps.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        return choice->choices;
    return parameter.getAllValueStrings();
}

ComboBoxBinding::ComboBoxBinding (juce::ComboBox& b, juce::RangedAudioParameter& parameter)
    : box (&b),
      attachment (parameter, [this] (float v) { showParameterValue (v); })
{
    b.clear (juce::dontSendNotification);
    // Item IDs start at 1, so item index i has ID i + 1; the parameter value is the index, not the
    // ID.
    b.addItemList (choicesOf (parameter), 1);
    b.addListener (this);
    attachment.sendInitialUpdate();
}

ComboBoxBinding::~ComboBoxBinding()
{
    if (box != nullptr)
        box->removeListener (this);
}

void ComboBoxBinding::refresh()
{
    attachment.sendInitialUpdate();
}

void ComboBoxBinding::showParameterValue (float index)
{
    if (box == nullptr || box->getNumItems() == 0)
        return;
    // Rounds, then clamps to the items: with 3 items, 1.6 gives 2, 5.0 gives 2 and -1.0 gives 0.
    const auto item = juce::jlimit (0, box->getNumItems() - 1, juce::roundToInt (index));
    if (item == box->getSelectedItemIndex())
        return;

    const juce::ScopedValueSetter<bool> guard (showing, true);
    box->setSelectedItemIndex (item, juce::dontSendNotification);
}

void ComboBoxBinding::comboBoxChanged (juce::ComboBox*)
{
    if (showing || box == nullptr)
        return;
    const auto item = box->getSelectedItemIndex();
    // A negative index means no item is selected, and then nothing is assigned.
    if (item < 0)
        return;
    attachment.setValueAsCompleteGesture ((float) item);
}

} // namespace lurio
