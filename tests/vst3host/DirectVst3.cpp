#include "DirectVst3.h"

namespace lurio::vst3host
{
namespace
{
using namespace Steinberg;

Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    // JUCE's VST3 host hands out the plug-in's IComponent here.
    return static_cast<Vst::IComponent*> (instance.getPlatformSpecificData());
}

// A host's list of output parameter changes that takes none: the plug-in asks for
// a queue per changed parameter and gets none, as from a host that is full.
class NoOutputParameterChanges : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, Vst::IParameterChanges::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return 0; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32) override { return nullptr; }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }
};

NoOutputParameterChanges noOutputParameterChanges;
} // namespace

Steinberg::tresult setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    auto* component = componentOf (instance);
    if (component == nullptr)
        return kResultFalse;

    // The SDK's stream over memory of ours (it never writes to it when read).
    auto* stream = new MemoryStream (const_cast<void*> (chunk.getData()), (TSize) chunk.getSize());
    const auto result = component->setState (stream);
    stream->release();
    return result;
}

Steinberg::tresult componentStateInto (juce::AudioPluginInstance& instance, juce::MemoryBlock& room)
{
    auto* component = componentOf (instance);
    if (component == nullptr)
        return kResultFalse;

    auto* stream = new MemoryStream (room.getData(), (TSize) room.getSize());
    const auto result = component->getState (stream);
    stream->release();
    return result;
}

DirectProcessing::DirectProcessing (juce::AudioPluginInstance& instance, int longestBlock)
    : sampleRate (instance.getSampleRate())
{
    component = componentOf (instance);
    void* found = nullptr;
    if (component == nullptr || component->queryInterface (Vst::IAudioProcessor::iid, &found) != kResultOk)
        return;
    processor = static_cast<Vst::IAudioProcessor*> (found);

    const auto channels = [longestBlock] (int n) {
        return std::vector<std::vector<float>> ((size_t) n, std::vector<float> ((size_t) longestBlock));
    };
    inputs = channels (instance.getTotalNumInputChannels());
    outputs = channels (instance.getTotalNumOutputChannels());
    for (auto& c : inputs)
        inputPointers.push_back (c.data());
    for (auto& c : outputs)
        outputPointers.push_back (c.data());

    inputBus.numChannels = (int32) inputs.size();
    inputBus.channelBuffers32 = inputPointers.data();
    outputBus.numChannels = (int32) outputs.size();
    outputBus.channelBuffers32 = outputPointers.data();

    context.sampleRate = sampleRate;
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
    context.tempo = 120.0;

    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = inputs.empty() ? 0 : 1;
    data.numOutputs = outputs.empty() ? 0 : 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.processContext = &context;
    data.outputParameterChanges = &noOutputParameterChanges;
}

DirectProcessing::~DirectProcessing()
{
    if (processor != nullptr)
        processor->release();
}

Steinberg::tresult DirectProcessing::setupProcessing (int maxSamplesPerBlock)
{
    Vst::ProcessSetup setup {};
    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxSamplesPerBlock;
    setup.sampleRate = sampleRate;
    return processor->setupProcessing (setup);
}

bool DirectProcessing::activateBuses (bool active)
{
    return component->activateBus (Vst::kAudio, Vst::kInput, 0, active ? 1 : 0) == kResultOk
           && component->activateBus (Vst::kAudio, Vst::kOutput, 0, active ? 1 : 0) == kResultOk;
}

Steinberg::tresult DirectProcessing::process (int numSamples)
{
    data.numSamples = numSamples;
    const auto result = processor->process (data);
    context.projectTimeSamples += numSamples;
    context.continousTimeSamples += numSamples;
    return result;
}

} // namespace lurio::vst3host
