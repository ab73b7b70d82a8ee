/*
 * Checks the processor's state documents in their three forms: the bank of all programs, the
 * current program alone, and a single channel written as a preset file. It checks the element and
 * attribute layout of each form and the wrapped chunk's bytes. It checks that saved state reads
 * back to the same table and the same bytes, and how damaged, partial or out-of-range documents
 * are read. It also checks that chunks too costly to parse are refused before any parsing. The
 * small helpers below turn an XmlElement into lists of names and tags, so each whole layout can be
 * compared in one assertion. Every test builds its own processors, and a restore is always
 * followed by a new save or a read of the table.
 */
#include "processor/AllocationCounter.h"
#include "processor/HostileDocuments.h"
#include "processor/ProcessorFixture.h"
#include "processor/StateTestHelpers.h"
#include "processor/StateValueEncoding.h"

#include <cstring>
#include <functional>
#include <limits>

using namespace lurio;
using namespace lurio::test;

namespace
{
// Keeps document order, so comparing with a StringArray checks both which attributes are present
// and the order they are written in.
juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));
    return names;
}

// Looks only at direct children and does not descend, so nesting is checked level by level.
juce::StringArray childTags (const juce::XmlElement& e)
{
    juce::StringArray tags;
    for (auto* child : e.getChildIterator())
        tags.add (child->getTagName());
    return tags;
}

// Recursive, and it counts the element itself when its tag matches. The totals below therefore
// include every level of the tree.
int countTagged (const juce::XmlElement& e, const juce::String& tag)
{
    int n = e.getTagName() == tag ? 1 : 0;
    for (auto* child : e.getChildIterator())
        n += countTagged (*child, tag);
    return n;
}

// Returns the names in host parameter order, which is the order the Value elements of a channel
// must follow.
juce::StringArray parameterNames (TornavelLurioAudioProcessor& p)
{
    juce::StringArray names;
    for (int i = 0; i < numHostParameters; ++i)
        names.add (p.getParameterInfoName (i));
    return names;
}

// The 44 Value elements and the Text element of one channel.
void expectChannelValues (TornavelLurioAudioProcessor& p, const juce::XmlElement& parent)
{
    // The ASSERT returns from this helper only, and does not end the calling test. Without it, the
    // indexed getChildElement calls below could return null when elements are missing.
    ASSERT_EQ (numHostParameters + 1, parent.getNumChildElements());
    const auto names = parameterNames (p);
    for (int i = 0; i < numHostParameters; ++i)
    {
        auto* value = parent.getChildElement (i);
        EXPECT_EQ (juce::String ("Value"), value->getTagName());
        // Exactly two attributes, in this order; any extra attribute fails this check.
        EXPECT_EQ (juce::StringArray ({ "property", "type" }), attributeNames (*value));
        EXPECT_EQ (names[i], value->getStringAttribute ("property"));
        const auto& info = p.getParameterInfos()[(size_t) i];
        // The kind follows the step count: a parameter with zero steps is written as a boolean,
        // and every other parameter as a number.
        EXPECT_EQ (juce::String (info.numSteps == 0 ? "boolean" : "number"), value->getStringAttribute ("type"));
    }
    // The Text element sits after all the Values, at index numHostParameters. The callers also
    // fetch it at that index.
    auto* text = parent.getChildElement (numHostParameters);
    EXPECT_EQ (juce::String ("Text"), text->getTagName());
    EXPECT_EQ (juce::StringArray ({ "property", "type" }), attributeNames (*text));
    EXPECT_EQ (juce::String ("irPath"), text->getStringAttribute ("property"));
    EXPECT_EQ (juce::String ("text"), text->getStringAttribute ("type"));
}

// These identity checks are shared by all three forms. The children are looked up by position, so
// DeviceName must come first and Properties second.
void expectIdentity (const juce::XmlElement& root)
{
    EXPECT_EQ (juce::String ("brevinPatch"), root.getTagName());
    EXPECT_EQ (juce::StringArray ({ "version" }), attributeNames (root));
    EXPECT_EQ (juce::String ("1.0"), root.getStringAttribute ("version"));
    EXPECT_EQ (juce::String ("Tornavel Lurio"), root.getChildElement (0)->getAllSubText());
    auto* properties = root.getChildElement (1);
    EXPECT_EQ (juce::String ("com.brevin.tornavellurio"), properties->getStringAttribute ("deviceProductID"));
    EXPECT_EQ (juce::String ("1.4.0"), properties->getStringAttribute ("deviceVersion"));
    EXPECT_EQ (juce::String ("5.0"), properties->getStringAttribute ("presetVersion"));
}

// The static block holds exactly one Value, the inChannel lock, and its text reads "true" only
// while the lock is on.
void expectStaticParameters (const juce::XmlElement& element, bool locked)
{
    ASSERT_EQ (1, element.getNumChildElements());
    auto* value = element.getChildElement (0);
    EXPECT_EQ (juce::String ("Value"), value->getTagName());
    EXPECT_EQ (juce::StringArray ({ "property", "type" }), attributeNames (*value));
    EXPECT_EQ (juce::String ("inChannel"), value->getStringAttribute ("property"));
    EXPECT_EQ (juce::String ("boolean"), value->getStringAttribute ("type"));
    EXPECT_EQ (juce::String (locked ? "true" : "false"), value->getAllSubText());
}

// The fixture gives each test a processor named processor; prepare is used on it by the tests that
// need prepared modules.
class StateXmlTest : public ProcessorFixture
{
protected:
    std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& block)
    {
        // Reads the chunk with the framework's own reader, the same way a host chunk would be
        // read.
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }
};
} // namespace

//==============================================================================
// Document shape

