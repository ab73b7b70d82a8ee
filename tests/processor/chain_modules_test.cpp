// The chain's one list of modules: its order, roles and type indices, the lookups
// built on it, and what applyAllParameters gives each module from it.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <string>
#include <vector>

#include "processor/ParameterRouting.h"
#include "processor/PluginProcessor.h"

using namespace lurio;

TEST (ChainModules, HoldsTheTenModulesInChainOrder)
{
    TornavelLurioAudioProcessor p;
    struct Entry
    {
        std::string name;
        ModuleRole role;
        int type;
    };
    std::vector<Entry> walked;
    p.modules.forEachModule ([&] (ModuleModel& m, ModuleRole role, int type) { walked.push_back ({ m.getName(), role, type }); });

    // clang-format off
    const std::vector<Entry> expected {
        { "Old Noise Gate", ModuleRole::gate, 0 },  { "TSStomp", ModuleRole::stomp, 0 },
        { "CBStomp", ModuleRole::stomp, 1 },        { "OCStomp", ModuleRole::stomp, 2 },
        { "Lurio I", ModuleRole::amp, 0 },          { "Lurio I", ModuleRole::amp, 1 },
        { "Lurio I", ModuleRole::amp, 2 },          { "New Amp Cabinet", ModuleRole::cabinet, 0 },
        { "IRLoader 3", ModuleRole::irLoader, 0 },  { "New Amp Limiter", ModuleRole::limiter, 0 },
    };
    // clang-format on
    ASSERT_EQ (expected.size(), walked.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (expected[i].name, walked[i].name) << i;
        EXPECT_EQ (expected[i].role, walked[i].role) << i;
        EXPECT_EQ (expected[i].type, walked[i].type) << i;
    }
    EXPECT_EQ (10, ChainModules::size);
}

TEST (ChainModules, FindsTheModelOfAFamilyByType)
{
    TornavelLurioAudioProcessor p;
    EXPECT_EQ (&p.tsStomp, p.modelOf (ModuleRole::stomp, 0));
    EXPECT_EQ (&p.cbStomp, p.modelOf (ModuleRole::stomp, 1));
    EXPECT_EQ (&p.ocStomp, p.modelOf (ModuleRole::stomp, 2));
    EXPECT_EQ (&p.lurioI, p.modelOf (ModuleRole::amp, 0));
    EXPECT_EQ (&p.lurioII, p.modelOf (ModuleRole::amp, 1));
    EXPECT_EQ (&p.lurioIII, p.modelOf (ModuleRole::amp, 2));
    EXPECT_EQ (&p.gate, p.modelOf (ModuleRole::gate, 0));
    for (int t : { -1, 3, 1000 })
    {
        EXPECT_EQ (nullptr, p.modelOf (ModuleRole::stomp, t)) << t;
        EXPECT_EQ (nullptr, p.modelOf (ModuleRole::amp, t)) << t;
    }
}

// Every module index that applyAllParameters sets comes from a host parameter routed
// to it or from the fixed values, and every routed parameter lands on an index the
// modules of its role have.
TEST (ChainModules, RoutingAndFixedValuesFitTheModules)
{
    TornavelLurioAudioProcessor p;
    const auto& routes = parameterRoutes();
    p.modules.forEachModule ([&] (ModuleModel& m, ModuleRole role, int) {
        for (const auto& r : routes)
            if (r.kind == RouteKind::module && r.role == role)
                EXPECT_LT (r.moduleIndex, m.getNumParameters()) << m.getName();
        for (int i = 0; i < m.getNumParameters(); ++i)
        {
            const auto source = moduleValueSource (role, i);
            if (source.kind == ModuleValueSource::host)
            {
                EXPECT_EQ (RouteKind::module, routes[(size_t) source.hostIndex].kind);
                EXPECT_EQ (i, routes[(size_t) source.hostIndex].moduleIndex);
            }
        }
    });
    EXPECT_EQ (param::fxType, typeParameterOf (ModuleRole::stomp));
    EXPECT_EQ (param::ampType, typeParameterOf (ModuleRole::amp));
    EXPECT_EQ (-1, typeParameterOf (ModuleRole::cabinet));
    // What no host parameter drives: the gate's link (off), the cabinet's switch (on)
    // and its mono-build volume.
    EXPECT_EQ (ModuleValueSource::fixed, moduleValueSource (ModuleRole::gate, 1).kind);
    EXPECT_EQ (0.0f, moduleValueSource (ModuleRole::gate, 1).value);
    EXPECT_EQ (1.0f, moduleValueSource (ModuleRole::cabinet, 0).value);
    EXPECT_EQ (0.5f, moduleValueSource (ModuleRole::cabinet, 21).value);
    EXPECT_EQ (ModuleValueSource::none, moduleValueSource (ModuleRole::stomp, 4).kind); // Oversampling
}

// applyAllParameters gives every module of the chain the values of its host parameters
// (forwarded, axis folded) and the fixed ones.
TEST (ChainModules, ApplyAllParametersGivesEveryModuleItsValues)
{
    TornavelLurioAudioProcessor p;
    p.setPlayConfigDetails (2, 2, 48000.0, 256);
    for (int i = 0; i < numHostParameters; ++i)
        p.parameter (i).setValueNotifyingHost (0.37f + 0.01f * (float) (i % 5));
    p.prepareToPlay (48000.0, 256); // applyAllParameters (true)

    const auto& routes = parameterRoutes();
    p.modules.forEachModule ([&] (ModuleModel& m, ModuleRole role, int) {
        for (int i = 0; i < m.getNumParameters(); ++i)
        {
            const auto source = moduleValueSource (role, i);
            if (source.kind == ModuleValueSource::host)
                EXPECT_EQ (forwardedValue (routes[(size_t) source.hostIndex], p.parameter (source.hostIndex).getValue()),
                           m.getParameter (i))
                    << m.getName() << " " << i;
            else if (source.kind == ModuleValueSource::fixed)
                EXPECT_EQ (source.value, m.getParameter (i)) << m.getName() << " " << i;
        }
    });
}
