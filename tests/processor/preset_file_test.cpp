/*
 * Tests loading a preset file into the processor and comparing the processor with one. Each test
 * writes a document to a temporary .blp file. The document is either saved from a source processor
 * through createPatchXml or assembled as text. The test then checks loadPresetFile's result code
 * and differsFromPresetFile's answer. A load writes only the active channel of the current program
 * and leaves the whole state as it was when the file is refused. The comparison answers false for
 * a file it cannot read or parse. Version-4 files, non-finite numbers, FIFOs and oversized
 * documents each get their own tests.
 */
#include "dsp/PathSwapper.h"
#include "processor/AllocationCounter.h"
#include "processor/HostileDocuments.h"
#include "processor/ProcessorFixture.h"
#include "processor/StateTestHelpers.h"

#include <functional>
#include <optional>
#include <tuple>

#include <sys/stat.h>

using namespace lurio;
using namespace lurio::test;

namespace
{
// Adds to ProcessorFixture one temporary .blp file that every test writes to and loads from.
// juce::TemporaryFile removes it when the fixture is destroyed.
class PresetFileTest : public ProcessorFixture
{
protected:
    juce::String path() const { return temp.getFile().getFullPathName(); }

    // An ASSERT inside a void helper returns only from the helper, so a failed write does not stop
    // the calling test.
    void write (const juce::String& text) { ASSERT_TRUE (temp.getFile().replaceWithText (text)); }

    // The editor's save: the preset form in the framework's default text format.
    void save (TornavelLurioAudioProcessor& p) { ASSERT_TRUE (p.createPatchXml (true)->writeTo (temp.getFile())); }

    // Saves the current channel with one element's text replaced.
    void saveWithText (TornavelLurioAudioProcessor& p, int elementIndex, const juce::String& text)
    {
        auto xml = p.createPatchXml (true);
        // Picks the element by position under Properties, so elementIndex matches the parameter
        // index. numHostParameters picks the element after the last parameter, the one that holds
        // the IR path.
        auto* element = xml->getChildByName ("Properties")->getChildElement (elementIndex);
        element->deleteAllTextElements();
        element->addTextElement (text);
        ASSERT_TRUE (xml->writeTo (temp.getFile()));
    }

    // Builds a document by hand so that the version and the product can be anything, including
    // empty. values is raw XML placed inside Properties, usually built with valueElement.
    static juce::String presetDocument (const juce::String& version, const juce::String& values,
                                        const juce::String& productId = TornavelLurioAudioProcessor::deviceProductID)
    {
        return propertiesOpening (version, productId) + ">" + values + "</Properties></brevinPatch>";
    }

    // Reads the item the parameter object holds, which the tests check next to the normalised
    // value stored in the program table.
    int choiceIndexOf (TornavelLurioAudioProcessor& p, int index)
    {
        return dynamic_cast<juce::AudioParameterChoice&> (p.parameter (index)).getIndex();
    }

    juce::TemporaryFile temp { ".blp" };
};
} // namespace

// Source program 3 has channel B active, so the file holds channel[1]. Its values must land in
// channel[0], the active channel of the processor's program 0.
TEST_F (PresetFileTest, SavedPresetLoadsIntoTheActiveChannel)
{
    TornavelLurioAudioProcessor source;
    fillDistinctTable (source);
    source.setCurrentProgram (3); // channel B is active there
    save (source);

    // While inChannel is static, the load keeps its own value, which would break the whole-table
    // equality below.
    processor.setParameterStatic ("inChannel", false);
    // Copied before the load so that the test can show afterwards that channel B was not written.
    const auto channelBBefore = processor.getProgram (0).channel[1];
    EXPECT_EQ (TornavelLurioAudioProcessor::presetLoaded, processor.loadPresetFile (path()));

    const auto& loaded = processor.getProgram (0).channel[0];
    const auto& expected = source.getProgram (3).channel[1];
    EXPECT_EQ (expected.values, loaded.values);
    EXPECT_EQ (expected.texts[0], loaded.texts[0]);
    EXPECT_EQ (expected.texts[0], processor.irLoader.getTextParameter (0));
    // Every host parameter object now reports the same value as the source's.
    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_EQ (source.parameter (i).getValue(), processor.parameter (i).getValue()) << processor.getParameterInfoName (i);

    // Only the active channel, and never the stored names.
    EXPECT_EQ (channelBBefore.values, processor.getProgram (0).channel[1].values);
    EXPECT_EQ (juce::String ("Midcut Sharp Amp.blp"), processor.getCurrentPresetName());
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_FALSE (processor.differsFromPresetFile (path()));
}

