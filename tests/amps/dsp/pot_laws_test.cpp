// Knob-to-resistance laws of the tone stacks and gain networks: the pot ends, the
// law shapes, and the single-precision forming of the knob products.

#include "amps/dsp/FiveOrderToneStacks.h"
#include "amps/dsp/GainNetworks.h"
#include "amps/dsp/ToneStacks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace lurio;

bool isSingle (double v) { return (double) (float) v == v; }

TEST (ThreeKnobPotLaw, PotEndsAndSeriesSum)
{
    struct Case
    {
        float low, mid, high;
        double rt, rtRest, rm, rmRest, rl, s;
    };
    // Treble 1M, mid 20k, bass 250k.
    const Case cases[] = {
        { 0.5f, 0.5f, 0.5f, 500e3, 500e3, 10e3, 10e3, 31250.0, 41250.0 },
        { 0.0f, 0.0f, 0.0f, 0.0, 1e6, 0.0, 20e3, 0.0, 20e3 },    // Low = 0: S is the mid part alone
        { 1.0f, 1.0f, 1.0f, 1e6, 0.0, 20e3, 0.0, 250e3, 250e3 }, // Mid = 1: S is the bass pot alone
        { 0.0f, 1.0f, 0.25f, 250e3, 750e3, 20e3, 0.0, 0.0, 0.0 },
        { 0.5f, 0.75f, 1.0f, 1e6, 0.0, 15e3, 5e3, 31250.0, 36250.0 },
    };
    for (const auto& c : cases)
    {
        const auto p = threeKnobStackPots (qvCleanLeadStackParts, c.low, c.mid, c.high);
        EXPECT_EQ (p.rt, c.rt);
        EXPECT_EQ (p.rtRest, c.rtRest);
        EXPECT_EQ (p.rm, c.rm);
        EXPECT_EQ (p.rmRest, c.rmRest);
        EXPECT_EQ (p.rl, c.rl);
        EXPECT_EQ (p.s, c.s);
    }
}

TEST (ThreeKnobPotLaw, ProductsAreFormedInSinglePrecision)
{
    // 0.3f·1e6 is 300000.0119 in double precision but rounds to 300000 in float.
    const auto p = threeKnobStackPots (qvCleanLeadStackParts, 0.3f, 0.3f, 0.3f);
    EXPECT_EQ (p.rt, 300000.0);
    EXPECT_EQ (p.rtRest, 700000.0);
    EXPECT_NE (p.rt, (double) 0.3f * 1e6);

    // The cubic bass law, Low·Low·Low·RB, entirely in float.
    for (float low : { 0.1f, 0.3f, 0.7f, 0.93f })
    {
        const auto q = threeKnobStackPots (pmzCleanStackParts, low, 0.41f, 0.67f);
        EXPECT_EQ (q.rl, (double) (low * low * low * 1.0e6f)) << low;
        for (double r : { q.rt, q.rtRest, q.rm, q.rmRest, q.rl })
            EXPECT_TRUE (isSingle (r)) << r;
    }
    const auto q = threeKnobStackPots (pmzCleanStackParts, 0.1f, 0.5f, 0.5f);
    EXPECT_NE (q.rl, std::pow ((double) 0.1f, 3.0) * 1e6);
}

