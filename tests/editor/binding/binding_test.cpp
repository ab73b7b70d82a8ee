/*
 * Tests ControlBindings, which links knobs, sliders, switches, combo boxes and buttons to
 * processor parameters. Binding shows the parameter's current value without firing control
 * callbacks or notifying the host, and later parameter changes update the control the same way. A
 * user edit that changes the value reaches the host as one begin, value(s), end gesture.
 * refreshAll rereads every bound parameter, and clear unbinds. Most tests use the small
 * TestProcessor with a HostRecorder created after binding, so only the edit under test is logged.
 */
#include "editor/binding/ControlBindings.h"
#include "editor/binding/BindingTestSupport.h"
#include "editor/controls/Brevin2StateButton.h"
#include "editor/controls/BrevinComboBox.h"
#include "editor/controls/BrevinHorizontalSlider.h"
#include "editor/controls/BrevinKnob10.h"
#include "editor/controls/BrevinVerticalSwitchJ5.h"
#include "editor/controls/ControlTestSupport.h"
#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace lurio
{
namespace
{

// Bindings are declared after the controls they bind, so they go first.
struct BindingFixture : public ::testing::Test
{
    // Declared in the fixture so it outlives every control and binding created inside a test body.
    testing::TestProcessor processor;
};

TEST_F (BindingFixture, DraggingABoundKnobSendsBeginValuesEnd)
{
    BrevinKnob10 knob ("ampGainKnob_");
    knob.setBounds (0, 0, 44, 45);
    knob.setVisible (true);
    ControlBindings bindings;
    bindings.bindSlider (knob, *processor.level, 0.5);
    // Attached after bindSlider so the initial display is not in the log.
    testing::HostRecorder host (processor, processor.level->getParameterIndex());

    testing::Mouse mouse (knob);
    mouse.down (22, 22);
    mouse.drag (22, 12);
    mouse.drag (22, 2);
    // The pointer moves 30 px up in three 10 px steps. At 250 px per full range that is 0.12, so
    // level goes from 0.5 to 0.62, with each step sent as its own rising value.
    mouse.drag (22, -8);
    mouse.up (22, -8);

    EXPECT_EQ (host.summary(), "begin values end");
    ASSERT_GE (host.values.size(), 3u);
    for (size_t i = 1; i < host.values.size(); ++i)
        EXPECT_GT (host.values[i], host.values[i - 1]) << "each drag step is sent";
    EXPECT_NEAR (processor.level->get(), 0.62f, 1.0e-5f) << "30 px up of a 250 px full drag";
    EXPECT_FLOAT_EQ ((float) knob.getValue(), processor.level->get());
    // The knob keeps its 0.001 step rather than taking the parameter's 0.00001.
    EXPECT_EQ (knob.getInterval(), 0.001) << "the knob keeps its own steps";
}

TEST_F (BindingFixture, BindingShowsTheParameterWithoutNotifying)
{
    processor.level->setValueNotifyingHost (0.3f);
    BrevinKnob10 knob ("k");
    int callbacks = 0;
    knob.onValueChange = [&] { ++callbacks; };
    testing::HostRecorder host (processor, processor.level->getParameterIndex());

    ControlBindings bindings;
    bindings.bindSlider (knob, *processor.level, 0.5);
    // The parameter was set before binding, so the knob must pick up 0.3 at bind time.
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.3) << "in the knob's own steps";
    EXPECT_EQ (callbacks, 0);
    EXPECT_TRUE (host.events.empty());

    // Later changes (automation, presets) follow, and are not written back.
    processor.level->setValueNotifyingHost (0.8f);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.8);
    EXPECT_EQ (callbacks, 0);
    // Only the host event from setValueNotifyingHost itself appears; the binding does not write
    // the value back.
    EXPECT_EQ (host.summary(), "value");

    // Only a real change is assigned.
    host.clear();
    // Setting the value the knob already shows must not start a gesture.
    knob.setValue (0.8, juce::sendNotificationSync);
    EXPECT_TRUE (host.events.empty());
    knob.setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ (host.summary(), "begin value end");
    EXPECT_FLOAT_EQ (processor.level->get(), 0.25f);
}

