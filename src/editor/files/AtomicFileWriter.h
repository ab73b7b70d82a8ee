#pragma once

#include <cstddef>
#include <juce_core/juce_core.h>

namespace lurio
{

// Replaces a file's content in one step: the data is written to a new file in the
// target's folder, flushed to disk, and renamed over the target. A reader (or a crash)
// sees either the old file or the new one, never half of it.
//
// Missing parent folders are created. A symbolic link at the target is followed and the
// file it points to is replaced (the link stays). An existing target keeps its
// permission bits. Returns false when anything fails (the folder cannot be created or
// written, the disk is full, the target is a folder or a dangling link); the target is
// then left exactly as it was and no temporary file remains.
bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes);

// The text as UTF-8, without a byte-order mark.
bool writeFileAtomically (const juce::File& target, const juce::String& text);

} // namespace lurio
