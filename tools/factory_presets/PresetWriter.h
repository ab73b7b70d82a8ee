#pragma once

// Turns the preset table into preset files through the processor itself: every
// setting goes through the processor's parameter objects, and the file is the
// processor's own preset form.

#include <juce_core/juce_core.h>

#include "FactoryPresets.h"
#include "processor/PluginProcessor.h"

namespace factory_presets
{

// Sets a fresh processor to the preset. Returns an error text (an unknown parameter,
// a choice the parameter does not have, a knob position outside 0..1, a setting
// given twice), empty on success.
juce::String applyPreset (lurio::TornavelLurioAudioProcessor& processor, const FactoryPreset& preset);

// Writes every preset of the table below the folder, each in a fresh processor, as
// "<folder>/<sub-folder>/<name>.blp" in the framework's default XML text. Returns an
// error text, empty on success; files already there are replaced.
juce::String writeFactoryPresets (const juce::File& folder);

} // namespace factory_presets
