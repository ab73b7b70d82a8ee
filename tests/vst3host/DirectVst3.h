#pragma once

// The bundle's own VST3 interfaces behind a hosted instance, for the checks that
// must reach the plug-in exactly as a host's call does, with none of JUCE's hosting
// code in between: IComponent::setState with a chunk of our choosing, and
// IAudioProcessor::process with blocks of any length (also longer than the host
// prepared for, which JUCE's host never sends).

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#ifndef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
 #define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#endif
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace lurio::vst3host
{

// The component's state call, as a host makes it when it opens a project: the
// chunk is the plug-in's own (what its getState wrote), without JUCE's host
// wrapping around it.
Steinberg::tresult setComponentState (juce::AudioPluginInstance&, const juce::MemoryBlock& chunk);

// The component's getState into `room`, which must be large enough: the stream
// over it never grows, so the call allocates nothing outside the plug-in.
Steinberg::tresult componentStateInto (juce::AudioPluginInstance&, juce::MemoryBlock& room);

// 32-bit blocks straight into the plug-in's IAudioProcessor::process, one input
// and one output bus with the instance's channel counts, a process context and an
// (always empty) list of output parameter changes, as hosts pass them. The
// instance is normally prepared by its host first (setupProcessing, setActive,
// setProcessing), which fixes the length the plug-in was promised.
class DirectProcessing
{
public:
    DirectProcessing (juce::AudioPluginInstance&, int longestBlock);
    ~DirectProcessing();

    bool isValid() const noexcept { return processor != nullptr; }

    // The first numSamples samples of each input channel for the next block.
    float* input (int channel) { return inputs[(size_t) channel].data(); }
    const std::vector<float>& output (int channel) const { return outputs[(size_t) channel]; }
    int numInputChannels() const noexcept { return (int) inputs.size(); }
    int numOutputChannels() const noexcept { return (int) outputs.size(); }

    // One call of process() with numSamples samples; nothing else happens in it.
    Steinberg::tresult process (int numSamples);

    // The host's setupProcessing: real time, 32-bit, at the instance's rate, with
    // the given promise of the longest block.
    Steinberg::tresult setupProcessing (int maxSamplesPerBlock);
    // The host's activateBus on the component's main input and output bus.
    bool activateBuses (bool active);

private:
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float*> inputPointers, outputPointers;
    Steinberg::Vst::AudioBusBuffers inputBus {}, outputBus {};
    Steinberg::Vst::ProcessContext context {};
    Steinberg::Vst::ProcessData data {};
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE (DirectProcessing)
};

} // namespace lurio::vst3host
