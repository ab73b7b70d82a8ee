/*
 * Holds one route per host parameter and the few module values that are fixed. Two lookups run
 * over them: what feeds a given module parameter, and which host parameter chooses a family's
 * model. Both scan linearly, fixed values first.
 */
#include "processor/ParameterRouting.h"

namespace lurio
{

namespace
{
using K = RouteKind;
using R = ModuleRole;
using F = RouteFlag;

// clang-format off
const std::array<ParameterRoute, numHostParameters> routes { {
    { K::processor },                              // bypass
    { K::processor },                              // inChannel
    { K::processor },                              // inputVol
    { K::module, R::gate, 0 },                     // gateOn
    { K::module, R::gate, 2 },                     // gateThr
    { K::module, R::gate, 3 },                     // gateAtt
    { K::module, R::gate, 4 },                     // gateDec
    { K::module, R::amp, 7 },                      // hiq
    { K::module, R::stomp, 0 },                    // fxOn
    { K::modelType, R::stomp },                    // fxType
    { K::module, R::stomp, 1 },                    // fxDrive
    { K::module, R::stomp, 2 },                    // fxTone
    { K::module, R::stomp, 3 },                    // fxLevel
    { K::module, R::amp, 0 },                      // ampOn
    { K::modelType, R::amp },                      // ampType
    { K::module, R::amp, 1 },                      // ampChannel
    { K::module, R::amp, 2 },                      // ampGain
    { K::module, R::amp, 3 },                      // ampLow
    { K::module, R::amp, 4 },                      // ampMid
    { K::module, R::amp, 5 },                      // ampHigh
    { K::module, R::amp, 6 },                      // ampMaster
    { K::module, R::cabinet, 1, false, F::stereoCabIr }, // cabIrType
    { K::module, R::cabinet, 2, false, F::cabA },  // cabOn1
    { K::module, R::cabinet, 3, false, F::cabA },  // cabType1
    { K::module, R::cabinet, 4, false, F::micA },  // micType1
    { K::module, R::cabinet, 6, false, F::micA },  // micAngle1
    { K::module, R::cabinet, 7, true },            // micAxis1
    { K::module, R::cabinet, 8 },                  // micDistance1
    { K::module, R::cabinet, 5 },                  // micPhase1
    { K::module, R::cabinet, 10 },                 // micVol1
    { K::module, R::cabinet, 9 },                  // micPan1
    { K::module, R::cabinet, 11, false, F::cabB }, // cabOn2
    { K::module, R::cabinet, 12, false, F::cabB }, // cabType2
    { K::module, R::cabinet, 13, false, F::micB }, // micType2
    { K::module, R::cabinet, 15, false, F::micB }, // micAngle2
    { K::module, R::cabinet, 16, true },           // micAxis2
    { K::module, R::cabinet, 17 },                 // micDistance2
    { K::module, R::cabinet, 14 },                 // micPhase2
    { K::module, R::cabinet, 19 },                 // micVol2
    { K::module, R::cabinet, 18 },                 // micPan2
    { K::module, R::cabinet, 20 },                 // micRatio
    { K::processor },                              // outputVol
    { K::module, R::limiter, 0 },                  // limiterOn
    { K::module, R::irLoader, 0 },                 // autoResample
} };
// clang-format on

// Module parameters no host parameter drives.
struct FixedModuleValue
{
    ModuleRole role;
    // Index within that module's own parameter list, the same numbering the route rows use.
    int moduleIndex;
    float value;
};

// Gate index 1 and cabinet indices 0 and 21 are fixed here and appear in no route row, so every
// gate index 0..4 and cabinet index 0..21 has a source.
const FixedModuleValue fixedValues[] = {
    { R::gate, 1, 0.0f },     // LinkOn: the two channels are always gated independently
    { R::cabinet, 0, 1.0f },  // OnBypass: always on; cabOn1 and cabOn2 switch the stage
    { R::cabinet, 21, 0.5f }, // MicVolumeAB
};
} // namespace

const std::array<ParameterRoute, numHostParameters>& parameterRoutes()
{
    // Rows are in param::Index order, so routes[param::micAxis1] is that parameter's route.
    return routes;
}

ModuleValueSource moduleValueSource (ModuleRole role, int moduleIndex) noexcept
{
    // A fixed value wins over any host row with the same role and index; hostIndex -1 marks it.
    for (const auto& f : fixedValues)
        if (f.role == role && f.moduleIndex == moduleIndex)
            return { ModuleValueSource::fixed, -1, f.value };
    for (int i = 0; i < numHostParameters; ++i)
    {
        const auto& r = routes[(size_t) i];
        // Only module rows count; modelType rows are skipped by kind. Stomp index 2 gives fxTone
        // (11), whose value then goes through forwardedValue: an axis row's default 0.23636
        // becomes |0.47272 - 1| = 0.52728.
        if (r.kind == RouteKind::module && r.role == role && r.moduleIndex == moduleIndex)
            return { ModuleValueSource::host, i, 0.0f };
    }
    // Kind none, for an index nothing drives, such as amp index 8.
    return {};
}

int typeParameterOf (ModuleRole family) noexcept
{
    // Stomp gives fxType (9) and amp gives ampType (14).
    for (int i = 0; i < numHostParameters; ++i)
        if (routes[(size_t) i].kind == RouteKind::modelType && routes[(size_t) i].role == family)
            return i;
    // Roles that are not model families have no type row.
    return -1;
}

} // namespace lurio
