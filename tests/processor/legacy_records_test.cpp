/*
 * Builds legacy program and bank records byte by byte and checks that the converters, and the
 * state entry points that reach them, read them into the processor's programs. A program record
 * has a magic at bytes 0..5, its version at byte 6, a name field at 8..31, then four-byte floats
 * from byte 32, and a path field in versions 2 and 3. A bank record is an eight-byte head followed
 * by 24 program records. Each test starts from a fresh processor and reads the result back through
 * getProgram, the live parameters or a save and restore.
 */
#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "processor/LegacyConverters.h"
#include "processor/LegacyRecords.h"
#include "processor/PluginProcessor.h"

using namespace lurio;

namespace
{
// Which current parameter each stored value is, per record version.
std::vector<int> storedIndices (int version)
{
    // Version 3 stores all 43 indices 0..42, which is 172 bytes of floats. Versions 1 and 2 skip
    // six of them and store 37, which is 148 bytes.
    std::vector<int> all;
    for (int i = 0; i <= 42; ++i)
        if (version == 3 || (i != 1 && i != 21 && i != 29 && i != 30 && i != 38 && i != 39))
            all.push_back (i);
    return all;
}

// The sizes follow from the layout. Version 3 is 32 + 43 × 4 = 204 bytes of values, then a
// 262-byte path at 206, which ends at 468. Version 2 is 32 + 37 × 4 = 180 bytes, then the path at
// 182, which ends at 444. Version 1 has no path.
std::size_t programSize (int version) { return version == 3 ? 468 : (version == 2 ? 444 : 184); }

void putFloat (uint8_t* p, float f) { std::memcpy (p, &f, 4); }

// A program record: every stored value 0 unless given in `values` (by current index).
std::vector<uint8_t> programRecord (int version, const std::map<int, float>& values, const char* name = "Crunch",
                                    const char* path = "empty")
{
    std::vector<uint8_t> r (programSize (version), 0);
    // Copies six bytes, so the magic's terminating zero is part of the record.
    std::memcpy (r.data(), "PBVL1", 6);
    r[6] = (uint8_t) version;
    // At most 24 bytes are copied and no terminator is added. A 24-character name fills the field
    // with no zero byte, which UnterminatedTextFieldsReadToTheirEnd relies on.
    std::memcpy (r.data() + 8, name, std::min<std::size_t> (24, std::strlen (name)));
    const auto indices = storedIndices (version);
    for (std::size_t k = 0; k < indices.size(); ++k)
    {
        const auto it = values.find (indices[k]);
        // The k-th stored float is current parameter indices[k]. For versions 1 and 2, positions
        // after a skipped index hold a later parameter than k.
        putFloat (r.data() + 32 + 4 * k, it != values.end() ? it->second : 0.0f);
    }
    if (version >= 2)
    {
        const std::size_t offset = version == 3 ? 206 : 182;
        // Copies the terminator when the path fits. A path of 262 bytes or more is cut to 262
        // bytes with no zero byte.
        std::memcpy (r.data() + offset, path, std::min<std::size_t> (262, std::strlen (path) + 1));
    }
    return r;
}

std::vector<uint8_t> bankRecord (int version, const std::map<int, float>& values)
{
    std::vector<uint8_t> bank;
    // The same eight-byte pattern as a program head: a five-letter magic, a zero, the version, a
    // zero. With 24 programs, the bank sizes are 8 + 24 × 468 = 11240, 8 + 24 × 444 = 10664 and 8
    // + 24 × 184 = 4424, as SizesAndVersions expects.
    const uint8_t head[8] = { 'B', 'B', 'V', 'L', '1', 0, (uint8_t) version, 0 };
    bank.insert (bank.end(), head, head + 8);
    for (int k = 0; k < 24; ++k)
    {
        auto withName = values;
        // Every program gets the same values but its own name, so the test can tell the programs
        // apart.
        const auto record = programRecord (version, withName, ("Bank " + std::to_string (k)).c_str(), "/irs/room.wav");
        bank.insert (bank.end(), record.begin(), record.end());
    }
    return bank;
}

float stored (TornavelLurioAudioProcessor& p, int program, int channel, int index)
{
    // Reads the stored program value, not the live parameter. This is what conversion writes,
    // whichever program is selected.
    return p.getProgram (program).channel[(size_t) channel].values[(size_t) index];
}
} // namespace

