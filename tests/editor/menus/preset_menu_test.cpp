/*
 * Tests BrevinPresetMenu, an option menu tree that also keeps a modified mark and loads and saves
 * preset files through TornavelLurioAudioProcessor. The fixture points the menu at a
 * Presets/TornavelLurio folder and registers a listener. savedPreset writes a preset from a
 * separate processor with one parameter changed, and gainIndex finds the host index of ampGain.
 * The tests cover when the trailing star is added and dropped, which menu answers notify, loading
 * by relative or absolute name with either separator, the check of the processor against the file,
 * and saving, including failed saves that must change nothing.
 */
#include "editor/menus/MenuFixture.h"

#include "editor/menus/BrevinPresetMenu.h"
#include "processor/PluginProcessor.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
class PresetMenuTest : public ::testing::Test
{
protected:
    PresetMenuTest()
    {
        menu.setRootFolder (root);
        menu.setWildcard ("*.blp");
        menu.addListener (&listener);
    }

    // A preset file of the processor's current settings, with one parameter changed.
    juce::File savedPreset (const juce::String& relative, int parameterIndex, float value)
    {
        // A separate processor writes the file, so the fixture's processor keeps its own values
        // and a load into it can be seen.
        TornavelLurioAudioProcessor source;
        source.setParameterValue (parameterIndex, value);
        const auto file = root.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        // EXPECT rather than ASSERT: a write failure is reported, but the file is still returned
        // to the caller.
        EXPECT_TRUE (source.createPatchXml (true)->writeTo (file));
        return file;
    }

    int gainIndex() const
    {
        // Linear search over host parameters by name; gives -1 when none is called ampGain.
        for (int i = 0; i < numHostParameters; ++i)
            if (processor.getParameterInfoName (i) == "ampGain")
                return i;
        return -1;
    }

    TemporaryFolder temp;
    juce::File root = temp.folder ("Presets/TornavelLurio");
    TornavelLurioAudioProcessor processor;
    BrevinPresetMenu menu { "presetMenu_" };
    RecordingListener listener;
};
} // namespace

TEST_F (PresetMenuTest, TheMarkIsAddedOnceAndGoesWithEverySelection)
{
    makeExampleTree (temp, "Presets/TornavelLurio");
    // selectFile finds the file without an explicit rescan.
    menu.selectFile ("z.blp");
    EXPECT_EQ (juce::String ("z"), menu.getText());
    EXPECT_FALSE (menu.isModifiedMarked());

    // Marking twice still adds a single star.
    menu.markModified();
    menu.markModified();
    EXPECT_EQ (juce::String ("z*"), menu.getText());
    EXPECT_TRUE (menu.isModifiedMarked());

    // Any accepted selection shows the plain name and clears the flag.
    menu.selectIndex (1);
    EXPECT_EQ (juce::String ("a"), menu.getText());
    EXPECT_FALSE (menu.isModifiedMarked());

    menu.markModified();
    // An out-of-range index is ignored, so the mark and flag stay.
    menu.selectIndex (99); // ignored: the mark stays
    EXPECT_EQ (juce::String ("a*"), menu.getText());
    EXPECT_TRUE (menu.isModifiedMarked());

    menu.selectFile ("Clean\\b.blp");
    EXPECT_EQ (juce::String ("b"), menu.getText());
    EXPECT_FALSE (menu.isModifiedMarked());

    // A name that is not there shows with the mark.
    menu.selectFile ("Old/Gone.blp");
    EXPECT_EQ (juce::String ("Gone*"), menu.getText());
    EXPECT_TRUE (menu.isModifiedMarked());

    // setModifiedMarked changes only the flag; the star stays in the text.
    menu.setModifiedMarked (false); // only the flag
    EXPECT_EQ (juce::String ("Gone*"), menu.getText());
    EXPECT_TRUE (listener.heard.empty());
}

