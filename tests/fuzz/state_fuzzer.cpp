// Fuzzes the state entry points with arbitrary chunks.
//
// The first byte of an input chooses how the rest is used:
//   bit 0: 0 = the plug-in state (all programs), 1 = the current-program state;
//   bit 1: 0 = the bytes are the chunk as a host would hand it over,
//          1 = the bytes are the document text, wrapped here in the binary
//              wrapper, so that mutations of the text keep a valid wrapper;
//   bit 2: 1 = also check that what was restored survives its own round trip
//              (several full writes and reads, so kept to a part of the inputs).

#include <cstdint>

#include "FuzzSupport.h"

namespace
{
juce::MemoryBlock wrap (const uint8_t* text, size_t size)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (text, size);
        out.writeByte (0);
    }
    return block;
}

void restore (lurio::TornavelLurioAudioProcessor& p, const juce::MemoryBlock& chunk, bool programOnly)
{
    if (programOnly)
        p.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
    else
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

juce::MemoryBlock save (lurio::TornavelLurioAudioProcessor& p, bool programOnly)
{
    juce::MemoryBlock block;
    if (programOnly)
        p.getCurrentProgramStateInformation (block);
    else
        p.getStateInformation (block);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 24))
        return 0;

    auto& env = lurio::fuzz::environment();
    auto& p = env.processor;
    const bool programOnly = (data[0] & 1) != 0;
    const bool wrapHere = (data[0] & 2) != 0;

    const auto chunk = wrapHere ? wrap (data + 1, size - 1) : juce::MemoryBlock (data + 1, size - 1);
    restore (p, chunk, programOnly);
    lurio::fuzz::checkInvariants (env);

    if ((data[0] & 4) == 0)
        return 0;

    // What the processor writes it must read back. The first pass may still
    // normalise (choice values to their items, floats to five decimals, line
    // ends in texts); after that, writing and reading must agree exactly.
    restore (p, save (p, programOnly), programOnly);
    const auto settled = save (p, programOnly);
    restore (p, settled, programOnly);
    if (save (p, programOnly) != settled)
        lurio::fuzz::fail ("state changed by its own round trip", programOnly ? 1 : 0);
    lurio::fuzz::checkInvariants (env);
    return 0;
}