TEST (LegacyRecords, SizesAndVersions)
{
    EXPECT_EQ (3, legacy::programVersionForSize (468));
    EXPECT_EQ (2, legacy::programVersionForSize (444));
    EXPECT_EQ (1, legacy::programVersionForSize (184));
    // A size one byte short of a known size is not rounded to the nearest version.
    EXPECT_EQ (0, legacy::programVersionForSize (467));
    EXPECT_EQ (3, legacy::bankVersionForSize (11240));
    EXPECT_EQ (2, legacy::bankVersionForSize (10664));
    EXPECT_EQ (1, legacy::bankVersionForSize (4424));
    EXPECT_EQ (0, legacy::bankVersionForSize (0));
}

TEST (LegacyRecords, FixUpsOfAVersion3Program)
{
    using namespace param;
    struct Case
    {
        int index;
        float oldValue;
        float expected;
    };
    // clang-format off
    const Case cases[] = {
        { bypass, 0.2f, 1.0f },     { bypass, 0.0f, 0.0f },
        { inChannel, 0.5f, 1.0f / 3.0f }, { inChannel, 1.0f, 2.0f / 3.0f },
        { gateOn, 0.0f, 1.0f },     { gateOn, 1.0f, 0.0f },
        { hiq, 0.0f, 0.33333322f }, { hiq, 1.0f, 0.0f },
        { fxOn, 0.0f, 1.0f },       { fxType, 0.3f, 0.5f },   { fxType, 1.0f, 1.0f },
        { ampOn, 0.5f, 0.0f },      { ampType, 0.5f, 0.5f },  { ampChannel, 0.7f, 1.0f },
        { cabIrType, 0.1f, 1.0f },  { cabOn1, 0.0f, 1.0f },   { cabOn1, 1.0f, 0.0f },
        { cabType1, 0.0f, 0.0f },   { cabType1, 0.5f, 0.25f }, { cabType1, 1.0f, 0.5f },
        { micType1, 0.0f, 0.0f },   { micType1, 0.5f, 2.0f / 3.0f }, { micType1, 1.0f, 1.0f },
        { micAngle1, 0.4f, 1.0f },  { micPhase1, 0.0f, 1.0f }, { micVol1, 0.3f, 0.3f },
        { micPan2, 0.8f, 0.8f },    { cabType2, 0.5f, 0.25f }, { micType2, 0.5f, 2.0f / 3.0f },
        { limiterOn, 0.0f, 1.0f },  { limiterOn, 1.0f, 0.0f }, { ampGain, 0.25f, 0.25f },
        { inputVol, 0.7f, 0.7f },   { micRatio, 0.1f, 0.1f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Each case gets its own processor and its own record. A failure names the parameter index
        // and the old value.
        SCOPED_TRACE (juce::String (c.index) + " <- " + juce::String (c.oldValue));
        TornavelLurioAudioProcessor p;
        // Every other stored value is 0, so only the named parameter differs from an all-zero
        // version 3 program.
        auto record = programRecord (3, { { c.index, c.oldValue } });
        ASSERT_TRUE (convertLegacyProgram (p, record.data(), record.size(), 3));
        // Both channels of the program get the same converted value.
        EXPECT_EQ (c.expected, stored (p, 0, 0, c.index));
        EXPECT_EQ (c.expected, stored (p, 0, 1, c.index));
        // The record never holds autoResample, and conversion leaves it at 0 every time.
        EXPECT_EQ (0.0f, stored (p, 0, 0, autoResample));
    }
}

TEST (LegacyRecords, ProgramNamePathAndSelection)
{
    TornavelLurioAudioProcessor p;
    // Set before converting, so the check below shows that conversion keeps the program's channel
    // selection.
    p.getProgram (0).activeChannel = 1;
    auto record = programRecord (3, { { param::fxDrive, 0.8f } }, "Lead \xE9", "/irs/empty-room.wav");
    ASSERT_TRUE (convertLegacyProgram (p, record.data(), record.size(), 3));
    auto& program = p.getProgram (0);
    EXPECT_EQ (1, program.activeChannel); // left as it was
    // The name is read as bytes and comes back as the UTF-8 form of é, with ".blp" appended. The
    // second name is a copy of the first.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF8 ("Lead \xc3\xa9.blp")), program.presetName[0]);
    EXPECT_EQ (program.presetName[0], program.presetName[1]);
    EXPECT_EQ (juce::String ("/irs/empty-room.wav"), program.channel[0].texts[0]); // merely begins with "empty"
    // The program is selected again: the live parameter follows it.
    EXPECT_FLOAT_EQ (0.8f, p.parameter (param::fxDrive).getValue());

    // Only a path that is exactly "empty" is read as no file. It clears the text on both channels.
    auto marker = programRecord (2, {}, "X", "empty");
    ASSERT_TRUE (convertLegacyProgram (p, marker.data(), marker.size(), 2));
    // program is a reference taken before this second conversion, so it sees what that conversion
    // wrote into program 0.
    EXPECT_TRUE (program.channel[0].texts[0].isEmpty());
    EXPECT_TRUE (program.channel[1].texts[0].isEmpty());
}

TEST (LegacyRecords, OlderVersionsFillWhatTheyLack)
{
    using namespace param;
    TornavelLurioAudioProcessor p;
    auto v2 = programRecord (2, { { ampChannel, 0.5f }, { ampGain, 0.25f } });
    ASSERT_TRUE (convertLegacyProgram (p, v2.data(), v2.size(), 2));
    // Version 2 has no value for these parameters. With every stored value 0, the 0.5s below come
    // from conversion, not from the record.
    EXPECT_EQ (0.0f, stored (p, 0, 0, inChannel)); // "Input L"
    EXPECT_EQ (0.0f, stored (p, 0, 0, cabIrType));
    EXPECT_EQ (0.5f, stored (p, 0, 0, micVol1));
    EXPECT_EQ (0.5f, stored (p, 0, 0, micPan1));
    EXPECT_EQ (0.5f, stored (p, 0, 0, micVol2));
    EXPECT_EQ (0.5f, stored (p, 0, 0, micPan2));
    EXPECT_EQ (0.25f, stored (p, 0, 0, ampGain));

    // Version 1: the gain of a non-clean channel was stored squared.
    auto v1 = programRecord (1, { { ampChannel, 0.5f }, { ampGain, 0.25f } });
    ASSERT_TRUE (convertLegacyProgram (p, v1.data(), v1.size(), 1));
    // On a non-clean amp channel, a stored 0.25 is read back as 0.5, its square root. With
    // ampChannel 0, the next record keeps 0.25 as it is.
    EXPECT_EQ (0.5f, stored (p, 0, 0, ampGain));
    // Version 1 records have no path field, so the text is empty.
    EXPECT_TRUE (p.getProgram (0).channel[0].texts[0].isEmpty());
    auto v1clean = programRecord (1, { { ampChannel, 0.0f }, { ampGain, 0.25f } });
    ASSERT_TRUE (convertLegacyProgram (p, v1clean.data(), v1clean.size(), 1));
    EXPECT_EQ (0.25f, stored (p, 0, 0, ampGain));
}

TEST (LegacyRecords, BankFillsEveryProgramAndIsHeard)
{
    for (int version = 1; version <= 3; ++version)
    {
        SCOPED_TRACE (version);
        TornavelLurioAudioProcessor p;
        // The current program and program 7's channel are set first, to check that loading a bank
        // changes neither.
        p.setCurrentProgram (5);
        p.getProgram (7).activeChannel = 1;
        auto bank = bankRecord (version, { { param::fxLevel, 0.9f }, { param::inChannel, 1.0f } });
        ASSERT_TRUE (convertLegacyBank (p, bank.data(), bank.size(), version));
        EXPECT_EQ (5, p.getCurrentProgram());
        EXPECT_EQ (1, p.getProgram (7).activeChannel);
        for (int k = 0; k < 24; ++k)
        {
            auto& program = p.getProgram (k);
            EXPECT_EQ (juce::String ("Bank ") + juce::String (k) + ".blp", program.presetName[0]);
            EXPECT_EQ (program.presetName[0], program.presetName[1]);
            // Both channels of every program hold identical values.
            EXPECT_EQ (program.channel[0].values, program.channel[1].values);
            EXPECT_EQ (0.9f, program.channel[0].values[param::fxLevel]);
            // Versions 1 and 2 stored no input channel: banks of them get "Sum L+R".
            EXPECT_EQ (version == 3 ? 2.0f / 3.0f : 0.6666667f, program.channel[0].values[param::inChannel]);
            EXPECT_EQ (version == 1 ? juce::String() : juce::String ("/irs/room.wav"), program.channel[0].texts[0]);
        }
        // The selected program 5 came from the bank, and the live parameter now shows its value.
        EXPECT_FLOAT_EQ (0.9f, p.parameter (param::fxLevel).getValue()); // the live state follows
    }
}

TEST (LegacyRecords, DeclinedChunksChangeNothing)
{
    TornavelLurioAudioProcessor p;
    // A snapshot of program 0, compared at the end: none of the refused calls below may write
    // anything.
    const auto before = p.getProgram (0).channel[0].values;

    auto program = programRecord (3, { { param::fxDrive, 0.9f } });
    // Breaks the magic's first byte. The rest of the record is a valid version 3 program.
    program[0] = 'X';
    EXPECT_FALSE (convertLegacyProgram (p, program.data(), program.size(), 3));

    auto good = programRecord (3, {});
    EXPECT_FALSE (convertLegacyProgram (p, good.data(), good.size(), 2)); // size and version disagree
    EXPECT_FALSE (convertLegacyProgram (p, good.data(), good.size(), 7));

    auto bank = bankRecord (3, {});
    // The size still says version 3 while the head says 2, and the bank is refused.
    bank[6] = 2; // version field disagrees with the size
    EXPECT_FALSE (convertLegacyBank (p, bank.data(), bank.size(), 3));
    // A null pointer with size 0 is refused, not read.
    EXPECT_FALSE (convertLegacyBank (p, nullptr, 0, 3));
    EXPECT_EQ (before, p.getProgram (0).channel[0].values);
}

TEST (LegacyRecords, NonFiniteValuesKeepThePreviousValue)
{
    TornavelLurioAudioProcessor p;
    // The default value of fxDrive, which a NaN in the record must leave in place.
    const float previous = p.getProgram (0).channel[0].values[param::fxDrive];
    auto record = programRecord (3, { { param::fxDrive, std::numeric_limits<float>::quiet_NaN() },
                                      { param::inputVol, std::numeric_limits<float>::infinity() },
                                      { param::bypass, std::numeric_limits<float>::quiet_NaN() } });
    ASSERT_TRUE (convertLegacyProgram (p, record.data(), record.size(), 3));
    EXPECT_EQ (previous, stored (p, 0, 0, param::fxDrive));
    // infinity is not taken either, and inputVol keeps the value it had, 0.5.
    EXPECT_EQ (0.5f, stored (p, 0, 0, param::inputVol));
    EXPECT_EQ (0.0f, stored (p, 0, 0, param::bypass)); // NaN is not above zero
    for (float v : p.getProgram (0).channel[0].values)
        EXPECT_TRUE (std::isfinite (v));
}

TEST (LegacyRecords, UnterminatedTextFieldsReadToTheirEnd)
{
    TornavelLurioAudioProcessor p;
    // The 24 letters fill the whole name field, so no zero byte follows them.
    auto record = programRecord (3, {}, "ABCDEFGHIJKLMNOPQRSTUVWX"); // 24 characters, no zero byte
    // Fills the whole version 3 path field, 206..467, with no terminator. Reading stops at the
    // record's end, and the text is 262 characters long.
    std::memset (record.data() + 206, 'p', 262);
    ASSERT_TRUE (convertLegacyProgram (p, record.data(), record.size(), 3));
    EXPECT_EQ (juce::String ("ABCDEFGHIJKLMNOPQRSTUVWX.blp"), p.getProgram (0).presetName[0]);
    EXPECT_EQ (262, p.getProgram (0).channel[0].texts[0].length());
}

TEST (LegacyRecords, StateEntryPointsOfferLegacySizesToTheConverters)
{
    TornavelLurioAudioProcessor p;
    auto bank = bankRecord (2, { { param::fxDrive, 0.3f } });
    // A buffer the size of a version 2 bank goes to the bank converter, not the XML reader.
    // Program 9, channel 1 shows the "Sum L+R" default that banks of older versions get.
    p.setStateInformation (bank.data(), (int) bank.size());
    EXPECT_EQ (0.6666667f, stored (p, 9, 1, param::inChannel));
    EXPECT_EQ (0.3f, stored (p, 9, 0, param::fxDrive));

    auto program = programRecord (2, { { param::fxDrive, 0.6f } });
    // The program entry point converts into program 0 and selects it again, so the live fxDrive
    // follows. Here, unlike in a bank, a version 2 program gets inChannel 0.
    p.setCurrentProgramStateInformation (program.data(), (int) program.size());
    EXPECT_EQ (0.0f, stored (p, 0, 0, param::inChannel));
    EXPECT_FLOAT_EQ (0.6f, p.parameter (param::fxDrive).getValue());

    // Not a legacy record (wrong magic): read as XML, which finds no document.
    const auto before = p.getProgram (0).channel[0].values;
    auto notLegacy = programRecord (3, { { param::fxDrive, 0.1f } });
    // Breaking the second magic byte is enough for the record not to be taken as legacy.
    notLegacy[1] = 'Q';
    p.setCurrentProgramStateInformation (notLegacy.data(), (int) notLegacy.size());
    EXPECT_EQ (before, p.getProgram (0).channel[0].values);
}

// Old records hold whatever their writer stored: values far outside 0..1 and values
// that are not numbers. Every value is taken within its parameter's range (as the XML
// reader takes a document's), so what is saved restores as itself and saves again the
// same, and the plug-in sounds as the state it saves.
TEST (LegacyRecords, OutOfRangeValuesAreTakenWithinTheRangeAndRoundTrip)
{
    struct Form
    {
        const char* name;
        bool bank;
    };
    // Two forms, three versions and three fill values make 18 runs. Each run sets every stored
    // value to the same out-of-range or non-number value.
    for (const auto form : { Form { "bank", true }, Form { "program", false } })
        for (int version = 1; version <= 3; ++version)
            for (const float fill : { 7.0f, -1.0e30f, std::numeric_limits<float>::quiet_NaN() })
            {
                SCOPED_TRACE (juce::String (form.name) + " version " + juce::String (version) + ", every value "
                              + juce::String (fill));
                std::map<int, float> values;
                for (int i : storedIndices (version))
                    values[i] = fill;
                const auto record = form.bank ? bankRecord (version, values) : programRecord (version, values);

                // Both processors are prepared the same way before loading, so their audio below
                // can be compared sample by sample.
                const auto prepared = [] (TornavelLurioAudioProcessor& p) {
                    p.setPlayConfigDetails (2, 2, 44100.0, 512);
                    p.prepareToPlay (44100.0, 512);
                };
                const auto save = [&] (TornavelLurioAudioProcessor& p) {
                    juce::MemoryBlock block;
                    if (form.bank)
                        p.getStateInformation (block);
                    else
                        p.getCurrentProgramStateInformation (block);
                    return block;
                };
                const auto load = [&] (TornavelLurioAudioProcessor& p, const void* data, std::size_t size) {
                    if (form.bank)
                        p.setStateInformation (data, (int) size);
                    else
                        p.setCurrentProgramStateInformation (data, (int) size);
                };

                TornavelLurioAudioProcessor converted;
                prepared (converted);
                load (converted, record.data(), record.size());
                int outOfRange = 0;
                juce::String first;
                // Checks every program and both channels, not only program 0: a bank fills all of
                // them, and a program record must leave the others within range too.
                for (int k = 0; k < numPrograms; ++k)
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < numHostParameters; ++i)
                        {
                            const float v = stored (converted, k, c, i);
                            if (v >= 0.0f && v <= 1.0f)
                                continue;
                            // Counts every value outside the range but keeps the text of the first
                            // only, so a failure names one concrete case.
                            if (outOfRange++ == 0)
                                first = "program " + juce::String (k) + ", channel " + juce::String (c) + ", "
                                        + converted.getParameterInfoName (i) + " = " + juce::String (v);
                        }
                EXPECT_EQ (0, outOfRange) << "first: " << first;

                const auto saved = save (converted);
                TornavelLurioAudioProcessor restored;
                prepared (restored);
                // The second processor is loaded only from what the first saved. Byte-equal saves
                // show the saved state restores as itself.
                load (restored, saved.getData(), saved.getSize());
                const auto savedAgain = save (restored);
                EXPECT_TRUE (savedAgain == saved) << "saved again, the state differs: " << savedAgain.getSize() << " bytes against "
                                                  << saved.getSize();

                // Both sound the same, finite and bounded.
                juce::MidiBuffer midi;
                float peak = 0.0f;
                // 86 blocks of 512 is 44032 frames, just under one second at 44100 Hz.
                for (int b = 0; b < 86; ++b)
                {
                    juce::AudioBuffer<float> one (2, 512), two (2, 512);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 512; ++i)
                        {
                            // Both processors get the same sine at half scale, phase-shifted per
                            // channel. Any difference in output comes from their state.
                            const float x = 0.5f * (float) std::sin (0.031 * (b * 512 + i) + ch);
                            one.setSample (ch, i, x);
                            two.setSample (ch, i, x);
                        }
                    converted.processBlock (one, midi);
                    restored.processBlock (two, midi);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 512; ++i)
                        {
                            const float v = one.getSample (ch, i);
                            ASSERT_TRUE (std::isfinite (v)) << "block " << b;
                            // Exact equality, not near: the restored processor must run
                            // identically to the converted one.
                            ASSERT_EQ (v, two.getSample (ch, i)) << "block " << b << ", channel " << ch << ", sample " << i;
                            peak = std::max (peak, std::abs (v));
                        }
                }
                // At most the input's 0.5 through the input and output volumes at their
                // largest (x2 each): with every value at an end, the chain is that.
                EXPECT_LE (peak, 2.0f);
            }
}