TEST_F (PresetMenuTest, ChoosingTheMarkedCurrentPresetAgainRemovesTheMarkAndNotifies)
{
    makeExampleTree (temp, "Presets/TornavelLurio");
    menu.rescanFolderTree();
    // ID 3 is z.blp. Choosing it from nothing current notifies once.
    menu.handleMenuResult (3);
    ASSERT_EQ (1u, listener.heard.size());

    menu.markModified();
    // Choosing the marked current preset again removes the star before the listener is called, so
    // the listener sees the plain name.
    menu.handleMenuResult (3);
    ASSERT_EQ (2u, listener.heard.size());
    EXPECT_EQ (juce::String ("z"), listener.heard[1].text);
    EXPECT_EQ (juce::String ("z"), menu.getText());
    EXPECT_FALSE (menu.isModifiedMarked());

    // The same preset, unmarked, is neither a new file nor a new text, so the listener is not
    // called.
    menu.handleMenuResult (3); // unmarked: nothing to tell
    EXPECT_EQ (2u, listener.heard.size());

    menu.markModified();
    // A different preset notifies while the old marked text is still shown, then the text becomes
    // the new name.
    menu.handleMenuResult (1); // another preset: told before the text changes
    ASSERT_EQ (3u, listener.heard.size());
    EXPECT_EQ (juce::String ("z*"), listener.heard[2].text);
    EXPECT_EQ (juce::String ("a"), menu.getText());
    EXPECT_FALSE (menu.isModifiedMarked());
}

TEST_F (PresetMenuTest, LoadsByStoredNameWithEitherSeparator)
{
    const int gain = gainIndex();
    ASSERT_GE (gain, 0);
    savedPreset ("Live/Rock.blp", gain, 0.25f);

    // Both separators name the same file under the root.
    for (auto name : { "Live\\Rock.blp", "Live/Rock.blp" })
    {
        // The value is moved away before each load, so only a real load brings back 0.25.
        processor.setParameterValue (gain, 0.9f);
        EXPECT_EQ (TornavelLurioAudioProcessor::presetLoaded, menu.loadPreset (&processor, name)) << name;
        EXPECT_NEAR (0.25f, processor.getProgramValue (gain), 1.0e-5f) << name;
    }

    const auto fullPath = root.getChildFile ("Live/Rock.blp").getFullPathName();
    // An absolute path is accepted as well as a name relative to the root.
    EXPECT_EQ (TornavelLurioAudioProcessor::presetLoaded, menu.loadPreset (&processor, fullPath));
    // A null processor, a missing file and an empty name each report presetNotLoaded.
    EXPECT_EQ (TornavelLurioAudioProcessor::presetNotLoaded, menu.loadPreset (nullptr, "Live/Rock.blp"));
    EXPECT_EQ (TornavelLurioAudioProcessor::presetNotLoaded, menu.loadPreset (&processor, "Live/Missing.blp"));
    EXPECT_EQ (TornavelLurioAudioProcessor::presetNotLoaded, menu.loadPreset (&processor, ""));
    EXPECT_EQ (0, menu.getSelectedIndex()); // loading does not select
}

TEST_F (PresetMenuTest, TheMarkFollowsADifferenceFromTheFileAndIsNeverRemovedByTheCheck)
{
    const int gain = gainIndex();
    savedPreset ("Rock.blp", gain, 0.25f);
    menu.selectFile ("Rock.blp");
    ASSERT_EQ (TornavelLurioAudioProcessor::presetLoaded, menu.loadPreset (&processor, "Rock.blp"));

    // The processor matches the file, so no mark appears. A null processor is skipped.
    menu.updateModifiedMark (&processor);
    menu.updateModifiedMark (nullptr);
    EXPECT_EQ (juce::String ("Rock"), menu.getText());

    // A difference from the file adds the mark on the next check.
    processor.setParameterValue (gain, 0.75f);
    menu.updateModifiedMark (&processor);
    EXPECT_EQ (juce::String ("Rock*"), menu.getText());

    // Going back to the file's value does not remove the mark; the check only ever adds it.
    processor.setParameterValue (gain, 0.25f);
    menu.updateModifiedMark (&processor);
    EXPECT_EQ (juce::String ("Rock*"), menu.getText());
    EXPECT_TRUE (listener.heard.empty());
}

