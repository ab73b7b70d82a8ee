#pragma once

#include <juce_core/juce_core.h>

namespace lurio::storedpaths
{

// Preset and impulse-response names are stored (in the plug-in state, in hosts'
// projects) as a path relative to a root folder, or as a full path for a file outside
// it. Names are written with "/"; names written by the Windows version use "\", so
// both separate folders when a name is read.

// The file a stored name refers to. A name starting with "/" is a full path; anything
// else is relative to root ("." and ".." are resolved by their text, a leading "~" is
// an ordinary character). When "\" is part of a real file name on disk and the name
// read with "\" as a separator names no file, the literal reading is taken. An empty
// name, or a relative name without a root, gives the invalid File().
juce::File resolve (const juce::File& root, const juce::String& name);

// The name to store for file: its path below root with "/" separators, or its full
// path when it does not lie below root (never a path with "..").
juce::String nameFor (const juce::File& root, const juce::File& file);

// True when candidate lies strictly inside folder once symbolic links, "." and ".."
// are resolved in both paths: a sibling whose name merely starts with the folder's
// name, the folder itself, and a link (at any level) that leads out of the folder are
// all outside. Parts of candidate that do not exist yet are taken by their text; a
// dangling link on the way counts as outside.
bool isInsideFolder (const juce::File& folder, const juce::File& candidate);

} // namespace lurio::storedpaths
