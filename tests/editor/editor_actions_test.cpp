/*
 * Drives the editor with simulated clicks and drags, then checks what reaches the processor. The
 * tests cover A/B channel switching with and without the input-channel lock, copying one channel
 * into the other, and selector arrows that wrap around. They also cover the mic pad's gestures and
 * angled switch, stepping through presets in a folder, and impulse-response loading with its
 * checks. Helpers compare a button's painting with the first frame of a picture strip, make
 * channel B differ from A, render a fixed test signal, and write short WAV files. HostRecorder
 * turns one parameter's notifications to the host into a summary string such as "begin value end".
 */
#include "editor/EditorTestSupport.h"

#include "editor/binding/BindingTestSupport.h"
#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/controls/ControlTestSupport.h"
#include "editor/dialogs/BrevinAlertComponent.h"
#include "resources/PanelPictureStore.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace lurio::test
{
namespace
{
using ActionsTest = EditorFixture;

// True when the button paints exactly the first frame of the picture.
bool showsPicture (juce::Component& button, layout::PictureId id)
{
    // The button is rendered on its own. The picture is a vertical strip of frames, so one frame's
    // height is the picture height divided by the frame count. For example, a 90-pixel strip of 3
    // frames is compared over rows 0 to 29 only.
    const auto shown = testing::render (button);
    const auto picture = pictures::get (id);
    const int frameHeight = picture.getHeight() / layout::pictureInfo (id)->frames;
    // A size mismatch fails at once, so the pixel loop never reads outside either image.
    if (shown.getWidth() != picture.getWidth() || shown.getHeight() != frameHeight)
        return false;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (shown.getPixelAt (x, y) != picture.getPixelAt (x, y))
                return false;
    return true;
}

// A press and release in the middle of the button.
void click (juce::Button& b)
{
    testing::Mouse mouse (b);
    // Press and release happen at the same centre point, so the button sees a complete click
    // rather than a drag off it.
    mouse.down ((float) b.getWidth() / 2, (float) b.getHeight() / 2);
    mouse.up ((float) b.getWidth() / 2, (float) b.getHeight() / 2);
}

// Channel B of the current program gets values unlike channel A's.
void fillChannelB (TornavelLurioAudioProcessor& processor)
{
    auto& b = processor.getCurrentProgramRecord().channel[1];
    for (int i = 0; i < numHostParameters; ++i)
    {
        auto& p = processor.parameter (i);
        const float a = p.getValue();
        const int steps = p.getNumSteps();
        // Parameters with fewer than 10 steps are switches or short menus, so they flip to the
        // opposite end: a value of 0.5 or more becomes 0, below 0.5 becomes 1. Finer parameters
        // move by 0.31 and wrap, so 0.8 becomes 0.11.
        const float other = steps < 10 ? (a < 0.5f ? 1.0f : 0.0f) : std::fmod (a + 0.31f, 1.0f);
        // Without the round trip through the parameter's range, a value off a legal step could
        // never equal what the parameter reports after B is applied.
        b.values[(size_t) i] = p.convertTo0to1 (p.convertFrom0to1 (other)); // on the parameter's steps
    }
    // B gets its own preset name so a test can check that the preset menu follows the switch.
    processor.getCurrentProgramRecord().presetName[1] = "Lead.blp";
}

TEST_F (ActionsTest, SwitchingChannelsWithTheLockKeepsTheInputChannel)
{
    prepare();
    fillChannelB (processor);
    const auto b = processor.getCurrentProgramRecord().channel[1];
    const float inChannelBefore = parameter (param::inChannel).getValue();
    // If inChannel already matched B's value, keeping it would look the same as taking it, and the
    // lock would go untested.
    ASSERT_NE (b.values[param::inChannel], inChannelBefore);

    openEditor();
    tick();
    ASSERT_TRUE (processor.isParameterStatic ("inChannel")) << "locked from the start";

    // The recorder watches one ordinary parameter to see how the switch pushes values to the host.
    testing::HostRecorder host (processor, param::ampGain);
    auto& ab = child<juce::Button> (panel::row::presetABButton);
    click (ab);

    EXPECT_EQ (processor.getCurrentProgramRecord().activeChannel, 1);
    EXPECT_EQ (parameter (param::inChannel).getValue(), inChannelBefore) << "locked";
    for (int i = 0; i < numHostParameters; ++i)
        if (i != param::inChannel)
            EXPECT_FLOAT_EQ (parameter (i).getValue(), b.values[(size_t) i]) << processor.getParameterInfoName (i);
    // The switch pushes ampGain as a single begin, value, end sequence.
    EXPECT_EQ (host.summary(), "begin value end") << "each pushed value is a gesture of its own";
    EXPECT_TRUE (processor.areParameterCommitsEnabled());
    EXPECT_FALSE (processor.isSuspended());
    // The copy button's strip shows the copy direction, so it changes with the active channel.
    EXPECT_TRUE (showsPicture (child (panel::row::presetCopyButton), layout::PictureId::copyBtoAStrip));
    EXPECT_EQ (editor->getPresetMenu().getCurrentFile(), "Lead.blp");

    // The panel follows on the next refresh.
    tick();
    auto& cabinetA = child<juce::ComboBox> (panel::row::cabTypeMenuA);
    // The combo box's item index is B's normalised cabinet value turned back into a choice number.
    EXPECT_EQ (cabinetA.getSelectedItemIndex(),
               juce::roundToInt (parameter (param::cabType1).convertFrom0to1 (b.values[param::cabType1])));
    EXPECT_TRUE (ab.getToggleState());

    click (ab); // back to A
    EXPECT_EQ (processor.getCurrentProgramRecord().activeChannel, 0);
    EXPECT_TRUE (showsPicture (child (panel::row::presetCopyButton), layout::PictureId::copyAtoBStrip));
}

TEST_F (ActionsTest, SwitchingChannelsWithoutTheLockTakesEveryValue)
{
    prepare();
    fillChannelB (processor);
    const auto b = processor.getCurrentProgramRecord().channel[1];
    openEditor();
    // The lock starts on, so choosing this file-menu item turns it off, as the following
    // ASSERT_FALSE confirms.
    editor->handleFileMenuResult (TornavelLurioAudioProcessorEditor::lockInputChannelItem);
    ASSERT_FALSE (processor.isParameterStatic ("inChannel"));

    click (child<juce::Button> (panel::row::presetABButton));
    // With no lock, every host parameter takes B's value, inChannel included.
    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_FLOAT_EQ (parameter (i).getValue(), b.values[(size_t) i]) << processor.getParameterInfoName (i);
}

// The processor's output for a fixed guitar-like signal, from a freshly applied state.
std::vector<float> render (TornavelLurioAudioProcessor& processor, int blocks)
{
    // Forty blocks of 512 samples in 2 channels give 40 × 2 × 512 = 40960 floats. Each channel of
    // a block is appended in turn.
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                // Time counts from the first block, so two calls produce identical input. The
                // signal is a 110 Hz sine that decays by exp(-3t), plus a small per-sample ripple
                // that differs by channel.
                const double t = (block * 512 + i) / 48000.0;
                buffer.setSample (ch, i, (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t) * std::exp (-3.0 * t) + 0.05 * std::sin (7.3 * i + ch)));
            }
        // processBlock works in place, so the buffer holds the output afterwards.
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 512);
    }
    return out;
}

