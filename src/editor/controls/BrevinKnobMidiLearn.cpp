/*
 * Splits presses between the slider and a learn menu. A right-button press opens the menu and
 * marks the press, so the drag and release that follow skip the slider; any other press drags as
 * usual. The menu's choice arrives later as a result number, which handleMenuResult turns into an
 * action message carrying the knob's name.
 */
#include "editor/controls/BrevinKnobMidiLearn.h"

namespace lurio
{

BrevinKnobMidiLearn::BrevinKnobMidiLearn (const juce::String& name) : BrevinKnob (name)
{
}

void BrevinKnobMidiLearn::mouseDown (const juce::MouseEvent& e)
{
    menuPress = e.mods.isRightButtonDown();
    if (menuPress)
        showLearnMenu();
    else
        BrevinKnob::mouseDown (e);
}

void BrevinKnobMidiLearn::mouseDrag (const juce::MouseEvent& e)
{
    if (! menuPress)
        BrevinKnob::mouseDrag (e);
}

void BrevinKnobMidiLearn::mouseUp (const juce::MouseEvent& e)
{
    // The flag is cleared while it is tested, so the next press always starts unmarked.
    if (std::exchange (menuPress, false))
        return;
    BrevinKnob::mouseUp (e);
}

juce::PopupMenu BrevinKnobMidiLearn::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem (learnItem, "Learn");
    menu.addSeparator();
    menu.addItem (clearItem, "Clear Controllers");
    return menu;
}

void BrevinKnobMidiLearn::showLearnMenu()
{
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe = juce::Component::SafePointer<BrevinKnobMidiLearn> (this)] (int result) {
                                    if (safe != nullptr)
                                        safe->handleMenuResult (result);
                                });
}

void BrevinKnobMidiLearn::handleMenuResult (int result)
{
    if (result == learnItem)
        sendActionMessage ("BrevinKnobMidiLearn midiLearn paramName:" + getName());
    else if (result == clearItem)
        sendActionMessage ("BrevinKnobMidiLearn midiClear paramName:" + getName());
}

} // namespace lurio
