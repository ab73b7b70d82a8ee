// Parameter changes from the editor, host automation, program changes and state
// loads: mirrored into the program table, forwarded to the modules, committed.

#include "processor/ParameterRouting.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <type_traits>
#include <utility>

namespace lurio
{

namespace
{
// Models that, when rendering offline, do at the start of their next block the work
// they otherwise leave to a message-thread timer.
template <typename Module, typename = void>
struct RendersOffline : std::false_type
{
};

template <typename Module>
struct RendersOffline<Module, std::void_t<decltype (std::declval<Module&>().setOfflineRendering (true))>> : std::true_type
{
};
} // namespace

bool TornavelLurioAudioProcessor::isMessageThread (std::thread::id thread) const noexcept
{
    // Without a message manager nothing else would ever dispatch: every thread acts at once.
    return juce::MessageManager::getInstanceWithoutCreating() == nullptr
           || thread == messageThread.load (std::memory_order_relaxed);
}

void TornavelLurioAudioProcessor::beginProcessCall() noexcept
{
    if (processCallDepth.fetch_add (1, std::memory_order_relaxed) == 0)
        processCallThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
}

void TornavelLurioAudioProcessor::endProcessCall() noexcept
{
    if (processCallDepth.fetch_sub (1, std::memory_order_relaxed) == 1)
        processCallThread.store (std::thread::id(), std::memory_order_relaxed);
}

bool TornavelLurioAudioProcessor::isInsideProcessCall() const noexcept
{
    // Only the thread inside the call ever stores its own id there.
    return processCallThread.load (std::memory_order_relaxed) == std::this_thread::get_id();
}

void TornavelLurioAudioProcessor::noteBlockThread() noexcept
{
    const auto self = std::this_thread::get_id();
    const auto previous = blocksThread.load (std::memory_order_relaxed);
    if (previous == self)
        return;
    if (previous != std::thread::id())
        blocksOnSeveralThreads.store (true, std::memory_order_relaxed);
    blocksThread.store (self, std::memory_order_relaxed);
}

bool TornavelLurioAudioProcessor::noOtherThreadRunsBlocks (std::thread::id self) const noexcept
{
    // Before the first block, the first may begin on another thread at any time; the
    // message thread still commits at once (hosts set a plug-in up from it before they
    // start it).
    const auto runsBlocks = blocksThread.load (std::memory_order_relaxed);
    if (runsBlocks == std::thread::id())
        return isMessageThread (self);
    return runsBlocks == self && ! blocksOnSeveralThreads.load (std::memory_order_relaxed);
}

std::optional<float> TornavelLurioAudioProcessor::acceptValue (int index, float value) noexcept
{
    auto& parameter = *parameters[(size_t) index];
    auto& accepted = acceptedValues[(size_t) index];
    if (! std::isfinite (value))
    {
        // Not a number, or an infinity (which the framework has stored as the nearer
        // end): the parameter gets back the value it had, and nothing changes. The
        // editor is told to show the parameters again, having been sent this one.
        parameter.setValue (accepted.load (std::memory_order_relaxed));
        markGuiRefreshNeeded();
        return std::nullopt;
    }
    // Outside 0..1: the nearer end (a switch stores what it is given as it is); -0 is
    // 0, as the stored documents read it.
    const float within = value > 0.0f ? std::min (value, 1.0f) : 0.0f;
    if (within != value || std::signbit (value))
        parameter.setValue (within);
    accepted.store (within, std::memory_order_relaxed);
    return within;
}

void TornavelLurioAudioProcessor::parameterValueChanged (int parameterIndex, float value)
{
    if (parameterIndex < 0 || parameterIndex >= (int) parameterInfos.size())
        return;

    // The framework calls this while holding the parameter's listener lock, and the
    // thread inside a process call takes the same lock to deliver the host's automation
    // of that parameter: nothing here may wait or take long. The thread is told by its
    // id alone (asking the message manager takes a lock).
    //
    // Hosts send what they like: the value is first made one the parameter can hold.
    const auto accepted = acceptValue (parameterIndex, value);
    if (! accepted.has_value())
        return;
    const float newValue = *accepted;

    // The parameter's latest value, whichever way the change goes on: a change of it
    // still waiting is dispatched with this one, and never undoes it.
    deferredValues[(size_t) parameterIndex].store (newValue, std::memory_order_relaxed);

    // Inside a process call (a wrapper delivers the host's automation there, on whichever
    // thread the host runs the call), or when the control lock is taken, the change is
    // only recorded, and dispatched in index order by the message thread's timer (or,
    // rendering offline, at the next block), whatever the thread was.
    const auto self = std::this_thread::get_id();
    const bool nothingElseDispatches = juce::MessageManager::getInstanceWithoutCreating() == nullptr;
    if ((isInsideProcessCall() && ! nothingElseDispatches) || ! controlMutex.try_lock())
    {
        deferredChanges.post (parameterIndex);
        return;
    }

    // A control thread: the program table and the modules' settings take the value at
    // once (a save, a program change or the A/B switch right after must see it), which
    // only stores. The commit (a redesign, a response build, a pre-roll) must not hold
    // the listener lock while another thread may run blocks: it waits for the next
    // dispatch (the timer, or the control operation that comes first).
    const std::lock_guard<std::recursive_mutex> lock (controlMutex, std::adopt_lock);
    storeParameterChange (parameterIndex, newValue);
    if (! areParameterCommitsEnabled())
        return;
    // At once only where no other thread can be running blocks: on the thread that
    // runs them all, or on the message thread before the first block.
    if (noOtherThreadRunsBlocks (self))
        commitParameterNow (parameterIndex);
    else
        pendingCommits.post (parameterIndex);
}

void TornavelLurioAudioProcessor::dispatchDeferredParameterChanges()
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    dispatchWaitingChanges();
}

