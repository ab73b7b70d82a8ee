#pragma once

// Noise gate (placeholder: passes the signal through until the gate lands).

#include "processor/PassThroughModule.h"

namespace lurio
{

inline constexpr ModuleParameterSpec gateParameterTable[] = {
    { "OnBypass", 1.0f }, { "LinkOn", 0.0f }, { "Threshold", 0.0f }, { "Attack", 0.1f }, { "Decay", 0.1f },
};

class OldNoiseGate : public PassThroughModule<5>
{
public:
    OldNoiseGate() : PassThroughModule ("Old Noise Gate", gateParameterTable) {}
};

} // namespace lurio
