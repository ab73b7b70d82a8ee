// Fuzzes the state entry points with arbitrary chunks.
//
// The first byte of an input chooses how the rest is used:
//   bit 0: 0 = the plug-in state (all programs), 1 = the current-program state;
//   bit 1: 0 = the bytes are the chunk as a host would hand it over,
//          1 = the bytes are the document text, wrapped here in the binary
//              wrapper, so that mutations of the text keep a valid wrapper;
//   bit 2: 1 = also check that what was restored survives its own round trip
//              (several full writes and reads, so kept to a part of the inputs);
//   bit 3: 1 = the bytes fill an older binary program or bank record of exactly
//              its size, with its magic and version, so the legacy converters
//              accept it and convert whatever values, names and paths it holds;
//   bit 4: 1 (with bit 1) = also check that the document scanner counts what
//              the framework's parser builds from the text: a text within
//              its own counts passes, and one bound lower refuses it.

#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "processor/DocumentCounts.h"
#include "processor/StateDocumentParser.h"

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

// An older binary record of one of the three versions, filled with the input.
juce::MemoryBlock legacyChunk (const uint8_t* bytes, size_t size, bool program)
{
    static constexpr size_t programSizes[] = { 184, 444, 468 };
    static constexpr size_t bankSizes[] = { 4424, 10664, 11240 };
    const int version = size > 0 ? 1 + bytes[0] % 3 : 3;
    const size_t total = program ? programSizes[version - 1] : bankSizes[version - 1];
    juce::MemoryBlock block (total, true);
    auto* out = static_cast<uint8_t*> (block.getData());
    for (size_t i = 0; size > 1 && i < total; ++i)
        out[i] = bytes[1 + i % (size - 1)];
    std::memcpy (out, program ? "PBVL1" : "BBVL1", 6);
    out[6] = (uint8_t) version;
    out[7] = 0;
    return block;
}

void restore (lurio::TornavelLurioAudioProcessor& p, const juce::MemoryBlock& chunk, bool programOnly)
{
    if (programOnly)
        p.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
    else
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

// The scanner's counts against the tree the parser builds from the same text.
// Elements are checked one way only: a CDATA section is an element to the
// scanner and a text element in the tree.
void checkScannerCounts (const uint8_t* bytes, size_t size)
{
    using lurio::statexml::DocumentLimits;
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size);
    if (! lurio::statexml::isParsableDocumentText (text))
        return;
    const auto tree = juce::parseXML (text);
    if (tree == nullptr)
        lurio::fuzz::fail ("the parser refused a text the scanner accepted");

    const auto counts = lurio::test::countsOf (*tree);
    const int names = (int) counts.attributeNames.size();
    DocumentLimits exact;
    exact.maxBytes = (juce::int64) text.getNumBytesAsUTF8();
    exact.maxDepth = counts.depth;
    exact.maxAttributes = counts.attributes;
    if (names <= DocumentLimits::namesTracked)
        exact.maxAttributeNames = names;
    if (! lurio::statexml::isParsableDocumentText (text, exact))
        lurio::fuzz::fail ("a text refused at its own counts", counts.attributes, names);

    const auto expectRefused = [&] (const char* what, auto tighten) {
        auto limits = exact;
        tighten (limits);
        if (lurio::statexml::isParsableDocumentText (text, limits))
            lurio::fuzz::fail (what, counts.elements, counts.attributes);
    };
    expectRefused ("more elements than the scanner counted", [&] (DocumentLimits& l) { l.maxElements = counts.elements - 1; });
    expectRefused ("deeper than the scanner counted", [] (DocumentLimits& l) { --l.maxDepth; });
    if (counts.attributes > 0)
        expectRefused ("more attributes than the scanner counted", [] (DocumentLimits& l) { --l.maxAttributes; });
    if (names > 0 && names <= DocumentLimits::namesTracked)
        expectRefused ("more attribute names than the scanner counted", [] (DocumentLimits& l) { --l.maxAttributeNames; });
    if (exact.maxBytes > 0)
        expectRefused ("a longer text than the scanner measured", [] (DocumentLimits& l) { --l.maxBytes; });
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

    const bool programOnly = (data[0] & 1) != 0;
    const bool wrapHere = (data[0] & 2) != 0;
    const bool legacyRecord = (data[0] & 8) != 0;

    // Older records may leave values far outside 0..1 in the table (kept as they
    // come); they get a processor of their own so the XML inputs' round-trip
    // check sees only what the documents put there.
    static auto* legacyEnvironment = new lurio::fuzz::Environment();
    auto& env = legacyRecord ? *legacyEnvironment : lurio::fuzz::environment();
    auto& p = env.processor;

    const auto chunk = legacyRecord ? legacyChunk (data + 1, size - 1, programOnly)
                       : wrapHere   ? wrap (data + 1, size - 1)
                                    : juce::MemoryBlock (data + 1, size - 1);
    restore (p, chunk, programOnly);
    lurio::fuzz::checkInvariants (env, ! legacyRecord);
    if (wrapHere && ! legacyRecord && (data[0] & 16) != 0)
        checkScannerCounts (data + 1, size - 1);

    // The text form of such out-of-range values need not be a fixed point, so the
    // round trip is checked on the XML inputs only.
    if ((data[0] & 4) == 0 || legacyRecord)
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