void TornavelLurioAudioProcessor::runPendingCommits()
{
    // Committed in the order the changes were made, as if at the time.
    pendingCommits.drain ([this] (int i) { commitParameterNow (i); });
}

void TornavelLurioAudioProcessor::dispatchWaitingChanges()
{
    runPendingCommits();
    deferredChanges.drain ([this] (int i) {
        dispatchParameterChange (i, deferredValues[(size_t) i].load (std::memory_order_relaxed));
    });
}

void TornavelLurioAudioProcessor::timerCallback()
{
    messageThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
    if (isNonRealtime())
    {
        // Rendering offline, the changes recorded on the rendering thread wait for its
        // next block, so that they land where the automation puts them, whatever the
        // speed of the render; the control side's own commits still run here.
        if (pendingCommits.hasPending())
        {
            const std::lock_guard<std::recursive_mutex> lock (controlMutex);
            runPendingCommits();
        }
    }
    else if (hasDeferredParameterChanges())
    {
        dispatchDeferredParameterChanges();
    }
    reportLatency();
}

void TornavelLurioAudioProcessor::updateLatency()
{
    // The window of the rate last set: the limiter delays by as much switched off.
    const int latency = limiter.getLatencySamples();
    chainLatency.store (latency, std::memory_order_relaxed);
    passThrough.setDelay (latency);
}

void TornavelLurioAudioProcessor::reportLatency()
{
    std::unique_lock<std::mutex> lock (latencyReportMutex, std::try_to_lock);
    if (! lock.owns_lock())
        return;
    const int latency = chainLatency.load (std::memory_order_relaxed);
    if (latency == reportedLatency)
        return;
    reportedLatency = latency;
    // The framework tells the host (a VST3 host then re-activates the plug-in and asks).
    setLatencySamples (latency);
}

