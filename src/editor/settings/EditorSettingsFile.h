#pragma once

// The editor's settings file: an XML document whose root `brevinPluginProperty` holds
// one element `PresetProperties` with the attribute `v100Copied` ("true" once the
// factory presets have been copied completely). Nothing else is stored.

#include <juce_core/juce_core.h>

namespace lurio::settings
{

// v100Copied of the file. A missing, unreadable, oversized or malformed file reads
// as false; the root element's name is not checked.
bool readFactoryPresetsCopied (const juce::File& settingsFile);

// The document written for a value, with an XML declaration naming UTF-8.
juce::String createSettingsDocument (bool factoryPresetsCopied);

// Replaces the file atomically (missing folders are created): a crash or a full disk
// never leaves half a settings file. False when it could not be written.
bool writeFactoryPresetsCopied (const juce::File& settingsFile, bool factoryPresetsCopied);

// A settings file larger than this is not read.
inline constexpr juce::int64 maxSettingsFileBytes = 1 << 20;

} // namespace lurio::settings
