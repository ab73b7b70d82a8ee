#pragma once

// Helpers for the state and preset tests: raw state chunks, small hand-made
// documents, and a program table filled with distinct values.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cstring>

#include "processor/PluginProcessor.h"

namespace lurio::test
{

// The framework's XML-in-binary layout around any text, well-formed or not.
inline juce::MemoryBlock wrapText (const juce::String& text, juce::uint32 magic = 0x21324356)
{
    juce::MemoryBlock block;
    const auto utf8Bytes = text.getNumBytesAsUTF8();
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) magic);
        out.writeInt ((int) utf8Bytes);
        out.write (text.toRawUTF8(), utf8Bytes);
        out.writeByte (0);
    }
    return block;
}

inline juce::MemoryBlock stateOf (TornavelLurioAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restore (TornavelLurioAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

inline void restoreProgram (TornavelLurioAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
}

// A value the documents carry exactly: 0/1, a choice item, or five decimals.
inline float distinctValue (const ParameterInfo& info, int program, int channel)
{
    const int seed = program * 7 + channel * 3 + info.parameterIndex;
    if (info.numSteps == 0)
        return (float) (seed % 2);
    if (info.isChoice)
        return info.normalise ((float) (seed % (info.numSteps + 1)));
    return (float) ((seed * 2311) % 100000) / 100000.0f;
}

// Every program, channel, name, path and active channel different from the defaults.
inline void fillDistinctTable (TornavelLurioAudioProcessor& p)
{
    const auto& infos = p.getParameterInfos();
    for (int program = 0; program < numPrograms; ++program)
    {
        auto& record = p.getProgram (program);
        record.activeChannel = program % 2;
        for (int c = 0; c < 2; ++c)
        {
            record.presetName[(size_t) c] = "Preset " + juce::String (program) + (c == 0 ? " A" : " B") + ".blp";
            for (const auto& info : infos)
                record.channel[(size_t) c].values[(size_t) info.parameterIndex] = distinctValue (info, program, c);
            record.channel[(size_t) c].texts[0] = (program + c) % 3 == 0 ? juce::String()
                                                                          : "/irs/p" + juce::String (program) + "c" + juce::String (c) + ".wav";
        }
    }
    // Characters the XML writer has to escape, and some beyond ASCII.
    p.getProgram (3).presetName[1] = juce::String::fromUTF8 ("/home/u/A & B <x> \"q\" 'a' \xc3\xa9\xe2\x82\xac.blp");
    p.getProgram (3).channel[1].texts[0] = juce::String::fromUTF8 ("C:\\IR\\r\xc3\xa4um & <hall>.wav");
}

inline void expectSameTable (TornavelLurioAudioProcessor& expected, TornavelLurioAudioProcessor& actual)
{
    for (int program = 0; program < numPrograms; ++program)
    {
        const auto& e = expected.getProgram (program);
        const auto& a = actual.getProgram (program);
        EXPECT_EQ (e.activeChannel, a.activeChannel) << "program " << program;
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (e.presetName[(size_t) c], a.presetName[(size_t) c]) << "program " << program << " channel " << c;
            EXPECT_EQ (e.channel[(size_t) c].texts[0], a.channel[(size_t) c].texts[0]) << "program " << program << " channel " << c;
            for (int i = 0; i < numHostParameters; ++i)
                EXPECT_EQ (e.channel[(size_t) c].values[(size_t) i], a.channel[(size_t) c].values[(size_t) i])
                    << "program " << program << " channel " << c << " " << expected.getParameterInfoName (i);
        }
    }
}

// The opening of every document this system writes, up to the Properties attributes.
inline juce::String propertiesOpening (const juce::String& version, const juce::String& productId = TornavelLurioAudioProcessor::deviceProductID)
{
    return "<brevinPatch version=\"1.0\"><DeviceName>Tornavel Lurio</DeviceName><Properties deviceProductID=\"" + productId
         + "\" deviceVersion=\"1.4.0\" presetVersion=\"" + version + "\"";
}

inline juce::String valueElement (const juce::String& property, const juce::String& text, const juce::String& type = "number")
{
    return "<Value property=\"" + property + "\" type=\"" + type + "\">" + text + "</Value>";
}

} // namespace lurio::test
