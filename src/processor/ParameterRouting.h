#pragma once

// Which modules each host parameter drives, at which module index, and which refresh
// flag its commit raises; and what the module parameters no host parameter drives are
// set to. One row per host parameter, in index order.

#include <array>
#include <cmath>

#include "processor/ModuleRole.h"
#include "processor/Parameters.h"

namespace lurio
{

enum class RouteKind
{
    processor, // the processor keeps the value
    module,    // forwarded to every module of the role (committed on the selected one of a family)
    modelType, // selects the playing model of the family `role`
};

enum class RouteFlag
{
    none,
    cabA,
    cabB,
    stereoCabIr,
    micA,
    micB
};

struct ParameterRoute
{
    RouteKind kind;
    ModuleRole role = ModuleRole::gate;
    int moduleIndex = -1;
    bool axis = false; // forwarded as |2v - 1|
    RouteFlag flag = RouteFlag::none;
};

const std::array<ParameterRoute, numHostParameters>& parameterRoutes();

inline float forwardedValue (const ParameterRoute& route, float v) noexcept
{
    return route.axis ? std::abs (2.0f * v - 1.0f) : v;
}

// What a module of `role` is given at `moduleIndex` when all parameters are applied:
// a host parameter's forwarded value, a fixed value, or nothing.
struct ModuleValueSource
{
    enum Kind
    {
        none,
        host,
        fixed
    } kind = none;
    int hostIndex = -1;
    float value = 0.0f;
};

ModuleValueSource moduleValueSource (ModuleRole role, int moduleIndex) noexcept;

// The host parameter that selects the model of a family.
int typeParameterOf (ModuleRole family) noexcept;

} // namespace lurio