TEST_F (ActionsTest, CopyingAToBThenSwitchingLeavesTheSoundBitIdentical)
{
    prepare();
    // A setting that exercises the whole chain.
    setChoice (param::ampType, 1);
    setChoice (param::ampChannel, 2);
    set (param::ampGain, 0.7f);
    set (param::fxOn, 1.0f);
    set (param::cabIrType, 1.0f);
    set (param::micAxis1, 0.3f);
    fillChannelB (processor); // B starts out different
    openEditor();

    processor.reapplyAllParameters(); // the same fresh start both times
    const auto before = render (processor, 40);

    click (child<juce::Button> (panel::row::presetCopyButton));
    // After the copy, channel B holds exactly channel A's values, so switching to B must sound the
    // same.
    EXPECT_EQ (processor.getCurrentProgramRecord().channel[1].values, processor.getCurrentProgramRecord().channel[0].values);
    click (child<juce::Button> (panel::row::presetABButton));
    ASSERT_EQ (processor.getCurrentProgramRecord().activeChannel, 1);
    const auto after = render (processor, 40);

    ASSERT_EQ (before.size(), after.size());
    // memcmp demands bit-identical output, not closeness within a float tolerance.
    EXPECT_EQ (std::memcmp (before.data(), after.data(), before.size() * sizeof (float)), 0);
    // Without this check, two silent renders would pass the comparison trivially.
    EXPECT_GT (*std::max_element (after.begin(), after.end()), 0.01f) << "something sounded";
}

