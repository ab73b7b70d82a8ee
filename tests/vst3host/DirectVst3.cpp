/*
 * Reaches a VST3 bundle's interfaces without JUCE's hosting layer, in three ways. DirectController
 * and DirectProcessing borrow the IComponent of a JUCE-hosted instance and add their own
 * controller or process calls to it. RawVst3Host loads the shared object itself, builds a
 * component and a controller from its factory, and connects the two. Host-side objects derive from
 * HostObject, whose addRef and release count nothing, so file-scope instances such as the empty
 * output parameter list and the host context can be handed to plug-ins freely.
 * HostParameterChanges is filled between process calls, and the plug-in reads it through the
 * IParameterChanges getters. The editor path needs openEditorWithHostRunLoop before runLoop has
 * any handlers or timers to serve.
 */
#include "DirectVst3.h"

#include <dlfcn.h>
#include <poll.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

#include "HostedPlugin.h"

namespace lurio::vst3host
{
namespace
{
using namespace Steinberg;

// Returns null when the instance gives no platform data, and every caller below checks for that
// before using the component. The pointer is borrowed: no reference is taken or released for it
// here.
Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    // JUCE's VST3 host hands out the plug-in's IComponent here.
    return static_cast<Vst::IComponent*> (instance.getPlatformSpecificData());
}

// A host's list of output parameter changes that takes none: the plug-in asks for
// a queue per changed parameter and gets none, as from a host that is full.
class NoOutputParameterChanges : public HostObject<Vst::IParameterChanges>
{
public:
    int32 PLUGIN_API getParameterCount() override { return 0; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32) override { return nullptr; }
    // Leaves index at 0 and returns null, so a plug-in that writes output changes during process
    // finds no queue to write into, and nothing is kept between calls.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }
};

// One shared instance serves every DirectProcessing and every processSilence call. Its addRef and
// release count nothing, so its static lifetime outlasts any plug-in that holds it.
NoOutputParameterChanges noOutputParameterChanges;

// The host's setupProcessing: real time, 32-bit.
tresult realTimeSetup (Vst::IAudioProcessor& processor, double sampleRate, int maxSamplesPerBlock)
{
    Vst::ProcessSetup setup {};
    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxSamplesPerBlock;
    setup.sampleRate = sampleRate;
    return processor.setupProcessing (setup);
}

// The context a host gives its plug-ins: a name, and no objects of its own to create
// (a JUCE plug-in connected directly needs no messages).
class RawHostContext : public HostObject<Vst::IHostApplication>
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        // The literal holds 14 characters plus its terminator, 15 units in all, well inside the
        // 128 of String128; std::end includes the terminator in the copy.
        const char16_t text[] = u"Lurio raw host";
        std::copy (std::begin (text), std::end (text), name);
        return kResultOk;
    }
    // Refuses every class it is asked to make and clears obj, so a plug-in that asks the host for
    // objects such as messages gets none.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

RawHostContext rawHostContext;

// Returns the interface with the reference queryInterface added, which the caller must release. A
// null object or a refused query gives null.
template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &found) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (found);
}
} // namespace

// addParameterData here always returns a queue, either found or new, so its result is used without
// a check. The queue index and point position it reports are dropped.
void HostParameterChanges::add (Vst::ParamID id, double value, int32 sampleOffset)
{
    int32 index = 0;
    int32 point = 0;
    addParameterData (id, index)->addPoint (sampleOffset, value, point);
}

Vst::IParamValueQueue* PLUGIN_API HostParameterChanges::getParameterData (int32 index)
{
    // A negative or past-the-end index gives null rather than touching the vector.
    return index >= 0 && index < (int32) queues.size() ? queues[(size_t) index].get() : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API HostParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // The linear search keeps one queue per parameter. Example: add(5), add(7), add(5) leaves two
    // queues, id 5 at index 0 with two points and id 7 at index 1 with one.
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i]->getParameterId() == id)
        {
            index = (int32) i;
            return queues[i].get();
        }
    }
    // New ids go after the existing queues, so the reported index equals the old queue count.
    index = (int32) queues.size();
    // Queues are held through unique_ptr, so the pointers handed to the plug-in stay valid while
    // the vector grows; clear() frees them all.
    queues.push_back (std::make_unique<Queue> (id));
    return queues.back().get();
}

