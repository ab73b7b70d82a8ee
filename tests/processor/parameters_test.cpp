/*
 * Checks the processor's parameter table, and the program table built from it, against fixed
 * expectations. Each of the 44 host parameters is matched by index with a row of expectedRows for
 * its ID, name, kind, normalised default and choice count, and with its parameter info record. The
 * same rows are also the defaults that every channel of every program must hold after
 * construction. Further tests cover choice texts, out-of-range lookups, the static flag, channel
 * copying, identity answers, program names taken from stored preset names, and plug-in IDs by bus
 * layout.
 */
#include <gtest/gtest.h>
#include "JuceGtest.h"

#include "processor/PluginProcessor.h"

using namespace lurio;

namespace
{
// One expected parameter. index is both its position in getParameters() and the index it reports.
// kind selects which subclass and step count are checked. numChoices is read only in the "choice"
// branch.
struct Row
{
    int index;
    const char* id;
    const char* name;
    const char* kind; // "bool", "choice", "float"
    // Also the value that each program channel must hold after construction, compared exactly in
    // AfterConstructionEveryChannelHoldsTheDefaults.
    float normalisedDefault;
    int numChoices;
};

// Normalised defaults: choices land just below index / (count - 1).
const Row expectedRows[] = {
    { 0, "TLuo_000000", "bypass", "bool", 1.0f, 0 },
    { 1, "TLuo_000010", "inChannel", "choice", 0.0f, 4 },
    { 2, "TLuo_000020", "inputVol", "float", 0.5f, 0 },
    { 3, "TLuo_000030", "gateOn", "bool", 0.0f, 0 },
    { 4, "TLuo_000040", "gateThr", "float", 0.0f, 0 },
    { 5, "TLuo_000050", "gateAtt", "float", 0.0f, 0 },
    { 6, "TLuo_000060", "gateDec", "float", 0.0f, 0 },
    { 7, "TLuo_000070", "hiq", "choice", 0.33333322f, 4 },
    { 8, "TLuo_000080", "fxOn", "bool", 0.0f, 0 },
    { 9, "TLuo_000090", "fxType", "choice", 0.49999976f, 3 },
    { 10, "TLuo_000100", "fxDrive", "float", 0.5f, 0 },
    { 11, "TLuo_000110", "fxTone", "float", 0.5f, 0 },
    { 12, "TLuo_000120", "fxLevel", "float", 0.5f, 0 },
    { 13, "TLuo_000130", "ampOn", "bool", 1.0f, 0 },
    { 14, "TLuo_000140", "ampType", "choice", 0.0f, 3 },
    { 15, "TLuo_000150", "ampChannel", "choice", 0.49999976f, 3 },
    { 16, "TLuo_000160", "ampGain", "float", 0.71414f, 0 },
    { 17, "TLuo_000170", "ampLow", "float", 0.575f, 0 },
    { 18, "TLuo_000180", "ampMid", "float", 0.0f, 0 },
    { 19, "TLuo_000190", "ampHigh", "float", 0.34f, 0 },
    { 20, "TLuo_000200", "ampMaster", "float", 0.38f, 0 },
    { 21, "TLuo_000210", "cabIrType", "bool", 0.0f, 0 },
    { 22, "TLuo_000220", "cabOn1", "bool", 1.0f, 0 },
    { 23, "TLuo_000230", "cabType1", "choice", 0.0f, 5 },
    { 24, "TLuo_000240", "micType1", "choice", 0.0f, 4 },
    { 25, "TLuo_000250", "micAngle1", "bool", 1.0f, 0 },
    { 26, "TLuo_000260", "micAxis1", "float", 0.23636f, 0 },
    { 27, "TLuo_000270", "micDistance1", "float", 0.75f, 0 },
    { 28, "TLuo_000280", "micPhase1", "bool", 0.0f, 0 },
    { 29, "TLuo_000290", "micVol1", "float", 0.5f, 0 },
    { 30, "TLuo_000300", "micPan1", "float", 0.0f, 0 },
    { 31, "TLuo_000310", "cabOn2", "bool", 1.0f, 0 },
    { 32, "TLuo_000320", "cabType2", "choice", 0.49999988f, 5 },
    { 33, "TLuo_000330", "micType2", "choice", 0.0f, 4 },
    { 34, "TLuo_000340", "micAngle2", "bool", 0.0f, 0 },
    { 35, "TLuo_000350", "micAxis2", "float", 0.5f, 0 },
    { 36, "TLuo_000360", "micDistance2", "float", 0.0f, 0 },
    { 37, "TLuo_000370", "micPhase2", "bool", 0.0f, 0 },
    { 38, "TLuo_000380", "micVol2", "float", 0.5f, 0 },
    { 39, "TLuo_000390", "micPan2", "float", 1.0f, 0 },
    { 40, "TLuo_000400", "micRatio", "float", 0.44554f, 0 },
    { 41, "TLuo_000410", "outputVol", "float", 0.495f, 0 },
    { 42, "TLuo_000420", "limiterOn", "bool", 0.0f, 0 },
    { 43, "TLuo_000430", "autoResample", "bool", 0.0f, 0 },
};
} // namespace

