/*
 * Opens the editor on the fixture's processor and checks it against the rows of
 * layout::panelChildren. Each bound control must show its parameter's value from the start, and
 * each row's name, parent, bounds and tooltip must follow the table. The tests also check that
 * there is one tooltip window using the panel look, that the bottom bar sits above the microphone
 * pads, that the pads draw nothing until the first refresh, and that knobs and sliders with a
 * listed value return to it on double click.
 */
#include "editor/EditorTestSupport.h"

#include "editor/controls/Brevin2StateButton.h"
#include "editor/controls/BrevinHorizontalSlider.h"
#include "editor/controls/BrevinKnob.h"
#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/controls/BrevinVerticalSwitchJ5.h"

namespace lurio::test
{
namespace
{
using layout::ControlKind;

// A value of every parameter that is none of the defaults: the control must have read it.
void setUnusualValues (TornavelLurioAudioProcessor& processor)
{
    // Every host parameter is given a value other than its default. Toggles flip, choices move to
    // the last or second-to-last choice, and continuous values differ for each index.
    for (int i = 0; i < numHostParameters; ++i)
    {
        auto& p = processor.parameter (i);
        const int steps = p.getNumSteps();
        if (steps == 2) // bool
            p.setValueNotifyingHost (p.getValue() >= 0.5f ? 0.0f : 1.0f);
        else if (steps < 10) // choice: the last choice but one, or the last
        {
            const float last = (float) (steps - 1);
            // convertFrom0to1 gives the choice as a number from 0 to steps - 1.
            const float now = p.convertFrom0to1 (p.getValue());
            // For example, with 4 steps the last choice is 3. A parameter already at 3 is set to
            // 2, otherwise to 3, and the result is converted back to 0..1.
            p.setValueNotifyingHost (p.convertTo0to1 (now == last ? last - 1.0f : last));
        }
        else
            p.setValueNotifyingHost (0.137f + 0.0173f * (float) i);
    }
}

using ConstructionTest = EditorFixture;

TEST_F (ConstructionTest, EveryControlShowsItsParameterFromTheStart)
{
    setUnusualValues (processor);
    openEditor();

    int checked = 0;
    for (const auto& r : layout::panelChildren)
    {
        // Rows that bind no parameter give null and are not checked.
        auto* parameter = PanelComponents::parameterOf (processor, r.parameter);
        if (parameter == nullptr)
            continue;
        SCOPED_TRACE (r.name);
        const float v = parameter->getValue();
        // The choice index is rounded because the converted value is a float.
        const int choice = juce::roundToInt (parameter->convertFrom0to1 (v));
        auto& c = child (r.number);
        switch (r.kind)
        {
            case ControlKind::knob:
            case ControlKind::knob10:
            case ControlKind::horizontalSlider:
                // Knobs and horizontal sliders hold the normalised 0..1 value directly.
                EXPECT_NEAR (static_cast<juce::Slider&> (c).getValue(), v, 0.0005);
                break;
            case ControlKind::verticalSwitch:
                EXPECT_EQ (static_cast<BrevinVerticalSwitchJ5&> (c).getPosition(), choice);
                break;
            case ControlKind::comboBox:
                EXPECT_EQ (static_cast<juce::ComboBox&> (c).getSelectedItemIndex(), choice);
                EXPECT_EQ (static_cast<juce::ComboBox&> (c).getNumItems(), parameter->getNumSteps());
                break;
            case ControlKind::twoStateButton:
                EXPECT_EQ (static_cast<juce::Button&> (c).getToggleState(), v >= 0.5f);
                break;
            case ControlKind::micSlider:
            {
                // A pad is bound to two parameters: X follows the row's parameter and Y follows
                // parameterY.
                auto& pad = static_cast<BrevinMicSliderJ5&> (c);
                EXPECT_NEAR (pad.getX(), v, 0.00002);
                EXPECT_NEAR (pad.getY(), PanelComponents::parameterOf (processor, r.parameterY)->getValue(), 0.00002);
                break;
            }
            default:
                ADD_FAILURE() << "a kind that binds no parameter";
        }
        ++checked;
    }
    // The pads are rows with parameters but are not counted among the panel's 40 bindings.
    EXPECT_EQ (checked, 42) << "every bound row: 40 controls and the two pads";
    EXPECT_EQ (editor->getPanel().numBindings(), 40u);

    // The refresh after opening reads the same values: nothing moves, nothing is written.
    std::vector<float> before;
    for (int i = 0; i < numHostParameters; ++i)
        before.push_back (parameter (i).getValue());
    // Values are compared exactly, so any write back during the refreshes, even one that rounds,
    // fails the test.
    tick (4);
    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_EQ (parameter (i).getValue(), before[(size_t) i]) << processor.getParameterInfoName (i);
}

TEST_F (ConstructionTest, ChildrenFollowTheTable)
{
    openEditor();
    EXPECT_EQ (editor->getWidth(), 650);
    EXPECT_EQ (editor->getHeight(), 650);

    for (const auto& r : layout::panelChildren)
    {
        SCOPED_TRACE (r.name);
        auto& c = child (r.number);
        EXPECT_EQ (c.getName(), juce::String (r.name));
        // Rows whose parent is editorParent hang off the editor itself; all others hang off the
        // row their parent number names.
        auto* expectedParent = r.parent == layout::editorParent ? static_cast<juce::Component*> (editor.get())
                                                                : &child (r.parent);
        EXPECT_EQ (c.getParentComponent(), expectedParent);
        // Pad bounds are skipped because they depend on the microphone type and angle.
        if (! r.isPad())
            EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (r.bounds.x, r.bounds.y, r.bounds.width, r.bounds.height));
        // Only controls that are tooltip clients have a tooltip to compare.
        if (auto* tip = dynamic_cast<juce::TooltipClient*> (&c))
            EXPECT_EQ (tip->getTooltip(), juce::String (r.tooltip));
    }
    EXPECT_TRUE (child<juce::Button> (panel::row::aboutShowButton).getToggleState());

