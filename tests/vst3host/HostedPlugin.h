#pragma once

// Loading the built bundle the way a host does, and the few host-side
// operations the checks share: layouts, blocks of audio, parameter snapshots
// and the state chunk the host keeps.

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace lurio::vst3host
{

juce::File bundleFile();
// The shared object inside the bundle, for this machine.
juce::File bundleSharedObject();

// Every plug-in description the VST3 format finds in the bundle.
juce::OwnedArray<juce::PluginDescription> describeBundle();

// A fresh instance, or nullptr with the format's error message in `error`.
std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::String& error,
                                                           double sampleRate = 44100.0,
                                                           int blockSize = 512);

// createInstance for a test: a failure is reported (with the format's error) and
// the result is nullptr.
std::unique_ptr<juce::AudioPluginInstance> makeInstance();

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out);

// Every host-visible parameter value, in parameter index order.
std::vector<float> parameterValues (juce::AudioPluginInstance&);

// Sets a parameter the way a host's automation lane or generic editor does.
void setParameter (juce::AudioPluginInstance&, int index, float value);

// A JUCE plug-in on Linux serves its own message thread until a host attaches
// a run loop through an open editor, so a change a host makes from its own
// thread reaches the plug-in's program table on the plug-in's next timer tick.
// A host that keeps running meets that within milliseconds; this lets the
// same happen: it runs the host's message loop until the plug-in's stored
// state has stopped changing for several of its ticks.
void settle (juce::AudioPluginInstance&);

juce::MemoryBlock stateOf (juce::AudioPluginInstance&);
void restore (juce::AudioPluginInstance&, const juce::MemoryBlock&);

// The host state wraps the plug-in's own chunk (what its IComponent wrote)
// with the controller's: these take it out and put a chunk of our choosing in.
juce::MemoryBlock componentChunk (const juce::MemoryBlock& hostState);
juce::MemoryBlock hostStateAround (const juce::MemoryBlock& componentChunk);

// The VST3 preset-file form of the state (what hosts write as .vstpreset).
juce::MemoryBlock presetFileOf (juce::AudioPluginInstance&);
bool loadPresetFile (juce::AudioPluginInstance&, const juce::MemoryBlock&);

// Decaying plucked notes, rich in harmonics, peaking near `peak`: what a
// guitar's DI signal roughly looks like. Channel 1 is a slightly different
// performance so that a stereo chain has two distinct inputs.
std::vector<float> pluckedNotes (double sampleRate, int numSamples, int channel, float peak = 0.5f);

// Runs `input` (one vector per input channel) through the prepared instance
// in blocks of the given sizes, cycled, and returns one vector per output
// channel.
std::vector<std::vector<float>> runThrough (juce::AudioPluginInstance&,
                                            const std::vector<std::vector<float>>& input,
                                            const std::vector<int>& blockSizes);

} // namespace lurio::vst3host
