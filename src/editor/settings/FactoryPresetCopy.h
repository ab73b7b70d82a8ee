#pragma once

// The one-time copy of the factory presets into the user's preset folder.
//
// The versioned factory folder is copied until one copy has completed; the editor's
// settings file remembers that. While the versioned folder is absent, the fallback
// folder ("All") is copied whenever the user's preset folder does not exist. A copy
// never replaces a file the user already has: a preset the user edited under a
// factory name keeps the user's version.

#include <juce_core/juce_core.h>

namespace lurio::factorypresets
{

struct Folders
{
    juce::File versioned; // factory presets, first choice
    juce::File fallback;  // factory presets when the first choice is absent
    juce::File user;      // the user's preset folder
};

// The folders the editor uses (see EditorFolders).
Folders editorFolders();

// Runs the copy and returns the new "copied completely" flag. alreadyCopied is the
// flag as stored; force starts over as if nothing had been copied.
bool copyOnce (const Folders&, bool alreadyCopied, bool force);

// Copies the content of source into target, creating target and sub-folders, file by
// file and atomically, keeping every file target already has. True when every file
// and folder of source is now present in target (copied now or already there).
bool copyMissing (const juce::File& source, const juce::File& target);

// Files larger than this are not copied (the copy then counts as incomplete).
inline constexpr juce::int64 maxPresetFileBytes = 64 << 20;
// Folders deeper than this below the source are not copied (incomplete).
inline constexpr int maxFolderDepth = 32;

} // namespace lurio::factorypresets