    // Tooltips show over the panel, in its look.
    int tooltipWindows = 0;
    // Exactly one of the editor's direct children may be a TooltipWindow.
    for (auto* c : editor->getChildren())
        if (auto* w = dynamic_cast<juce::TooltipWindow*> (c))
        {
            ++tooltipWindows;
            EXPECT_EQ (&w->getLookAndFeel(), &editor->getPanelLookAndFeel());
        }
    EXPECT_EQ (tooltipWindows, 1);

    // The bottom bar lies over the pads; the overlays over everything.
    const int padA = editor->getIndexOfChildComponent (&child (panel::row::micPadA));
    const int padB = editor->getIndexOfChildComponent (&child (panel::row::micPadB));
    const int bottomBar = editor->getIndexOfChildComponent (&child (panel::row::outputContainer));
    EXPECT_GT (bottomBar, padA);
    EXPECT_GT (bottomBar, padB);
}

bool drawsNothing (juce::Component& c)
{
    // false leaves child components out, so only the component's own painting is tested. Any pixel
    // that is not fully transparent means it drew something.
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), false);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

TEST_F (ConstructionTest, PadsArePlacedAtOnceAndDrawnFromTheFirstRefresh)
{
    // The pad's position depends on microphone type and angle, which are set before the editor
    // opens.
    setChoice (param::micType1, 2);
    set (param::micAngle1, 1.0f);
    openEditor();
    auto& pad = child (panel::row::micPadA);
    // The pad is already at its place for this type and angle before any refresh.
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (0, 423, 315, 227));
    EXPECT_TRUE (drawsNothing (pad)) << "the picture waits for the first refresh";
    tick();
    EXPECT_FALSE (drawsNothing (pad));
    EXPECT_FALSE (drawsNothing (child (panel::row::micPadB)));
}

TEST_F (ConstructionTest, KnobsAndSlidersReturnToTheirListedValueOnDoubleClick)
{
    openEditor();
    int knobs = 0;
    for (const auto& r : layout::panelChildren)
    {
        if (! r.doubleClickValue.has_value())
            continue;
        SCOPED_TRACE (r.name);
        auto* parameter = PanelComponents::parameterOf (processor, r.parameter);
        ASSERT_NE (parameter, nullptr);
        // 0.93 moves the parameter away from its listed value, so the reset can be seen.
        parameter->setValueNotifyingHost (0.93f);

        auto& slider = child<juce::Slider> (r.number);
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), (double) *r.doubleClickValue);
        slider.setValue (slider.getDoubleClickReturnValue(), juce::sendNotificationSync); // what a double click does
        EXPECT_FLOAT_EQ (parameter->getValue(), *r.doubleClickValue);
        ++knobs;
    }
    // Eighteen rows list a double-click value.
    EXPECT_EQ (knobs, 18);
    // Two of those rows, checked by name after the loop.
    EXPECT_FLOAT_EQ (PanelComponents::parameterOf (processor, "gateThr")->getValue(), 0.0f);
    EXPECT_FLOAT_EQ (PanelComponents::parameterOf (processor, "gateAtt")->getValue(), 0.1f);
}

} // namespace
} // namespace lurio::test