TEST (ParameterTable, EveryParameterHasItsIdNameKindAndDefault)
{
    TornavelLurioAudioProcessor p;
    const auto& params = p.getParameters();
    // These are ASSERTs so that the test stops before the row loop indexes past a shorter list.
    ASSERT_EQ (44, params.size());
    ASSERT_EQ (44u, p.getParameterInfos().size());

    for (const auto& row : expectedRows)
    {
        SCOPED_TRACE (row.name);
        auto* param = params[row.index];
        // dynamic_cast gives null for a parameter that is not ranged, and the ASSERT then ends the
        // test before that pointer is used.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (nullptr, ranged);
        EXPECT_EQ (juce::String (row.id), ranged->getParameterID());
        EXPECT_EQ (juce::String (row.name), param->getName (64));
        EXPECT_EQ (row.index, param->getParameterIndex());

        const auto& info = p.getParameterInfos()[(size_t) row.index];
        EXPECT_EQ (row.index, info.parameterIndex);
        EXPECT_EQ (juce::String (row.name), info.name);
        // Exact 32-bit values: the stored-state format depends on them.
        EXPECT_EQ (row.normalisedDefault, info.normalisedDefault());
        EXPECT_EQ (row.normalisedDefault, p.getParameterDefaultValue (row.index));

        const juce::String kind (row.kind);
        // Bools report zero steps in their info record. The preset tests' flipped lambda uses zero
        // steps to tell a switch from a choice or a float.
        if (kind == "bool")
        {
            EXPECT_NE (nullptr, dynamic_cast<juce::AudioParameterBool*> (param));
            EXPECT_EQ (0, info.numSteps);
            EXPECT_FALSE (info.isChoice);
        }
        else if (kind == "choice")
        {
            // A choice has one step fewer than it has items: hiq, with 4 items, reports 3 steps.
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param);
            ASSERT_NE (nullptr, choice);
            EXPECT_EQ (row.numChoices, choice->choices.size());
            EXPECT_EQ (row.numChoices - 1, info.numSteps);
            EXPECT_TRUE (info.isChoice);
        }
        else
        {
            // Every float spans 0 to 1 in steps of 0.00001, yet its info record reports 1 step,
            // which keeps it apart from the bools' 0.
            auto* f = dynamic_cast<juce::AudioParameterFloat*> (param);
            ASSERT_NE (nullptr, f);
            EXPECT_FLOAT_EQ (0.00001f, f->range.interval);
            EXPECT_EQ (0.0f, f->range.start);
            EXPECT_EQ (1.0f, f->range.end);
            EXPECT_EQ (1, info.numSteps);
        }
    }
}

