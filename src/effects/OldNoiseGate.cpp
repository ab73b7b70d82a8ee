/*
 * Keeps the gate's knobs as atomics that control threads write and each audio block reads once.
 * setParameter converts the threshold, attack and decay knobs into gate values, so they are heard
 * from the next block without a commit. Only the bypass switch waits for commitParameter, which
 * starts the gate's own fade. A block first takes any pending clear and snapshots the settings. It
 * then runs the core inside the fade and publishes the gains, clearing the core when a fade-out
 * has ended.
 */
#include "effects/OldNoiseGate.h"

#include <iterator>

namespace lurio
{

OldNoiseGate::OldNoiseGate()
{
    setName ("Old Noise Gate");
    allocateValues ((int) std::size (gateParameterTable));
    for (int i = 0; i < getNumParameters(); ++i)
        setParameter (i, getParameterDefault (i));
    clearState();
    initialise();
}

void OldNoiseGate::setParameter (int index, float value)
{
    if (! storeValue (index, value))
        return;

    switch (index)
    {
        // Switches count as on above 0.5, so the default of 1.0 starts the gate switched on.
        case onBypass: fade.setSwitch (value > 0.5f); break;
        case linkOn: linked.store (value > 0.5f, std::memory_order_relaxed); break;
        case thresholdKnob: threshold.store (gateThresholdFromKnob (value), std::memory_order_relaxed); break;
        case attackKnob:
            attackCoefficient.store (gateCoefficient (value, NoiseGateCore::attackRangeMs, sampleRate),
                                     std::memory_order_relaxed);
            break;
        case decayKnob:
            decayCoefficient.store (gateCoefficient (value, NoiseGateCore::decayRangeMs, sampleRate),
                                    std::memory_order_relaxed);
            break;
        default: break;
    }
}

void OldNoiseGate::commitParameter (int index)
{
    // The other knobs act at once (from the next block).
    if (index == onBypass)
        commitSwitch();
}

void OldNoiseGate::update()
{
    commitSwitch();
}

void OldNoiseGate::commitSwitch()
{
    // The gate fades over 4.5 ms of its own, whatever the rate band.
    fade.commitSwitch (gateFadeLength (sampleRate));
}

void OldNoiseGate::clearState()
{
    // The gains belong to the audio thread: it resets them at its next block.
    clearRequest.post (0);
}

GateSettings OldNoiseGate::beginBlock() noexcept
{
    // A pending clear is taken before any sample is processed, so the block after a prepare starts
    // from reset gains.
    clearRequest.drain ([this] (int) { core.clear(); });

    // One snapshot per block: a knob moved during a block is heard from the next one, and every
    // sample of the block uses the same values.
    GateSettings s;
    s.threshold = threshold.load (std::memory_order_relaxed);
    s.attackCoefficient = attackCoefficient.load (std::memory_order_relaxed);
    s.decayCoefficient = decayCoefficient.load (std::memory_order_relaxed);
    s.linked = linked.load (std::memory_order_relaxed);
    return s;
}

void OldNoiseGate::endBlock (bool fadeOutEnded) noexcept
{
    // Switched off completely: the next switch-on starts with an open gate.
    if (fadeOutEnded)
        core.clear();
    // The gains are published after every block, also while the gate is switched off.
    gainLeft.store (core.getGainLeft(), std::memory_order_relaxed);
    gainRight.store (core.getGainRight(), std::memory_order_relaxed);
}

void OldNoiseGate::processStereo (float* left, float* right, int numSamples)
{
    const auto settings = beginBlock();
    // The fade reports true when a fade-out has just ended; endBlock then clears the core.
    const bool ended = fade.processStereo (left, right, numSamples, [&] (float* l, float* r, int n) {
        core.processStereo (l, r, n, settings);
    });
    endBlock (ended);
}

void OldNoiseGate::processMono (float* samples, int numSamples)
{
    const auto settings = beginBlock();
    const bool ended = fade.processMono (samples, numSamples, [&] (float* x, int n) {
        core.processMono (x, n, settings);
    });
    endBlock (ended);
}

} // namespace lurio