// A file of another product reports otherProduct even when its version is also newer. Only loaded
// changes anything: for every other result, stateOf must stay as it was.
TEST_F (PresetFileTest, ResultCodes)
{
    const auto values = valueElement ("ampGain", "0.25000");
    const auto folder = temp.getFile().getParentDirectory().getFullPathName();
    enum
    {
        notLoaded = 0,
        loaded = 1,
        otherProduct = 2,
        newer = 4
    };

    // A case with content writes it to the temp file and loads that file. An elsewhere case has no
    // content, loads otherPath instead, and must not load.
    const auto file = [] (const char* what, const juce::String& content, int expected) {
        return std::make_tuple (juce::String (what), std::optional<juce::String> (content), juce::String(), expected);
    };
    const auto elsewhere = [] (const char* what, const juce::String& otherPath) {
        return std::make_tuple (juce::String (what), std::optional<juce::String>(), otherPath, (int) notLoaded);
    };

    // Versions are matched as text: only "5.0" and "4.0" load. "5.1", "6.0" and "10" count as
    // newer. "5.00", which equals 5.0 as a number, is refused, and so is "4.5", which lies between
    // the two accepted versions.
    const std::tuple<juce::String, std::optional<juce::String>, juce::String, int> cases[] = {
        file ("current version", presetDocument ("5.0", values), loaded),
        file ("oldest version", presetDocument ("4.0", values), loaded),
        file ("another product", presetDocument ("5.0", values, "com.example.other"), otherProduct),
        file ("another product and newer", presetDocument ("6.0", values, "com.example.other"), otherProduct),
        file ("no product", "<brevinPatch><Properties presetVersion=\"5.0\">" + values + "</Properties></brevinPatch>", otherProduct),
        file ("newer version", presetDocument ("6.0", values), newer),
        file ("much newer version", presetDocument ("10", values), newer),
        file ("newer minor version", presetDocument ("5.1", values), newer),
        file ("older version", presetDocument ("3.0", values), notLoaded),
        file ("unknown version in between", presetDocument ("4.5", values), notLoaded),
        file ("version with extra digits", presetDocument ("5.00", values), notLoaded),
        file ("empty version", presetDocument ("", values), notLoaded),
        file ("no version", "<brevinPatch><Properties deviceProductID=\"com.brevin.tornavellurio\">" + values + "</Properties></brevinPatch>", notLoaded),
        file ("no Properties", "<brevinPatch version=\"1.0\"><DeviceName>Tornavel Lurio</DeviceName></brevinPatch>", notLoaded),
        file ("another root", presetDocument ("5.0", values).replace ("brevinPatch", "otherPatch"), notLoaded),
        file ("bad XML", "<brevinPatch><Properties", notLoaded),
        file ("empty file", "", notLoaded),
        file ("deeply nested", juce::String::repeatedString ("<a>", 50000), notLoaded),
        file ("instruction followed by text", presetDocument ("5.0", "<?pi?>" + values), notLoaded),
        elsewhere ("missing file", folder + "/no such preset.blp"),
        elsewhere ("folder", folder),
        elsewhere ("relative path", "preset.blp"),
        elsewhere ("empty path", ""),
    };

    for (const auto& [what, content, otherPath, expected] : cases)
    {
        SCOPED_TRACE (what);
        TornavelLurioAudioProcessor p;
        fillDistinctTable (p);
        // A distinct table on program 2 makes an unintended write anywhere show up in stateOf.
        p.setCurrentProgram (2);
        const auto before = stateOf (p);
        if (content.has_value())
            write (*content);
        const int result = p.loadPresetFile (content.has_value() ? path() : otherPath);
        EXPECT_EQ (expected, result);
        if (result == loaded)
            EXPECT_EQ (0.25f, p.getProgramValue (param::ampGain));
        else
            EXPECT_EQ (before, stateOf (p));
    }
}

