#pragma once

// The three overdrive pedals (placeholders: pass the signal through until the
// stomp circuits land).

#include "processor/PassThroughModule.h"

namespace lurio
{

inline constexpr ModuleParameterSpec stompParameterTable[] = {
    { "OnBypass", 1.0f }, { "Drive", 0.5f }, { "Tone", 0.5f }, { "Level", 0.5f }, { "Oversampling", 0.0f },
};

class TSStomp : public PassThroughModule<5>
{
public:
    TSStomp() : PassThroughModule ("TSStomp", stompParameterTable) {}
};

class OCStomp : public PassThroughModule<5>
{
public:
    OCStomp() : PassThroughModule ("OCStomp", stompParameterTable) {}
};

class CBStomp : public PassThroughModule<5>
{
public:
    CBStomp() : PassThroughModule ("CBStomp", stompParameterTable) {}
};

} // namespace lurio
