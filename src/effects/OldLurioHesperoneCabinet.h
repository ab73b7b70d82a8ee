#pragma once

// Dual-microphone cabinet: two slots, each one of five 4x12 cabinets recorded with
// one of four microphones at a point of the axis/distance pad, straight or angled,
// mixed to a stereo pair (volume and pan per slot) or to one mono response (a mix
// ratio between the slots). The response is built from the embedded table on the
// thread that commits a parameter and reaches the audio thread through the
// convolution's hand-over; the audio is convolved without added delay, inside the
// module's bypass crossfade (ConvolutionModuleFrame).
//
// Threads (docs/threads.md): the control calls are serialised by the frame's lock and
// build the response there; the audio thread only convolves.

#include <atomic>

#include "effects/ConvolutionModuleFrame.h"
#include "effects/dsp/CabinetResponseBuilder.h"

namespace lurio
{

// clang-format off
inline constexpr ModuleParameterSpec cabinetParameterTable[] = {
    { "OnBypass", 1.0f },     { "StereoOn", 0.0f },     { "CabOnA", 1.0f },       { "CabTypeA", 0.0f },
    { "MicTypeA", 0.0f },     { "MicPhaseOnA", 0.0f },  { "MicAngledOnA", 0.0f }, { "MicAxisA", 0.0f },
    { "MicDistanceA", 0.0f }, { "MicPanningA", 0.5f },  { "MicVolumeA", 0.5f },   { "CabOnB", 1.0f },
    { "CabTypeB", 0.0f },     { "MicTypeB", 0.0f },     { "MicPhaseOnB", 0.0f },  { "MicAngledOnB", 0.0f },
    { "MicAxisB", 0.0f },     { "MicDistanceB", 0.0f }, { "MicPanningB", 0.5f },  { "MicVolumeB", 0.5f },
    { "MicMixAB", 0.5f },     { "MicVolumeAB", 0.5f },
};
// clang-format on

class OldLurioHesperoneCabinet : public ConvolutionModuleFrame
{
public:
    enum Index
    {
        onBypass = 0,
        stereoOn = 1,
        slotA = 2,  // CabOnA; the slot's nine parameters follow in the table's order
        slotB = 11, // CabOnB
        micMixAB = 20,
        micVolumeAB = 21,
        numCabinetParameters = 22,
    };

    // Broadcast when the module's output channel count changes.
    static constexpr const char* layoutMessage = "ModuleViewController arrangeModelInputsOutputs";

    OldLurioHesperoneCabinet();

    void setParameter (int index, float value) override;
    void commitParameter (int index) override;
    float getParameterDefault (int index) const override { return specDefault (cabinetParameterTable, index); }
    const char* getParameterName (int index) const override { return specName (cabinetParameterTable, index); }

    // Stores the stereo switch; the output becomes stereo with it (the module is
    // always fed one input channel) and a change of the output layout is broadcast.
    void setStereoOn (bool on);

    // Inspection (tests, editor).
    bool isOutputStereo() const noexcept { return outputStereo.load (std::memory_order_relaxed); }
    CabinetMixSettings getMixSettings() const;
    // The last build's response pair at the running rate, and the slots' state.
    // Only while no build runs (tests).
    const CabinetResponseBuilder& getResponseBuilder() const noexcept { return builder; }

private:
    void forgetResponseLocked() override;
    void updateLocked() override;
    void applyAllLocked() override;

    void setParameterLocked (int index, float value);
    void setStereoOnLocked (bool on);
    void rebuildResponseLocked();

    CabinetMixSettings settings;    // guarded by controlMutex
    CabinetResponseBuilder builder; // guarded by controlMutex
    bool announcedStereo = false;   // guarded by controlMutex
    std::atomic<bool> outputStereo { false };
};

} // namespace lurio