TEST (ParameterTable, ChoiceTexts)
{
    TornavelLurioAudioProcessor p;
    // The reference dynamic_cast throws std::bad_cast for a parameter that is not a choice, which
    // fails the test. Joining the items with "|" checks both the texts and their order in one
    // comparison.
    auto choices = [&] (int index) { return dynamic_cast<juce::AudioParameterChoice&> (p.parameter (index)).choices.joinIntoString ("|"); };
    EXPECT_EQ (juce::String ("Input L|Input R|Sum L+R|Stereo"), choices (1));
    EXPECT_EQ (juce::String ("1 x|2 x|4 x|8 x"), choices (7));
    EXPECT_EQ (juce::String ("A|B|C"), choices (9));
    EXPECT_EQ (juce::String ("I|II|III"), choices (14));
    EXPECT_EQ (juce::String ("1|2|3"), choices (15));
    const juce::String cabinets = "Metal US (4 x 12)|Modern US (4 x 12)|Modern British (4 x 12)|Vintage British (4 x 12)|Standard British (4 x 12)";
    EXPECT_EQ (cabinets, choices (23));
    EXPECT_EQ (cabinets, choices (32));
    EXPECT_EQ (juce::String ("Dynamic 57|Dynamic 441|Condenser 1|Ribbon 1"), choices (24));
    EXPECT_EQ (juce::String ("Dynamic 57|Dynamic 441|Condenser 1|Ribbon 1"), choices (33));
}

// After construction there are 24 programs, program 0 current and channel 0 active in each. The
// current preset name keeps its extension, while getProgramName strips it.
TEST (ProgramTable, AfterConstructionEveryChannelHoldsTheDefaults)
{
    TornavelLurioAudioProcessor p;
    EXPECT_EQ (24, p.getNumPrograms());
    EXPECT_EQ (0, p.getCurrentProgram());
    EXPECT_EQ (juce::String ("Midcut Sharp Amp.blp"), p.getCurrentPresetName());
    EXPECT_EQ (juce::String ("Midcut Sharp Amp"), p.getProgramName (0));
    for (int prog = 0; prog < 24; ++prog)
    {
        auto& program = p.getProgram (prog);
        EXPECT_EQ (0, program.activeChannel);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (juce::String ("Midcut Sharp Amp.blp"), program.presetName[(size_t) c]);
            // No text is stored yet, so the first text slot of each channel is empty.
            EXPECT_TRUE (program.channel[(size_t) c].texts[0].isEmpty());
            for (const auto& row : expectedRows)
                EXPECT_EQ (row.normalisedDefault, program.channel[(size_t) c].values[(size_t) row.index]) << row.name;
        }
    }
    // The parameter objects report their defaults; hiq snaps to item 1 ("2 x").
    EXPECT_EQ (1, dynamic_cast<juce::AudioParameterChoice&> (p.parameter (7)).getIndex());
    // fxType's 0.49999976 over 3 items gives 0.49999976 × 2 ≈ 1, so item 1.
    EXPECT_EQ (1, dynamic_cast<juce::AudioParameterChoice&> (p.parameter (9)).getIndex());
    // cabType2's 0.49999988 over 5 items gives 0.49999988 × 4 ≈ 2, so item 2.
    EXPECT_EQ (2, dynamic_cast<juce::AudioParameterChoice&> (p.parameter (32)).getIndex());
    // A float reports its default value unchanged, within EXPECT_FLOAT_EQ's tolerance.
    EXPECT_FLOAT_EQ (0.71414f, p.parameter (16).getValue());
}

// Indices one past either end, 44 and -1, read as 0 or as an empty name. The final check shows
// that a valid index still answers after the out-of-range writes.
TEST (ProgramTable, OutOfRangeAnswers)
{
    TornavelLurioAudioProcessor p;
    EXPECT_EQ (0.0f, p.getProgramValue (44));
    EXPECT_EQ (0.0f, p.getProgramValue (-1));
    EXPECT_EQ (0.0f, p.getParameterDefaultValue (44));
    EXPECT_TRUE (p.getParameterInfoName (44).isEmpty());
    EXPECT_TRUE (p.getParameterInfoName (-1).isEmpty());
    p.setParameterValue (44, 1.0f); // nothing to change, must not crash
    p.setParameterValue (-1, 1.0f);
    EXPECT_EQ (juce::String ("inChannel"), p.getParameterInfoName (1));
}