// Setting inChannel to 1.0 puts it on its last item. While inChannel is static, the load keeps
// item 0 and the comparison passes over it. Once unlocked, the same file differs, and a second
// load brings item 3 (1.0 × 3).
TEST_F (PresetFileTest, LockedInputChannelIsKept)
{
    TornavelLurioAudioProcessor source;
    source.setParameterValue (param::inChannel, 1.0f); // "Stereo"
    source.setParameterValue (param::ampMid, 0.6f);
    save (source);

    ASSERT_TRUE (processor.isParameterStatic ("inChannel"));
    EXPECT_EQ (1, processor.loadPresetFile (path()));
    EXPECT_EQ (0, choiceIndexOf (processor, param::inChannel));
    EXPECT_EQ (0.0f, processor.getProgramValue (param::inChannel));
    EXPECT_EQ (0.6f, processor.getProgramValue (param::ampMid));
    EXPECT_FALSE (processor.differsFromPresetFile (path()));

    processor.setParameterStatic ("inChannel", false);
    EXPECT_TRUE (processor.differsFromPresetFile (path()));
    EXPECT_EQ (1, processor.loadPresetFile (path()));
    EXPECT_EQ (3, choiceIndexOf (processor, param::inChannel));
    EXPECT_FALSE (processor.differsFromPresetFile (path()));
}

// On a prepared processor the load applies everything at once: commits on, not suspended, and the
// new amp type running after one block without a crossfade.
TEST_F (PresetFileTest, LoadIntoPreparedProcessorAppliesEverything)
{
    TornavelLurioAudioProcessor source;
    source.setParameterValue (param::ampGain, 0.2f);
    source.setParameterValue (param::ampType, 1.0f);
    source.setIrFilePath ("/irs/room.wav");
    save (source);

    prepare (2, 2);
    // Drains the flag so that the take at the end can only see a setting made by the load.
    GuiFlags::take (processor.guiFlags().irPathChanged);
    EXPECT_EQ (1, processor.loadPresetFile (path()));
    EXPECT_TRUE (processor.areParameterCommitsEnabled());
    EXPECT_FALSE (processor.isSuspended());
    // ampType at 1.0 over 3 items is item 2.
    EXPECT_EQ (2, processor.getAmpCrossfade().selectedType());
    runConstant (64, 0.0f, 0.0f);
    EXPECT_EQ (2, processor.getAmpCrossfade().currentType); // switched at once, no crossfade
    EXPECT_FALSE (processor.getAmpCrossfade().active);
    EXPECT_FLOAT_EQ (0.2f, processor.lurioIII.getParameter (2));
    EXPECT_EQ (juce::String ("/irs/room.wav"), processor.irLoader.getTextParameter (0));
    EXPECT_TRUE (GuiFlags::take (processor.guiFlags().irPathChanged));
}

// Without prepare, the load leaves parameter commits disabled, even though they were enabled
// before the call.
TEST_F (PresetFileTest, LoadBeforePrepareLeavesCommitsPaused)
{
    TornavelLurioAudioProcessor source;
    source.setParameterValue (param::ampGain, 0.2f);
    save (source);

    processor.setParameterCommitsEnabled (true);
    EXPECT_EQ (1, processor.loadPresetFile (path()));
    EXPECT_FALSE (processor.areParameterCommitsEnabled());
    EXPECT_FLOAT_EQ (0.2f, processor.lurioI.getParameter (2)); // stored, to be applied at prepare
}