void TornavelLurioAudioProcessor::prepareBlockBoundary()
{
    const bool offline = isNonRealtime();
    modules.forEachSlot ([offline] (auto& slot) {
        if constexpr (RendersOffline<typename std::decay_t<decltype (slot)>::ModuleType>::value)
            slot.module.setOfflineRendering (offline);
    });
    if (! offline || ! hasDeferredParameterChanges())
        return;

    // Offline there is no deadline: what the real-time path leaves to the timer is done
    // here, on the rendering thread, before the block. Never wait for the control lock,
    // though: its holder may be suspending processing, which waits for this block.
    std::unique_lock<std::recursive_mutex> lock (controlMutex, std::try_to_lock);
    if (lock.owns_lock())
        dispatchWaitingChanges();
}

void TornavelLurioAudioProcessor::dispatchParameterChange (int index, float value)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    if (index < 0 || index >= numHostParameters)
        return;
    storeParameterChange (index, value);
    commitParameterChange (index);
}

void TornavelLurioAudioProcessor::storeParameterChange (int index, float value)
{
    currentChannel().values[(size_t) index] = value;
    updateRefreshForParameter (getParameterInfoName (index));

    const auto& route = parameterRoutes()[(size_t) index];
    if (route.kind == RouteKind::module)
    {
        const float v = forwardedValue (route, parameterValue (index));
        modules.forEachModule ([&] (ModuleModel& m, ModuleRole role, int) {
            if (role == route.role)
                m.setParameter (route.moduleIndex, v);
        });
    }
}

void TornavelLurioAudioProcessor::commitParameterChange (int index)
{
    if (areParameterCommitsEnabled())
        commitParameterNow (index);
}

bool TornavelLurioAudioProcessor::choiceChanged (int index)
{
    const int choice = choiceIndex (index);
    if (choice == committedChoices[(size_t) index])
        return false;
    committedChoices[(size_t) index] = choice;
    return true;
}

void TornavelLurioAudioProcessor::commitParameterNow (int index)
{
    if (index < 0 || index >= numHostParameters)
        return;
    // A choice that rounds to the item already in use changes nothing: no crossfade,
    // no oversampling change, no rebuild. (Hosts that draw choice lanes as lines send
    // values between two items, and their wrapper reports them anew at every block.)
    if (parameterInfos[(size_t) index].isChoice && ! choiceChanged (index))
        return;

    const auto& route = parameterRoutes()[(size_t) index];
    switch (route.kind)
    {
        case RouteKind::module:
            if (isModelFamily (route.role))
                commitModelParameter (route.role, route.moduleIndex);
            else
                modules.forEachModule ([&] (ModuleModel& m, ModuleRole role, int) {
                    if (role == route.role)
                        m.commitParameter (route.moduleIndex);
                });
            break;
        case RouteKind::modelType: startCrossfade (route.role); break;
        case RouteKind::processor: break;
    }
    if (route.role == ModuleRole::irLoader)
        followIrRefusals(); // a commit of autoResample loads the file again

    switch (route.flag)
    {
        case RouteFlag::cabA: markCabAChanged(); break;
        case RouteFlag::cabB: markCabBChanged(); break;
        case RouteFlag::stereoCabIr: markStereoCabIrChanged(); break;
        case RouteFlag::micA: markMicAChanged(); break;
        case RouteFlag::micB: markMicBChanged(); break;
        case RouteFlag::none: break;
    }
}

void TornavelLurioAudioProcessor::commitModelParameter (ModuleRole family, int moduleIndex)
{
    if (auto* model = modelOf (family, crossfadeOf (family).selectedType()))
        model->commitParameter (moduleIndex);
}

void TornavelLurioAudioProcessor::commitStompParameter (int moduleIndex)
{
    commitModelParameter (ModuleRole::stomp, moduleIndex);
}

void TornavelLurioAudioProcessor::commitAmpParameter (int moduleIndex)
{
    commitModelParameter (ModuleRole::amp, moduleIndex);
}

