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

} // namespace lurio