// A version-4 file stores hiq as a boolean. Text that trims to "true" selects item 1 and any other
// text selects item 0, as the case-sensitive "True" shows. The program value becomes item 1's
// default, 0.33333322, or 0.
TEST_F (PresetFileTest, Version4OversamplingSwitch)
{
    for (const auto& c : { std::pair<const char*, int> { "true", 1 }, { "\n  true  ", 1 }, { "false", 0 }, { "True", 0 } })
    {
        // The comparison knows only "true" and "false": any other text is a difference.
        const bool comparable = juce::String (c.first).trim() == "true" || juce::String (c.first).trim() == "false";
        SCOPED_TRACE (c.first);
        write (presetDocument ("4.0", valueElement ("hiq", c.first, "boolean") + valueElement ("ampGain", "0.30000")));
        // Each case starts from item 3, so both outcomes are real changes.
        processor.setParameterValue (param::hiq, 1.0f); // "8 x"
        EXPECT_EQ (1, processor.loadPresetFile (path()));
        EXPECT_EQ (c.second, choiceIndexOf (processor, param::hiq));
        EXPECT_EQ (c.second == 1 ? 0.33333322f : 0.0f, processor.getProgramValue (param::hiq));
        EXPECT_EQ (0.3f, processor.getProgramValue (param::ampGain));
        EXPECT_EQ (! comparable, processor.differsFromPresetFile (path()));
    }
}

// nan, inf and a value beyond float's range each leave both the stored value and the running value
// of their parameter as they were, while a finite value in the same file still loads.
TEST_F (PresetFileTest, NonFiniteNumbersLeaveParametersAlone)
{
    prepare (2, 2);
    processor.setParameterValue (param::ampGain, 0.4f);
    processor.setParameterValue (param::cabType1, 0.5f);
    const auto before = processor.getProgram (0).channel[0].values;

    write (presetDocument ("5.0", valueElement ("ampGain", "nan") + valueElement ("cabType1", "inf")
                                      + valueElement ("micPan2", "-1e300") + valueElement ("ampLow", "0.10000")));
    EXPECT_EQ (1, processor.loadPresetFile (path()));

    const auto& after = processor.getProgram (0).channel[0].values;
    EXPECT_EQ (before[param::ampGain], after[param::ampGain]);
    EXPECT_EQ (before[param::cabType1], after[param::cabType1]);
    EXPECT_EQ (before[param::micPan2], after[param::micPan2]);
    EXPECT_EQ (0.1f, after[param::ampLow]);
    EXPECT_FLOAT_EQ (0.4f, processor.lurioII.getParameter (2));
    EXPECT_FLOAT_EQ (0.5f, processor.cabinet.getParameter (3));
    // What the loader refuses is no difference either.
    EXPECT_FALSE (processor.differsFromPresetFile (path()));
}

//==============================================================================
// Comparison with a preset file

TEST_F (PresetFileTest, DiffersWithinTolerance)
{
    // Values are written with five decimals, so 0.123454 is saved as "0.12345" and still compares
    // equal. Around the saved 0.5, offsets of 0.000004 and -0.000009 count as equal and ±0.00002
    // as different, so the tolerance lies between 0.000009 and 0.00002.
    auto& values = processor.getProgram (0).channel[0].values;
    values[param::ampGain] = 0.123454f; // written "0.12345"
    values[param::micAxis1] = 0.5f;
    save (processor);
    EXPECT_FALSE (processor.differsFromPresetFile (path()));

    const struct
    {
        float offset;
        bool differs;
    } cases[] = { { 0.000004f, false }, { -0.000009f, false }, { 0.00002f, true }, { -0.00002f, true }, { 0.1f, true } };
    for (auto c : cases)
    {
        values[param::micAxis1] = 0.5f + c.offset;
        EXPECT_EQ (c.differs, processor.differsFromPresetFile (path())) << c.offset;
    }
}