tresult PLUGIN_API HostParameterChanges::Queue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // An out-of-range index reports kResultFalse and leaves sampleOffset and value untouched.
    if (index < 0 || index >= (int32) points.size())
        return kResultFalse;
    sampleOffset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return kResultOk;
}

tresult PLUGIN_API HostParameterChanges::Queue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // Points are appended in call order, with no sorting by sampleOffset, and index reports the
    // new point's position.
    index = (int32) points.size();
    points.emplace_back (sampleOffset, value);
    return kResultOk;
}

DirectController::DirectController (juce::AudioPluginInstance& instance)
{
    // The null check on the component comes only after the library and factory are taken, so the
    // destructor still releases those.
    auto* component = componentOf (instance);
    // The host has loaded the shared object: this takes one more reference to it.
    library = dlopen (bundleSharedObject().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    using GetFactory = IPluginFactory*(PLUGIN_API*) ();
    // If either lookup fails, factory stays null and no controller is made, which isValid reports.
    auto* getFactory = library != nullptr ? reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory")) : nullptr;
    factory = getFactory != nullptr ? getFactory() : nullptr;
    TUID controllerClass {};
    if (component == nullptr || factory == nullptr || component->getControllerClassId (controllerClass) != kResultOk)
        return;
    void* made = nullptr;
    if (factory->createInstance (controllerClass, Vst::IEditController::iid, &made) != kResultOk || made == nullptr)
        return;
    controller = static_cast<Vst::IEditController*> (made);
    // The controller is initialised without a host context, unlike in RawVst3Host, which passes
    // its own.
    controller->initialize (nullptr);

    // The controller finds the processor through the component's connection point.
    Vst::IConnectionPoint* ours = nullptr;
    Vst::IConnectionPoint* theirs = nullptr;
    // Only the controller's side calls connect here; the component's point is given no connect
    // call.
    controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&ours));
    component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&theirs));
    if (ours != nullptr && theirs != nullptr)
        ours->connect (theirs);
    // queryInterface added a reference to each point, and both are released once connect has run,
    // whether or not it succeeded.
    if (ours != nullptr)
        ours->release();
    if (theirs != nullptr)
        theirs->release();
}

DirectController::~DirectController()
{
    // The controller is terminated and released before the factory and the library go, since it
    // was made from that library's factory.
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
    // Each byte becomes one TChar, so only single-byte characters map as themselves. Copying stops
    // at 127 units and leaves the zeroed last unit as terminator. Example: a 200-character text is
    // passed as its first 127.
    for (size_t i = 0; text[i] != 0 && i + 1 < 128; ++i)
        wide[i] = (Vst::TChar) text[i];
    // Requires isValid(), since controller is used without a check.
    return controller->getParamValueByString (id, wide, value);
}

// The frame a host gives a plug-in's view, with its run loop: the plug-in's file
// descriptors and timers are served by runLoop() on the host's thread.
class RawVst3Host::Frame : public HostObject<IPlugFrame, Linux::IRunLoop>
{
public:
    // Grants any size the view asks for by handing it straight back to the view's onSize. Null
    // arguments give kInvalidArgument.
    tresult PLUGIN_API resizeView (IPlugView* resized, ViewRect* newSize) override
    {
        return resized != nullptr && newSize != nullptr ? resized->onSize (newSize) : kInvalidArgument;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        // Each registration holds a reference until it is unregistered. Registering one handler
        // twice keeps two entries, and a single unregister drops both.
        handler->addRef();
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        forget (handlers, handler);
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        handler->addRef();
        // The interval is measured from now, so the first onTimer falls one interval after
        // registration.
        timers.push_back ({ handler, std::chrono::milliseconds ((long long) milliseconds), std::chrono::steady_clock::now() });
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        forget (timers, handler);
        return kResultOk;
    }

