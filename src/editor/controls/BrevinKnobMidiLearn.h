#pragma once

// A knob with a right-click menu to learn or clear a MIDI controller for it. The
// menu opens asynchronously; its result goes to handleMenuResult, which sends the
// action message "BrevinKnobMidiLearn midiLearn paramName:<name>" (item 1, "Learn")
// or "BrevinKnobMidiLearn midiClear paramName:<name>" (item 2, "Clear Controllers")
// to the action listeners. Not on the panel.

#include "editor/controls/BrevinKnob.h"

namespace lurio
{

class BrevinKnobMidiLearn : public BrevinKnob, public juce::ActionBroadcaster
{
public:
    enum MenuItem
    {
        learnItem = 1,
        clearItem = 2
    };

    explicit BrevinKnobMidiLearn (const juce::String& name);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // "Learn", a separator, "Clear Controllers".
    static juce::PopupMenu createMenu();
    // Any other result (0: dismissed) does nothing.
    void handleMenuResult (int result);

protected:
    // Opens createMenu() asynchronously, results to handleMenuResult.
    virtual void showLearnMenu();

private:
    bool menuPress = false; // the current press opened the menu: the slider ignores it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinKnobMidiLearn)
};

} // namespace lurio
