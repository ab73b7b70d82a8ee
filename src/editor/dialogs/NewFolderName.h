#pragma once

#include <juce_core/juce_core.h>

namespace lurio
{

// The folder name made of what the user typed: the legal file-name rule (double
// quotes, hash, at, comma, semicolon, colon, angle brackets, asterisk, caret, vertical
// bar, question mark, backslash and slash removed; at most 128 characters, the
// extension kept). Empty when nothing usable is left, and for "." and "..", which name
// the folder itself and its parent.
juce::String newFolderName (const juce::String& typed);

// The folder `name` inside `parent`, the name taken literally (a leading "~" is part
// of the name, not the home folder). The name must come from newFolderName.
juce::File newFolderIn (const juce::File& parent, const juce::String& name);

} // namespace lurio