TEST_F (ActionsTest, CopyChangesOnlyTheProgramTable)
{
    fillChannelB (processor);
    openEditor();
    const auto valuesBefore = processor.getCurrentProgramRecord().channel[0].values;
    // The flag is cleared so the final check sees only what the copy itself does.
    processor.guiFlags().guiRefreshNeeded.store (false);

    click (child<juce::Button> (panel::row::presetABButton)); // now on B
    const auto bValues = processor.getCurrentProgramRecord().channel[1].values;
    // The A/B switch may set the flag, so it is cleared again just before the copy.
    processor.guiFlags().guiRefreshNeeded.store (false);
    click (child<juce::Button> (panel::row::presetCopyButton)); // B into A
    EXPECT_EQ (processor.getCurrentProgramRecord().channel[0].values, bValues);
    EXPECT_NE (valuesBefore, bValues);
    // The copy only rewrites channel A's stored values in the program table and raises no
    // panel-refresh flag.
    EXPECT_FALSE (processor.guiFlags().guiRefreshNeeded.load()) << "no flag, no assignment";
}

TEST_F (ActionsTest, SelectorStepsWrapAroundAndAssignTheirParameter)
{
    openEditor();
    struct Case
    {
        int selector, dec, inc, parameter;
    };
    for (const auto& c : { Case { panel::row::cabTypeMenuA, panel::row::cabMenuDecA, panel::row::cabMenuIncA, param::cabType1 },
                           Case { panel::row::micTypeMenuA, panel::row::micMenuDecA, panel::row::micMenuIncA, param::micType1 },
                           Case { panel::row::cabMenuB, panel::row::cabMenuDecB, panel::row::cabMenuIncB, param::cabType2 },
                           Case { panel::row::micTypeMenuB, panel::row::micMenuDecB, panel::row::micMenuIncB, param::micType2 } })
    {
        auto& box = child<juce::ComboBox> (c.selector);
        SCOPED_TRACE (box.getName());
        // Combo IDs start at 1 and choices at 0. With 4 items, the last choice is 3 and its ID is
        // 4. From choice 3, inc gives ID 1 (choice 0), dec gives ID 4 (choice 3), another dec
        // gives ID 3, and inc gives ID 4 again.
        const int last = box.getNumItems();
        auto choice = [&] { return juce::roundToInt (parameter (c.parameter).convertFrom0to1 (parameter (c.parameter).getValue())); };
        testing::HostRecorder host (processor, c.parameter);

        setChoice (c.parameter, last - 1);
        // The gesture that setChoice produced is dropped, so the summary covers only the arrow
        // click.
        host.clear();
        click (child<juce::Button> (c.inc));
        EXPECT_EQ (box.getSelectedId(), 1) << "next after the last is the first";
        EXPECT_EQ (choice(), 0);
        EXPECT_EQ (host.summary(), "begin value end");

        click (child<juce::Button> (c.dec));
        EXPECT_EQ (box.getSelectedId(), last) << "previous before the first is the last";
        EXPECT_EQ (choice(), last - 1);

        click (child<juce::Button> (c.dec));
        EXPECT_EQ (box.getSelectedId(), last - 1);
        click (child<juce::Button> (c.inc));
        EXPECT_EQ (box.getSelectedId(), last);
    }
}

