#pragma once

// Five-order tone stacks with a full bass pot, a full treble pot and a mid pot.
//
// Circuit (source to output, both stacks): a coupling cap Ca and 100k lead from the
// input to one end of the bass pot; the other end of the bass pot goes through the
// mid pot (Rm) to ground. Each bass leg is bridged by a cap (Cb across Rl, Cc across
// Rl'), and the bass wiper feeds the output through another 100k. The treble pot
// hangs on the output by its wiper: its Rt leg ends in 2.2 nF to ground, its Rt'
// leg in 250 pF back to the input side of the first 100k.
//
//                 Ca (47n / 10n), Cb (22n / 11.12n), Cc (4.7n / 10n)
//                 for the clean-lead / lead-boost stack.
//
// The transfer function is kept as the expanded coefficient lists of that circuit:
// every coefficient is a sum of terms k·(product of some of Rl, Rl', Rt, Rt', Rm),
// with k the matching product of the fixed parts. The lists are data (see the .cpp);
// one evaluator serves both stacks.

#include "amps/dsp/ToneStackKnobs.h"
#include "dsp/ModSZBase.h"

namespace lurio
{

// Pot parts for knob positions in 0..1. The knob shaping runs in 32-bit float as
// the control values do and is widened before the resistances are formed:
// - Low follows an S curve v (square below the middle, square root above, meeting
//   at v = 0.5 for Low = 0.5); Rl = v·1M, Rl' = (1 - v)·1M.
// - High follows h = sqrt(High); Rt = h·1M, Rt' = (1 - h)·1M.
// - Mid: Rm = sqrt(Mid)·25k.
struct FiveOrderStackPots
{
    double rl, rlRest, rt, rtRest, rm;
};

FiveOrderStackPots fiveOrderStackPots (float low, float mid, float high) noexcept;

// One term k·Rl^i·Rl'^j·Rt^k·Rt'^l·Rm^m with exponents 0 or 1, as a bit mask.
struct StackTerm
{
    double k;
    unsigned factors;
};

namespace stackFactor
{
constexpr unsigned none = 0u, Rl = 1u, RlP = 2u, Rt = 4u, RtP = 8u, Rm = 16u;
}

struct StackTermList
{
    const StackTerm* terms;
    int count;
};

// Coefficients 1..5 of the denominator and the numerator (a0 = 1 and b0 = 0 always).
struct FiveOrderStackTable
{
    StackTermList den[5];
    StackTermList num[5];
};

extern const FiveOrderStackTable wlxCleanLeadStackTable;
extern const FiveOrderStackTable wlxLeadBoostStackTable;

double evaluateStackTerms (const StackTermList& list, const FiveOrderStackPots& pots) noexcept;

// Analog prototype in ascending powers of s: den[0..5], num[0..5].
void fiveOrderStackPrototype (const FiveOrderStackTable& table, float low, float mid, float high,
                              double* den, double* num) noexcept;

template <const FiveOrderStackTable& Table>
class FiveOrderToneStack : public ToneStackKnobs<ModSZBase5yTII>
{
public:
    static constexpr const FiveOrderStackTable& table = Table;

    FiveOrderToneStack() { prepare(); }

    void update() override
    {
        beginUpdate();
        double den[6], num[6];
        fiveOrderStackPrototype (Table, low, mid, high, den, num);
        design (den, num);
    }
};

class WlxCleanLeadTS final : public FiveOrderToneStack<wlxCleanLeadStackTable>
{};
class WlxLeadBoostTS final : public FiveOrderToneStack<wlxLeadBoostStackTable>
{};

} // namespace lurio