TEST_F (StateXmlTest, BankFormShape)
{
    // Program 5 is selected so that activePreset must be written as "5" rather than the default.
    fillDistinctTable (processor);
    processor.setCurrentProgram (5);
    auto root = processor.createPatchXml (false);

    expectIdentity (*root);
    // The bank form has three children in a fixed order, with the static lock block last.
    EXPECT_EQ (juce::StringArray ({ "DeviceName", "Properties", "StaticParameterProperties" }), childTags (*root));
    auto* properties = root->getChildElement (1);
    // activePreset follows the three identity attributes shared with the other forms.
    EXPECT_EQ (juce::StringArray ({ "deviceProductID", "deviceVersion", "presetVersion", "activePreset" }), attributeNames (*properties));
    EXPECT_EQ (juce::String ("5"), properties->getStringAttribute ("activePreset"));

    // The Preset elements sit directly under Properties, one per program, with no other children.
    ASSERT_EQ (numPrograms, properties->getNumChildElements());
    for (int i = 0; i < numPrograms; ++i)
    {
        auto* preset = properties->getChildElement (i);
        EXPECT_EQ (juce::String ("Preset"), preset->getTagName());
        EXPECT_EQ (juce::StringArray ({ "preset", "activeChannel" }), attributeNames (*preset));
        // The preset attribute must equal the element's position; the reader ignores it and goes
        // by position, as PartialDocuments shows.
        EXPECT_EQ (i, preset->getIntAttribute ("preset"));
        EXPECT_EQ (processor.getProgram (i).activeChannel, preset->getIntAttribute ("activeChannel"));
        // Each program is written with exactly two channels, A at index 0 and B at index 1.
        ASSERT_EQ (2, preset->getNumChildElements());
        for (int j = 0; j < 2; ++j)
        {
            auto* channel = preset->getChildElement (j);
            EXPECT_EQ (juce::String ("Channel"), channel->getTagName());
            EXPECT_EQ (juce::StringArray ({ "channel", "presetPath" }), attributeNames (*channel));
            EXPECT_EQ (j, channel->getIntAttribute ("channel"));
            EXPECT_EQ (processor.getProgram (i).presetName[(size_t) j], channel->getStringAttribute ("presetPath"));
            expectChannelValues (processor, *channel);
            // Each channel carries its own program's impulse-response path.
            EXPECT_EQ (processor.getProgram (i).channel[(size_t) j].texts[0],
                       channel->getChildElement (numHostParameters)->getAllSubText());
        }
    }
    // A fresh fixture processor has inChannel locked, as RestoreSetsALockedInputChannel asserts,
    // so the bank writes "true".
    expectStaticParameters (*root->getChildElement (2), true);
    // Each channel adds one Value per host parameter, so each program adds two times
    // numHostParameters; the single extra Value is the inChannel lock.
    EXPECT_EQ (numPrograms * 2 * numHostParameters + 1, countTagged (*root, "Value"));
}

TEST_F (StateXmlTest, ProgramFormShape)
{
    fillDistinctTable (processor);
    processor.setCurrentProgram (3);
    // The lock is turned off here so the program form must write "false" in its static block.
    processor.setParameterStatic ("inChannel", false);
    auto root = processor.createProgramXml();

    expectIdentity (*root);
    EXPECT_EQ (juce::StringArray ({ "DeviceName", "Properties", "StaticParameterProperties" }), childTags (*root));
    auto* properties = root->getChildElement (1);
    // In the program form, activeChannel replaces activePreset on Properties.
    EXPECT_EQ (juce::StringArray ({ "deviceProductID", "deviceVersion", "presetVersion", "activeChannel" }), attributeNames (*properties));
    EXPECT_EQ (1, properties->getIntAttribute ("activeChannel"));
    // The program form puts its two channels directly under Properties, with no Preset wrapper.
    EXPECT_EQ (juce::StringArray ({ "Channel", "Channel" }), childTags (*properties));
    for (int j = 0; j < 2; ++j)
    {
        auto* channel = properties->getChildElement (j);
        EXPECT_EQ (juce::StringArray ({ "channel", "presetPath" }), attributeNames (*channel));
        EXPECT_EQ (processor.getProgram (3).presetName[(size_t) j], channel->getStringAttribute ("presetPath"));
        expectChannelValues (processor, *channel);
    }
    expectStaticParameters (*root->getChildElement (2), false);
    // Confirms that no Preset element appears anywhere in the program form, at any depth.
    EXPECT_EQ (0, countTagged (*root, "Preset"));
}

TEST_F (StateXmlTest, PresetFormShape)
{
    fillDistinctTable (processor);
    processor.setCurrentProgram (3); // channel B active
    // Passing true selects the preset form, which carries only one channel.
    auto root = processor.createPatchXml (true);

    expectIdentity (*root);
    // The preset form has no static lock block.
    EXPECT_EQ (juce::StringArray ({ "DeviceName", "Properties" }), childTags (*root));
    auto* properties = root->getChildElement (1);
    EXPECT_EQ (juce::StringArray ({ "deviceProductID", "deviceVersion", "presetVersion" }), attributeNames (*properties));
    // The Values and the Text sit directly under Properties, with the same layout a channel has in
    // the other forms.
    expectChannelValues (processor, *properties);
    EXPECT_EQ (numHostParameters, countTagged (*root, "Value"));
    EXPECT_EQ (1, countTagged (*root, "Text"));
    for (const char* absent : { "Channel", "Preset", "StaticParameterProperties" })
        EXPECT_EQ (0, countTagged (*root, absent)) << absent;

    // The active channel's values, not channel A's.
    const auto& channelB = processor.getProgram (3).channel[1];
    EXPECT_EQ (channelB.texts[0], properties->getChildElement (numHostParameters)->getAllSubText());
    // Compared against encodeValue, so the preset's text must be formatted exactly as the shared
    // encoder formats it.
    EXPECT_EQ (lurio::statexml::encodeValue (processor.getParameterInfos()[16], channelB.values[16]).text,
               properties->getChildElement (16)->getAllSubText());
}

TEST_F (StateXmlTest, WrapperBytes)
{
    // The chunk layout checked here is: 4 bytes of magic, a 4-byte little-endian length, the text,
    // then one zero byte. The length therefore equals the total size minus 9.
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (0, std::memcmp (bytes, "VC2!", 4));
    EXPECT_EQ ((juce::uint32) block.getSize() - 9, juce::ByteOrder::littleEndianInt (bytes + 4));
    // The terminating zero byte is not counted in the length field.
    EXPECT_EQ (0, bytes[block.getSize() - 1]);

    // The text is taken from after the 8-byte header up to, but not including, the terminator.
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) block.getSize() - 9);
    // The XML declaration and the root tag are separated by a single space. Together with the next
    // check, this shows the text is written on one line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <brevinPatch version=\"1.0\">")) << text.substring (0, 80);
    EXPECT_FALSE (text.containsChar ('\n'));

    // Writing replaces whatever the block held.
    juce::MemoryBlock reused (100000, true);
    processor.getStateInformation (reused);
    EXPECT_EQ (block, reused);
}

//==============================================================================
// Round trips

