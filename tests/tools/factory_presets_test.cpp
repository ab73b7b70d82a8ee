// The factory presets as the build writes them: each loads, matches itself, sounds
// at the common level, and the generator writes the same bytes on every run.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <map>
#include <set>

#include "FactoryPresets.h"
#include "PresetLevels.h"
#include "PresetWriter.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "processor/PluginProcessor.h"

using namespace factory_presets;
using lurio::TornavelLurioAudioProcessor;

namespace
{
// The folder the build writes the presets into, given by LURIO_FACTORY_PRESET_DIR. Every test here
// reads it as it stands, so it must already hold the generator's output.
const juce::File generatedFolder { LURIO_FACTORY_PRESET_DIR };

// Joins the table entry's relative path onto the generated folder. Nothing here checks that the
// file exists, so a missing file is left for the caller's load to report.
juce::File presetFile (const FactoryPreset& preset)
{
    return generatedFolder.getChildFile (preset.relativePath());
}

// Lists every file under folder, subfolders included because of the true argument; findFiles
// leaves directories out. Each key is the path relative to folder, using the platform separator.
// Comparing two of these maps compares names and bytes together, which is what the determinism
// test relies on.
std::map<juce::String, juce::MemoryBlock> readTree (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        juce::MemoryBlock bytes;
        // The load result is ignored, so a file that cannot be read still gets an entry, with
        // empty bytes.
        entry.getFile().loadFileAsData (bytes);
        files[entry.getFile().getRelativePathFrom (folder)] = bytes;
    }
    return files;
}

// The dynamic_cast is to a reference, so it throws std::bad_cast if the parameter at index is not
// a choice. Callers only pass choice parameters.
juce::String currentChoice (TornavelLurioAudioProcessor& p, int index)
{
    return dynamic_cast<juce::AudioParameterChoice&> (p.parameter (index)).getCurrentChoiceName();
}

// A fresh processor with the preset file loaded.
struct Loaded
{
    // processor is declared before result and so is built first, which lets result's initialiser
    // call into it. Swapping the two fields would load into an object that has not been built yet.
    explicit Loaded (const FactoryPreset& preset) : result (processor.loadPresetFile (presetFile (preset).getFullPathName())) {}
    TornavelLurioAudioProcessor processor;
    // The code loadPresetFile returned; tests compare it with presetLoaded.
    int result;
};
} // namespace

// The folder and the table are compared both ways. A file that is not in the table fails, and so
// does a table entry the generator did not write.
TEST (FactoryPresets, TheFolderHoldsExactlyThePresetsOfTheTable)
{
    std::set<juce::String> expected;
    for (const auto& preset : factoryPresetTable())
        expected.insert (juce::String (preset.relativePath()).replaceCharacter ('/', juce::File::getSeparatorChar()));
    std::set<juce::String> found;
    for (const auto& [path, bytes] : readTree (generatedFolder))
        found.insert (path);
    EXPECT_EQ (expected, found);
    // A floor on the count, so an empty table and an empty folder cannot pass by matching each
    // other.
    EXPECT_GE (expected.size(), 12u);
}

// A fresh processor names this preset: it is the default program, at the top of the
// folder, where the preset menu finds the name.
TEST (FactoryPresets, TheDefaultProgramIsThePresetAFreshProcessorNames)
{
    TornavelLurioAudioProcessor fresh;
    ASSERT_EQ (fresh.getCurrentPresetName(), lurio::defaultPresetName);
    // The default preset lies at the top of the folder rather than in a subfolder, so its name on
    // its own is its relative path.
    const auto file = generatedFolder.getChildFile (lurio::defaultPresetName);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (fresh.differsFromPresetFile (file.getFullPathName()));

    // Loaded into a changed processor, it brings back every default value (the input
    // channel is locked from the start: a preset load keeps it).
    TornavelLurioAudioProcessor changed;
    for (int i = 0; i < lurio::numHostParameters; ++i)
        changed.parameter (i).setValueNotifyingHost (1.0f - changed.parameter (i).getValue() * 0.5f);
    // Makes sure the processor really is away from the preset, so the reload check below cannot
    // pass just because nothing changed.
    ASSERT_TRUE (changed.differsFromPresetFile (file.getFullPathName()));
    ASSERT_EQ (TornavelLurioAudioProcessor::presetLoaded, changed.loadPresetFile (file.getFullPathName()));
    for (int i = 0; i < lurio::numHostParameters; ++i)
        if (! changed.isParameterStatic (changed.getParameterInfoName (i)))
            EXPECT_NEAR (changed.parameter (i).getValue(), fresh.parameter (i).getValue(), 1.0e-5f) << changed.getParameterInfoName (i);

    lurio::BrevinPresetMenu menu ("presetMenu_");
    // The menu is rooted at the generated folder and filters for preset files, so it resolves the
    // bare default name the same way the plug-in's menu would.
    menu.setRootFolder (generatedFolder);
    menu.setWildcard ("*.blp");
    menu.selectFile (fresh.getCurrentPresetName());
    // The fresh processor still equals the selected file, so the modified mark must stay off.
    menu.updateModifiedMark (&fresh);
    EXPECT_EQ (menu.getText(), "Midcut Sharp Amp");
    EXPECT_FALSE (menu.isModifiedMarked());
}