// inChannel starts out static and its flag can be cleared, but asking for bypass to be static has
// no effect.
TEST (ProgramTable, LockableInputChannel)
{
    TornavelLurioAudioProcessor p;
    EXPECT_TRUE (p.isParameterStatic ("inChannel"));
    EXPECT_FALSE (p.isParameterStatic ("bypass"));
    p.setParameterStatic ("bypass", true);
    EXPECT_FALSE (p.isParameterStatic ("bypass"));
    p.setParameterStatic ("inChannel", false);
    EXPECT_FALSE (p.isParameterStatic ("inChannel"));
}

// copyChannel copies channel 0's values and first text into channel 1 of the current program and
// leaves channel 1's preset name alone. setCurrentPresetName then writes to channel 0, which is
// active after construction.
TEST (ProgramTable, CopyChannelCopiesValuesAndPathButNotTheName)
{
    TornavelLurioAudioProcessor p;
    auto& program = p.getCurrentProgramRecord();
    program.channel[0].values[16] = 0.9f;
    program.channel[0].texts[0] = "/tmp/cab.wav";
    program.presetName[0] = "A.blp";
    program.presetName[1] = "B.blp";
    p.copyChannel (0, 1);
    EXPECT_EQ (0.9f, program.channel[1].values[16]);
    EXPECT_EQ (juce::String ("/tmp/cab.wav"), program.channel[1].texts[0]);
    EXPECT_EQ (juce::String ("B.blp"), program.presetName[1]);
    EXPECT_EQ (juce::String ("B.blp"), p.getPresetName (1));
    p.setCurrentPresetName ("Lead.blp");
    EXPECT_EQ (juce::String ("Lead.blp"), p.getPresetName (0));
}

TEST (Identity, Answers)
{
    TornavelLurioAudioProcessor p;
    EXPECT_EQ (juce::String ("Tornavel Lurio"), p.getName());
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (0.0, p.getTailLengthSeconds());
    EXPECT_TRUE (p.hasEditor());
}

// getProgramName reads program 3's channel 0 preset name. It drops a folder part written with
// either separator and a trailing extension, returns a name without a dot whole, and falls back to
// a fixed name when the stored one is empty.
TEST (Identity, ProgramNamesFromStoredPresetNames)
{
    TornavelLurioAudioProcessor p;
    const struct
    {
        const char* stored;
        const char* expected;
    } cases[] = {
        { "Midcut Sharp Amp.blp", "Midcut Sharp Amp" },
        { "/home/player/presets/Clean.blp", "Clean" },
        { "C:\\Users\\player\\Documents\\Clean.blp", "Clean" },
        { "", "TornavelLurio" },
        { "No Extension", "No Extension" },
    };
    for (const auto& c : cases)
    {
        p.getProgram (3).presetName[0] = c.stored;
        EXPECT_EQ (juce::String (c.expected), p.getProgramName (3)) << c.stored;
    }
}

TEST (Identity, AaxPluginIdsByLayout)
{
    using S = juce::AudioChannelSet;
    // clang-format off
    const struct { S in, out; bool suite; const char* code; } cases[] = {
        { S::stereo(), S::stereo(), false, "jcaa" }, { S::mono(), S::stereo(), false, "jcab" },
        { S::mono(), S::mono(), false, "jcac" },     { S::stereo(), S::mono(), false, "jcaa" },
        { S::stereo(), S::stereo(), true, "jyaa" },  { S::mono(), S::stereo(), true, "jyab" },
        { S::mono(), S::mono(), true, "jyac" },      { S::mono(), S::quadraphonic(), false, "jcaa" },
    };
    // clang-format on
    TornavelLurioAudioProcessor p;
    for (const auto& c : cases)
    {
        const auto code = c.code;
        // Packs the four letters into an int32 with the first letter in the top byte.
        const juce::int32 expected = (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
        EXPECT_EQ (expected, p.getAAXPluginIDForMainBusConfig (c.in, c.out, c.suite)) << code;
    }
}
