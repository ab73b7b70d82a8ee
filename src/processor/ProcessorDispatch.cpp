// Parameter changes from the editor, host automation, program changes and state
// loads: mirrored into the program table, forwarded to the modules, committed.

#include "processor/ParameterRouting.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <thread>
#include <type_traits>

namespace lurio
{

void TornavelLurioAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (parameterIndex < 0 || parameterIndex >= (int) parameterInfos.size())
        return;

    // Dispatching reaches the modules' commits, which may redesign, pre-roll or start
    // timers: work that must not run on the audio thread, where some plug-in wrappers
    // deliver host automation. A change on the thread that runs the audio blocks is
    // kept here, lock-free, and dispatched by the message thread's next timer tick;
    // every other thread (the editor's, the host's) dispatches at once, so the program
    // table holds the value before the host's next call.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool onMessageThread = messageManager == nullptr || messageManager->isThisTheMessageThread();
    // The framework calls this while holding the parameter's listener lock, and a
    // program change holds the control lock while it sets parameters: never wait for
    // the control lock here. A change that finds it taken by another thread is kept
    // for the timer too.
    if ((onMessageThread || std::this_thread::get_id() != audioThread.load (std::memory_order_relaxed))
        && controlMutex.try_lock())
    {
        dispatchParameterChange (parameterIndex, newValue);
        controlMutex.unlock();
        return;
    }
    deferredValues[(size_t) parameterIndex].store (newValue, std::memory_order_relaxed);
    deferredChanges.post (parameterIndex);
}

void TornavelLurioAudioProcessor::dispatchDeferredParameterChanges()
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    deferredChanges.drain ([this] (int i) {
        dispatchParameterChange (i, deferredValues[(size_t) i].load (std::memory_order_relaxed));
    });
}

void TornavelLurioAudioProcessor::dispatchParameterChange (int index, float value)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    if (index < 0 || index >= numHostParameters)
        return;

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

    commitParameterChange (index);
}

void TornavelLurioAudioProcessor::commitParameterChange (int index)
{
    if (! areParameterCommitsEnabled() || index < 0 || index >= numHostParameters)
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
    if (! prepared)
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

    // 9. Output gain and clip indicator.
    chainJumps.post ({ inputTarget, mixTarget, value (param::outputVol) * 2.0f });
    outputClipLevel.store (0.0f, std::memory_order_relaxed);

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
}

void TornavelLurioAudioProcessor::reapplyAllParameters()
{
    if (! prepared)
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

    currentProgram = index;
    suspendProcessing (true);
    setParameterCommitsEnabled (false);

    const auto channel = currentChannel(); // a copy: the listener writes the same values back
    for (int i = 0; i < numHostParameters; ++i)
        parameters[(size_t) i]->setValueNotifyingHost (channel.values[(size_t) i]);
    for (int k = 0; k < numTextParameters; ++k)
        setTextParameter (k, channel.texts[(size_t) k]);

    if (prepared)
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

void TornavelLurioAudioProcessor::setIrFilePath (const juce::String& path)
{
    currentChannel().texts[0] = path;
    setTextParameter (0, path);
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
    if (! areParameterCommitsEnabled() || index != 0)
        return;
    irLoader.commitTextParameter (0);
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