TEST (FactoryPresets, EachLoadsMatchesItselfAndCarriesItsSettings)
{
    // Each table entry is loaded into a new processor, and right after loading it must not differ
    // from its own file.
    for (const auto& preset : factoryPresetTable())
    {
        SCOPED_TRACE (preset.relativePath());
        Loaded loaded (preset);
        auto& p = loaded.processor;
        ASSERT_EQ (TornavelLurioAudioProcessor::presetLoaded, loaded.result);
        EXPECT_FALSE (p.differsFromPresetFile (presetFile (preset).getFullPathName()));

        // Each listed setting arrived as the table says.
        for (const auto& setting : preset.settings)
        {
            SCOPED_TRACE (setting.parameter);
            // A linear search by name. index stays -1 when no parameter matches, and the ASSERT
            // below then ends this preset's checks.
            int index = -1;
            for (int i = 0; i < lurio::numHostParameters; ++i)
                if (p.getParameterInfoName (i) == juce::String (setting.parameter))
                    index = i;
            ASSERT_GE (index, 0);
            auto& parameter = p.parameter (index);
            // The parameter's type decides the comparison. A choice is compared by its name, a
            // switch by the text "on" against a value in the upper half, and anything else by its
            // normalised number. For example, gateOn "on" needs a value of at least 0.5.
            if (dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr)
                EXPECT_EQ (juce::String (setting.text), currentChoice (p, index));
            else if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
                EXPECT_EQ (setting.text == "on", parameter.getValue() >= 0.5f);
            else
                EXPECT_NEAR (setting.number, parameter.getValue(), 1.0e-5);
        }
    }
}

TEST (FactoryPresets, NoTwoAreTheSame)
{
    // Keyed by file content, so two presets with identical bytes land on the same key.
    std::map<juce::String, juce::String> byContent;
    for (const auto& [path, bytes] : readTree (generatedFolder))
    {
        // emplace does not insert a key that is already there, and it returns the existing
        // element. inserted.first->second is therefore the path of the earlier copy.
        const auto inserted = byContent.emplace (bytes.toString(), path);
        EXPECT_TRUE (inserted.second) << path << " is a copy of " << inserted.first->second;
    }
}

// The set is there to show the product off: every amplifier, every channel and every
// pedal is heard in some preset, and every high-gain preset gates its noise.
TEST (FactoryPresets, ShowEveryAmplifierChannelAndPedal)
{
    // Collects every value heard across the whole table; each set is checked against the full list
    // once the loop ends.
    std::set<juce::String> amps, channels, pedals, cabinets, microphones;
    bool stereoCabinet = false;
    for (const auto& preset : factoryPresetTable())
    {
        Loaded loaded (preset);
        auto& p = loaded.processor;
        amps.insert (currentChoice (p, lurio::param::ampType));
        channels.insert (currentChoice (p, lurio::param::ampChannel));
        // A pedal counts only while the effect switch is on, so a pedal type that is stored but
        // bypassed does not count as shown.
        if (p.parameter (lurio::param::fxOn).getValue() >= 0.5f)
            pedals.insert (currentChoice (p, lurio::param::fxType));
        cabinets.insert (currentChoice (p, lurio::param::cabType1));
        // Only the first cabinet slot is counted, while both microphone slots add to the
        // microphone set.
        microphones.insert (currentChoice (p, lurio::param::micType1));
        microphones.insert (currentChoice (p, lurio::param::micType2));
        // Once any preset has cabIrType in its upper half, this stays true.
        stereoCabinet = stereoCabinet || p.parameter (lurio::param::cabIrType).getValue() >= 0.5f;
        if (preset.folder == "High Gain")
            EXPECT_GE (p.parameter (lurio::param::gateOn).getValue(), 0.5f) << preset.relativePath();
    }
    // The sets must be equal, so a missing value fails and so does one that is not expected.
    EXPECT_EQ ((std::set<juce::String> { "I", "II", "III" }), amps);
    EXPECT_EQ ((std::set<juce::String> { "1", "2", "3" }), channels);
    EXPECT_EQ ((std::set<juce::String> { "A", "B", "C" }), pedals);
    EXPECT_EQ (5u, cabinets.size());
    EXPECT_EQ (4u, microphones.size());
    EXPECT_TRUE (stereoCabinet);
}