    // One turn of the loop: waits up to `milliseconds` for a descriptor, then serves
    // the ready ones and the due timers.
    void turn (int milliseconds)
    {
        // Descriptors are built in the order of handlers, so fds[i] pairs with ready[i] below.
        std::vector<pollfd> fds;
        for (const auto& h : handlers)
            fds.push_back ({ h.fd, POLLIN, 0 });
        ::poll (fds.data(), (nfds_t) fds.size(), milliseconds);
        const auto ready = handlers; // a handler may (un)register others
        for (size_t i = 0; i < fds.size() && i < ready.size(); ++i)
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                ready[i].handler->onFDIsSet (ready[i].fd);
        const auto now = std::chrono::steady_clock::now();
        std::vector<Linux::ITimerHandler*> due;
        // Due timers are gathered before any onTimer runs, so a callback that unregisters a timer
        // cannot disturb this loop. last is set to this turn's time rather than advanced by whole
        // intervals. Example: with 16 ms and turns at 10 ms and 17 ms, the timer fires at 17 and
        // is next due at 33.
        for (auto& t : timers)
            if (now - t.last >= t.interval)
            {
                t.last = now;
                due.push_back (t.handler);
            }
        for (auto* handler : due)
            handler->onTimer();
    }

    // runLoop uses this to choose between turning the frame and a plain sleep.
    bool isEmpty() const noexcept { return handlers.empty() && timers.empty(); }

private:
    // Drops (and releases) every entry of the handler's.
    template <typename Entries, typename Handler>
    static void forget (Entries& entries, Handler* handler)
    {
        // Removes every entry for the handler and releases one reference per entry, keeping counts
        // paired with registerEventHandler and registerTimer.
        for (auto it = entries.begin(); it != entries.end();)
        {
            if (it->handler != handler)
            {
                ++it;
                continue;
            }
            it->handler->release();
            it = entries.erase (it);
        }
    }

    struct Handler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };
    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point last;
    };
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

RawVst3Host::RawVst3Host (Vst::IComponentHandler* handler)
{
    // Each step below that fails sets error and returns, leaving controller null so isValid is
    // false. The destructor releases whatever was made before the failure.
    hostContext = &rawHostContext;
    // Example: a bundle named Foo.vst3 gives Contents/x86_64-linux/Foo.so inside it.
    const auto binary = bundleFile().getChildFile ("Contents/x86_64-linux").getChildFile (bundleFile().getFileNameWithoutExtension() + ".so");
    library = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = "cannot open " + binary.getFullPathName() + ": " + juce::String (dlerror());
        return;
    }
    using ModuleEntry = bool (*) (void*);
    using GetFactory = IPluginFactory* (PLUGIN_API*) ();
    auto* entry = reinterpret_cast<ModuleEntry> (dlsym (library, "ModuleEntry"));
    auto* getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));
    // ModuleEntry runs before the factory is asked for, and a false return counts as failure.
    // factory is assigned inside the condition.
    if (entry == nullptr || getFactory == nullptr || ! entry (library) || (factory = getFactory()) == nullptr)
    {
        error = "no VST3 entry points or factory in " + binary.getFullPathName();
        return;
    }
    // Only an IPluginFactory3 takes the host context, and the queried reference is released right
    // after.
    if (auto* factory3 = queryFrom<IPluginFactory3> (factory))
    {
        factory3->setHostContext (hostContext);
        factory3->release();
    }

    // Takes the first class in the audio effect category. A failed createInstance moves on to the
    // next class, and the loop ends as soon as a component is made.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info {};
        if (factory->getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;
        void* made = nullptr;
        if (factory->createInstance (info.cid, Vst::IComponent::iid, &made) == kResultOk)
            component = static_cast<Vst::IComponent*> (made);
    }
    if (component == nullptr || component->initialize (hostContext) != kResultOk)
    {
        error = "the factory made no component";
        return;
    }
    // This reference is separate from the component's own and is released on its own in the
    // destructor.
    processor = queryFrom<Vst::IAudioProcessor> (component);

    TUID controllerId {};
    void* made = nullptr;
    if (component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, &made) != kResultOk || made == nullptr)
    {
        error = "the factory made no controller";
        return;
    }
    auto* madeController = static_cast<Vst::IEditController*> (made);
    // A controller that fails to initialise is released here, since controller is never set and
    // the destructor would not see it.
    if (madeController->initialize (hostContext) != kResultOk)
    {
        madeController->release();
        error = "the controller did not initialise";
        return;
    }

    componentPoint = queryFrom<Vst::IConnectionPoint> (component);
    controllerPoint = queryFrom<Vst::IConnectionPoint> (madeController);
    // Both sides connect to each other, and the points are kept so the destructor can disconnect
    // and release them.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }
    madeController->setComponentHandler (handler);
    // Assigned last, so isValid is true only when every step above succeeded.
    controller = madeController;
}

