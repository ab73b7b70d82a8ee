#pragma once

// Every text the editor shows in its message overlays, and the overlay styles
// (the icon: 1 warning triangle, 4 sad face) and button sets (1 OK, 2 OK and CANCEL).

#include <juce_core/juce_core.h>

namespace lurio::messages
{

inline constexpr int okOnly = 1;
inline constexpr int okAndCancel = 2;
inline constexpr int warningStyle = 1;
inline constexpr int missingDocumentStyle = 4;

inline constexpr const char* productName = "Tornavel Lurio";
// The about box's version line.
inline constexpr const char* aboutVersion = "1.4.0 (64bit)";

// A preset file written by a newer version of the product.
juce::String newerPresetVersion (const juce::String& presetName);

// A preset file that could not be read: missing, damaged, or another product's.
juce::String presetNotLoaded (const juce::String& presetName);

inline constexpr const char* irPathTooLong = "The Impulse Response file path is too long, it cannot be loaded.";
inline constexpr const char* unrecognisedWav = "Unrecognised *.wav format. Please use another file.";

// An impulse-response file that a state, a preset, a program or the host named, and
// that was not loaded: its name, then why (`refusal`).
juce::String irNotLoaded (const juce::String& path, const juce::String& refusal);

// The user manual is not installed where it should be.
juce::String manualMissing (const juce::String& manualPath);

// Saving over an existing preset; the path relative to the user preset folder.
juce::String overwritePreset (const juce::String& relativePath);

// A folder, document or web address that the desktop could not be asked to open.
juce::String couldNotOpen (const juce::String& target, const juce::String& reason);

// Impulse-response paths this long (in characters) or longer are refused.
inline constexpr int maxIrPathLength = 260;

} // namespace lurio::messages