TEST (FactoryPresets, PlayTheGuitarAtOneLevelWithoutLeaningOnTheLimiter)
{
    for (const auto& preset : factoryPresetTable())
    {
        SCOPED_TRACE (preset.relativePath());
        // Each preset must load, give finite output, land within toleranceDb of the common RMS
        // target, and keep both measured peaks at or below the same ceiling.
        const auto levels = measurePresetLevels (presetFile (preset));
        EXPECT_EQ (TornavelLurioAudioProcessor::presetLoaded, levels.loadResult);
        EXPECT_TRUE (levels.finite);
        EXPECT_NEAR (LevelBand::targetRmsDb, levels.rmsDb, LevelBand::toleranceDb);
        EXPECT_LE (levels.chainPeakDb, LevelBand::maxChainPeakDb);
        EXPECT_LE (levels.peakDb, LevelBand::maxChainPeakDb);
    }
}

TEST (FactoryPresets, TheGeneratorWritesTheSameBytesOnEveryRun)
{
    // A child of the temp folder that does not exist yet, so no earlier output gets mixed into
    // either run.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getNonexistentChildFile ("factory_presets_test", "", false);
    // EXPECT is used inside the lambda because gtest's ASSERT macros only work in functions that
    // return void, and this lambda returns the tree that was written.
    const auto run = [&] (const juce::String& name) {
        const auto folder = scratch.getChildFile (name);
        juce::ChildProcess generator;
        EXPECT_TRUE (generator.start (juce::StringArray { LURIO_FACTORY_PRESET_GENERATOR, folder.getFullPathName() },
                                      juce::ChildProcess::wantStdErr));
        EXPECT_TRUE (generator.waitForProcessToFinish (300000)); // seconds; only a hang reaches it
        // wantStdErr captures the generator's error output, and it is printed when the exit code
        // is not zero.
        EXPECT_EQ (0u, generator.getExitCode()) << generator.readAllProcessOutput();
        return readTree (folder);
    };
    const auto first = run ("first");
    const auto second = run ("second");
    // The scratch folder is deleted before the checks below, so a failing ASSERT does not leave it
    // behind.
    scratch.deleteRecursively();

    // If the first run wrote nothing, the two runs would compare equal without proving anything.
    ASSERT_FALSE (first.empty());
    EXPECT_TRUE (first == second);
    // The output must also match the build's folder, so the files the other tests read are exactly
    // what the generator writes now.
    EXPECT_TRUE (first == readTree (generatedFolder));
}

// The table is checked as it is turned into files: a mistyped name or choice fails the
// build instead of leaving a setting at its default.
TEST (FactoryPresets, TheWriterRefusesSettingsItCannotApply)
{
    // Each case is one preset that applyPreset must reject with a message. A setting carries
    // either a number or a text.
    const std::pair<const char*, std::vector<Setting>> cases[] = {
        { "unknown parameter", { { "ampVolume", 0.5 } } },
        { "unknown choice", { { "cabType1", "Vintage British" } } },
        { "choice given as a number", { { "ampType", 1.0 } } },
        { "switch given as a number", { { "gateOn", 1.0 } } },
        { "switch given a word it does not know", { { "gateOn", "yes" } } },
        { "knob given a text", { { "ampGain", "loud" } } },
        { "knob above its range", { { "ampGain", 1.5 } } },
        { "knob below its range", { { "ampGain", -0.1 } } },
        { "setting given twice", { { "ampGain", 0.5 }, { "ampGain", 0.6 } } },
    };
    for (const auto& [what, settings] : cases)
    {
        SCOPED_TRACE (what);
        TornavelLurioAudioProcessor p;
        // applyPreset returns an error text, and an empty text means success. Each case gets a new
        // processor, so a setting applied before a rejection cannot leak into the next case.
        EXPECT_TRUE (applyPreset (p, { "Test", "Broken", settings }).isNotEmpty());
    }

    TornavelLurioAudioProcessor p;
    // A valid preset returns an empty text and takes effect: the choice is set by its name, the
    // switch "on" reads as 1, and the knob keeps its 0.25.
    EXPECT_EQ (juce::String(), applyPreset (p, { "Test", "Fine", { { "ampType", "III" }, { "gateOn", "on" }, { "ampGain", 0.25 } } }));
    EXPECT_EQ (juce::String ("III"), currentChoice (p, lurio::param::ampType));
    EXPECT_FLOAT_EQ (1.0f, p.getProgramValue (lurio::param::gateOn));
    EXPECT_FLOAT_EQ (0.25f, p.getProgramValue (lurio::param::ampGain));
}