RawVst3Host::~RawVst3Host()
{
    // The editor goes first, since its view comes from the controller released below.
    closeEditor();
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    for (auto* point : { componentPoint, controllerPoint })
        if (point != nullptr)
            point->release();
    if (controller != nullptr)
    {
        // The component handler is cleared before terminate, reversing its setting after
        // initialise.
        controller->setComponentHandler (nullptr);
        controller->terminate();
        controller->release();
    }
    // processor is the reference queryFrom took on the component, and it is released before the
    // component's own.
    if (processor != nullptr)
        processor->release();
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
    if (factory != nullptr)
        factory->release();
    if (library != nullptr)
    {
        using ModuleExit = bool (*)();
        // ModuleExit, when the library exports it, pairs with the ModuleEntry call before dlclose
        // unloads the code.
        if (auto* exit = reinterpret_cast<ModuleExit> (dlsym (library, "ModuleExit")))
            exit();
        dlclose (library);
    }
}

Steinberg::tresult RawVst3Host::setupProcessing (double sampleRate, int maxSamplesPerBlock)
{
    return realTimeSetup (*processor, sampleRate, maxSamplesPerBlock);
}

Steinberg::tresult RawVst3Host::setBusArrangements (Vst::SpeakerArrangement in, Vst::SpeakerArrangement out)
{
    // One arrangement each way, so only the main input and output buses are described.
    return processor->setBusArrangements (&in, 1, &out, 1);
}

juce::MemoryBlock RawVst3Host::componentState()
{
    // A MemoryStream made without memory owns and grows its own buffer. Its bytes are copied out
    // before release frees them, and a failed getState gives an empty block.
    auto* stream = new MemoryStream();
    juce::MemoryBlock chunk;
    if (component->getState (stream) == kResultOk)
        chunk.append (stream->getData(), (size_t) stream->getSize());
    stream->release();
    return chunk;
}

Steinberg::tresult RawVst3Host::setState (const juce::MemoryBlock& chunk)
{
    // The stream reads chunk's own bytes, which must outlive the call; release frees only the
    // stream.
    auto* stream = new MemoryStream (const_cast<void*> (chunk.getData()), (TSize) chunk.getSize());
    const auto result = component->setState (stream);
    stream->release();
    return result;
}

Steinberg::tresult RawVst3Host::setComponentState (const juce::MemoryBlock& chunk)
{
    auto* stream = new MemoryStream (const_cast<void*> (chunk.getData()), (TSize) chunk.getSize());
    // Hands the same component state to the controller, as a host does after restoring the
    // component.
    const auto result = controller->setComponentState (stream);
    stream->release();
    return result;
}

void RawVst3Host::processSilence (int numBlocks, int numSamples)
{
    // Two zeroed channels in and two out. out copies in, so both start as silence, and the same
    // buffers serve every block.
    std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) numSamples)), out = in;
    float* inPointers[] = { in[0].data(), in[1].data() };
    float* outPointers[] = { out[0].data(), out[1].data() };
    Vst::AudioBusBuffers inputBus {}, outputBus {};
    inputBus.numChannels = outputBus.numChannels = 2;
    inputBus.channelBuffers32 = inPointers;
    outputBus.channelBuffers32 = outPointers;
    Vst::ProcessData data {};
    // No process context and no input parameter changes are passed; the zeroed ProcessData leaves
    // both null.
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.outputParameterChanges = &noOutputParameterChanges;
    // The result of each process call is not checked.
    for (int b = 0; b < numBlocks; ++b)
        processor->process (data);
}

bool RawVst3Host::openEditorWithHostRunLoop()
{
    // A second call with the view already made returns true without opening another window.
    if (view != nullptr)
        return true;
    auto* x = XOpenDisplay (nullptr);
    if (x == nullptr)
        return false;
    display = x;
    // An 800 x 600 window on the default display's root, mapped and flushed before the view
    // attaches to it.
    window = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (x, window);
    XFlush (x);

    view = controller->createView (Vst::ViewType::kEditor);
    // When the controller makes no view, the display and window stay open until closeEditor.
    if (view == nullptr)
        return false;
    frame = std::make_unique<Frame>();
    view->setFrame (frame.get());
    // Only kResultTrue counts as success. The view and frame stay set either way, for closeEditor
    // to undo.
    return view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) == kResultTrue;
}

