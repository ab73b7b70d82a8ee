#include "processor/StateDocumentParser.h"

#include <cstring>

#include <juce_audio_processors/juce_audio_processors.h>

namespace lurio::statexml
{

namespace
{
// A single forward pass over the UTF-8 text that follows the structure the
// framework's parser would see, but only for the plain subset of XML: tag and
// attribute names of ASCII name characters, quoted attribute values, text,
// comments, CDATA sections, processing instructions before the root element
// (the XML declaration), and character references that the parser resolves
// without a DOCTYPE. Whatever falls outside that
// subset is refused rather than guessed at, so an accepted text nests exactly
// as deep as the scanner counted.
class DocumentScanner
{
public:
    explicit DocumentScanner (const char* text) noexcept : p (text) {}

    bool acceptsDocument() noexcept
    {
        if (! skipProlog() || *p != '<' || ! isNameChar (p[1]))
            return false;

        bool empty = false;
        if (! startTag (empty))
            return false;

        for (int depth = empty ? 0 : 1; depth > 0;)
        {
            const char c = *p;
            if (c == 0)
                return false; // unclosed elements

            if (c == '&')
            {
                if (! reference())
                    return false;
            }
            else if (c != '<')
            {
                ++p;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast (9, "]]>"))
                    return false;
            }
            else if (p[1] == '/')
            {
                if (! endTag())
                    return false;
                --depth;
            }
            else if (isNameChar (p[1]))
            {
                if (! startTag (empty))
                    return false;
                if (! empty && ++depth > maxDocumentDepth)
                    return false;
            }
            else
            {
                // "<!DOCTYPE", and processing instructions: inside an element the
                // parser loops forever on one that is followed by text.
                return false;
            }
        }
        return true; // anything after the root element is never parsed
    }

private:
    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == ':' || c == '.' || c == '-';
    }

    static bool isHexDigit (char c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool startsWith (const char* s) const noexcept { return std::strncmp (p, s, std::strlen (s)) == 0; }

    bool startsWithIgnoringCase (const char* s) const noexcept
    {
        for (size_t i = 0; s[i] != 0; ++i)
        {
            char c = p[i];
            if (c >= 'A' && c <= 'Z')
                c = (char) (c - 'A' + 'a');
            if (c != s[i])
                return false;
        }
        return true;
    }

    // Skips `opening` characters, then everything up to and including the terminator.
    bool skipPast (size_t opening, const char* terminator) noexcept
    {
        const char* found = std::strstr (p + opening, terminator);
        if (found == nullptr)
            return false;
        p = found + std::strlen (terminator);
        return true;
    }

    void skipSpace() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    // White space, comments and processing instructions (the XML declaration among them).
    bool skipProlog() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool name() noexcept
    {
        if (! isNameChar (*p))
            return false;
        while (isNameChar (*p))
            ++p;
        return true;
    }

    // At '&': the five predefined entities (any case, as the parser compares
    // them) or a decimal or hexadecimal character reference.
    bool reference() noexcept
    {
        ++p;
        for (const char* entity : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoringCase (entity))
            {
                p += std::strlen (entity);
                return true;
            }
        }
        if (*p != '#')
            return false;
        ++p;

        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;
        // The parser's own digit limits; it takes any code the digits spell,
        // as its writer escapes every character beyond ASCII this way.
        int digits = 0;
        for (; hex ? isHexDigit (*p) : (*p >= '0' && *p <= '9'); ++p)
            if (++digits > (hex ? 8 : 12))
                return false;
        if (digits == 0 || *p != ';')
            return false;
        ++p;
        return true;
    }

    bool quotedValue() noexcept
    {
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;
        for (;;)
        {
            const char c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! reference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    // At '<' followed by a name character.
    bool startTag (bool& empty) noexcept
    {
        ++p;
        name();
        for (;;)
        {
            skipSpace();
            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                empty = true;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                empty = false;
                return true;
            }
            if (! name())
                return false;
            skipSpace();
            if (*p != '=')
                return false;
            ++p;
            skipSpace();
            if (! quotedValue())
                return false;
        }
    }

    // At "</".
    bool endTag() noexcept
    {
        p += 2;
        if (! name())
            return false;
        skipSpace();
        if (*p != '>')
            return false;
        ++p;
        return true;
    }

    const char* p;
};
} // namespace

bool isParsableDocumentText (const juce::String& text)
{
    return DocumentScanner (text.toRawUTF8()).acceptsDocument();
}

std::unique_ptr<juce::XmlElement> parseWrappedDocument (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    constexpr int headerBytes = 8;

    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    // The framework's text conversion may look a few bytes past the end of a
    // truncated multi-byte character; the zero padding stops it there.
    juce::MemoryBlock padded (data, (size_t) sizeInBytes);
    padded.setSize ((size_t) sizeInBytes + 8, true);
    const auto* bytes = static_cast<const char*> (padded.getData());

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    // The same text the framework's reader builds, checked before it is parsed.
    const auto text = juce::String::fromUTF8 (bytes + headerBytes, juce::jmin (sizeInBytes - headerBytes, length));
    if (! isParsableDocumentText (text))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (padded.getData(), sizeInBytes);
}

std::unique_ptr<juce::XmlElement> parseDocumentFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return {};

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() > (size_t) maxPresetFileBytes)
        return {};

    // The framework's own file-to-text rules: byte-order marks, UTF-16, and
    // Windows-1252 for bytes that are not UTF-8.
    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    if (! isParsableDocumentText (text))
        return {};

    return juce::parseXML (text);
}

} // namespace lurio::statexml
