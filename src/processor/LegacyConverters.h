#pragma once

// Converters of the older binary program and bank state chunks into the program
// table. Each returns false, changing nothing, when the bytes are not such a record.

#include <cstddef>

namespace lurio
{

class TornavelLurioAudioProcessor;

// A program record of `version` (1..3) into both channels of the current program,
// which is then selected again so the live parameters and modules follow it.
bool convertLegacyProgram (TornavelLurioAudioProcessor&, const void* data, std::size_t size, int version);

// A bank record into all 24 programs (both channels each); the current program is
// then applied as a program change applies it.
bool convertLegacyBank (TornavelLurioAudioProcessor&, const void* data, std::size_t size, int version);

} // namespace lurio
