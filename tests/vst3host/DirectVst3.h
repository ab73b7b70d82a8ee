#pragma once

// The bundle's own VST3 interfaces behind a hosted instance, for the checks that
// must reach the plug-in exactly as a host's call does, with none of JUCE's hosting
// code in between: IComponent::setState with a chunk of our choosing, and
// IAudioProcessor::process with blocks of any length (also longer than the host
// prepared for, which JUCE's host never sends).

#include <memory>
#include <utility>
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

// The host's parameter changes of one process call: a queue per parameter, in the
// order the host queued them, each with its points. Filled between calls (it
// allocates); the plug-in only reads it.
class HostParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    void clear() { queues.clear(); }
    // A point for the parameter: appended to its queue, or to a new queue after the others.
    void add (Steinberg::Vst::ParamID id, double value, Steinberg::int32 sampleOffset = 0);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32& index) override;

private:
    class Queue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        explicit Queue (Steinberg::Vst::ParamID parameter) : id (parameter) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                                Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                                Steinberg::int32& index) override;

    private:
        Steinberg::Vst::ParamID id;
        std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
    };

    std::vector<std::unique_ptr<Queue>> queues;
};

// An edit controller of the bundle of our own beside the host's, connected to the
// instance's component as a host connects its controller: the controller's calls as
// a host makes them, with none of JUCE's hosting in between.
class DirectController
{
public:
    explicit DirectController (juce::AudioPluginInstance&);
    ~DirectController();

    bool isValid() const noexcept { return controller != nullptr; }
    Steinberg::Vst::IEditController* operator->() const noexcept { return controller; }

    // getParamValueByString with a text of plain characters.
    Steinberg::tresult valueForText (Steinberg::Vst::ParamID, const char* text, Steinberg::Vst::ParamValue& value);

private:
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DirectController)
};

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

    // The host's parameter changes handed to the next calls (none: nullptr).
    void setParameterChanges (HostParameterChanges* changes) noexcept { data.inputParameterChanges = changes; }

    // Real time (the default) or offline, for setupProcessing and every call after.
    void setProcessMode (Steinberg::Vst::ProcessModes mode) noexcept { data.processMode = mode; }

    // The host's setupProcessing: 32-bit, in the process mode, at the instance's rate,
    // with the given promise of the longest block.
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