TEST_F (StateXmlTest, WholeBankRoundTrip)
{
    fillDistinctTable (processor);
    // A non-default program and an unlocked lock are set, so both have to survive the round trip.
    processor.setCurrentProgram (17);
    processor.setParameterStatic ("inChannel", false);
    const auto saved = stateOf (processor);

    TornavelLurioAudioProcessor fresh;
    // The state is restored into a separate, fresh processor so that nothing carries over except
    // the chunk.
    restore (fresh, saved);

    expectSameTable (processor, fresh);
    EXPECT_EQ (17, fresh.getCurrentProgram());
    EXPECT_FALSE (fresh.isParameterStatic ("inChannel"));
    EXPECT_EQ (processor.getCurrentPresetName(), fresh.getCurrentPresetName());

    // The selected program reached the live parameters.
    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_EQ (processor.parameter (i).getValue(), fresh.parameter (i).getValue()) << fresh.getParameterInfoName (i);
    // The IR path of the selected channel must also reach the IR loader's text parameter, not only
    // the table.
    EXPECT_EQ (processor.getIrFilePath(), fresh.irLoader.getTextParameter (0));

    // And writing it again gives the same bytes.
    EXPECT_EQ (saved, stateOf (fresh));
}

TEST_F (StateXmlTest, RestoreIntoPreparedProcessorReachesTheModules)
{
    TornavelLurioAudioProcessor source;
    fillDistinctTable (source);
    source.setCurrentProgram (4);

    // The processor is prepared first, so the restore must push its values into the running
    // modules.
    prepare (2, 2);
    restore (processor, stateOf (source));

    EXPECT_EQ (4, processor.getCurrentProgram());
    // Parameter commits must be enabled again once the restore finishes.
    EXPECT_TRUE (processor.areParameterCommitsEnabled());
    const auto& channel = source.getProgram (4).channel[0];
    // Index 2 of lurioII and index 17 of cabinet are where this test expects ampGain and
    // micDistance2 to land.
    EXPECT_FLOAT_EQ (channel.values[param::ampGain], processor.lurioII.getParameter (2));
    EXPECT_FLOAT_EQ (channel.values[param::micDistance2], processor.cabinet.getParameter (17));
    EXPECT_EQ (channel.texts[0], processor.irLoader.getTextParameter (0));
}

TEST_F (StateXmlTest, ProgramStateRoundTripTouchesOnlyTheCurrentProgram)
{
    TornavelLurioAudioProcessor source;
    fillDistinctTable (source);
    source.setCurrentProgram (9);
    source.setParameterStatic ("inChannel", false);
    juce::MemoryBlock block;
    // This takes a program chunk of program 9, the source's current program.
    source.getCurrentProgramStateInformation (block);

    processor.setCurrentProgram (2);
    // A default processor kept only as the reference for what untouched programs look like.
    TornavelLurioAudioProcessor untouched;
    // The program chunk is written into processor's current program, which is program 2, not into
    // program 9.
    restoreProgram (processor, block);

    EXPECT_EQ (2, processor.getCurrentProgram());
    const auto& from = source.getProgram (9);
    const auto& to = processor.getProgram (2);
    EXPECT_EQ (from.activeChannel, to.activeChannel);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (from.presetName[(size_t) c], to.presetName[(size_t) c]);
        EXPECT_EQ (from.channel[(size_t) c].values, to.channel[(size_t) c].values);
        EXPECT_EQ (from.channel[(size_t) c].texts[0], to.channel[(size_t) c].texts[0]);
    }
    // The program form carries the lock as well, so the unlocked state crosses over.
    EXPECT_FALSE (processor.isParameterStatic ("inChannel"));
    // The other programs must still equal a default processor's, which shows only the current
    // program was written.
    for (int program : { 0, 1, 3, 23 })
        EXPECT_EQ (untouched.getProgram (program).channel[0].values, processor.getProgram (program).channel[0].values);
    // The live parameters follow the newly written current program.
    for (int i = 0; i < numHostParameters; ++i)
        EXPECT_EQ (source.parameter (i).getValue(), processor.parameter (i).getValue()) << processor.getParameterInfoName (i);
}

TEST_F (StateXmlTest, RestoreSetsALockedInputChannel)
{
    TornavelLurioAudioProcessor source;
    // Item 2 of inChannel is stored in program 0, channel A of the source. The check below
    // multiplies by 3, which implies three steps.
    source.getProgram (0).channel[0].values[param::inChannel] = source.getParameterInfos()[param::inChannel].normalise (2.0f);
    // The target starts with its input channel locked, and the restore must still set the stored
    // value.
    ASSERT_TRUE (processor.isParameterStatic ("inChannel"));
    restore (processor, stateOf (source));
    EXPECT_EQ (2, (int) std::lround (processor.getProgramValue (param::inChannel) * 3.0f));
    // The choice parameter's own index must agree with the table value.
    EXPECT_EQ (2, dynamic_cast<juce::AudioParameterChoice&> (processor.parameter (param::inChannel)).getIndex());
}

// Chunks of the older binary record sizes that hold a wrapped document are read as XML.
TEST_F (StateXmlTest, DocumentsOfLegacyRecordSizesRestore)
{
    const juce::String gain = "0.25000";
    for (int size : { 11240, 10664, 4424, 468, 444, 184 })
    {
        // Sizes above 4000 are sent as bank chunks and the smaller ones as program chunks; both
        // document shapes are built from the same parts.
        const bool bank = size > 4000;
        // Tags of programs and channels are not looked at, so short ones leave
        // room for the smallest record size.
        const auto build = [&] (const juce::String& padding) {
            const auto opening = juce::String ("<brevinPatch><Properties a=\"\" b=\"\" presetVersion=\"5.0\" ")
                                 + (bank ? "activePreset=\"0\">" : "activeChannel=\"1\">");
            // Only channel 1 gets padding, inside its presetPath. The ampGain Value is left out at
            // 184 bytes, so the document fits the smallest size.
            const auto channels = "<C c=\"0\" p=\"A\"/><C c=\"1\" p=\"" + padding + "\">"
                                  + (size > 184 ? valueElement ("ampGain", gain) : juce::String()) + "</C>";
            const auto body = bank ? "<P p=\"0\" a=\"1\">" + channels + "</P>" : channels;
            return opening + body + "</Properties></brevinPatch>";
        };
        // The unpadded document is measured first. The padding is one-byte 'p' characters, so the
        // block comes to exactly the target size; for example, an unpadded 150 bytes would take 34
        // bytes of padding for 184.
        const int unpadded = (int) wrapText (build ({})).getSize();
        ASSERT_LE (unpadded, size);
        const auto padding = juce::String::repeatedString ("p", size - unpadded);
        const auto block = wrapText (build (padding));
        ASSERT_EQ ((size_t) size, block.getSize());

        TornavelLurioAudioProcessor p;
        if (bank)
            restore (p, block);
        else
            restoreProgram (p, block);
        // The activeChannel of 1 is read from the Properties element in the program form and from
        // the P element in the bank form.
        EXPECT_EQ (1, p.getProgram (0).activeChannel) << size;
        EXPECT_EQ (padding, p.getProgram (0).presetName[1]) << size;
        // Only the larger sizes carry the ampGain Value to check.
        if (size > 184)
            EXPECT_EQ (0.25f, p.getProgram (0).channel[1].values[param::ampGain]) << size;
    }
}

