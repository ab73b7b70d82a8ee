#pragma once

// Dual-microphone cabinet (placeholder: passes the signal through until the
// cabinet lands).

#include "processor/PassThroughModule.h"

namespace lurio
{

inline constexpr ModuleParameterSpec cabinetParameterTable[] = {
    { "OnBypass", 1.0f },     { "StereoOn", 0.0f },     { "CabOnA", 1.0f },       { "CabTypeA", 0.0f },
    { "MicTypeA", 0.0f },     { "MicPhaseOnA", 0.0f },  { "MicAngledOnA", 0.0f }, { "MicAxisA", 0.0f },
    { "MicDistanceA", 0.0f }, { "MicPanningA", 0.5f },  { "MicVolumeA", 0.5f },   { "CabOnB", 1.0f },
    { "CabTypeB", 0.0f },     { "MicTypeB", 0.0f },     { "MicPhaseOnB", 0.0f },  { "MicAngledOnB", 0.0f },
    { "MicAxisB", 0.0f },     { "MicDistanceB", 0.0f }, { "MicPanningB", 0.5f },  { "MicVolumeB", 0.5f },
    { "MicMixAB", 0.5f },     { "MicVolumeAB", 0.5f },
};

class OldLurioHesperoneCabinet : public PassThroughModule<22>
{
public:
    OldLurioHesperoneCabinet() : PassThroughModule ("New Amp Cabinet", cabinetParameterTable) {}
};

} // namespace lurio