TEST_F (PresetMenuTest, SavingCreatesTheFolderWritesThePresetAndSelectsIt)
{
    makeExampleTree (temp, "Presets/TornavelLurio");
    const int gain = gainIndex();
    processor.setParameterValue (gain, 0.625f);
    menu.selectFile ("z.blp");
    menu.markModified();

    // The backslash name is converted, and the missing New folder is created before writing.
    ASSERT_TRUE (menu.savePreset (&processor, "New\\Lead.blp"));
    const auto file = root.getChildFile ("New/Lead.blp");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (juce::String ("Lead"), menu.getText());
    EXPECT_EQ (juce::String ("New/Lead.blp"), menu.getCurrentFile());
    // The save rescans and selects the new file, which sorts third, and it drops the mark without
    // notifying.
    EXPECT_EQ (3, menu.getSelectedIndex()); // Clean/a, Clean/b, New/Lead, z
    EXPECT_FALSE (menu.isModifiedMarked());
    EXPECT_TRUE (listener.heard.empty());

    // The framework's default text form, readable by the processor.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    // The written file matches the processor, and loading it restores 0.625 after the value was
    // moved to 0.1.
    EXPECT_FALSE (processor.differsFromPresetFile (file.getFullPathName()));
    processor.setParameterValue (gain, 0.1f);
    EXPECT_EQ (TornavelLurioAudioProcessor::presetLoaded, menu.loadPreset (&processor, menu.getCurrentFile()));
    EXPECT_NEAR (0.625f, processor.getProgramValue (gain), 1.0e-5f);
    // The new folder holds only Lead.blp, so the save leaves no other file beside it.
    EXPECT_EQ (juce::StringArray ("Lead.blp"),
               [&] { juce::StringArray n; for (auto& f : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false)) n.add (f.getFileName()); return n; }());
}

TEST_F (PresetMenuTest, SavingOverAnExistingPresetReplacesIt)
{
    const int gain = gainIndex();
    const auto file = savedPreset ("Rock.blp", gain, 0.25f);
    processor.setParameterValue (gain, 0.5f);
    // A full path to an existing preset is accepted and the file is overwritten; the stored
    // current file is still relative to the root.
    ASSERT_TRUE (menu.savePreset (&processor, file.getFullPathName()));
    EXPECT_EQ (juce::String ("Rock.blp"), menu.getCurrentFile());
    EXPECT_FALSE (processor.differsFromPresetFile (file.getFullPathName()));
}

TEST_F (PresetMenuTest, AFailedSaveIsReportedAndChangesNothing)
{
    const int gain = gainIndex();
    const auto locked = temp.folder ("Presets/TornavelLurio/Locked");
    const auto file = savedPreset ("Locked/Rock.blp", gain, 0.25f);
    const auto before = file.loadFileAsString();
    temp.file ("Presets/TornavelLurio/Plain", "a file, not a folder");
    menu.selectFile ("Locked/Rock.blp");
    menu.markModified();
    processor.setParameterValue (gain, 0.75f);

    // Rejected saves: no processor, a parent that is a file, a target that is a folder, and an
    // empty name.
    EXPECT_FALSE (menu.savePreset (nullptr, "Locked/Rock.blp"));
    EXPECT_FALSE (menu.savePreset (&processor, "Plain/Lead.blp"));
    EXPECT_FALSE (menu.savePreset (&processor, "Locked"));
    EXPECT_FALSE (menu.savePreset (&processor, ""));
    {
        // The read-only checks run only when the folder really refuses writes on this system.
        ScopedReadOnlyFolder readOnly (locked);
        if (readOnly.isEffective())
        {
            EXPECT_FALSE (menu.savePreset (&processor, "Locked/Rock.blp"));
            EXPECT_FALSE (menu.savePreset (&processor, "Locked/New.blp"));
        }
    }

    // After every failed save, the old file is unchanged, the folder gains no file, and the marked
    // text and flag are kept.
    EXPECT_EQ (before, file.loadFileAsString());
    EXPECT_EQ (1, locked.getNumberOfChildFiles (juce::File::findFilesAndDirectories));
    EXPECT_EQ (juce::String ("Rock*"), menu.getText());
    EXPECT_TRUE (menu.isModifiedMarked());
}
