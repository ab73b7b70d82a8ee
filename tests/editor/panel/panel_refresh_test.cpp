/*
 * Checks that the editor's refresh, driven by tick, carries processor changes onto the panel. The
 * tests cover cabinet switches hiding pads, the stereo swap of the microphone panels, and pad
 * placement for every row of layout::micPadTable. They also check that panel flags wait for the
 * master guiRefreshNeeded flag, the modified mark on the preset name, the preset name being
 * restored for three ticks, the cabinet panel's visibility kept by the processor across reopening,
 * and the meters following the processor on every tick.
 */
#include "editor/EditorTestSupport.h"

#include "editor/controls/BrevinImage.h"
#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/controls/ControlTestSupport.h"

namespace lurio::test
{
namespace
{
using RefreshTest = EditorFixture;

juce::Rectangle<int> rect (const layout::Bounds& b)
{
    // Turns a table entry into a juce rectangle so bounds compare directly.
    return { b.x, b.y, b.width, b.height };
}

TEST_F (RefreshTest, CabinetSwitchesHideAndShowTheirPadsOnTheNextRefresh)
{
    prepare(); // the processor raises the panel flags as it commits
    openEditor();
    tick();
    auto& padA = child (panel::row::micPadA);
    auto& padB = child (panel::row::micPadB);
    ASSERT_TRUE (padA.isVisible());
    ASSERT_TRUE (padB.isVisible());
    const auto boundsA = padA.getBounds();

    set (param::cabOn1, 0.0f); // as host automation would
    EXPECT_TRUE (padA.isVisible()) << "nothing moves before the refresh";
    tick();
    EXPECT_FALSE (padA.isVisible());
    EXPECT_TRUE (padB.isVisible());
    // The cabinet button follows the parameter on the same refresh.
    EXPECT_FALSE (child<juce::Button> (panel::rowOf ("cabOnButtonA_")).getToggleState());

    set (param::cabOn2, 0.0f);
    tick();
    EXPECT_FALSE (padB.isVisible());

    set (param::cabOn1, 1.0f);
    tick();
    EXPECT_TRUE (padA.isVisible());
    // A hidden pad keeps its bounds, so showing it again puts it back where it was.
    EXPECT_EQ (padA.getBounds(), boundsA) << "back at its last place";
}

TEST_F (RefreshTest, StereoCabinetSwapsTheMicrophonePanels)
{
    prepare(); // the processor raises the panel flags as it commits
    openEditor();
    const auto& mono = child (panel::row::cabMicMonoSliderBG);
    const auto& left = child (panel::row::micVolPanLeftBG);
    const auto& right = child (panel::row::micVolPanRightBG);

    for (const bool stereo : { true, false, true })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        // cabIrType 1 is stereo and shows the left and right panels; 0 is mono and shows the mono
        // panel.
        set (param::cabIrType, stereo ? 1.0f : 0.0f);
        tick();
        EXPECT_EQ (mono.isVisible(), ! stereo);
        EXPECT_EQ (left.isVisible(), stereo);
        EXPECT_EQ (right.isVisible(), stereo);
    }
}

TEST_F (RefreshTest, PadsTakeThePlaceOfTheirMicrophoneAndAngle)
{
    prepare(); // the processor raises the panel flags as it commits
    openEditor();
    tick();
    auto& padB = child<BrevinMicSliderJ5> (panel::row::micPadB);

    setChoice (param::micType2, 2); // item 3
    set (param::micAngle2, 0.0f);
    tick();
    EXPECT_EQ (padB.getBounds(), juce::Rectangle<int> (337, 422, 318, 228));

    // Every row of the pad table, both sides, through the two parameters.
    for (const auto& r : layout::micPadTable)
    {
        SCOPED_TRACE (juce::String (r.item) + (r.angled ? " angled" : " straight"));
        // r.item is the menu ID, starting at 1, so the choice index is one less; the combo box's
        // selected ID must equal r.item.
        setChoice (param::micType1, r.item - 1);
        set (param::micAngle1, r.angled ? 1.0f : 0.0f);
        setChoice (param::micType2, r.item - 1);
        set (param::micAngle2, r.angled ? 1.0f : 0.0f);
        tick();
        EXPECT_EQ (child (panel::row::micPadA).getBounds(), rect (r.padA));
        EXPECT_EQ (padB.getBounds(), rect (r.padB));
        EXPECT_EQ (child<juce::ComboBox> (panel::row::micTypeMenuB).getSelectedId(), r.item);
    }

    // No microphone item: the pad stays where it is.
    const auto before = padB.getBounds();
    // These calls leave padB's bounds as they were.
    editor->updateMicPad (0, false, false);
    editor->updateMicPad (5, true, false);
    EXPECT_EQ (padB.getBounds(), before);
}

TEST_F (RefreshTest, PanelFlagsWaitForTheMasterFlag)
{
    openEditor();
    tick();
    auto& flags = processor.guiFlags();
    // The processor raises a panel flag without the master flag (as the legacy
    // converters may): nothing happens until the next master refresh.
    processor.parameter (param::cabOn1).setValue (0.0f); // no listener, no flags
    GuiFlags::raise (flags.cabAChanged);
    // Without the master flag the tick handles nothing, so the pad stays visible and the panel
    // flag stays raised.
    tick();
    EXPECT_TRUE (child (panel::row::micPadA).isVisible());
    EXPECT_TRUE (flags.cabAChanged.load());

    // With the master flag raised, the next tick applies the raised panel flag and clears both
    // flags.
    processor.markGuiRefreshNeeded();
    tick();
    EXPECT_FALSE (child (panel::row::micPadA).isVisible());
    EXPECT_FALSE (flags.cabAChanged.load());
    EXPECT_FALSE (flags.guiRefreshNeeded.load());
}

TEST_F (RefreshTest, ModifiedMarkAppearsOnAnEditAndClearsOnALoad)
{
    const auto preset = writePreset ("Clean/Glass.blp");
    // The current preset name is set before the editor opens, so the first tick shows its base
    // name.
    processor.setCurrentPresetName ("Clean/Glass.blp");
    openEditor();
    auto& menu = editor->getPresetMenu();
    tick();
    EXPECT_EQ (menu.getText(), "Glass");

    // An edit that differs from the file adds the mark on the next tick.
    set (param::ampGain, 0.9f);
    tick();
    EXPECT_EQ (menu.getText(), "Glass*");
    set (param::ampGain, 0.8f);
    tick();
    EXPECT_EQ (menu.getText(), "Glass*") << "the mark is added once";

    // Choosing the preset from the menu loads it: the settings are the file's again.
    ASSERT_TRUE (menu.rescanFolderTree());
    // Choosing the marked current preset reloads it, so the next tick shows the plain name.
    menu.handleMenuResult (menu.getSelectedIndex());
    tick();
    EXPECT_EQ (menu.getText(), "Glass");
    // A tolerance of 0: the parameter must equal the processor's program value exactly.
    EXPECT_NEAR (parameter (param::ampGain).getValue(), processor.getProgramValue (param::ampGain), 0.0f);
    juce::ignoreUnused (preset);
}

TEST_F (RefreshTest, PresetNameIsSelectedAgainOnThreeTicksAfterAChange)
{
    writePreset ("Glass.blp");
    processor.setCurrentPresetName ("Glass.blp");
    openEditor();
    auto& menu = editor->getPresetMenu();

    // The change is handled on tick 1. Ticks 2 and 3 still restore the name, because the reselect
    // stays pending.
    tick(); // the tick of the change
    for (int t = 2; t <= 3; ++t)
    {
        menu.setText ("elsewhere", juce::dontSendNotification);
        tick();
        EXPECT_EQ (menu.getText(), "Glass") << "tick " << t;
        EXPECT_TRUE (editor->isPresetReselectPending());
    }
    menu.setText ("elsewhere", juce::dontSendNotification);
    tick();
    EXPECT_EQ (menu.getText(), "elsewhere") << "the flag falls on the fourth tick";
    EXPECT_FALSE (editor->isPresetReselectPending());
}

TEST_F (RefreshTest, HiddenCabinetPanelStaysHiddenWhenTheEditorIsOpenedAgain)
{
    openEditor();
    // The cabinet panel starts shown with its button on.
    auto& button = child<juce::Button> (panel::row::cabsetButton);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (child (panel::row::cabContainer).isVisible());

    // A click on the button hides the panel and stores the hidden state in the processor.
    testing::Mouse mouse (button);
    mouse.down (5, 5);
    mouse.up (5, 5);
    EXPECT_FALSE (child (panel::row::cabContainer).isVisible());
    EXPECT_FALSE (processor.isCabsetVisible());

    closeEditor();
    // A new editor takes the state from the processor, so the button and the panel stay off.
    openEditor();
    tick();
    EXPECT_FALSE (child<juce::Button> (panel::row::cabsetButton).getToggleState());
    EXPECT_FALSE (child (panel::row::cabContainer).isVisible());
}

TEST_F (RefreshTest, MetersFollowTheProcessorOnEveryTick)
{
    prepare();
    openEditor();
    tick();
    auto& meter = child<BrevinImage> (panel::row::inputMeter);
    EXPECT_EQ (meter.getFrame(), 0);

    // Alternating samples of +0.99 and -0.99 on both channels, so the block is loud.
    juce::AudioBuffer<float> loud (2, 512);
    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < 2; ++ch)
            loud.setSample (ch, i, (i & 1) != 0 ? 0.99f : -0.99f);
    juce::MidiBuffer midi;
    processor.processBlock (loud, midi);
    // Processing audio does not raise the master flag; the meter must move anyway.
    ASSERT_FALSE (processor.guiFlags().guiRefreshNeeded.load());
    tick();
    EXPECT_GT (meter.getFrame(), 0) << "without the master flag";
    // The frame is the input level scaled over the frame range and rounded. For example, with 11
    // frames and a level of 0.5, the frame is 5.
    EXPECT_EQ (meter.getFrame(), juce::roundToInt ((meter.getNumFrames() - 1) * (double) processor.getInputMeterLevel()));
}

} // namespace
} // namespace lurio::test
