#pragma once

// The bundle's own VST3 interfaces behind a hosted instance, for the checks that
// must reach the plug-in exactly as a host's call does, with none of JUCE's hosting
// code in between: IComponent::setState with a chunk of our choosing, and
// IAudioProcessor::process with blocks of any length (also longer than the host
// prepared for, which JUCE's host never sends).

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#ifndef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
 #define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#endif
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace lurio::vst3host
{

// An object of a host's own that implements the interfaces listed (FUnknown answered
// as the first) and lives as long as the host needs it (addRef and release count
// nothing).
template <typename... Interfaces>
class HostObject : public Interfaces...
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        *obj = nullptr;
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
            *obj = static_cast<First*> (this);
        ((*obj == nullptr && Steinberg::FUnknownPrivate::iidEqual (iid, Interfaces::iid) ? (*obj = static_cast<Interfaces*> (this))
                                                                                         : nullptr),
         ...);
        return *obj != nullptr ? Steinberg::kResultOk : Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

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
class HostParameterChanges : public HostObject<Steinberg::Vst::IParameterChanges>
{
public:
    void clear() { queues.clear(); }
    // A point for the parameter: appended to its queue, or to a new queue after the others.
    void add (Steinberg::Vst::ParamID id, double value, Steinberg::int32 sampleOffset = 0);

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32& index) override;

private:
    class Queue : public HostObject<Steinberg::Vst::IParamValueQueue>
    {
    public:
        explicit Queue (Steinberg::Vst::ParamID parameter) : id (parameter) {}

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

// The bundle hosted by a host of our own, with none of JUCE's hosting code: its
// library opened and its factory asked for the component and the controller, both
// initialised with this host's context and connected to each other, and the
// controller given `handler` as its component handler, as a host does. For the checks
// of what the plug-in calls back and when. Everything the host calls goes straight
// to the plug-in's interfaces below.
class RawVst3Host
{
public:
    explicit RawVst3Host (Steinberg::Vst::IComponentHandler* handler);
    ~RawVst3Host();

    bool isValid() const noexcept { return controller != nullptr; }
    const juce::String& getError() const noexcept { return error; }

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;

    // The host's setupProcessing: real time, 32-bit.
    Steinberg::tresult setupProcessing (double sampleRate, int maxSamplesPerBlock);
    // The host's setBusArrangements for the main buses.
    Steinberg::tresult setBusArrangements (Steinberg::Vst::SpeakerArrangement in, Steinberg::Vst::SpeakerArrangement out);
    // The component's getState into a stream of the host's.
    juce::MemoryBlock componentState();
    // A stream over `chunk` for the host's setState and setComponentState.
    Steinberg::tresult setState (const juce::MemoryBlock& chunk);
    Steinberg::tresult setComponentState (const juce::MemoryBlock& chunk);

    // Blocks of silence through process(), stereo in and out, no process context.
    void processSilence (int numBlocks, int numSamples);

    // The controller's id of the program parameter (the one flagged kIsProgramChange).
    Steinberg::Vst::ParamID programParameterId();

    // Opens the plug-in's editor in a window of this host's, with the host's run loop
    // (IRunLoop) on the editor's frame, as hosts on Linux show a plug-in: from then on
    // the plug-in's messages run on this thread, in runLoop(), as they do on the
    // host's message thread on every other platform. False without an X display.
    bool openEditorWithHostRunLoop();
    // Runs the host's loop for about `milliseconds` (the plug-in's ready descriptors
    // and due timers, once the editor is open; otherwise it only waits).
    void runLoop (int milliseconds);

    class Frame;

private:
    void closeEditor();

    std::unique_ptr<Frame> frame;
    Steinberg::IPlugView* view = nullptr;
    void* display = nullptr;
    unsigned long window = 0;
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::FUnknown* hostContext = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (RawVst3Host)
};

} // namespace lurio::vst3host