TEST_F (StateXmlTest, ChoiceTextReadsJustBelowTheFraction)
{
    // The document is a program chunk whose only value is cabType1 set to item 2.
    const auto document = propertiesOpening ("5.0") + " activeChannel=\"0\"><Channel channel=\"0\" presetPath=\"x\">"
                          + valueElement ("cabType1", "2") + "</Channel></Properties></brevinPatch>";
    restoreProgram (processor, wrapText (document));
    // The stored value is 2 / 4.000001, a little below 0.5, yet the choice parameter still reports
    // index 2.
    EXPECT_EQ (2.0f / 4.000001f, processor.getProgramValue (param::cabType1));
    EXPECT_EQ (2, dynamic_cast<juce::AudioParameterChoice&> (processor.parameter (param::cabType1)).getIndex());
}

TEST_F (StateXmlTest, Version4OversamplingSwitch)
{
    // Version 4.0 wrote hiq as a switch. Only "true" after trimming gives the second item, and
    // "on" gives the first.
    for (const auto& c : { std::pair<const char*, int> { "true", 1 }, { " true ", 1 }, { "false", 0 }, { "on", 0 } })
    {
        TornavelLurioAudioProcessor p;
        const auto document = propertiesOpening ("4.0") + " activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\">"
                              + "<Channel channel=\"0\" presetPath=\"old.blp\">" + valueElement ("hiq", c.first, "boolean")
                              + valueElement ("ampGain", "0.50000") + "</Channel></Preset></Properties></brevinPatch>";
        restore (p, wrapText (document));
        // The second item is stored as 0.33333322, the same value the choice reader gives for "1".
        EXPECT_EQ (c.second == 1 ? 0.33333322f : 0.0f, p.getProgramValue (param::hiq)) << c.first;
        EXPECT_EQ (c.second, dynamic_cast<juce::AudioParameterChoice&> (p.parameter (param::hiq)).getIndex()) << c.first;
        // The other values of a version 4.0 document read as usual.
        EXPECT_EQ (0.5f, p.getProgramValue (param::ampGain)) << c.first;
    }
}

//==============================================================================
// Damaged and unusual chunks

TEST_F (StateXmlTest, ChunksThatChangeNothing)
{
    // A valid bank with one program and one channel. Each case below spoils or alters it in a
    // single way.
    const auto document = propertiesOpening ("5.0") + " activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"1\">"
                                                      "<Channel channel=\"0\" presetPath=\"x\"/></Preset></Properties></brevinPatch>";
    auto good = wrapText (document);
    auto zeroLength = good;
    // A zero length field is refused even though the text follows.
    for (size_t i = 4; i < 8; ++i)
        zeroLength[i] = 0;
    auto topBit = good;
    // Byte 7 is the top byte of the little-endian length. With its top bit set, the length no
    // longer counts as a valid size.
    topBit[7] = (char) 0x80;

    const struct
    {
        const char* what;
        juce::MemoryBlock chunk;
    } cases[] = {
        { "no magic", wrapText (document, 0x21324357) },
        { "plain XML without the wrapper", juce::MemoryBlock (document.toRawUTF8(), document.getNumBytesAsUTF8()) },
        { "zero length field", zeroLength },
        { "length field with the top bit set", topBit },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "empty", juce::MemoryBlock() },
        { "text that does not parse", wrapText ("<brevinPatch><Properties presetVersion=\"5.0\">") },
        { "Properties without presetVersion", wrapText ("<brevinPatch><Properties a=\"1\"/></brevinPatch>") },
        { "unknown older version", wrapText (document.replace ("\"5.0\"", "\"4.5\"")) },
        { "newer version", wrapText (document.replace ("\"5.0\"", "\"6.0\"")) },
        { "version with extra digits", wrapText (document.replace ("\"5.0\"", "\"5.00\"")) },
        { "another root tag", wrapText (document.replace ("brevinPatch", "otherPatch")) },
        { "deeply nested", wrapText (juce::String::repeatedString ("<a>", 100000)) },
        { "entity expansion", wrapText ("<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><brevinPatch>&e;</brevinPatch>") },
    };

    fillDistinctTable (processor);
    processor.setCurrentProgram (6);
    const auto before = stateOf (processor);
    for (const auto& c : cases)
    {
        // Every case is fed to both restore entry points, and neither may change the state.
        processor.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        processor.setCurrentProgramStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        // The whole saved state must stay byte-identical, not just the selected program.
        EXPECT_EQ (before, stateOf (processor)) << c.what;
        EXPECT_EQ (6, processor.getCurrentProgram()) << c.what;
    }
    // Null data with a zero size is also ignored by both entry points.
    processor.setStateInformation (nullptr, 0);
    processor.setCurrentProgramStateInformation (nullptr, 0);
    EXPECT_EQ (before, stateOf (processor));
}