TEST_F (ActionsTest, DraggingAPadMovesBothParametersInOneGestureAndOneCabinetUpdate)
{
    prepare();
    openEditor();
    tick();
    auto& pad = child<BrevinMicSliderJ5> (panel::row::micPadA);
    testing::HostRecorder axis (processor, param::micAxis1);
    testing::HostRecorder distance (processor, param::micDistance1);

    const auto handle = pad.getHandleBounds();
    testing::Mouse mouse (pad);
    mouse.down ((float) handle.getCentreX(), (float) handle.getCentreY());
    mouse.drag ((float) handle.getCentreX() + 40, (float) handle.getCentreY() + 20);
    // The check runs mid-drag: commits are enabled again once the cabinet update has run, while
    // the mouse is still down.
    EXPECT_TRUE (processor.areParameterCommitsEnabled()) << "the cabinet update enables commits again";
    mouse.drag ((float) handle.getCentreX() + 60, (float) handle.getCentreY() + 30);
    mouse.up ((float) handle.getCentreX() + 60, (float) handle.getCentreY() + 30);

    // Both parameters send several values inside one begin/end pair for the whole drag.
    EXPECT_EQ (axis.summary(), "begin values end");
    EXPECT_EQ (distance.summary(), "begin values end");
    // The pad's X and Y are the normalised axis and distance values themselves.
    EXPECT_FLOAT_EQ (parameter (param::micAxis1).getValue(), pad.getX());
    EXPECT_FLOAT_EQ (parameter (param::micDistance1).getValue(), pad.getY());
    EXPECT_GT (pad.getX(), 0.0f);

    // A double click inside the press opens no second gesture.
    axis.clear();
    mouse.down ((float) pad.getHandleBounds().getCentreX(), (float) pad.getHandleBounds().getCentreY());
    mouse.doubleClick ((float) pad.getHandleBounds().getCentreX(), (float) pad.getHandleBounds().getCentreY());
    // Releasing far from the handle still closes the gesture the press opened.
    mouse.up (0, 0);
    EXPECT_EQ (axis.summary(), "begin value end");
    // The double click sets the axis to 0.5 and the distance to 0 within the one gesture already
    // open.
    EXPECT_FLOAT_EQ (parameter (param::micAxis1).getValue(), 0.5f);
    EXPECT_FLOAT_EQ (parameter (param::micDistance1).getValue(), 0.0f);
}

TEST_F (ActionsTest, AngledSwitchPlacesItsPadAtOnce)
{
    openEditor();
    setChoice (param::micType1, 1); // item 2
    set (param::micAngle1, 0.0f);
    tick();
    EXPECT_EQ (child (panel::row::micPadA).getBounds(), juce::Rectangle<int> (0, 434, 315, 216));

    click (child<juce::Button> (panel::row::micAngledOnButtonA));
    EXPECT_GE (parameter (param::micAngle1).getValue(), 0.5f);
    // The angled switch moves and resizes the pad straight away, with no tick() to refresh the
    // panel.
    EXPECT_EQ (child (panel::row::micPadA).getBounds(), juce::Rectangle<int> (-8, 437, 320, 213)) << "before any refresh";
}

TEST_F (ActionsTest, StereoSwitchRaisesItsPanelFlag)
{
    openEditor();
    // The flag is cleared first, so only the switch's click can raise it.
    processor.guiFlags().stereoCabIrChanged.store (false);
    click (child<juce::Button> (panel::row::stereoCabIrOnSwitch));
    EXPECT_TRUE (processor.guiFlags().stereoCabIrChanged.load());
}