void TornavelLurioAudioProcessor::startCrossfade (ModuleRole family)
{
    if (! isPrepared())
        return;
    auto& crossfade = crossfadeOf (family);
    const int t = choiceIndex (typeParameterOf (family));
    if (t == crossfade.selectedType())
        return;
    if (auto* incoming = modelOf (family, t))
    {
        incoming->prepare();
        incoming->applyAllParameters();
    }
    // Posted after the model is ready, so the audio thread never runs it half-prepared.
    crossfade.requestStart (t, -rampStep);
}

void TornavelLurioAudioProcessor::startStompCrossfade()
{
    startCrossfade (ModuleRole::stomp);
}

void TornavelLurioAudioProcessor::startAmpCrossfade()
{
    startCrossfade (ModuleRole::amp);
}

void TornavelLurioAudioProcessor::applyAllParameters (bool forceAll)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    runPendingCommits(); // changes made before this one act first, as they would have at once
    const auto value = [this] (int index) { return parameterValue (index); };

    // 1. Processing switch and input gain: at once, no ramps. (The audio thread reads
    // the switch itself at the start of every block.)
    const float mixTarget = value (param::bypass) >= 0.5f ? 1.0f : 0.0f;
    const float inputTarget = value (param::inputVol) * 2.0f;
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);

    // 2-8, 10. Every module re-prepared and given its settings, in chain order; of the
    // stomps and amplifiers only the selected one unless forceAll (the family's
    // crossfade is reset to it, without a fade).
    applyAllModuleParameters (forceAll);
    for (int i = 0; i < numHostParameters; ++i)
        if (parameterInfos[(size_t) i].isChoice)
            committedChoices[(size_t) i] = choiceIndex (i);

    // 9. Output gain and clip indicator.
    chainJumps.post ({ inputTarget, mixTarget, value (param::outputVol) * 2.0f });
    outputClipLevel.store (0.0f, std::memory_order_relaxed);
    updateLatency(); // the limiter has the rate's window

    // 11.
    setParameterCommitsEnabled (true);
}

void TornavelLurioAudioProcessor::applyAllModuleParameters (bool forceAll)
{
    for (auto family : { ModuleRole::stomp, ModuleRole::amp })
        crossfadeOf (family).requestReset (choiceIndex (typeParameterOf (family)));

    modules.forEachSlot ([&] (auto& slot) {
        using Slot = std::decay_t<decltype (slot)>;
        auto& module = slot.module;
        if constexpr (isModelFamily (Slot::role))
            if (! forceAll && Slot::typeIndex != crossfadeOf (Slot::role).selectedType())
                return;

        module.prepare();
        // Every module index a host parameter drives (fxOn too: a stomp's own default is
        // on, and before the first change of fxOn it would otherwise play while the
        // parameter says off), and the fixed ones.
        for (int m = 0; m < module.getNumParameters(); ++m)
        {
            const auto source = moduleValueSource (Slot::role, m);
            if (source.kind == ModuleValueSource::host)
                module.setParameter (m, forwardedValue (parameterRoutes()[(size_t) source.hostIndex],
                                                        parameterValue (source.hostIndex)));
            else if (source.kind == ModuleValueSource::fixed)
                module.setParameter (m, source.value);
        }
        if constexpr (std::is_base_of_v<TextParameterModel, typename Slot::ModuleType>)
            for (int k = 0; k < std::min (module.getNumTextParameters(), numTextParameters); ++k)
                module.setTextParameter (k, currentTexts[(size_t) k]);
        module.applyAllParameters();
    });
    followIrRefusals();
}

void TornavelLurioAudioProcessor::reapplyAllParameters()
{
    if (! isPrepared())
        return;
    markCabAChanged();
    markCabBChanged();
    markStereoCabIrChanged();
    markMicAChanged();
    markMicBChanged();
    GuiFlags::raise (flags.irPathChanged);
    markGuiRefreshNeeded();
    applyAllParameters (false);
}