// After the saved channel is loaded, each case edits one element of the file. The edited indices
// cover bools, choices and floats at both ends of the table, plus the IR path. Each single change
// must be reported.
TEST_F (PresetFileTest, DiffersWhereverTheDifferenceStands)
{
    TornavelLurioAudioProcessor source;
    fillDistinctTable (source);
    source.setCurrentProgram (1);
    // Unlocked so that inChannel, index 1 below, is loaded and compared.
    processor.setParameterStatic ("inChannel", false);
    save (source);
    ASSERT_EQ (1, processor.loadPresetFile (path()));
    ASSERT_FALSE (processor.differsFromPresetFile (path()));

    const auto& stored = processor.getProgram (0).channel[0];
    // Builds text that is sure to differ from the stored value: the opposite word for a bool; for
    // a choice, item 1 when the stored item is 0 and item 0 otherwise; and 0.1 or 0.9 on the far
    // side of 0.5 for a float. For example, a stored hiq of 0.33 rounds to item 1 (0.33 × 3), so
    // the text becomes "0".
    const auto flipped = [&] (int index) {
        const auto& info = processor.getParameterInfos()[(size_t) index];
        const float v = stored.values[(size_t) index];
        if (info.numSteps == 0)
            return juce::String (v > 0.0f ? "false" : "true");
        if (info.isChoice)
            return juce::String ((int) std::lround (v * (float) info.numSteps) == 0 ? 1 : 0);
        return juce::String (v > 0.5f ? "0.10000" : "0.90000");
    };

    for (int index : { 0, 1, 2, 7, 23, 26, 42, 43 })
    {
        saveWithText (source, index, flipped (index));
        EXPECT_TRUE (processor.differsFromPresetFile (path())) << processor.getParameterInfoName (index);
    }
    saveWithText (source, numHostParameters, stored.texts[0] + "x");
    EXPECT_TRUE (processor.differsFromPresetFile (path())) << "irPath";

    // A Bool stored as any positive value counts as on.
    save (source);
    // Replaces a stored positive value with 0.7 and keeps 0 as 0, so only the bool's encoding
    // changes, never its state.
    processor.getProgram (0).channel[0].values[param::gateOn] = stored.values[param::gateOn] > 0.0f ? 0.7f : 0.0f;
    EXPECT_FALSE (processor.differsFromPresetFile (path()));
}

// Each of these files compares as false, even though ampGain at 0.9 is far from the file's 0.1.
TEST_F (PresetFileTest, DiffersIsFalseForFilesItCannotCompare)
{
    processor.setParameterValue (param::ampGain, 0.9f);
    const auto values = valueElement ("ampGain", "0.10000");
    for (const auto& content : { juce::String ("<brevinPatch><Properties"), presetDocument ("6.0", values), presetDocument ("", values),
                                 presetDocument ("5.0", values).replace ("brevinPatch", "otherPatch"), juce::String() })
    {
        write (content);
        EXPECT_FALSE (processor.differsFromPresetFile (path())) << content;
    }
    EXPECT_FALSE (processor.differsFromPresetFile (path() + ".missing"));

    // The product is not checked by the comparison.
    write (presetDocument ("5.0", values, "com.example.other"));
    EXPECT_TRUE (processor.differsFromPresetFile (path()));
}

