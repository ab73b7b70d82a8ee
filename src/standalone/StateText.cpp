#include "standalone/StateText.h"

#include <string>

namespace lurio::state_text
{

juce::String encode (const juce::MemoryBlock& data)
{
    return juce::Base64::toBase64 (data.getData(), data.getSize());
}

static bool isBase64Character (juce::juce_wchar c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool decode (const juce::String& text, juce::MemoryBlock& out)
{
    out.reset();

    // The text without white space; anything outside the alphabet ends the decoding.
    std::string compact;
    compact.reserve ((size_t) text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (juce::CharacterFunctions::isWhitespace (c))
            continue;

        if (! isBase64Character (c) && c != '=')
            return false;

        compact.push_back ((char) c);
    }

    if (compact.empty() || compact.size() % 4 != 0)
        return false;

    // Padding only as the last one or two characters.
    const auto firstPad = compact.find ('=');

    if (firstPad != std::string::npos
        && (firstPad < compact.size() - 2 || compact.find_first_not_of ('=', firstPad) != std::string::npos))
        return false;

    bool decodedOk = false;

    {
        // The stream trims the block to what it wrote when it goes.
        juce::MemoryOutputStream decoded (out, false);
        decodedOk = juce::Base64::convertFromBase64 (decoded, compact.c_str());
    }

    if (! decodedOk)
        out.reset();

    return decodedOk;
}

} // namespace lurio::state_text
