#pragma once

// Which module each host parameter drives, at which module index, and which
// refresh flag its commit raises. One row per host parameter, in index order.

#include <array>
#include "processor/Parameters.h"

namespace lurio
{

enum class RouteTarget { processor, gate, stomps, stompType, amps, ampType, cabinet, limiter, irLoader };
enum class RouteFlag { none, cabA, cabB, stereoCabIr, micA, micB };

struct ParameterRoute
{
    RouteTarget target;
    int moduleIndex;      // -1 when the processor keeps the value
    bool axis = false;    // forwarded as |2v - 1|
    RouteFlag flag = RouteFlag::none;
};

const std::array<ParameterRoute, numHostParameters>& parameterRoutes();

} // namespace lurio
