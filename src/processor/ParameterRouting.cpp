#include "processor/ParameterRouting.h"

namespace lurio
{

namespace
{
using T = RouteTarget;
using F = RouteFlag;

const std::array<ParameterRoute, numHostParameters> routes { {
    { T::processor, -1 },                          // bypass
    { T::processor, -1 },                          // inChannel
    { T::processor, -1 },                          // inputVol
    { T::gate, 0 },                                // gateOn
    { T::gate, 2 },                                // gateThr
    { T::gate, 3 },                                // gateAtt
    { T::gate, 4 },                                // gateDec
    { T::amps, 7 },                                // hiq
    { T::stomps, 0 },                              // fxOn
    { T::stompType, -1 },                          // fxType
    { T::stomps, 1 },                              // fxDrive
    { T::stomps, 2 },                              // fxTone
    { T::stomps, 3 },                              // fxLevel
    { T::amps, 0 },                                // ampOn
    { T::ampType, -1 },                            // ampType
    { T::amps, 1 },                                // ampChannel
    { T::amps, 2 },                                // ampGain
    { T::amps, 3 },                                // ampLow
    { T::amps, 4 },                                // ampMid
    { T::amps, 5 },                                // ampHigh
    { T::amps, 6 },                                // ampMaster
    { T::cabinet, 1, false, F::stereoCabIr },      // cabIrType
    { T::cabinet, 2, false, F::cabA },             // cabOn1
    { T::cabinet, 3, false, F::cabA },             // cabType1
    { T::cabinet, 4, false, F::micA },             // micType1
    { T::cabinet, 6, false, F::micA },             // micAngle1
    { T::cabinet, 7, true },                       // micAxis1
    { T::cabinet, 8 },                             // micDistance1
    { T::cabinet, 5 },                             // micPhase1
    { T::cabinet, 10 },                            // micVol1
    { T::cabinet, 9 },                             // micPan1
    { T::cabinet, 11, false, F::cabB },            // cabOn2
    { T::cabinet, 12, false, F::cabB },            // cabType2
    { T::cabinet, 13, false, F::micB },            // micType2
    { T::cabinet, 15, false, F::micB },            // micAngle2
    { T::cabinet, 16, true },                      // micAxis2
    { T::cabinet, 17 },                            // micDistance2
    { T::cabinet, 14 },                            // micPhase2
    { T::cabinet, 19 },                            // micVol2
    { T::cabinet, 18 },                            // micPan2
    { T::cabinet, 20 },                            // micRatio
    { T::processor, -1 },                          // outputVol
    { T::limiter, 0 },                             // limiterOn
    { T::irLoader, 0 },                            // autoResample
} };
} // namespace

const std::array<ParameterRoute, numHostParameters>& parameterRoutes()
{
    return routes;
}

} // namespace lurio
