#pragma once

// The processor state as text in the settings file: standard base64 (RFC 4648, with
// padding), so `base64 -d` reads it back.

#include <juce_core/juce_core.h>

namespace lurio::state_text
{

juce::String encode (const juce::MemoryBlock& data);

// Decodes strict base64: white space is skipped; anything else outside the alphabet,
// a length that is not a multiple of four, or padding anywhere but at the end fails.
// On failure `out` is left empty and the result is false.
bool decode (const juce::String& text, juce::MemoryBlock& out);

} // namespace lurio::state_text
