#include "processor/StateDocumentParser.h"

#include "dsp/RegularFile.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace lurio::statexml
{

namespace
{
// How the scanner steps over bytes beyond ASCII.
enum class Encoding
{
    // Only well-formed UTF-8 without overlong forms: the parser decodes the
    // text, and an overlong form of '<' or a lead byte that swallows the bytes
    // after it would give the parser structure the scanner never saw.
    utf8,
    // One character per byte: a first look at a file's bytes before they are
    // converted to text (as UTF-8 or as Windows-1252); either conversion keeps
    // every ASCII byte as it is, and only ASCII characters make structure.
    bytes
};

// A single forward pass over the text that follows the structure the
// framework's parser would see, but only for the plain subset of XML: tag and
// attribute names of ASCII name characters, quoted attribute values, text,
// comments, CDATA sections, processing instructions before the root element
// (the XML declaration), and character references that the parser resolves
// without a DOCTYPE. Whatever falls outside that subset or past a limit is
// refused rather than guessed at, so an accepted text nests exactly as deep
// and holds no more elements and attributes than the scanner counted.
// A zero byte ends the text, as it ends the parser's.
class DocumentScanner
{
public:
    DocumentScanner (const char* text, size_t numBytes, const DocumentLimits& l, Encoding e) noexcept
        : p (reinterpret_cast<const unsigned char*> (text)), end (p + numBytes), limits (l), encoding (e)
    {
    }

    bool acceptsDocument() noexcept
    {
        if ((juce::int64) (end - p) > limits.maxBytes)
            return false;

        if (! skipProlog() || at (0) != '<' || ! isNameChar (at (1)))
            return false;

        bool empty = false;
        if (limits.maxDepth < 1 || ! startTag (empty))
            return false;

        for (int depth = empty ? 0 : 1; depth > 0;)
        {
            const int c = at (0);
            if (c == 0)
                return false; // unclosed elements

            if (c == '&')
            {
                int decodedBytes = 0;
                if (! reference (decodedBytes))
                    return false;
            }
            else if (c != '<')
            {
                if (! step())
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! countElement() || ! skipPast (9, "]]>"))
                    return false;
            }
            else if (at (1) == '/')
            {
                if (! endTag())
                    return false;
                --depth;
            }
            else if (isNameChar (at (1)))
            {
                // An empty element is a level of the tree too.
                if (! startTag (empty) || depth + 1 > limits.maxDepth)
                    return false;
                if (! empty)
                    ++depth;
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
    // The byte k places ahead, or 0 at the end of the text.
    int at (size_t k) const noexcept { return k < (size_t) (end - p) ? p[k] : 0; }

    static bool isSpace (int c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    static bool isNameChar (int c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '.'
               || c == '-';
    }

    static bool isHexDigit (int c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    bool startsWith (const char* s) const noexcept
    {
        for (size_t i = 0; s[i] != 0; ++i)
            if (at (i) != (unsigned char) s[i])
                return false;
        return true;
    }

    bool startsWithIgnoringCase (const char* s) const noexcept
    {
        for (size_t i = 0; s[i] != 0; ++i)
        {
            int c = at (i);
            if (c >= 'A' && c <= 'Z')
                c = c - 'A' + 'a';
            if (c != (unsigned char) s[i])
                return false;
        }
        return true;
    }

    // Over one character (false at the end of the text or at malformed UTF-8),
    // adding its length in bytes.
    bool step (juce::int64& bytes) noexcept
    {
        const int b0 = at (0);
        if (b0 == 0)
            return false;
        if (b0 < 0x80 || encoding == Encoding::bytes)
        {
            ++p;
            ++bytes;
            return true;
        }

        // The second byte's range rules out overlong forms and code points
        // beyond U+10FFFF; surrogates pass, as the framework writes them.
        size_t length = 0;
        int low = 0x80, high = 0xbf;
        if (b0 >= 0xc2 && b0 <= 0xdf)
            length = 2;
        else if (b0 >= 0xe0 && b0 <= 0xef)
            length = 3, low = b0 == 0xe0 ? 0xa0 : 0x80;
        else if (b0 >= 0xf0 && b0 <= 0xf4)
            length = 4, low = b0 == 0xf0 ? 0x90 : 0x80, high = b0 == 0xf4 ? 0x8f : 0xbf;
        else
            return false;

        if (at (1) < low || at (1) > high)
            return false;
        for (size_t k = 2; k < length; ++k)
            if ((at (k) & 0xc0) != 0x80)
                return false;
        p += length;
        bytes += (juce::int64) length;
        return true;
    }

    bool step() noexcept
    {
        juce::int64 ignored = 0;
        return step (ignored);
    }

    // Skips `opening` ASCII characters, then everything up to and including the terminator.
    bool skipPast (size_t opening, const char* terminator) noexcept
    {
        p += opening;
        while (! startsWith (terminator))
            if (! step())
                return false;
        p += std::strlen (terminator);
        return true;
    }

    void skipSpace() noexcept
    {
        while (isSpace (at (0)))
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
        if (! isNameChar (at (0)))
            return false;
        while (isNameChar (at (0)))
            ++p;
        return true;
    }

    bool countElement() noexcept { return ++elements <= limits.maxElements; }

    // The attribute name between start and p: counted, and told apart from the
    // names seen before when their number is bounded.
    bool countAttribute (const unsigned char* start) noexcept
    {
        if (++attributes > limits.maxAttributes)
            return false;
        if (limits.maxAttributeNames > DocumentLimits::namesTracked)
            return true;

        const auto length = (size_t) (p - start);
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a
        for (size_t i = 0; i < length; ++i)
            hash = (hash ^ start[i]) * 1099511628211ull;

        for (int i = 0; i < numNames; ++i)
            if (names[i].hash == hash && names[i].length == length && std::memcmp (names[i].start, start, length) == 0)
                return true;
        if (numNames >= limits.maxAttributeNames)
            return false;
        names[numNames++] = { start, length, hash };
        return true;
    }

    // At '&': the five predefined entities (any case, as the parser compares
    // them) or a decimal or hexadecimal character reference. Adds the length
    // in UTF-8 of the character it stands for.
    bool reference (int& decodedBytes) noexcept
    {
        ++p;
        for (const char* entity : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoringCase (entity))
            {
                p += std::strlen (entity);
                decodedBytes = 1;
                return true;
            }
        }
        if (at (0) != '#')
            return false;
        ++p;

        const bool hex = at (0) == 'x' || at (0) == 'X';
        if (hex)
            ++p;
        // The parser's own digit limits; it takes any code the digits spell,
        // as its writer escapes every character beyond ASCII this way.
        int digits = 0;
        juce::int64 code = 0;
        for (; hex ? isHexDigit (at (0)) : (at (0) >= '0' && at (0) <= '9'); ++p)
        {
            if (++digits > (hex ? 8 : 12))
                return false;
            const int c = at (0);
            code = code * (hex ? 16 : 10) + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        if (digits == 0 || at (0) != ';')
            return false;
        ++p;
        decodedBytes = code < 0x80 ? 1 : code < 0x800 ? 2
                                     : code < 0x10000 ? 3
                                                      : 4;
        return true;
    }

    // The parser appends each run of text and each reference to the value,
    // copying what it holds so far every time; that copying is bounded.
    bool quotedValue() noexcept
    {
        const int quote = at (0);
        if (quote != '"' && quote != '\'')
            return false;
        ++p;

        juce::int64 valueBytes = 0;
        bool inRun = false;
        const auto endSegment = [&] {
            attributeCopyBytes += valueBytes;
            return attributeCopyBytes <= limits.maxAttributeCopyBytes;
        };

        for (;;)
        {
            const int c = at (0);
            if (c == quote)
            {
                ++p;
                return ! inRun || endSegment();
            }
            if (c == '&')
            {
                int decodedBytes = 0;
                if ((inRun && ! endSegment()) || ! reference (decodedBytes))
                    return false;
                inRun = false;
                valueBytes += decodedBytes;
                if (! endSegment())
                    return false;
            }
            else
            {
                if (! step (valueBytes))
                    return false;
                inRun = true;
            }
        }
    }

    // At '<' followed by a name character.
    bool startTag (bool& empty) noexcept
    {
        if (! countElement())
            return false;
        ++p;
        name();
        for (;;)
        {
            skipSpace();
            if (at (0) == '/' && at (1) == '>')
            {
                p += 2;
                empty = true;
                return true;
            }
            if (at (0) == '>')
            {
                ++p;
                empty = false;
                return true;
            }
            const auto* nameStart = p;
            if (! name() || ! countAttribute (nameStart))
                return false;
            skipSpace();
            if (at (0) != '=')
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
        if (at (0) != '>')
            return false;
        ++p;
        return true;
    }

    struct Name
    {
        const unsigned char* start;
        size_t length;
        std::uint64_t hash;
    };

    const unsigned char* p;
    const unsigned char* const end;
    const DocumentLimits& limits;
    const Encoding encoding;

    int elements = 0;
    int attributes = 0;
    juce::int64 attributeCopyBytes = 0;
    int numNames = 0;
    Name names[DocumentLimits::namesTracked];
};

bool scan (const char* text, size_t numBytes, const DocumentLimits& limits, Encoding encoding) noexcept
{
    return DocumentScanner (text, numBytes, limits, encoding).acceptsDocument();
}

bool isUtf16ByteOrderMark (const juce::uint8* bytes, size_t size) noexcept
{
    return size >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe));
}
} // namespace

bool isParsableDocumentText (const juce::String& text, const DocumentLimits& limits)
{
    return scan (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits, Encoding::utf8);
}

bool isParsableDocumentText (const juce::String& text)
{
    return isParsableDocumentText (text, DocumentLimits {});
}

std::unique_ptr<juce::XmlElement> parseWrappedDocument (const void* data, int sizeInBytes, const DocumentLimits& limits)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    constexpr int headerBytes = 8;

    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    // The framework's reader takes these bytes as they are (its UTF-8 text is
    // a plain copy of them), so they are checked in place and copied only once
    // they pass, as it would copy them.
    const auto textBytes = juce::jmin (sizeInBytes - headerBytes, length);
    if (! scan (bytes + headerBytes, (size_t) textBytes, limits, Encoding::utf8))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (bytes + headerBytes, textBytes));
}

std::unique_ptr<juce::XmlElement> parseDocumentFile (const juce::String& path, const DocumentLimits& limits)
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    // Opened once without blocking and judged on the open file: only a regular
    // file is read (a FIFO or a device named by the path, even one swapped in at
    // the last moment, is refused at once). Read in one piece of the size the file
    // has when it is opened, so that its bytes are held once.
    RegularFile file (path.toRawUTF8());
    const auto fileSize = file.size();
    if (! file.isOpen() || fileSize == 0 || fileSize > (std::uint64_t) std::numeric_limits<int>::max()
        || (juce::int64) fileSize > limits.maxBytes)
        return {};
    juce::MemoryBlock data ((size_t) fileSize);
    if (! file.read (0, data.getData(), data.getSize()))
        return {};
    file.close();

    // A first look at the bytes, so that a file that breaks a bound costs no
    // text conversion. Text in UTF-16 is left to the check below.
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    if (! isUtf16ByteOrderMark (bytes, size))
    {
        const size_t bom = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes) ? 3 : 0;
        if (! scan (reinterpret_cast<const char*> (bytes) + bom, size - bom, limits, Encoding::bytes))
            return {};
    }

    // The framework's own file-to-text rules: byte-order marks, UTF-16, and
    // Windows-1252 for bytes that are not UTF-8. The text they give is what
    // the parser sees, so it is the one checked; its size may differ from the
    // file's, which was bounded above.
    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    data.reset();
    auto textLimits = limits;
    textLimits.maxBytes = DocumentLimits::unbounded;
    if (! isParsableDocumentText (text, textLimits))
        return {};

    return juce::parseXML (text);
}

} // namespace lurio::statexml