TEST_F (StateXmlTest, PartialDocuments)
{
    using Check = std::function<void (TornavelLurioAudioProcessor&, TornavelLurioAudioProcessor&)>;
    // Builds one Preset element from an index, an activeChannel and the channel elements to put
    // inside it.
    const auto preset = [] (int index, int activeChannel, const juce::String& channels) {
        return "<Preset preset=\"" + juce::String (index) + "\" activeChannel=\"" + juce::String (activeChannel) + "\">" + channels + "</Preset>";
    };
    // Every channel is written with channel="0", so the reader has to take channels by position
    // rather than by that attribute.
    const auto channel = [] (const juce::String& path, const juce::String& values) {
        return "<Channel channel=\"0\" presetPath=\"" + path + "\">" + values + "</Channel>";
    };
    const auto bank = [] (const juce::String& activePreset, const juce::String& presets) {
        return propertiesOpening ("5.0") + " activePreset=\"" + activePreset + "\">" + presets + "</Properties></brevinPatch>";
    };

    // Builds 25 Presets, one more than the programs exercised in the checks, each with channel A
    // set to ampGain 0.12345.
    juce::String twentyFive;
    for (int i = 0; i < 25; ++i)
        twentyFive << preset (i, 0, channel ("n" + juce::String (i), valueElement ("ampGain", "0.12345")));

    const struct
    {
        const char* what;
        juce::String document;
        Check check;
    } cases[] = {
        { "no Properties: only the lock is read, program 0 with channel A is selected",
          "<brevinPatch><StaticParameterProperties>" + valueElement ("inChannel", "false", "boolean") + "</StaticParameterProperties></brevinPatch>",
          [] (auto& before, auto& p) {
              // The lock is still read even when there is no Properties element.
              EXPECT_FALSE (p.isParameterStatic ("inChannel"));
              EXPECT_EQ (0, p.getCurrentProgram());
              EXPECT_EQ (0, p.getProgram (0).activeChannel);
              EXPECT_EQ (before.getProgram (0).channel[1].values, p.getProgram (0).channel[1].values);
              // The live parameter only has to match the table value within 0.000006, not bit for
              // bit.
              EXPECT_NEAR (p.getProgram (0).channel[0].values[param::ampGain], p.parameter (param::ampGain).getValue(), 0.000006f);
          } },
        { "activePreset out of range selects program 0, channel A",
          bank ("99", preset (0, 1, channel ("a", "") + channel ("b", "")) + preset (1, 1, channel ("c", "") + channel ("d", ""))),
          [] (auto&, auto& p) {
              // activePreset 99 falls back to program 0, and program 0's channel A is selected
              // although the document stores 1.
              EXPECT_EQ (0, p.getCurrentProgram());
              EXPECT_EQ (0, p.getProgram (0).activeChannel);
              // An unselected program keeps the activeChannel it stores.
              EXPECT_EQ (1, p.getProgram (1).activeChannel);
              EXPECT_EQ (juce::String ("d"), p.getProgram (1).presetName[1]);
          } },
        { "selected program whose active channel has no Channel element",
          bank ("1", preset (0, 1, channel ("a", "") + channel ("b", "")) + preset (1, 1, channel ("c", ""))),
          [] (auto&, auto& p) {
              // Program 1 is selected with channel B active but has only one Channel element, so
              // the selection falls back to program 0, channel A.
              EXPECT_EQ (0, p.getCurrentProgram());
              EXPECT_EQ (0, p.getProgram (0).activeChannel);
              // Program 1's single channel is still read into channel A.
              EXPECT_EQ (juce::String ("c"), p.getProgram (1).presetName[0]);
          } },
        { "programs and channels by position, not by their numbers",
          bank ("1", preset (7, 0, "") + preset (3, 1, channel ("x", "") + channel ("y", valueElement ("ampGain", "0.33333")))),
          [] (auto& before, auto& p) {
              // The preset numbers 7 and 3 are ignored: the second Preset element fills program 1.
              EXPECT_EQ (1, p.getCurrentProgram());
              EXPECT_EQ (1, p.getProgram (1).activeChannel);
              EXPECT_EQ (0.33333f, p.getProgram (1).channel[1].values[param::ampGain]);
              EXPECT_FLOAT_EQ (0.33333f, p.parameter (param::ampGain).getValue());
              // Program 3 is not written at all, because the document numbers a Preset 3 without
              // placing one at position 3.
              EXPECT_EQ (before.getProgram (3).presetName, p.getProgram (3).presetName);
          } },
        { "a 25th program and a third channel are ignored",
          bank ("0", twentyFive.replace ("</Channel></Preset>", "</Channel><Channel channel=\"1\" presetPath=\"second\"/>"
                                                                "<Channel channel=\"2\" presetPath=\"third\">"
                                                                    + valueElement ("ampGain", "0.90000") + "</Channel></Preset>")),
          [] (auto& before, auto& p) {
              // Every program reads channels 0 and 1 by position. The third channel's ampGain of
              // 0.9 never appears, and the 25th Preset is dropped.
              for (int i = 0; i < numPrograms; ++i)
              {
                  EXPECT_EQ ("n" + juce::String (i), p.getProgram (i).presetName[0]);
                  EXPECT_EQ (juce::String ("second"), p.getProgram (i).presetName[1]);
                  EXPECT_EQ (0.12345f, p.getProgram (i).channel[0].values[param::ampGain]);
                  // Channel B's element has no Values, so channel B keeps the values it had
                  // before.
                  EXPECT_EQ (before.getProgram (i).channel[1].values, p.getProgram (i).channel[1].values);
              }
          } },
        { "unknown properties, elements without attributes and unparsable numbers",
          bank ("0", preset (0, 0, channel ("a", valueElement ("noSuchThing", "0.9") + "<Value>0.7</Value>" + valueElement ("ampLow", "abc") + valueElement ("ampMid", "0.40000") + "<Text property=\"irPath\" type=\"text\">  /ir path.wav </Text>"))),
          [] (auto& before, auto& p) {
              const auto& values = p.getProgram (0).channel[0].values;
              // "abc" does not parse as a number and reads as 0; the Value with no attributes and
              // the unknown property change nothing.
              EXPECT_EQ (0.0f, values[param::ampLow]);
              EXPECT_EQ (0.4f, values[param::ampMid]);
              // The IR path text is kept exactly, including its leading and trailing spaces.
              EXPECT_EQ (juce::String ("  /ir path.wav "), p.getProgram (0).channel[0].texts[0]);
              for (int i = 0; i < numHostParameters; ++i)
                  if (i != param::ampLow && i != param::ampMid)
                      EXPECT_EQ (before.getProgram (0).channel[0].values[(size_t) i], values[(size_t) i]) << i;
          } },
        { "root tag in another case",
          bank ("0", preset (0, 0, channel ("upper", ""))).replace ("brevinPatch", "BREVINPATCH"),
          [] (auto&, auto& p) { EXPECT_EQ (juce::String ("upper"), p.getProgram (0).presetName[0]); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // before and p are prepared the same way, and before serves only as the reference for
        // untouched values.
        TornavelLurioAudioProcessor before, p;
        for (auto* q : { &before, &p })
        {
            fillDistinctTable (*q);
            q->setCurrentProgram (5);
        }
        restore (p, wrapText (c.document));
        c.check (before, p);
    }
}

TEST_F (StateXmlTest, ProgramFormWithoutPropertiesReadsOnlyTheLock)
{
    fillDistinctTable (processor);
    processor.setCurrentProgram (5);
    // A copy of both channels, taken before the restore, for comparison afterwards.
    const auto tableBefore = processor.getProgram (5).channel;
    restoreProgram (processor, wrapText ("<brevinPatch><StaticParameterProperties>" + valueElement ("inChannel", "false", "boolean")
                                         + "</StaticParameterProperties></brevinPatch>"));
    // Only the lock changes: the current program, its active channel and both channels' values
    // stay as they were.
    EXPECT_FALSE (processor.isParameterStatic ("inChannel"));
    EXPECT_EQ (5, processor.getCurrentProgram());
    EXPECT_EQ (1, processor.getProgram (5).activeChannel);
    EXPECT_EQ (tableBefore[0].values, processor.getProgram (5).channel[0].values);
    EXPECT_EQ (tableBefore[1].values, processor.getProgram (5).channel[1].values);
}

//==============================================================================
// Values a document must not be able to put into the table

TEST_F (StateXmlTest, ActiveChannelOutsideAOrBFallsBackToA)
{
    // Out of range, negative, beyond int range and non-numeric: every one of these must read as
    // channel A.
    for (const char* stored : { "2", "-1", "7", "2147483648", "x" })
    {
        SCOPED_TRACE (stored);
        TornavelLurioAudioProcessor p;
        // Program 1 is set to channel B first, so that falling back to A is a visible change.
        p.getProgram (1).activeChannel = 1;
        const auto bank = propertiesOpening ("5.0") + " activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"1\"/>"
                                                      "<Preset preset=\"1\" activeChannel=\""
                          + juce::String (stored) + "\"/></Properties></brevinPatch>";
        restore (p, wrapText (bank));
        EXPECT_EQ (0, p.getProgram (1).activeChannel);

        const auto program = propertiesOpening ("5.0") + " activeChannel=\"" + juce::String (stored) + "\"/></brevinPatch>";
        // The program form writes into the current program, so program 1 is selected and set back
        // to channel B first.
        p.setCurrentProgram (1);
        p.getProgram (1).activeChannel = 1;
        restoreProgram (p, wrapText (program));
        EXPECT_EQ (0, p.getProgram (1).activeChannel);
        // The current preset name follows the fallback and is channel A's name.
        EXPECT_EQ (p.getProgram (1).presetName[0], p.getCurrentPresetName());
    }
}

TEST_F (StateXmlTest, NonFiniteNumbersKeepThePreviousValue)
{
    prepare (2, 2);
    fillDistinctTable (processor);
    processor.setCurrentProgram (0);
    const auto before = processor.getProgram (0).channel[0].values;

    // 1e39 and -1e300 lie beyond float range, so they read as non-finite like nan and inf. Every
    // such reading keeps the previous value.
    for (const char* text : { "nan", "-nan", "inf", "-inf", "1e39", "-1e300" })
    {
        SCOPED_TRACE (text);
        juce::String values;
        // Float, choice and mid-range parameters alike, each set to the same text in one channel.
        for (const char* name : { "ampGain", "micPan1", "cabType1", "hiq", "outputVol" })
            values << valueElement (name, text);
        const auto bank = propertiesOpening ("5.0") + " activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\">"
                                                      "<Channel channel=\"0\" presetPath=\"x\">"
                          + values + "</Channel></Preset></Properties></brevinPatch>";
        restore (processor, wrapText (bank));
        EXPECT_EQ (before, processor.getProgram (0).channel[0].values);

        const auto program = propertiesOpening ("5.0") + " activeChannel=\"0\"><Channel channel=\"0\" presetPath=\"x\">" + values
                             + "</Channel></Properties></brevinPatch>";
        restoreProgram (processor, wrapText (program));
        EXPECT_EQ (before, processor.getProgram (0).channel[0].values);

        // Neither the live parameters nor the modules behind them may receive a non-finite value.
        for (int i = 0; i < numHostParameters; ++i)
            EXPECT_TRUE (std::isfinite (processor.parameter (i).getValue())) << i;
        EXPECT_TRUE (std::isfinite (processor.lurioI.getParameter (2)));
        EXPECT_TRUE (std::isfinite (processor.cabinet.getParameter (9)));
    }
}

namespace
{
// Compares bit patterns, so -0 and +0 count as different, as do two NaNs with different payloads.
juce::uint32 bitsOf (float v)
{
    juce::uint32 bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}

// The text of the Value element of one parameter in a channel of a saved bank.
juce::String savedText (TornavelLurioAudioProcessor& p, int program, int channel, const juce::String& property)
{
    // Writes a fresh bank and walks to Properties, then to the Preset at position program, then to
    // the Channel at position channel. "(missing)" stands for a property that is absent.
    auto root = p.createPatchXml (false);
    auto* element = root->getChildByName ("Properties")->getChildElement (program)->getChildElement (channel);
    for (auto* value : element->getChildIterator())
        if (value->getStringAttribute ("property") == property)
            return value->getAllSubText();
    return "(missing)";
}
} // namespace

// A number beyond its parameter's range enters the table as the range's
// nearest end, by every path a document takes: the bank, the current program
// and a preset file; the state saved afterwards repeats the limited value.
TEST_F (StateXmlTest, NumbersOutsideTheRangeReadAsItsNearestEnd)
{
    // The choice reading for the last item: for 4 steps this is 4 / 4.000001, just under 1.
    const auto lastItem = [] (int numSteps) { return (float) numSteps / ((float) numSteps + 0.000001f); };
    const struct
    {
        int parameter;
        const char* text;
        float expected;
        const char* saved;
    } cases[] = {
        { param::inputVol, "-5", 0.0f, "0.00000" },
        { param::hiq, "-5", 0.0f, "0" },
        { param::ampGain, "7.5", 1.0f, "1.00000" },
        { param::micPan1, "-2.00000", 0.0f, "0.00000" },
        { param::ampMid, "-0", 0.0f, "0.00000" }, // +0, not -0
        { param::outputVol, "3.4e38", 1.0f, "1.00000" },
        { param::ampType, "9", lastItem (2), "2" },
        { param::cabType1, "-1", 0.0f, "0" },
        { param::cabType1, "4.5", lastItem (4), "4" },
        { param::cabType2, "3.4e38", lastItem (4), "4" },
        { param::hiq, "-3.4e38", 0.0f, "0" },
        { param::gateOn, "3.4e38", 0.0f, "false" }, // a Bool is "true" or off
        // Within the range nothing changes.
        { param::ampGain, "1.00000", 1.0f, "1.00000" },
        { param::ampGain, "0.00000", 0.0f, "0.00000" },
        { param::ampGain, "0.71414", 0.71414f, "0.71414" },
        { param::hiq, "3", lastItem (3), "3" },
        { param::cabType1, "2.6", 2.6f / 4.000001f, "3" },
    };

    enum class Path
    {
        bank,
        program,
        preset
    };
    // One temporary file is reused for every preset case and rewritten each time.
    juce::TemporaryFile presetFile (".blp");

    for (const auto& c : cases)
        for (auto path : { Path::bank, Path::program, Path::preset })
        {
            TornavelLurioAudioProcessor p;
            const auto name = p.getParameterInfoName (c.parameter);
            SCOPED_TRACE (name + " = " + c.text + (path == Path::bank ? " (bank)" : path == Path::program ? " (program)"
                                                                                                          : " (preset)"));
            p.setParameterStatic ("inChannel", false);
            const auto value = valueElement (name, c.text);

            if (path == Path::bank)
                restore (p, wrapText (propertiesOpening ("5.0") + " activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\">"
                                      + "<Channel channel=\"0\" presetPath=\"x\">" + value + "</Channel></Preset></Properties></brevinPatch>"));
            else if (path == Path::program)
                restoreProgram (p, wrapText (propertiesOpening ("5.0") + " activeChannel=\"0\"><Channel channel=\"0\" presetPath=\"x\">" + value
                                             + "</Channel></Properties></brevinPatch>"));
            else
            {
                ASSERT_TRUE (presetFile.getFile().replaceWithText (propertiesOpening ("5.0") + ">" + value + "</Properties></brevinPatch>"));
                // A preset file fills program 0, channel A, the same slot the other two paths
                // write.
                ASSERT_EQ (TornavelLurioAudioProcessor::presetLoaded, p.loadPresetFile (presetFile.getFile().getFullPathName()));
                // What the loader limits, the comparison limits alike: the file matches.
                EXPECT_FALSE (p.differsFromPresetFile (presetFile.getFile().getFullPathName()));
            }

            EXPECT_EQ (bitsOf (c.expected), bitsOf (p.getProgram (0).channel[0].values[(size_t) c.parameter]))
                << p.getProgram (0).channel[0].values[(size_t) c.parameter];
            // The saved text repeats the limited value, not the text the document held.
            EXPECT_EQ (juce::String (c.saved), savedText (p, 0, 0, name));

            // And the saved state reads back to itself.
            TornavelLurioAudioProcessor again;
            // Restoring the saved state into a third processor must give the same bytes again.
            restore (again, stateOf (p));
            EXPECT_EQ (stateOf (p), stateOf (again));
        }
}

// A document with the largest number a float holds in every value leaves a
// table with every value at the top of its range, and a state no larger than
// such a table's.
TEST_F (StateXmlTest, HugeNumbersEverywhereLeaveTheStateItsSize)
{
    // Starts from a default bank and replaces the text of every Value at any depth, the static
    // lock's included, with 3.4e38.
    auto document = processor.createPatchXml (false);
    std::function<void (juce::XmlElement&)> replaceValues = [&] (juce::XmlElement& e) {
        for (auto* child : e.getChildIterator())
        {
            if (child->getTagName() == "Value")
            {
                // The old text is deleted first, so each Value is left holding only the new
                // number.
                child->deleteAllTextElements();
                child->addTextElement ("3.4e38");
            }
            else
            {
                replaceValues (*child);
            }
        }
    };
    replaceValues (*document);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*document, chunk);

    TornavelLurioAudioProcessor p;
    restore (p, chunk);

    TornavelLurioAudioProcessor top;
    for (int program = 0; program < numPrograms; ++program)
        for (auto& channel : top.getProgram (program).channel)
            for (const auto& info : top.getParameterInfos())
                channel.values[(size_t) info.parameterIndex] = info.numSteps == 0 ? 0.0f : info.normalise ((float) info.numSteps);
    top.setParameterStatic ("inChannel", false); // the lock's text is not "true" either

    const auto saved = stateOf (p);
    // Sizes are compared first so that a mismatch shows up as a size difference before the byte
    // comparison.
    EXPECT_EQ (stateOf (top).getSize(), saved.getSize());
    EXPECT_EQ (stateOf (top), saved);
}

// An impossible active channel on the program the state selects reads as
// channel A of that program; the rest of the document is read as it stands.
TEST_F (StateXmlTest, ImpossibleActiveChannelOfTheSelectedProgramReadsAsChannelA)
{
    for (const char* stored : { "2", "-1", "99" })
    {
        SCOPED_TRACE (stored);
        TornavelLurioAudioProcessor source;
        fillDistinctTable (source);
        source.setCurrentProgram (5); // channel B there
        auto document = source.createPatchXml (false);
        // The fifth child of Properties is program 5's Preset; only its activeChannel is spoiled.
        document->getChildByName ("Properties")->getChildElement (5)->setAttribute ("activeChannel", stored);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*document, chunk);

        TornavelLurioAudioProcessor p;
        restore (p, chunk);

        EXPECT_EQ (5, p.getCurrentProgram());
        EXPECT_EQ (0, p.getProgram (5).activeChannel);
        // The source is changed to channel A, so that the table comparison expects exactly the
        // fallback and nothing else.
        source.getProgram (5).activeChannel = 0;
        expectSameTable (source, p);
        EXPECT_EQ (source.getProgram (5).presetName[0], p.getCurrentPresetName());
        // The live parameters come from program 5's channel A, within the same tolerance used in
        // PartialDocuments.
        for (int i = 0; i < numHostParameters; ++i)
            EXPECT_NEAR (source.getProgram (5).channel[0].values[(size_t) i], p.parameter (i).getValue(), 0.000006f)
                << p.getParameterInfoName (i);
    }
}

