#include "DirectVst3.h"

#include "HostedPlugin.h"

#include <dlfcn.h>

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

// queryInterface of a host-side object that is one interface (and FUnknown).
template <typename Interface>
tresult answerFor (Interface* self, const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// A host's list of output parameter changes that takes none: the plug-in asks for
// a queue per changed parameter and gets none, as from a host that is full.
class NoOutputParameterChanges : public Vst::IParameterChanges
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerFor<Vst::IParameterChanges> (this, iid, obj);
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

void HostParameterChanges::add (Vst::ParamID id, double value, int32 sampleOffset)
{
    int32 index = 0;
    int32 point = 0;
    addParameterData (id, index)->addPoint (sampleOffset, value, point);
}

tresult PLUGIN_API HostParameterChanges::queryInterface (const TUID iid, void** obj)
{
    return answerFor<Vst::IParameterChanges> (this, iid, obj);
}

Vst::IParamValueQueue* PLUGIN_API HostParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < (int32) queues.size() ? queues[(size_t) index].get() : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API HostParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i]->getParameterId() == id)
        {
            index = (int32) i;
            return queues[i].get();
        }
    }
    index = (int32) queues.size();
    queues.push_back (std::make_unique<Queue> (id));
    return queues.back().get();
}

tresult PLUGIN_API HostParameterChanges::Queue::queryInterface (const TUID iid, void** obj)
{
    return answerFor<Vst::IParamValueQueue> (this, iid, obj);
}

tresult PLUGIN_API HostParameterChanges::Queue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= (int32) points.size())
        return kResultFalse;
    sampleOffset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return kResultOk;
}

tresult PLUGIN_API HostParameterChanges::Queue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    index = (int32) points.size();
    points.emplace_back (sampleOffset, value);
    return kResultOk;
}

DirectController::DirectController (juce::AudioPluginInstance& instance)
{
    auto* component = componentOf (instance);
    // The host has loaded the shared object: this takes one more reference to it.
    library = dlopen (bundleSharedObject().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    using GetFactory = IPluginFactory*(PLUGIN_API*) ();
    auto* getFactory = library != nullptr ? reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory")) : nullptr;
    factory = getFactory != nullptr ? getFactory() : nullptr;
    TUID controllerClass {};
    if (component == nullptr || factory == nullptr || component->getControllerClassId (controllerClass) != kResultOk)
        return;
    void* made = nullptr;
    if (factory->createInstance (controllerClass, Vst::IEditController::iid, &made) != kResultOk || made == nullptr)
        return;
    controller = static_cast<Vst::IEditController*> (made);
    controller->initialize (nullptr);

    // The controller finds the processor through the component's connection point.
    Vst::IConnectionPoint* ours = nullptr;
    Vst::IConnectionPoint* theirs = nullptr;
    controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&ours));
    component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&theirs));
    if (ours != nullptr && theirs != nullptr)
        ours->connect (theirs);
    if (ours != nullptr)
        ours->release();
    if (theirs != nullptr)
        theirs->release();
}

DirectController::~DirectController()
{
    if (controller != nullptr)
    {
        controller->terminate();
        controller->release();
    }
    if (factory != nullptr)
        factory->release();
    if (library != nullptr)
        dlclose (library);
}

tresult DirectController::valueForText (Vst::ParamID id, const char* text, Vst::ParamValue& value)
{
    Vst::String128 wide {};
    for (size_t i = 0; text[i] != 0 && i + 1 < 128; ++i)
        wide[i] = (Vst::TChar) text[i];
    return controller->getParamValueByString (id, wide, value);
}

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
    setup.processMode = data.processMode;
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
