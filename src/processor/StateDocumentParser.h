#pragma once

// Turns untrusted bytes (a host's state chunk, a preset file) into an XML
// document without handing the framework's parser anything it could trip on.
//
// The framework's parser recurses once per nesting level (and its element
// destructor and writer do too), expands entities declared in a DOCTYPE,
// including entities that refer to themselves or to other files, and never
// returns from a processing instruction followed by text inside an element.
// A chunk of a few kilobytes of nested tags would overflow the stack of a host
// thread. So
// the text is first checked by a small non-recursive scanner that accepts
// plain, well-formed documents up to a fixed depth with no DOCTYPE; anything
// else counts as text that does not parse.

#include <memory>

#include <juce_core/juce_core.h>

namespace lurio::statexml
{

// Deeper than any document this system writes (five levels), far below what
// would strain a small thread stack.
inline constexpr int maxDocumentDepth = 32;

// Preset files are a few kilobytes; a larger file is not one of ours.
inline constexpr juce::int64 maxPresetFileBytes = 4 * 1024 * 1024;

// True when the text is a single well-formed element tree (after optional
// white space, comments and processing instructions) no deeper than
// maxDocumentDepth, without DOCTYPE or processing instructions inside it, and
// with only the predefined and numeric character references. Text after the
// root element is not looked at.
bool isParsableDocumentText (const juce::String& text);

// The framework's XML-in-binary wrapper ("VC2!", text length, text, zero byte)
// read back into a document; nullptr when the magic or length is wrong or the
// text is not a parsable document.
std::unique_ptr<juce::XmlElement> parseWrappedDocument (const void* data, int sizeInBytes);

// The document in a preset file; nullptr when the path is not an absolute path
// of an existing file, the file is too large, or its text is not parsable.
std::unique_ptr<juce::XmlElement> parseDocumentFile (const juce::String& path);

} // namespace lurio::statexml
