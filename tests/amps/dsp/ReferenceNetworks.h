#pragma once

// Expected analog responses of the amplifier networks, built here independently of
// the production formulas: the tone stacks as component-level circuits solved by
// nodal analysis, the gain networks in a factored form, the fixed networks as their
// plain coefficient lists. Component values are typed here on their own, so a
// mistyped value or term in the production tables shows up as a response mismatch.

#include "NodalCircuit.h"

#include <cmath>

namespace circuit_test
{

struct Knobs
{
    float low = 0.5f, mid = 0.5f, high = 0.5f, gain = 0.5f;
};

// ---------------------------------------------------------------------------------
// Three-knob stacks of order 3.

struct ThreeKnobValues
{
    double c1, c2, r4, treble, mid, bass;
};

constexpr ThreeKnobValues qvCleanLeadValues { 56e-12, 22e-9, 150e3, 1e6, 20e3, 250e3 };
constexpr ThreeKnobValues qvLeadBoostValues { 56e-12, 22e-9, 150e3, 1e6, 20e3, 1e6 };
constexpr ThreeKnobValues pmzCleanValues { 470e-12, 22e-9, 100e3, 250e3, 25e3, 1e6 };
constexpr ThreeKnobValues pmzLeadValues { 560e-12, 22e-9, 150e3, 250e3, 25e3, 250e3 };
constexpr ThreeKnobValues pmzLeadBoostValues { 470e-12, 22e-9, 150e3, 250e3, 25e3, 1e6 };

// Pot parts as the stages form them (single-precision products).
inline double floatProduct (float a, double b) { return (double) (a * (float) b); }

inline cplx threeKnobStackResponse (const ThreeKnobValues& v, const Knobs& k, cplx s)
{
    const double rtWiperToBass = floatProduct (k.high, v.treble);
    const double rtWiperToCap = floatProduct (1.0f - k.high, v.treble);
    const double rmToGround = floatProduct (k.mid, v.mid);
    const double rmSeries = floatProduct (1.0f - k.mid, v.mid);
    const double rBass = floatProduct (k.low * k.low * k.low, v.bass);

    enum
    {
        a = 2,
        out,
        b,
        n,
        m,
        p,
        nodes
    };
    const std::vector<Element> circuit {
        cap (input, a, v.c1),        // treble cap
        res (a, out, rtWiperToCap),  // treble pot, upper part
        res (out, b, rtWiperToBass), // treble pot, lower part
        res (input, n, v.r4),        // slope resistor
        cap (n, b, v.c2),            // bass cap
        cap (n, m, v.c2),            // mid cap
        res (b, p, rBass),           // bass pot
        res (p, m, rmSeries),        // mid pot, part in series with the bass pot
        res (m, ground, rmToGround), // mid pot, part to ground
    };
    return nodeVoltage (circuit, nodes, out, s);
}

// ---------------------------------------------------------------------------------
// Five-order stacks: input coupling cap and 100k into a bass pot bridged by a cap on
// each leg, mid pot from the bass pot's far end to ground, bass wiper through 100k
// to the output; a treble pot from the output with 2.2n to ground on one leg and
// 250p back to the input side of the first 100k on the other.

struct FiveOrderValues
{
    double cIn, cBassLeg, cBassLegRest, cTrebleGround, cTrebleInput, r;
};

constexpr FiveOrderValues wlxCleanLeadValues { 47e-9, 22e-9, 4.7e-9, 2.2e-9, 250e-12, 100e3 };
constexpr FiveOrderValues wlxLeadBoostValues { 10e-9, 11.12e-9, 10e-9, 2.2e-9, 250e-12, 100e3 };

struct FiveOrderPots
{
    double rl, rlRest, rt, rtRest, rm;
};

inline FiveOrderPots fiveOrderPots (const Knobs& k)
{
    double v;
    if (k.low <= 0.5f)
    {
        const double x = (double) (2.0f * k.low);
        v = x * x / 2.0;
    }
    else
    {
        const double x = (double) (2.0f * (k.low - 0.5f));
        v = 0.5 + std::sqrt (x) / 2.0;
    }
    const double h = (double) std::sqrt (k.high);
    return { v * 1e6, (1.0 - v) * 1e6, h * 1e6, (1.0 - h) * 1e6, (double) std::sqrt (k.mid) * 25e3 };
}

inline cplx fiveOrderStackResponse (const FiveOrderValues& v, const Knobs& k, cplx s)
{
    const FiveOrderPots pot = fiveOrderPots (k);
    enum
    {
        coupled = 2,
        bassTop,
        bassWiper,
        bassBottom,
        out,
        trebleToInput,
        trebleToGround,
        nodes
    };
    const std::vector<Element> circuit {
        cap (input, coupled, v.cIn),
        res (coupled, bassTop, v.r),
        res (bassTop, bassWiper, pot.rlRest),
        cap (bassTop, bassWiper, v.cBassLegRest),
        res (bassWiper, bassBottom, pot.rl),
        cap (bassWiper, bassBottom, v.cBassLeg),
        res (bassBottom, ground, pot.rm),
        res (bassWiper, out, v.r),
        res (out, trebleToGround, pot.rt),
        cap (trebleToGround, ground, v.cTrebleGround),
        res (out, trebleToInput, pot.rtRest),
        cap (trebleToInput, coupled, v.cTrebleInput),
    };
    return nodeVoltage (circuit, nodes, out, s);
}

// ---------------------------------------------------------------------------------
// Gain networks, factored: the pot section P(s) (and for WlxGain a second cap across
// one part), a first-order section (1 + tau s), and a coupling term tau' s.

inline cplx wlxGainResponse (const Knobs& k, cplx s)
{
    const double c1 = 2.2e-9, c2 = 580e-12, t1 = 0.2209, t2 = 0.01034;
    const double g = (double) (k.gain * k.gain);
    const double rg = 5e5 * g, rgRest = 5e5 * (1.0 - g);
    const cplx pot = 1.0 + (c1 * (rg + rgRest) + c2 * rg) * s + c1 * c2 * rg * rgRest * s * s;
    const cplx den = (1.0 + t1 * s) * pot + t2 * s * (1.0 + c2 * rg * s);
    return t1 * c1 * rg * s * s / den;
}

inline cplx pmzGainResponse (const Knobs& k, cplx s)
{
    const double c1 = 22e-9, ta = 220.9e-6, tb = 10.34e-3;
    const double rg = (double) (k.gain * 1e6f), rgRest = (double) ((1.0f - k.gain) * 1e6f);
    const cplx den = (1.0 + ta * s) * (1.0 + c1 * (rg + rgRest) * s) + tb * s;
    return c1 * rg * s * (1.0 + ta * s) / den;
}

// ---------------------------------------------------------------------------------
// Fixed networks.

inline cplx ratio (const std::vector<double>& num, const std::vector<double>& den, cplx s)
{
    cplx n = 0.0, d = 0.0;
    for (size_t i = num.size(); i-- > 0;)
        n = n * s + num[i];
    for (size_t i = den.size(); i-- > 0;)
        d = d * s + den[i];
    return n / d;
}

inline cplx wlxAfg1Response (cplx s)
{
    return ratio ({ 0.0, 0.0, 7.0312e-7, 1.85061184e-10 }, { 1.0, 9.6918e-3, 7.46311872e-6, 1.85061184e-10 }, s);
}

inline cplx wlxAfg2Response (cplx s)
{
    return ratio ({ 0.0, 1.034e-3, 3.995376e-7 }, { 1.0, 2.4544e-3, 5.269264e-7 }, s);
}

// tau = 220.9 us and 10.34 ms: s·t2·(1 + t1 s) / ((1 + t1 s)(1 + t2 s) + t2 s).
inline cplx pmzAfg1Response (cplx s)
{
    const double t1 = 220.9e-6, t2 = 10.34e-3;
    return t2 * s * (1.0 + t1 * s) / ((1.0 + t1 * s) * (1.0 + t2 * s) + t2 * s);
}

// A high-pass with time constant t + 10.34 ms and a high-frequency gain t/(t + 10.34 ms).
inline cplx pmzAfg2Response (cplx s)
{
    const double t = 10.4434e-3, t2 = 10.34e-3;
    return t * s / (1.0 + (t + t2) * s);
}

} // namespace circuit_test
