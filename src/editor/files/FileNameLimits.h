#pragma once

#include <juce_core/juce_core.h>

namespace lurio
{

// Whether the file system can take a file of this name: each folder and file name
// that does not exist yet within the name length of the folder it goes into (255
// bytes of UTF-8 on the usual Linux file systems), and the whole path within the
// system's path length. A save can then fail only for other reasons (permissions, a
// full disk), which deserve other advice.
bool fitsFileSystem (const juce::File& file);

// Whether a name typed for a new file can name one: a file name, or a path below the
// folder shown with "/" or "\" between folders. Refused: a last part that is empty,
// "." or ".." (a folder, not a file), control characters, and the characters that
// file systems reserve (< > : " | ? *), which would keep the file from being copied
// to another system. Where the name leads (".." or a link out of a folder) is the
// caller's to check.
bool isUsableFileName (const juce::String& typed);

} // namespace lurio
