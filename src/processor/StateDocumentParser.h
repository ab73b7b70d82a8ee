#pragma once

// Turns untrusted bytes (a host's state chunk, a preset file) into an XML
// document without handing the framework's parser anything it could trip on.
//
// The framework's parser recurses once per nesting level (and its element
// destructor and writer do too), expands entities declared in a DOCTYPE,
// including entities that refer to themselves or to other files, and never
// returns from a processing instruction followed by text inside an element.
// A chunk of a few kilobytes of nested tags would overflow the stack of a host
// thread. Its cost also grows faster than the text: every attribute name goes
// into the framework's global string pool, a sorted array, so many different
// names cost time in the square of their number, and it builds an attribute
// value by appending each character reference to a string it copies whole
// every time. So the text is first checked by a small non-recursive scanner
// that accepts plain, well-formed documents within the bounds below, with no
// DOCTYPE; anything else counts as text that does not parse. The scanner
// allocates nothing, so a refused document costs at most one pass over its
// text and no memory.

#include <limits>
#include <memory>

#include <juce_core/juce_core.h>

namespace lurio::statexml
{

// Deeper than any document this system writes (five levels), far below what
// would strain a small thread stack.
inline constexpr int maxDocumentDepth = 32;

// What a text may hold to be handed to the framework's parser. A default
// DocumentLimits bounds only the nesting depth.
struct DocumentLimits
{
    static constexpr juce::int64 unbounded = std::numeric_limits<juce::int64>::max();
    // Different attribute names the scanner tells apart; a larger
    // maxAttributeNames leaves the names unbounded.
    static constexpr int namesTracked = 256;

    // The text, in UTF-8 bytes (for a file: the file's size).
    juce::int64 maxBytes = unbounded;
    int maxDepth = maxDocumentDepth;
    // Start tags and CDATA sections (each becomes an element).
    int maxElements = std::numeric_limits<int>::max();
    // Attributes in the whole document.
    int maxAttributes = std::numeric_limits<int>::max();
    // Different attribute names in the whole document.
    int maxAttributeNames = std::numeric_limits<int>::max();
    // The bytes the parser copies while it builds attribute values: for every
    // character reference in a value (and the text before it), the length of
    // the value read so far.
    juce::int64 maxAttributeCopyBytes = unbounded;
};

// The bounds of the plug-in state chunks (the whole bank or the current
// program). The largest state this system writes holds all 24 programs with
// both channels: 2,237 elements, 4,471 attributes with 11 different names, 5
// levels. Its size depends on the 96 preset names and impulse-response paths:
// 120 kB with none, 127 kB with ordinary ones, 513 kB with every one at the
// longest a path can be (4,095 bytes), 1.17 MB when those are in three-byte
// characters (each written as a reference), 2.48 MB when they are all quotes
// (each written as "&quot;"); the attribute copying of those (the names are
// attributes) comes to 227 kB, 134 MB and 403 MB. Each bound is a generous
// multiple of the largest of these; within them the framework parses a text
// in a fraction of a second, outside them a text is refused at the first
// byte past a bound.
inline constexpr DocumentLimits stateDocumentLimits {
    8 << 20, // bytes: 3.4 x the all-quotes state, 7 x the three-byte one, 16 x the 4,095-byte ASCII one
    maxDocumentDepth,
    16384,     // elements: 7 x
    32768,     // attributes: 7 x
    64,        // attribute names: 5.8 x
    1LL << 30, // attribute copying: 2.7 x the all-quotes state, 8 x the three-byte one
};

// The bounds of preset files. The largest preset this system writes holds one
// channel: 48 elements, 94 attributes with 6 different names, 3 levels, and
// 2.9 kB; 27.5 kB with its impulse-response path at 4,095 quotes. That path is
// element text, so its attributes copy 657 bytes whatever it holds.
inline constexpr DocumentLimits presetDocumentLimits {
    1 << 20, // bytes: 38 x the all-quotes preset
    maxDocumentDepth,
    1024,    // elements: 21 x
    2048,    // attributes: 22 x
    64,      // attribute names: 10 x
    1 << 20, // attribute copying: far above any preset's
};

// True when the text is a single well-formed element tree (after optional
// white space, comments and processing instructions) within the limits,
// without DOCTYPE or processing instructions inside it, with only the
// predefined and numeric character references, and in well-formed UTF-8 up to
// the end of the root element. Text after the root element is not looked at.
bool isParsableDocumentText (const juce::String& text, const DocumentLimits& limits);

// The same with only the nesting depth bounded.
bool isParsableDocumentText (const juce::String& text);

// The framework's XML-in-binary wrapper ("VC2!", text length, text, zero byte)
// read back into a document; nullptr when the magic or length is wrong or the
// text is not a parsable document within the limits. The text is checked where
// it lies, before anything is copied.
std::unique_ptr<juce::XmlElement> parseWrappedDocument (const void* data, int sizeInBytes,
                                                        const DocumentLimits& limits = stateDocumentLimits);

// The document in a preset file; nullptr when the path is not an absolute path
// of an existing regular file (a FIFO or a device is refused without waiting),
// the file is larger than limits.maxBytes, or its text is not a parsable
// document within the limits.
std::unique_ptr<juce::XmlElement> parseDocumentFile (const juce::String& path,
                                                     const DocumentLimits& limits = presetDocumentLimits);

} // namespace lurio::statexml