// Every form the readers accept, in both versions, reads a document this
// system wrote exactly as it stands (the oldest version's oversampling switch
// as its item), and what is read saves and reads back byte for byte.
TEST_F (StateXmlTest, EveryStoredFormReadsExactly)
{
    TornavelLurioAudioProcessor source;
    fillDistinctTable (source);
    source.setCurrentProgram (3); // channel B there
    source.setParameterStatic ("inChannel", false);

    // The oldest version kept oversampling as a switch: "true" for the second item.
    const auto asVersion4 = [&] (juce::XmlElement& root, TornavelLurioAudioProcessor& expected) {
        // Rewrites the document as version 4.0 and adjusts the expected table to what that version
        // reads. This lambda is shared by the bank and program forms.
        root.getChildByName ("Properties")->setAttribute ("presetVersion", "4.0");
        std::function<void (juce::XmlElement&, int, int)> visit = [&] (juce::XmlElement& e, int program, int channel) {
            for (auto* child : e.getChildIterator())
            {
                // Preset and Channel elements update the program and channel. Each hiq Value found
                // deeper down is then tied to the slot of the table it belongs to.
                if (child->getTagName() == "Preset")
                    program = child->getIntAttribute ("preset");
                if (child->getTagName() == "Channel")
                    channel = child->getIntAttribute ("channel");
                if (child->getStringAttribute ("property") == "hiq")
                {
                    auto& stored = expected.getProgram (program).channel[(size_t) channel].values[param::hiq];
                    // hiq has three steps, so an index of 1, from lround of the value times 3, is
                    // written as "true" and read back as 0.33333322.
                    const bool second = std::lround (stored * 3.0f) == 1;
                    child->deleteAllTextElements();
                    child->addTextElement (second ? "true" : "false");
                    stored = second ? 0.33333322f : 0.0f;
                }
                visit (*child, program, channel);
            }
        };
        // Starts at program 3 and its active channel. The program form has no Preset elements, so
        // program stays 3, while each Channel element sets the channel.
        visit (root, 3, source.getProgram (3).activeChannel);
    };

    for (const juce::String version : { "5.0", "4.0" })
    {
        SCOPED_TRACE (version);
        {
            SCOPED_TRACE ("bank");
            TornavelLurioAudioProcessor expected;
            // The expected table is whatever reading the source's own state gives, rather than the
            // source's table. This matters because values such as choices read back slightly below
            // their exact fractions.
            restore (expected, stateOf (source));
            auto document = source.createPatchXml (false);
            if (version == "4.0")
                asVersion4 (*document, expected);
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (*document, chunk);

            TornavelLurioAudioProcessor p;
            restore (p, chunk);
            expectSameTable (expected, p);
            EXPECT_EQ (3, p.getCurrentProgram());
            EXPECT_FALSE (p.isParameterStatic ("inChannel"));

            TornavelLurioAudioProcessor again;
            restore (again, stateOf (p));
            EXPECT_EQ (stateOf (p), stateOf (again));
        }
        {
            SCOPED_TRACE ("program");
            TornavelLurioAudioProcessor expected;
            // The program chunk must go into program 3 in both processors, so both select it
            // first.
            expected.setCurrentProgram (3);
            juce::MemoryBlock sourceProgram;
            source.getCurrentProgramStateInformation (sourceProgram);
            restoreProgram (expected, sourceProgram);
            auto document = source.createProgramXml();
            if (version == "4.0")
                asVersion4 (*document, expected);
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (*document, chunk);

            TornavelLurioAudioProcessor p;
            p.setCurrentProgram (3);
            restoreProgram (p, chunk);
            expectSameTable (expected, p);
        }
        {
            SCOPED_TRACE ("preset");
            juce::TemporaryFile file (".blp");
            TornavelLurioAudioProcessor expected;
            // The preset form carries the source's active channel, program 3 channel B, and
            // loading it fills program 0, channel A.
            expected.getProgram (0).channel[0] = source.getProgram (3).channel[1];
            auto document = source.createPatchXml (true);
            if (version == "4.0")
            {
                // The preset form has no program or channel: the values are those of program 3, channel B.
                auto& hiq = expected.getProgram (0).channel[0].values[param::hiq];
                const bool second = std::lround (hiq * 3.0f) == 1;
                document->getChildByName ("Properties")->setAttribute ("presetVersion", "4.0");
                // The preset's Values are in parameter order, so hiq is found by its index.
                auto* element = document->getChildByName ("Properties")->getChildElement (param::hiq);
                element->deleteAllTextElements();
                element->addTextElement (second ? "true" : "false");
                hiq = second ? 0.33333322f : 0.0f;
            }
            ASSERT_TRUE (document->writeTo (file.getFile()));

            TornavelLurioAudioProcessor p;
            p.setParameterStatic ("inChannel", false);
            ASSERT_EQ (TornavelLurioAudioProcessor::presetLoaded, p.loadPresetFile (file.getFile().getFullPathName()));
            EXPECT_EQ (expected.getProgram (0).channel[0].values, p.getProgram (0).channel[0].values);
            EXPECT_EQ (expected.getProgram (0).channel[0].texts[0], p.getProgram (0).channel[0].texts[0]);
            // The loaded file compares as unchanged against itself.
            EXPECT_FALSE (p.differsFromPresetFile (file.getFile().getFullPathName()));
        }
    }
}