void TornavelLurioAudioProcessor::updateCabinet()
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    runPendingCommits();
    cabinet.update();
    setParameterCommitsEnabled (true);
}

void TornavelLurioAudioProcessor::updateRefreshForParameter (const juce::String& name)
{
    for (const auto& s : staticParameters)
    {
        if (s.name == name)
        {
            flags.guiRefreshNeeded.store (! s.locked, std::memory_order_relaxed);
            return;
        }
    }
    markGuiRefreshNeeded();
}

void TornavelLurioAudioProcessor::setCurrentProgram (int index)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    if ((unsigned) index >= (unsigned) numPrograms)
        return;

    runPendingCommits();
    currentProgram.store (index, std::memory_order_relaxed);
    suspendProcessing (true);
    setParameterCommitsEnabled (false);

    const auto channel = currentChannel(); // a copy: the listener writes the same values back
    for (int i = 0; i < numHostParameters; ++i)
        parameters[(size_t) i]->setValueNotifyingHost (channel.values[(size_t) i]);
    for (int k = 0; k < numTextParameters; ++k)
        setTextParameter (k, channel.texts[(size_t) k]);

    if (isPrepared())
    {
        markCabAChanged();
        markCabBChanged();
        markStereoCabIrChanged();
        markMicAChanged();
        markMicBChanged();
        GuiFlags::raise (flags.irPathChanged);
        markGuiRefreshNeeded();
        applyAllParameters (false);
    }

    suspendProcessing (false);
    markGuiRefreshNeeded();
    markAbChannelChanged();
    markPresetNameChanged();
}

bool TornavelLurioAudioProcessor::setIrFilePath (const juce::String& path)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    const auto refusalsBefore = irLoader.getRefusalCount();
    setTextParameter (0, path);
    if (irLoader.getRefusalCount() == refusalsBefore)
        return true;
    GuiFlags::take (flags.irFileRefused);
    return false;
}

void TornavelLurioAudioProcessor::followIrRefusals()
{
    const auto refusals = irLoader.getRefusalCount();
    if (refusals == irRefusalsSeen)
        return;
    irRefusalsSeen = refusals;
    const auto kept = irLoader.getTextParameter (0);
    currentChannel().texts[0] = kept;
    currentTexts[0] = kept;
    GuiFlags::raise (flags.irPathChanged);
    GuiFlags::raise (flags.irFileRefused);
    markGuiRefreshNeeded();
}

//==============================================================================
// Text parameter

void TornavelLurioAudioProcessor::setTextParameter (int index, const juce::String& value)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    if (index < 0 || index >= getNumTextParameters())
        return;
    currentChannel().texts[(size_t) index] = value;
    currentTexts[(size_t) index] = value;
    markGuiRefreshNeeded();
    if (index == 0)
        irLoader.setTextParameter (0, value);
    commitTextParameter (index);
}

void TornavelLurioAudioProcessor::commitTextParameter (int index)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    if (! areParameterCommitsEnabled() || index != 0)
        return;
    irLoader.commitTextParameter (0);
    followIrRefusals();
    markGuiRefreshNeeded();
    GuiFlags::raise (flags.irPathChanged);
}

juce::String TornavelLurioAudioProcessor::getTextParameter (int index) const
{
    return index >= 0 && index < numTextParameters ? currentChannel().texts[(size_t) index] : juce::String();
}

juce::String TornavelLurioAudioProcessor::getTextParameterName (int index) const
{
    return index >= 0 && index < (int) textParameterInfos.size() ? textParameterInfos[(size_t) index].name : juce::String();
}

juce::String TornavelLurioAudioProcessor::getTextParameterDefault (int index) const
{
    return index >= 0 && index < (int) textParameterInfos.size() ? textParameterInfos[(size_t) index].defaultText : juce::String();
}

} // namespace lurio