TEST_F (ActionsTest, PresetButtonsStepThroughTheFolderWrappingAround)
{
    set (param::ampGain, 0.2f);
    writePreset ("a.blp");
    set (param::ampGain, 0.4f);
    writePreset ("Live/b.blp");
    set (param::ampGain, 0.6f);
    writePreset ("c.blp");
    processor.setCurrentPresetName ("c.blp");
    openEditor();
    tick();

    struct Step
    {
        int button;
        const char* name;
        float gain;
    };
    // Sub-folders are listed before files. Starting at c.blp, the steps are Live/b.blp, a.blp,
    // c.blp, then Live/b.blp again, and a decrement goes back to c.blp. Each gain confirms the
    // preset file was loaded, not just named.
    for (const auto& s : { Step { panel::row::presetIncButton, "Live/b.blp", 0.4f }, // sub-folders first
                           Step { panel::row::presetIncButton, "a.blp", 0.2f },
                           Step { panel::row::presetIncButton, "c.blp", 0.6f },
                           Step { panel::row::presetIncButton, "Live/b.blp", 0.4f }, // wrapped
                           Step { panel::row::presetDecButton, "c.blp", 0.6f } })
    {
        click (child<juce::Button> (s.button));
        EXPECT_EQ (processor.getCurrentPresetName(), s.name);
        EXPECT_NEAR (parameter (param::ampGain).getValue(), s.gain, 1.0e-5f) << s.name;
        EXPECT_TRUE (processor.guiFlags().presetNameChanged.load());
        tick();
        // After a refresh, the freshly loaded preset shows no trailing asterisk in the preset
        // menu.
        EXPECT_FALSE (editor->getPresetMenu().getText().endsWith ("*"));
    }
}

juce::File writeWav (const juce::File& file, int numChannels = 2)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so any earlier file is deleted to start empty.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, (unsigned int) numChannels, 16, {}, 0));
    // Each channel gets 256 samples of silence with a single 0.5 impulse at sample 0.
    juce::AudioBuffer<float> impulse (numChannels, 256);
    impulse.clear();
    for (int ch = 0; ch < numChannels; ++ch)
        impulse.setSample (ch, 0, 0.5f);
    writer->writeFromAudioSampleBuffer (impulse, 0, impulse.getNumSamples());
    return file;
}