//==============================================================================
// Documents too costly to parse

// Refused where they lie, before the framework's parser or a copy of the text:
// nothing is allocated, the memory of the process does not rise by twice the
// chunk, and the state is as it was.
TEST_F (StateXmlTest, CostlyChunksAreRefusedBeforeParsing)
{
    // The chunks are built by inflating the text of a real state document.
    const auto text = stateDocumentText();
    const struct
    {
        const char* what;
        std::function<juce::MemoryBlock()> chunk;
    } cases[] = {
        { "400,000 more attributes (4.8 MB)", [&] { return wrapBytes (withManyAttributes (text, 400000)); } },
        { "1,000,000 more attributes (12 MB)", [&] { return wrapBytes (withManyAttributes (text, 1000000)); } },
        { "100 MB of text", [&] { return wrapBytes (withLongText (text, 100u << 20)); } },
        { "400,000 more attributes of ten names (4.8 MB)", [&] { return wrapBytes (withManyAttributes (text, 400000, 10)); } },
        { "2,000 attribute names", [&] { return wrapBytes (withManyAttributes (text, 2000)); } },
        { "an attribute of 200,000 character references (1 MB)", [&] { return wrapBytes (withManyReferences (text, 200000)); } },
    };

    fillDistinctTable (processor);
    processor.setCurrentProgram (6);
    const auto before = stateOf (processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto chunk = c.chunk();
        // Both entry points are run inside the same measured call.
        const auto restoreBoth = [&] {
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
            processor.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        };
        // Refusing the chunk must not allocate at all.
        EXPECT_EQ (0, lurio::testing::allocationsDuring (restoreBoth));
        const auto rise = peakMemoryRise (restoreBoth);
        // A negative rise means no measurement was taken, and the bound is skipped. Otherwise the
        // peak must stay below twice the chunk size plus the slack.
        if (rise >= 0)
            EXPECT_LT (rise, 2 * (long long) chunk.getSize() + memoryRiseSlack) << "peak rise";
        // The refused chunks leave the state and the selected program exactly as they were.
        EXPECT_EQ (before, stateOf (processor));
        EXPECT_EQ (6, processor.getCurrentProgram());
    }
}