void RawVst3Host::closeEditor()
{
    if (view != nullptr)
    {
        // The view is detached and its frame cleared before the last reference is dropped.
        view->removed();
        view->setFrame (nullptr);
        view->release();
        view = nullptr;
    }
    // The frame is destroyed only after the view no longer points at it.
    frame.reset();
    // The window is destroyed before its display is closed, and both are reset, so a later call
    // does nothing.
    if (display != nullptr)
    {
        auto* x = static_cast<Display*> (display);
        if (window != 0)
            XDestroyWindow (x, window);
        XCloseDisplay (x);
        display = nullptr;
        window = 0;
    }
}

void RawVst3Host::runLoop (int milliseconds)
{
    // A do-while, so even 0 ms makes one pass. Each pass waits about 1 ms, so runLoop(50) makes
    // roughly 50 passes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    do
    {
        if (frame != nullptr && ! frame->isEmpty())
            frame->turn (1);
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    } while (std::chrono::steady_clock::now() < end);
}

Steinberg::Vst::ParamID RawVst3Host::programParameterId()
{
    // Returns the first parameter flagged kIsProgramChange, in the controller's index order, or
    // kNoParamId when no parameter is.
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
            return info.id;
    }
    return Vst::kNoParamId;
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

    // The stream starts at room's first byte and is bounded by its current size. room's size is
    // not changed, so this call does not tell the caller how many bytes were written.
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
    // The processor reference from queryInterface is owned here and released in the destructor,
    // while the component is only borrowed.
    if (component == nullptr || component->queryInterface (Vst::IAudioProcessor::iid, &found) != kResultOk)
        return;
    processor = static_cast<Vst::IAudioProcessor*> (found);

    // Each channel buffer holds longestBlock floats. Example: a stereo instance with longestBlock
    // 4096 gets two 4096-float vectors on each side.
    const auto channels = [longestBlock] (int n) {
        return std::vector<std::vector<float>> ((size_t) n, std::vector<float> ((size_t) longestBlock));
    };
    inputs = channels (instance.getTotalNumInputChannels());
    outputs = channels (instance.getTotalNumOutputChannels());
    // The pointer arrays are filled after the buffers are final. Neither vector is resized later,
    // so the pointers stay valid.
    for (auto& c : inputs)
        inputPointers.push_back (c.data());
    for (auto& c : outputs)
        outputPointers.push_back (c.data());

    inputBus.numChannels = (int32) inputs.size();
    inputBus.channelBuffers32 = inputPointers.data();
    outputBus.numChannels = (int32) outputs.size();
    outputBus.channelBuffers32 = outputPointers.data();

    context.sampleRate = sampleRate;
    // The context reports playback at a valid tempo of 120, starting from sample 0.
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
    context.tempo = 120.0;

    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    // A side with no channels gets zero buses, while inputs and outputs still point at the bus
    // structs.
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
    // Uses the mode from setProcessMode, so call that first to set up offline processing.
    setup.processMode = data.processMode;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxSamplesPerBlock;
    setup.sampleRate = sampleRate;
    return processor->setupProcessing (setup);
}

bool DirectProcessing::activateBuses (bool active)
{
    // Input bus 0 is activated first; if it fails, && skips the output bus.
    return component->activateBus (Vst::kAudio, Vst::kInput, 0, active ? 1 : 0) == kResultOk
           && component->activateBus (Vst::kAudio, Vst::kOutput, 0, active ? 1 : 0) == kResultOk;
}

Steinberg::tresult DirectProcessing::process (int numSamples)
{
    data.numSamples = numSamples;
    const auto result = processor->process (data);
    // Time advances after every call, whatever process returned. Example: three 512-sample calls
    // leave projectTimeSamples at 1536 for the fourth.
    context.projectTimeSamples += numSamples;
    context.continousTimeSamples += numSamples;
    return result;
}

} // namespace lurio::vst3host
