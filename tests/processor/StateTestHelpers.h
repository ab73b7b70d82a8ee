/*
 * Builds raw state chunks and hand-made document fragments, and compares two processors' program
 * tables, for the state and preset tests. wrapText lays out any text with a chosen magic value, so
 * tests can feed malformed documents or wrong headers. stateOf, restore and restoreProgram pass
 * chunks through the processor's state calls unchanged. expectSameTable reports every program
 * field that differs, naming the program, channel and parameter.
 */
#pragma once

// Helpers for the state and preset tests: raw state chunks, small hand-made
// documents, and a program table filled with distinct values.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cstring>

#include "processor/DistinctProgramTable.h"
#include "processor/PluginProcessor.h"

namespace lurio::test
{

// The framework's XML-in-binary layout around any text, well-formed or not.
inline juce::MemoryBlock wrapText (const juce::String& text, juce::uint32 magic = 0x21324356)
{
    juce::MemoryBlock block;
    // A count of bytes, not characters: an accented letter takes two bytes in UTF-8.
    const auto utf8Bytes = text.getNumBytesAsUTF8();
    {
        // The stream writes into block and goes out of scope before block is returned, so that it
        // has finished writing by then.
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) magic);
        // The length field counts only the text's bytes; the terminating zero written after them
        // is not counted.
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
    // The chunk is passed to the processor exactly as given, malformed or not.
    p.setStateInformation (block.getData(), (int) block.getSize());
}

inline void restoreProgram (TornavelLurioAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
}

inline void expectSameTable (TornavelLurioAudioProcessor& expected, TornavelLurioAudioProcessor& actual)
{
    // Runs through every program and both channels, so one call reports all the differences, not
    // only the first.
    for (int program = 0; program < numPrograms; ++program)
    {
        const auto& e = expected.getProgram (program);
        const auto& a = actual.getProgram (program);
        EXPECT_EQ (e.activeChannel, a.activeChannel) << "program " << program;
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (e.presetName[(size_t) c], a.presetName[(size_t) c]) << "program " << program << " channel " << c;
            // Only the first text of each channel is compared.
            EXPECT_EQ (e.channel[(size_t) c].texts[0], a.channel[(size_t) c].texts[0]) << "program " << program << " channel " << c;
            // Values are compared exactly, so a value that a save and load round changed at all
            // fails here.
            for (int i = 0; i < numHostParameters; ++i)
                EXPECT_EQ (e.channel[(size_t) c].values[(size_t) i], a.channel[(size_t) c].values[(size_t) i])
                    << "program " << program << " channel " << c << " " << expected.getParameterInfoName (i);
        }
    }
}

// The opening of every document this system writes, up to the Properties attributes.
inline juce::String propertiesOpening (const juce::String& version, const juce::String& productId = TornavelLurioAudioProcessor::deviceProductID)
{
    // The tag is left open after presetVersion, so callers add attributes and the closing bracket;
    // the version and product ID are inserted without escaping.
    return "<brevinPatch version=\"1.0\"><DeviceName>Tornavel Lurio</DeviceName><Properties deviceProductID=\"" + productId
           + "\" deviceVersion=\"1.4.0\" presetVersion=\"" + version + "\"";
}

inline juce::String valueElement (const juce::String& property, const juce::String& text, const juce::String& type = "number")
{
    // The text goes in without escaping, so callers can put raw or malformed content inside the
    // element.
    return "<Value property=\"" + property + "\" type=\"" + type + "\">" + text + "</Value>";
}

} // namespace lurio::test