TEST (ThreeKnobPotLaw, ModelsUseTheirOwnPots)
{
    const auto lead = threeKnobStackPots (pmzLeadStackParts, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (lead.rt, 250e3);
    EXPECT_EQ (lead.rm, 25e3);
    EXPECT_EQ (lead.rl, 250e3);
    const auto boost = threeKnobStackPots (qvLeadBoostStackParts, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (boost.rl, 1e6);
    EXPECT_EQ (boost.rm, 20e3);
}

TEST (FiveOrderPotLaw, SCurveBassSquareRootTrebleAndMid)
{
    struct Case
    {
        float low, mid, high;
        double rl, rlRest, rt, rtRest, rm;
    };
    const double upperQuarter = (0.5 * std::sqrt (0.5) + 0.5) * 1e6;
    // clang-format off
    const Case cases[] = {
        { 0.5f, 0.25f, 0.25f, 500e3, 500e3, 500e3, 500e3, 12500.0 }, // both bass branches meet at 0.5
        { 0.0f, 0.0f, 0.0f, 0.0, 1e6, 0.0, 1e6, 0.0 },                // High = 0: Rt = 0, Rt' = 1M
        { 1.0f, 1.0f, 1.0f, 1e6, 0.0, 1e6, 0.0, 25000.0 },            // Low = 1: Rl' = 0
        { 0.25f, 1.0f, 1.0f, 125e3, 875e3, 1e6, 0.0, 25000.0 },       // lower branch: 0.5·(2·Low)²
        { 0.75f, 1.0f, 1.0f, upperQuarter, 1e6 - upperQuarter, 1e6, 0.0, 25000.0 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto p = fiveOrderStackPots (c.low, c.mid, c.high);
        EXPECT_EQ (p.rl, c.rl) << c.low;
        EXPECT_DOUBLE_EQ (p.rlRest, c.rlRest) << c.low;
        EXPECT_EQ (p.rt, c.rt) << c.high;
        EXPECT_EQ (p.rtRest, c.rtRest) << c.high;
        EXPECT_EQ (p.rm, c.rm) << c.mid;
    }
}

TEST (FiveOrderPotLaw, SquareRootsAreSinglePrecision)
{
    // The treble and mid laws take a float square root and widen it.
    const auto p = fiveOrderStackPots (0.5f, 0.3f, 0.3f);
    EXPECT_EQ (p.rt, (double) std::sqrt (0.3f) * 1e6);
    EXPECT_NE (p.rt, std::sqrt ((double) 0.3f) * 1e6);
    EXPECT_EQ (p.rm, (double) std::sqrt (0.3f) * 25000.0);
    EXPECT_NE (p.rm, std::sqrt ((double) 0.3f) * 25000.0);

    // The bass law forms 2·Low (or 2·(Low - 0.5)) in float and widens it before
    // squaring (or taking the root) in double.
    const float low = 0.3f;
    const double twice = (double) (2.0f * low);
    EXPECT_EQ (fiveOrderStackPots (low, 0.5f, 0.5f).rl, 0.5 * twice * twice * 1e6);
    const float high = 0.8f;
    EXPECT_EQ (fiveOrderStackPots (high, 0.5f, 0.5f).rl, (0.5 * std::sqrt ((double) (2.0f * (high - 0.5f))) + 0.5) * 1e6);
}

TEST (GainPotLaw, WlxGainSquareLaw)
{
    const auto half = WlxGain::pot (0.5f); // G = 0.25
    EXPECT_EQ (half.rg, 125000.0);
    EXPECT_EQ (half.rgRest, 375000.0);
    EXPECT_EQ (WlxGain::pot (0.0f).rg, 0.0);
    EXPECT_EQ (WlxGain::pot (0.0f).rgRest, 500000.0);
    EXPECT_EQ (WlxGain::pot (1.0f).rg, 500000.0);
    EXPECT_EQ (WlxGain::pot (1.0f).rgRest, 0.0);
    // Gain² is formed in float.
    EXPECT_EQ (WlxGain::pot (0.3f).rg, (double) (0.3f * 0.3f) * 500000.0);
    EXPECT_NE (WlxGain::pot (0.3f).rg, (double) 0.3f * (double) 0.3f * 500000.0);
}

TEST (GainPotLaw, PmzGainLinearLawInFloat)
{
    EXPECT_EQ (PmzGain::pot (0.5f).rg, 500000.0);
    EXPECT_EQ (PmzGain::pot (0.5f).rgRest, 500000.0);
    EXPECT_EQ (PmzGain::pot (0.0f).rg, 0.0);
    EXPECT_EQ (PmzGain::pot (1.0f).rgRest, 0.0);
    // 0.3f·1e6 rounds to 300000 in float (300000.0119 in double).
    EXPECT_EQ (PmzGain::pot (0.3f).rg, 300000.0);
    EXPECT_EQ (PmzGain::pot (0.3f).rgRest, 700000.0);
}

TEST (GainNetworkPrototype, NumeratorVanishesAtGainZero)
{
    double den[4], num[4];
    WlxGain::prototype (0.0f, den, num);
    for (double b : num)
        EXPECT_EQ (b, 0.0);
    EXPECT_EQ (den[0], 1.0);
    PmzGain::prototype (0.0f, den, num);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (num[i], 0.0);
    EXPECT_EQ (den[0], 1.0);
}

} // namespace