TEST_F (BindingFixture, DoubleClickAndAltClickReturnToTheListedValueInOneGesture)
{
    BrevinHorizontalSlider slider ("micMixSliderAB_");
    slider.setBounds (0, 0, 292, 9);
    slider.setVisible (true);
    ControlBindings bindings;
    // The last argument, 0.1, is the value that double-click and alt-click restore below.
    bindings.bindSlider (slider, *processor.level, 0.1);
    testing::HostRecorder host (processor, processor.level->getParameterIndex());
    testing::Mouse mouse (slider);

    processor.level->setValueNotifyingHost (0.9f);
    host.clear();
    slider.mouseDoubleClick (mouse.event ({ 100, 4 }, 2));
    EXPECT_FLOAT_EQ (processor.level->get(), 0.1f);
    EXPECT_EQ (host.summary(), "begin value end");

    processor.level->setValueNotifyingHost (0.9f);
    host.clear();
    // Pressing and releasing with alt held and without moving must also land on 0.1 in one
    // gesture.
    mouse.down (100, 4, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    mouse.up (100, 4);
    EXPECT_FLOAT_EQ (processor.level->get(), 0.1f);
    EXPECT_EQ (host.summary(), "begin value end");
}

TEST_F (BindingFixture, SwitchPositionIsTheRoundedChoice)
{
    LookAndFeel_BrevinJ5 lf;
    BrevinVerticalSwitchJ5 sw ("ampTypeSwitch_");
    sw.setLookAndFeel (&lf);
    sw.setImage (testing::makeStrip (3, 34, 31), 3);
    sw.setBounds (0, 0, 34, 62);
    sw.setTrackLength (31);
    sw.setVisible (true);

    // convertTo0to1(2) gives the normalised value for the third choice, and binding must map it
    // back to switch position 2.
    processor.type->setValueNotifyingHost (processor.type->convertTo0to1 (2.0f));
    ControlBindings bindings;
    bindings.bindSwitch (sw, *processor.type);
    EXPECT_EQ (sw.getPosition(), 2);

    testing::HostRecorder host (processor, processor.type->getParameterIndex());
    testing::Mouse mouse (sw);
    // Pressing at y = 0, the top of the 31 px track, selects position 0 and writes choice 0.
    mouse.down (17, 0); // top: position 0
    mouse.drag (17, 2);
    mouse.up (17, 2);
    EXPECT_EQ (processor.type->getIndex(), 0);
    EXPECT_EQ (host.summary(), "begin value end");

    processor.type->setValueNotifyingHost (processor.type->convertTo0to1 (1.0f));
    EXPECT_EQ (sw.getPosition(), 1);
    EXPECT_EQ (sw.getInterval(), 0.5) << "the switch keeps its own steps";
    // The binding is cleared and the look-and-feel detached before the locals are destroyed.
    bindings.clear();
    sw.setLookAndFeel (nullptr);
}

TEST_F (BindingFixture, ComboBoxListsTheChoicesAndSelectsTheRoundedChoice)
{
    BrevinComboBox box ("oversamplingMenu_");
    int callbacks = 0;
    box.onChange = [&] { ++callbacks; };
    ControlBindings bindings;
    bindings.bindComboBox (box, *processor.hiq);

    ASSERT_EQ (box.getNumItems(), 4);
    // Item IDs are the choice index + 1, since a ComboBox reserves ID 0 for no selection.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (box.getItemId (i), i + 1);
    EXPECT_EQ (box.getItemText (2), "4 x");
    // hiq's default choice, index 1, is shown at bind time.
    EXPECT_EQ (box.getSelectedItemIndex(), 1);

    processor.hiq->setValueNotifyingHost (processor.hiq->convertTo0to1 (3.0f));
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    EXPECT_EQ (callbacks, 0) << "parameter changes do not fire the box's callbacks";

    testing::HostRecorder host (processor, processor.hiq->getParameterIndex());
    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (processor.hiq->getIndex(), 0);
    EXPECT_EQ (host.summary(), "begin value end");

    host.clear();
    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_TRUE (host.events.empty()) << "no assignment without a change";
}

TEST_F (BindingFixture, ButtonIsOnFromHalfAndRunsItsExtraActionsAfterAssigning)
{
    Brevin2StateButton button ("cabOnButtonA_");
    button.setBounds (0, 0, 20, 20);
    button.setVisible (true);
    std::vector<bool> seenByHook;
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    ControlBindings bindings;
    // The third argument is an extra action that runs only after a user click has assigned the
    // parameter.
    bindings.bindButton (button, *processor.on, [&] { seenByHook.push_back (processor.on->get()); });
    EXPECT_FALSE (button.getToggleState());

    processor.on->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (clicks, 0);
    EXPECT_TRUE (seenByHook.empty()) << "parameter changes run no extra actions";

    testing::HostRecorder host (processor, processor.on->getParameterIndex());
    testing::Mouse mouse (button);
    mouse.down (5, 5);
    mouse.up (5, 5);
    EXPECT_FALSE (processor.on->get());
    EXPECT_EQ (host.summary(), "begin value end");
    // The click turned the parameter from on to off; the hook ran once and already saw false.
    EXPECT_EQ (seenByHook, std::vector<bool> { false }) << "the hook sees the parameter already assigned";
}

TEST_F (BindingFixture, OneCallPerRowAndARefreshRereadsEveryControl)
{
    BrevinKnob10 knob ("k");
    BrevinVerticalSwitchJ5 sw ("s");
    sw.setImage (testing::makeStrip (3, 4, 4), 3);
    BrevinComboBox box ("c");
    Brevin2StateButton button ("b");

    ControlBindings bindings;
    bindings.bindSlider (knob, *processor.level, 0.5);
    bindings.bindSwitch (sw, *processor.type);
    bindings.bindComboBox (box, *processor.hiq);
    bindings.bindButton (button, *processor.on);
    // There is one binding per bind call, whatever the control kind.
    EXPECT_EQ (bindings.size(), 4u);

    // The controls are pushed away from their parameters without notification, so only refreshAll
    // can bring them back.
    knob.setValue (0.9, juce::dontSendNotification);
    sw.setPosition (2, juce::dontSendNotification);
    box.setSelectedItemIndex (3, juce::dontSendNotification);
    button.setToggleState (true, juce::dontSendNotification);

    testing::HostRecorder host (processor, processor.level->getParameterIndex());
    bindings.refreshAll();
    // Each control is back to its parameter's value (level 0.5, type 0, hiq 1, on false), with no
    // host events.
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (sw.getPosition(), 0);
    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (host.events.empty());

    bindings.clear(); // unbound: the control no longer reaches the parameter
    knob.setValue (0.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.level->get(), 0.5f);
}

TEST (BindingWithTheProcessor, DraggingTheGainKnobIsOneHostGesture)
{
    TornavelLurioAudioProcessor processor;
    auto& gain = processor.parameter (param::ampGain);
    BrevinKnob10 knob ("ampGainKnob_");
    knob.setBounds (0, 0, 44, 45);
    knob.setVisible (true);
    ControlBindings bindings;
    bindings.bindSlider (knob, gain, 0.5);
    // The tolerance of 0.0005 is half the knob's 0.001 step, since the knob shows the parameter
    // rounded to its own steps.
    EXPECT_NEAR (knob.getValue(), gain.getValue(), 0.0005) << "starts at the parameter's value, in its own steps";
    EXPECT_NEAR (gain.getValue(), 0.71414f, 1.0e-6f) << "showing it writes nothing back";

    testing::HostRecorder host (processor, gain.getParameterIndex());
    testing::Mouse mouse (knob);
    mouse.down (22, 22);
    mouse.drag (22, 32);
    mouse.drag (22, 42);
    // 20 px down at 250 px per full range is 0.08, hence the drop of more than 0.07 checked below.
    mouse.up (22, 42);

    EXPECT_EQ (host.summary(), "begin values end");
    EXPECT_NEAR (gain.getValue(), knob.getValue(), 1.0e-5);
    EXPECT_LT (knob.getValue(), 0.71414 - 0.07);

    host.clear();
    // Double-click restores the 0.5 given to bindSlider, in one gesture.
    knob.mouseDoubleClick (mouse.event ({ 22, 22 }, 2));
    EXPECT_FLOAT_EQ (gain.getValue(), 0.5f);
    EXPECT_EQ (host.summary(), "begin value end");
}

TEST_F (BindingFixture, ABindingThatOutlivesItsControlDoesNothingMore)
{
    ControlBindings bindings;
    {
        BrevinKnob10 knob ("k");
        Brevin2StateButton button ("b");
        BrevinComboBox box ("c");
        BrevinVerticalSwitchJ5 sw ("s");
        // Each binding is left pointing at a control that is destroyed at the end of this block.
        bindings.bindSlider (knob, *processor.level, 0.5);
        bindings.bindButton (button, *processor.on);
        bindings.bindComboBox (box, *processor.hiq);
        bindings.bindSwitch (sw, *processor.type);
    } // the controls go first

    processor.level->setValueNotifyingHost (0.1f);
    processor.on->setValueNotifyingHost (1.0f);
    processor.hiq->setValueNotifyingHost (0.0f);
    processor.type->setValueNotifyingHost (1.0f);
    // The parameter changes, refreshAll and clear must all run without touching the destroyed
    // controls; reaching SUCCEED is the pass condition.
    bindings.refreshAll();
    bindings.clear();
    SUCCEED();
}

} // namespace
} // namespace lurio