// A preset path that names a FIFO (or one that a racing file system turns into a
// FIFO): loading and comparing return at once, as for a file that is not there,
// instead of waiting for a writer for good. (Both run on a std::thread of
// runWhileSwapping's, which frees it should it wait.)
TEST_F (PresetFileTest, APathNamingAFifoIsNeitherLoadedNorComparedAndNothingWaits)
{
    const auto fifo = temp.getFile().getSiblingFile ("pipe.blp").getFullPathName();
    // mkfifo creates a named pipe beside the temp file, with owner-only access.
    ASSERT_EQ (::mkfifo (fifo.toRawUTF8(), 0600), 0);
    const auto before = stateOf (processor);
    int loadResult = -1;
    bool differs = true;
    lurio::testing::PathSwapper fifoOnly (fifo.toStdString(), fifo.toStdString(), false);
    const auto run = lurio::testing::runWhileSwapping (fifoOnly, 1, [&] (int) {
        loadResult = processor.loadPresetFile (fifo);
        differs = processor.differsFromPresetFile (fifo);
    });
    juce::File (fifo).deleteFile();

    EXPECT_FALSE (run.blocked) << "the preset file's open waited for a writer";
    EXPECT_EQ (TornavelLurioAudioProcessor::presetNotLoaded, loadResult);
    EXPECT_FALSE (differs);
    // The refused load changes nothing, just as for a missing file.
    EXPECT_EQ (before, stateOf (processor));
}

// Compares a version-4 boolean with the processor's current hiq item. "true" matches only item 1,
// "false" matches only item 0, and any other text differs from every item. setParameterValue with
// item / 3 puts hiq on that item, for example 2 / 3 for item 2.
TEST_F (PresetFileTest, Version4ComparisonUsesTheLiveOversamplingItem)
{
    const struct
    {
        const char* text;
        int liveItem;
        bool differs;
    } cases[] = {
        { "true", 1, false },
        { " true ", 1, false },
        { "true", 2, true },
        { "true", 0, true },
        { "false", 0, false },
        { "false", 1, true },
        { "yes", 0, true },
        { "yes", 1, true },
    };
    for (auto c : cases)
    {
        write (presetDocument ("4.0", valueElement ("hiq", c.text, "boolean")));
        processor.setParameterValue (param::hiq, (float) c.liveItem / 3.0f);
        EXPECT_EQ (c.differs, processor.differsFromPresetFile (path())) << c.text << " " << c.liveItem;
    }
}

//==============================================================================
// Files too costly to parse

// Refused before the framework's parser and before the text conversion: a
// file beyond the size a preset may have is not even read, one within it is
// read and refused at the first attribute past the bound. The memory of the
// process does not rise by twice the file, and nothing changes.
TEST_F (PresetFileTest, CostlyFilesAreRefusedBeforeParsing)
{
    const auto text = presetDocumentText();
    const struct
    {
        const char* what;
        juce::MemoryBlock content;
    } cases[] = {
        { "300,000 more attributes (3.5 MB)", withManyAttributes (text, 300000) },
        { "40,000 more attributes of ten names (0.5 MB)", withManyAttributes (text, 40000, 10) },
        { "2,000 attribute names", withManyAttributes (text, 2000) },
        { "an attribute of 100,000 character references (0.5 MB)", withManyReferences (text, 100000) },
    };

    // Each case gets a fresh processor with a distinct table on program 2, so stateOf shows any
    // change that either call makes.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (temp.getFile().replaceWithData (c.content.getData(), c.content.getSize()));
        TornavelLurioAudioProcessor p;
        fillDistinctTable (p);
        p.setCurrentProgram (2);
        const auto before = stateOf (p);

        int result = -1;
        bool differs = true;
        const auto tryFile = [&] {
            result = p.loadPresetFile (path());
            differs = p.differsFromPresetFile (path());
        };
        // A few for the path and the file; the parser would make one or more per attribute.
        EXPECT_LT (lurio::testing::allocationsDuring (tryFile), 100);
        EXPECT_EQ (TornavelLurioAudioProcessor::presetNotLoaded, result);
        EXPECT_FALSE (differs);
        // Load and comparison are measured apart. A negative rise from peakMemoryRise skips the
        // check.
        for (const auto& attempt : { std::function<void()> ([&] { p.loadPresetFile (path()); }),
                                     std::function<void()> ([&] { p.differsFromPresetFile (path()); }) })
        {
            const auto rise = peakMemoryRise (attempt);
            if (rise >= 0)
                EXPECT_LT (rise, 2 * (long long) c.content.getSize() + memoryRiseSlack);
        }
        EXPECT_EQ (before, stateOf (p));
    }
}
