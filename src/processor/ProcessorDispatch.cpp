// Parameter changes from the editor, host automation, program changes and state
// loads: mirrored into the program table, forwarded to the modules, committed.

#include "processor/ParameterRouting.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <thread>

namespace lurio
{

namespace
{
float forwardedValue (const ParameterRoute& route, float v) noexcept
{
    return route.axis ? std::abs (2.0f * v - 1.0f) : v;
}
} // namespace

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
    const float v = forwardedValue (route, parameterValue (index));
    switch (route.target)
    {
        case RouteTarget::gate:     gate.setParameter (route.moduleIndex, v); break;
        case RouteTarget::cabinet:  cabinet.setParameter (route.moduleIndex, v); break;
        case RouteTarget::limiter:  limiter.setParameter (route.moduleIndex, v); break;
        case RouteTarget::irLoader: irLoader.setParameter (route.moduleIndex, v); break;
        case RouteTarget::stomps:
            tsStomp.setParameter (route.moduleIndex, v);
            cbStomp.setParameter (route.moduleIndex, v);
            ocStomp.setParameter (route.moduleIndex, v);
            break;
        case RouteTarget::amps:
            lurioI.setParameter (route.moduleIndex, v);
            lurioII.setParameter (route.moduleIndex, v);
            lurioIII.setParameter (route.moduleIndex, v);
            break;
        case RouteTarget::processor:
        case RouteTarget::stompType:
        case RouteTarget::ampType:
            break;
    }

    commitParameterChange (index);
}

void TornavelLurioAudioProcessor::commitParameterChange (int index)
{
    if (! areParameterCommitsEnabled() || index < 0 || index >= numHostParameters)
        return;

    const auto& route = parameterRoutes()[(size_t) index];
    switch (route.target)
    {
        case RouteTarget::gate:      gate.commitParameter (route.moduleIndex); break;
        case RouteTarget::cabinet:   cabinet.commitParameter (route.moduleIndex); break;
        case RouteTarget::limiter:   limiter.commitParameter (route.moduleIndex); break;
        case RouteTarget::irLoader:  irLoader.commitParameter (route.moduleIndex); break;
        case RouteTarget::stomps:    commitStompParameter (route.moduleIndex); break;
        case RouteTarget::amps:      commitAmpParameter (route.moduleIndex); break;
        case RouteTarget::stompType: startStompCrossfade(); break;
        case RouteTarget::ampType:   startAmpCrossfade(); break;
        case RouteTarget::processor: break;
    }

    switch (route.flag)
    {
        case RouteFlag::cabA:        markCabAChanged(); break;
        case RouteFlag::cabB:        markCabBChanged(); break;
        case RouteFlag::stereoCabIr: markStereoCabIrChanged(); break;
        case RouteFlag::micA:        markMicAChanged(); break;
        case RouteFlag::micB:        markMicBChanged(); break;
        case RouteFlag::none:        break;
    }
}

void TornavelLurioAudioProcessor::commitStompParameter (int moduleIndex)
{
    if (auto* stomp = stompForType (stompCrossfade.selectedType()))
        stomp->commitParameter (moduleIndex);
}

void TornavelLurioAudioProcessor::commitAmpParameter (int moduleIndex)
{
    if (auto* amp = ampForType (ampCrossfade.selectedType()))
        amp->commitParameter (moduleIndex);
}

void TornavelLurioAudioProcessor::startCrossfade (ModelCrossfade& crossfade, int typeParameter,
                                                  ModuleModel* (TornavelLurioAudioProcessor::*model) (int))
{
    if (! prepared)
        return;
    const int t = choiceIndex (typeParameter);
    if (t == crossfade.selectedType())
        return;
    if (auto* incoming = (this->*model) (t))
    {
        incoming->prepare();
        incoming->applyAllParameters();
    }
    // Posted after the model is ready, so the audio thread never runs it half-prepared.
    crossfade.requestStart (t, -rampStep);
}

void TornavelLurioAudioProcessor::startStompCrossfade()
{
    startCrossfade (stompCrossfade, param::fxType, &TornavelLurioAudioProcessor::stompForType);
}

void TornavelLurioAudioProcessor::startAmpCrossfade()
{
    startCrossfade (ampCrossfade, param::ampType, &TornavelLurioAudioProcessor::ampForType);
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

    // 2. Gate, channels always gated independently.
    gate.prepare();
    gate.setParameter (1, 0.0f);
    gate.setParameter (0, value (param::gateOn));
    gate.setParameter (2, value (param::gateThr));
    gate.setParameter (3, value (param::gateAtt));
    gate.setParameter (4, value (param::gateDec));
    gate.applyAllParameters();

    // 3-4. Stomps: the selected one (or all) re-prepared and given its settings.
    const int stompType = choiceIndex (param::fxType);
    stompCrossfade.requestReset (stompType);
    for (int t = 0; t < 3; ++t)
    {
        if (! forceAll && t != stompType)
            continue;
        auto* stomp = stompForType (t);
        stomp->prepare();
        // The switch too: a stomp's own default is on, and before the first change of
        // fxOn it would otherwise play while the parameter says off.
        stomp->setParameter (0, value (param::fxOn));
        stomp->setParameter (1, value (param::fxDrive));
        stomp->setParameter (2, value (param::fxTone));
        stomp->setParameter (3, value (param::fxLevel));
        stomp->applyAllParameters();
    }

    // 5-6. Amplifiers.
    const int ampType = choiceIndex (param::ampType);
    ampCrossfade.requestReset (ampType);
    for (int t = 0; t < 3; ++t)
    {
        if (! forceAll && t != ampType)
            continue;
        auto* amp = ampForType (t);
        amp->prepare();
        amp->setParameter (0, value (param::ampOn));
        amp->setParameter (1, value (param::ampChannel));
        amp->setParameter (2, value (param::ampGain));
        amp->setParameter (3, value (param::ampLow));
        amp->setParameter (4, value (param::ampMid));
        amp->setParameter (5, value (param::ampHigh));
        amp->setParameter (6, value (param::ampMaster));
        amp->setParameter (7, value (param::hiq));
        amp->applyAllParameters();
    }

    // 7. Cabinet: always on; module indices 1..20 in order, then the mono-build gain.
    cabinet.prepare();
    cabinet.setParameter (0, 1.0f);
    {
        std::array<int, 21> hostForModuleIndex {};
        const auto& routes = parameterRoutes();
        for (int i = 0; i < numHostParameters; ++i)
            if (routes[(size_t) i].target == RouteTarget::cabinet)
                hostForModuleIndex[(size_t) routes[(size_t) i].moduleIndex] = i;
        for (int m = 1; m <= 20; ++m)
        {
            const int host = hostForModuleIndex[(size_t) m];
            cabinet.setParameter (m, forwardedValue (routes[(size_t) host], value (host)));
        }
    }
    cabinet.setParameter (21, 0.5f);
    cabinet.applyAllParameters();

    // 8. Impulse-response loader.
    irLoader.prepare();
    irLoader.setParameter (0, value (param::autoResample));
    irLoader.setTextParameter (0, currentTexts[0]);
    irLoader.applyAllParameters();

    // 9. Output gain and clip indicator.
    chainJumps.post ({ inputTarget, mixTarget, value (param::outputVol) * 2.0f });
    outputClipLevel.store (0.0f, std::memory_order_relaxed);

    // 10. Limiter.
    limiter.prepare();
    limiter.setParameter (0, value (param::limiterOn));
    limiter.applyAllParameters();

    // 11.
    setParameterCommitsEnabled (true);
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
