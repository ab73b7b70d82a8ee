#pragma once

// The texts the dialogs show, word for word.

#include <juce_core/juce_core.h>

namespace lurio::dialogmessages
{

inline constexpr const char* newFolderPrompt = "Please enter the name of the new folder:";
inline constexpr const char* folderExists = "The folder name already exist! Try different name.";
inline constexpr const char* folderNotCreated = "Couldn't create the folder! Try different name.";

inline constexpr const char* irPathTooLong = "The Impulse Response file path is too long, it won't be loaded.";
inline constexpr const char* irUnrecognised = "Unrecognised *.wav format. Please use another file.";
// The same, naming what was not understood ("the extensible format's sub-format ...").
inline juce::String irUnrecognisedBecause (const juce::String& what)
{
    return "Unrecognised *.wav format: " + what + ". Please use another file.";
}

inline constexpr const char* overwriteQuestion = "Are you sure you want to overwrite this preset?";
inline constexpr const char* presetNotSaved = "Couldn't save the preset! Check the folder and try again.";
inline constexpr const char* presetNameTooLong = "The preset name is too long! Try a shorter name.";
inline constexpr const char* presetNameUnusable = "The preset name can't be used! Try a different name.";

// The overwrite question for a preset, named by its path below the preset folder:
// the question, an empty line, then the name between double quotes.
inline juce::String overwriteMessage (const juce::String& relativeName)
{
    return juce::String (overwriteQuestion) + "\n\n\"" + relativeName + "\"";
}

} // namespace lurio::dialogmessages
