#pragma once

// Look-ahead limiter (placeholder: passes the signal through until the limiter lands).

#include "processor/PassThroughModule.h"

namespace lurio
{

inline constexpr ModuleParameterSpec limiterParameterTable[] = { { "onBypass", 0.0f } };

class NewAmpLimiter : public PassThroughModule<1>
{
public:
    NewAmpLimiter() : PassThroughModule ("New Amp Limiter", limiterParameterTable) {}
};

} // namespace lurio
