#pragma once

// The three amplifier models (placeholders: pass the signal through until the
// amplifier stages land).

#include "processor/PassThroughModule.h"

namespace lurio
{

inline constexpr ModuleParameterSpec ampParameterTable[] = {
    { "OnBypass", 1.0f }, { "Channel", 0.0f }, { "Gain", 0.5f }, { "Low", 0.5f },
    { "Mid", 0.5f },      { "High", 0.5f },    { "Master", 0.5f }, { "Oversampling", 0.0f },
};

class LurioI : public PassThroughModule<8>
{
public:
    LurioI() : PassThroughModule ("Lurio I", ampParameterTable) {}
};

class LurioII : public PassThroughModule<8>
{
public:
    LurioII() : PassThroughModule ("Lurio I", ampParameterTable) {}
};

class LurioIII : public PassThroughModule<8>
{
public:
    LurioIII() : PassThroughModule ("Lurio I", ampParameterTable) {}
};

} // namespace lurio
