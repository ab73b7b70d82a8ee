#pragma once

// Noise gate: the first module of the chain. A per-sample gain rises towards 1 with
// the attack time while the input is above the threshold and decays towards 0 with
// the decay time while it is below; switched in and out with a short crossfade of
// its own (4.5 ms).
//
// Threads (docs/threads.md): the knobs are atomic values the next block reads; the
// switch and clearing the gains (prepare) are requests taken at its start.

#include <atomic>

#include "dsp/threading/RequestSet.h"
#include "effects/CrossfadedModule.h"
#include "effects/dsp/NoiseGateCore.h"

namespace lurio
{

// clang-format off
inline constexpr ModuleParameterSpec gateParameterTable[] = {
    { "OnBypass", 1.0f }, { "LinkOn", 0.0f }, { "Threshold", 0.0f }, { "Attack", 0.1f }, { "Decay", 0.1f },
};
// clang-format on

class OldNoiseGate : public CrossfadedModule
{
public:
    enum Index
    {
        onBypass = 0,
        linkOn = 1,
        thresholdKnob = 2,
        attackKnob = 3,
        decayKnob = 4,
    };

    OldNoiseGate();

    // Stores the rate only: the coefficients keep the rate they were computed with
    // until their knobs are set again.
    void setSampleRate (float hz) override { sampleRate = hz; }
    void update() override;
    void clearState() override;

    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    void setParameter (int index, float value) override;
    void commitParameter (int index) override;
    float getParameterDefault (int index) const override { return specDefault (gateParameterTable, index); }
    const char* getParameterName (int index) const override { return specName (gateParameterTable, index); }

    // Inspection (tests, meters).
    float getThreshold() const noexcept { return threshold.load (std::memory_order_relaxed); }
    float getAttackCoefficient() const noexcept { return attackCoefficient.load (std::memory_order_relaxed); }
    float getDecayCoefficient() const noexcept { return decayCoefficient.load (std::memory_order_relaxed); }
    bool isLinked() const noexcept { return linked.load (std::memory_order_relaxed); }
    // The gains as the audio thread left them after its last block.
    float getGainLeft() const noexcept { return gainLeft.load (std::memory_order_relaxed); }
    float getGainRight() const noexcept { return gainRight.load (std::memory_order_relaxed); }

private:
    void commitSwitch();
    GateSettings beginBlock() noexcept;
    void endBlock (bool fadeOutEnded) noexcept;

    std::atomic<float> threshold { 0.0f };
    std::atomic<float> attackCoefficient { 0.0f };
    std::atomic<float> decayCoefficient { 0.0f };
    std::atomic<bool> linked { false };
    RequestSet<1, RequestOrder::kind> clearRequest;

    NoiseGateCore core; // audio thread
    std::atomic<float> gainLeft { 1.0f }, gainRight { 1.0f };
};

} // namespace lurio
