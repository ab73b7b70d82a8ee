#pragma once

// Fixed-size binary programs and banks written by earlier generations of the
// product, as hosts may still hand them back as state chunks. Recognised by exact
// size and magic; anything else is declined and read as XML instead.

#include <cstddef>
#include <cstdint>

#include "processor/Parameters.h"

namespace lurio
{

namespace legacy
{
inline constexpr std::size_t programSizes[] = { 0, 184, 444, 468 }; // by version 1..3
inline constexpr std::size_t bankSizes[] = { 0, 4424, 10664, 11240 };

// The record version a chunk of this size would be, or 0 when no legacy record has it.
int programVersionForSize (std::size_t size) noexcept;
int bankVersionForSize (std::size_t size) noexcept;

// One decoded program record, applied to both channels of its target program.
struct DecodedProgram
{
    juce::String name; // with ".blp" appended
    ChannelState channel;
};

// Decodes the program record at `record` (programSizes[version] bytes) on top of
// `previous`: values the record does not carry or that are not finite keep
// `previous`'s; values outside 0..1 become the nearer end. `inBank` selects the bank's
// input-channel default for versions 1 and 2.
DecodedProgram decodeProgram (const uint8_t* record, int version, bool swapBytes, bool inBank,
                              const ChannelState& previous);

bool hasProgramMagic (const uint8_t* data, std::size_t size) noexcept;
bool hasBankMagic (const uint8_t* data, std::size_t size, int version, bool swapBytes) noexcept;
} // namespace legacy

} // namespace lurio