TEST_F (ActionsTest, ImpulseResponsesFromTheMenuAreCheckedBeforeTheyLoad)
{
    prepare();
    const auto folder = folders.temp.folder ("irs");
    const auto first = writeWav (folder.getChildFile ("a room.wav"));
    const auto second = writeWav (folder.getChildFile ("b hall.WAV"));
    // The menu steps through three files in name order: a room, b hall, and c broken, which has a
    // .wav name but text content.
    folder.getChildFile ("c broken.wav").replaceWithText ("not a wav at all");
    openEditor();
    auto& menu = editor->getIrMenu();
    EXPECT_EQ (menu.getText(), BrevinIrMenu::placeholderText);

    click (child<juce::Button> (panel::row::irIncButton));
    // The arrows step only from a current response, so with none chosen nothing is loaded.
    EXPECT_TRUE (processor.getTextParameter (0).isEmpty()) << "no response chosen: the arrows do nothing";

    menu.setCurrentIrFile (first.getFullPathName());
    // onTextChange is called directly, the way choosing an item in the menu would trigger it.
    menu.onTextChange(); // as a choice in the menu
    EXPECT_EQ (processor.getTextParameter (0), first.getFullPathName());
    EXPECT_TRUE (processor.guiFlags().irPathChanged.load());
    tick();
    EXPECT_EQ (menu.getText(), "a room");

    click (child<juce::Button> (panel::row::irIncButton));
    // The .WAV extension in upper case still matches the menu's file wildcard.
    EXPECT_EQ (processor.getTextParameter (0), second.getFullPathName()) << "case ignored in the wildcard";
    click (child<juce::Button> (panel::row::irIncButton));
    // The step to c broken is refused, so the loaded path stays on b hall.
    EXPECT_EQ (processor.getTextParameter (0), second.getFullPathName()) << "a file the header check refuses is not loaded";
    EXPECT_EQ (menu.getText(), "b hall") << "the box shows what plays; the next step moves on past the refused file";
    auto& alert = child<BrevinAlertComponent> (panel::row::alert);
    ASSERT_TRUE (alert.isCurrentlyModal()) << "the refusal is shown; the panel waits for OK";
    alert.hide();
    click (child<juce::Button> (panel::row::irIncButton));
    // The menu has moved past the refused file, so the next step wraps to a room.
    EXPECT_EQ (processor.getTextParameter (0), first.getFullPathName()) << "wrapped";
    click (child<juce::Button> (panel::row::irDecButton));
    // Stepping back from a room wraps to c broken, which is refused again, so a room stays loaded.
    EXPECT_EQ (processor.getTextParameter (0), first.getFullPathName()) << "the broken one again";
    alert.hide();
    click (child<juce::Button> (panel::row::irDecButton));
    EXPECT_EQ (processor.getTextParameter (0), second.getFullPathName());

    processor.guiFlags().irPathChanged.store (false);
    // Unloading clears the path, resets the menu text and raises the flag.
    click (child<juce::Button> (panel::row::irUnloadButton));
    EXPECT_TRUE (processor.getTextParameter (0).isEmpty());
    EXPECT_EQ (menu.getText(), BrevinIrMenu::placeholderText);
    EXPECT_TRUE (processor.guiFlags().irPathChanged.load());

    processor.guiFlags().irPathChanged.store (false);
    // A second unload, with nothing loaded, raises no flag.
    click (child<juce::Button> (panel::row::irUnloadButton));
    EXPECT_FALSE (processor.guiFlags().irPathChanged.load()) << "nothing loaded: nothing to do";
}

TEST_F (ActionsTest, ImpulseResponsePathsOf260CharactersAreRefused)
{
    prepare();
    openEditor();
    // A folder path that makes the file's full path exactly n characters long.
    auto fileWithPathLength = [&] (int n, const juce::String& tag) {
        auto folder = folders.temp.folder (tag);
        const juce::String name = "x.wav";
        // Padding is the target length minus the folder path, the separator before the padding
        // folder, the file name, and the separator before it. For example, a 40-character folder
        // and n = 259 give 259 − 40 − 1 − 5 − 1 = 212, so the path is 40 + 1 + 212 + 1 + 5 = 259
        // characters.
        const int padding = n - folder.getFullPathName().length() - 1 - name.length() - 1;
        jassert (padding > 0 && padding < 250);
        folder = folder.getChildFile (juce::String::repeatedString ("d", padding));
        return writeWav (folder.getChildFile (name));
    };

    const auto accepted = fileWithPathLength (259, "ok");
    ASSERT_EQ (accepted.getFullPathName().length(), 259);
    editor->getIrMenu().setCurrentIrFile (accepted.getFullPathName());
    // loadIrFromMenu is called directly, so it runs the same path check as a menu choice.
    editor->loadIrFromMenu();
    EXPECT_EQ (processor.getTextParameter (0), accepted.getFullPathName());

    const auto refused = fileWithPathLength (260, "long");
    ASSERT_EQ (refused.getFullPathName().length(), 260);
    editor->getIrMenu().setCurrentIrFile (refused.getFullPathName());
    editor->loadIrFromMenu();
    // The 260-character path is refused, so the parameter keeps the 259-character file and the
    // alert is shown.
    EXPECT_EQ (processor.getTextParameter (0), accepted.getFullPathName());
    EXPECT_TRUE (child (panel::row::alert).isVisible());
}

} // namespace
} // namespace lurio::test
