/*
 * Turns the three tone knobs into pot resistances, evaluates the circuit's expanded coefficient
 * lists at those resistances, and returns a fifth-order analog prototype for the tone-stack class
 * to design from. fiveOrderStackPots shapes the knobs and evaluateStackTerms sums one list of
 * terms. fiveOrderStackPrototype calls both, once for each of the five denominator and five
 * numerator coefficients. The term arrays are constant data with static storage, and the two
 * tables only point into them.
 */
#include "amps/dsp/FiveOrderToneStacks.h"

#include <cmath>

namespace lurio
{

FiveOrderStackPots fiveOrderStackPots (float low, float mid, float high) noexcept
{
    // The square branch runs for low <= 0.5. Low 0.25 gives twiceLow 0.5 and v 0.125. Low 0.5
    // gives v 0.5, which the square-root branch also yields at 0.5, so the curve has no step.
    double v;
    if (low <= 0.5f)
    {
        const double twiceLow = (double) (2.0f * low);
        v = 0.5 * (twiceLow * twiceLow);
    }
    else
    {
        // Low 0.75 gives above 0.5, sqrt 0.7071 and v 0.8536; low 1 gives v 1. A low above 1
        // pushes v past 1 and makes rlRest negative, so knobs are expected in 0..1.
        const double above = (double) (2.0f * (low - 0.5f));
        v = 0.5 * std::sqrt (above) + 0.5;
    }
    // std::sqrt on a float picks the float overload, so h and the mid root keep single precision
    // before the cast. Example: high 0.25 gives h 0.5, so Rt = Rt' = 500k.
    const double h = (double) std::sqrt (high);

    FiveOrderStackPots pots;
    // For any knob position in 0..1, Rl + Rl' and Rt + Rt' each stay at 1M.
    pots.rl = v * 1000000.0;
    pots.rlRest = (1.0 - v) * 1000000.0;
    pots.rt = h * 1000000.0;
    pots.rtRest = (1.0 - h) * 1000000.0;
    // Mid 0.25 gives Rm = 0.5 · 25k = 12.5k. Mid 0 gives Rm 0, which zeroes every term that has Rm
    // as a factor.
    pots.rm = (double) std::sqrt (mid) * 25000.0;
    return pots;
}

double evaluateStackTerms (const StackTermList& list, const FiveOrderStackPots& pots) noexcept
{
    // The order of r matches the stackFactor bits: bit i (Rl 1, RlP 2, Rt 4, RtP 8, Rm 16) selects
    // r[i].
    const double r[5] = { pots.rl, pots.rlRest, pots.rt, pots.rtRest, pots.rm };
    double sum = 0.0;
    for (int t = 0; t < list.count; ++t)
    {
        const StackTerm& term = list.terms[t];
        // Each set bit multiplies in its resistance once, and a term with no bits contributes k
        // alone. Example: {4.92e-8, Rm} at Rm 12.5k adds 6.15e-4. An empty list sums to 0.
        double product = term.k;
        for (int i = 0; i < 5; ++i)
            if ((term.factors & (1u << i)) != 0)
                product *= r[i];
        sum += product;
    }
    return sum;
}

void fiveOrderStackPrototype (const FiveOrderStackTable& table, float low, float mid, float high,
                              double* den, double* num) noexcept
{
    // den and num must each hold six doubles. den[0] = 1 normalises the prototype, and num[0] = 0
    // puts a zero at s = 0, so no DC passes.
    const FiveOrderStackPots pots = fiveOrderStackPots (low, mid, high);
    den[0] = 1.0;
    num[0] = 0.0;
    for (int k = 0; k < 5; ++k)
    {
        // Table entry k holds the coefficient of s^(k+1), hence the shifted index.
        den[k + 1] = evaluateStackTerms (table.den[k], pots);
        num[k + 1] = evaluateStackTerms (table.num[k], pots);
    }
}

namespace
{
using namespace stackFactor;

// Deduces Count from the array's type, so each list's count always matches its array when terms
// are added or removed.
template <int Count>
constexpr StackTermList terms (const StackTerm (&list)[Count]) noexcept
{
    return { list, Count };
}

// Rl' is written RlP and Rt' RtP; factors of a term are listed in the order
// Rl, Rl', Rt, Rt', Rm, which is also the order they are multiplied in.

// Clean-lead stack: Ca 47n, Cb 22n, Cc 4.7n.
constexpr StackTerm cleanLeadA1[] = {
    { 7.12e-8, Rl },
    { 5.195e-8, RlP },
    { 4.92e-8, Rm },
    { 2.2e-9, Rt },
    { 2.5e-10, RtP },
    { 0.00497, none }
};
// No term here carries more pot factors than the power of s it belongs to. A2 runs from pairs down
// to a constant.
constexpr StackTerm cleanLeadA2[] = {
    { 1.48984e-15, Rl | RlP },
    { 1.0824e-15, Rl | Rm },
    { 1.518e-16, Rl | Rt },
    { 1.78e-17, Rl | RtP },
    { 3.4694e-16, RlP | Rm },
    { 1.1429e-16, RlP | Rt },
    { 1.2925e-17, RlP | RtP },
    { 1.034e-16, Rt | Rm },
    { 5.5e-19, Rt | RtP },
    { 1.23e-17, RtP | Rm },
    { 1.3248e-10, Rl },
    { 3.4929e-11, RlP },
    { 2.314e-11, Rm },
    { 1.045e-11, Rt },
    { 1.23e-12, RtP },
    { 1.157e-6, none }
};
constexpr StackTerm cleanLeadA3[] = {
    { 7.63268e-24, Rl | RlP | Rm },
    { 3.02621e-24, Rl | RlP | Rt },
    { 3.6801e-25, Rl | RlP | RtP },
    { 2.2748e-24, Rl | Rt | Rm },
    { 3.795e-26, Rl | Rt | RtP },
    { 2.706e-25, Rl | RtP | Rm },
    { 5.1183e-25, RlP | Rt | Rm },
    { 2.8435e-26, RlP | Rt | RtP },
    { 8.366e-26, RlP | RtP | Rm },
    { 2.585e-26, Rt | RtP | Rm },
    { 8.77196e-19, Rl | RlP },
    { 5.0908e-19, Rl | Rm },
    { 2.3507e-19, Rl | Rt },
    { 3.223e-20, Rl | RtP },
    { 1.08758e-19, RlP | Rm },
    { 5.17e-20, RlP | Rt },
    { 8.366e-21, RlP | RtP },
    { 5.17e-21, Rt | Rm },
    { 2.585e-21, Rt | RtP },
    { 5.17e-21, RtP | Rm },
    { 2.5454e-14, Rl },
    { 5.4379e-15, RlP },
    { 2.585e-16, Rt },
    { 2.585e-16, RtP }
};
constexpr StackTerm cleanLeadA4[] = {
    { 1.126026e-32, Rl | RlP | Rt | Rm },
    { 7.47065e-34, Rl | RlP | Rt | RtP },
    { 1.84052e-33, Rl | RlP | RtP | Rm },
    { 5.687e-34, Rl | Rt | RtP | Rm },
    { 1.21495e-34, RlP | Rt | RtP | Rm },
    { 2.392676e-27, Rl | RlP | Rm },
    { 1.161699e-27, Rl | RlP | Rt },
    { 2.08351e-28, Rl | RlP | RtP },
    { 1.1374e-28, Rl | Rt | Rm },
    { 5.687e-29, Rl | Rt | RtP },
    { 1.1374e-28, Rl | RtP | Rm },
    { 2.4299e-29, RlP | Rt | Rm },
    { 1.21495e-29, RlP | Rt | RtP },
    { 2.4299e-29, RlP | RtP | Rm },
    { 1.196338e-22, Rl | RlP },
    { 5.687e-24, Rl | Rt },
    { 5.687e-24, Rl | RtP },
    { 1.21495e-24, RlP | Rt },
    { 1.21495e-24, RlP | RtP }
};
// Every term of A5 carries Rl·Rl'. At low 0 (Rl = 0) or low 1 (Rl' = 0), den[5] is therefore 0 and
// the prototype drops to order four; B5 behaves the same way.
constexpr StackTerm cleanLeadA5[] = {
    { 2.67289e-42, Rl | RlP | Rt | RtP | Rm },
    { 5.34578e-37, Rl | RlP | Rt | Rm },
    { 2.67289e-37, Rl | RlP | Rt | RtP },
    { 5.34578e-37, Rl | RlP | RtP | Rm },
    { 2.67289e-32, Rl | RlP | Rt },
    { 2.67289e-32, Rl | RlP | RtP }
};
// The s^1 numerator has no constant term. With low 0 and mid 0, both Rl and Rm are 0, so num[1]
// vanishes.
constexpr StackTerm cleanLeadB1[] = {
    { 4.7e-8, Rl },
    { 4.7e-8, Rm }
};
constexpr StackTerm cleanLeadB2[] = {
    { 2.3265e-16, Rl | RlP },
    { 1.034e-15, Rl | Rm },
    { 1.034e-16, Rl | Rt },
    { 1.175e-17, Rl | RtP },
    { 2.3265e-16, RlP | Rm },
    { 1.034e-16, Rt | Rm },
    { 1.175e-17, RtP | Rm },
    { 2.35e-12, Rl },
    { 1.175e-12, RlP },
    { 2.35e-12, Rm },
    { 1.175e-7, none }
};
constexpr StackTerm cleanLeadB3[] = {
    { 5.1183e-24, Rl | RlP | Rm },
    { 5.1183e-25, Rl | RlP | Rt },
    { 5.5225e-26, Rl | RlP | RtP },
    { 2.2748e-24, Rl | Rt | Rm },
    { 2.585e-26, Rl | Rt | RtP },
    { 2.585e-25, Rl | RtP | Rm },
    { 5.1183e-25, RlP | Rt | Rm },
    { 5.5225e-26, RlP | RtP | Rm },
    { 2.585e-26, Rt | RtP | Rm },
    { 3.6895e-20, Rl | RlP },
    { 5.17e-20, Rl | Rm },
    { 5.17e-21, Rl | Rt },
    { 1.1045e-20, RlP | Rm },
    { 2.585e-21, RlP | Rt },
    { 5.17e-21, Rt | Rm },
    { 2.585e-15, Rl },
    { 5.5225e-16, RlP },
    { 2.585e-16, Rt }
};
constexpr StackTerm cleanLeadB4[] = {
    { 1.126026e-32, Rl | RlP | Rt | Rm },
    { 1.21495e-34, Rl | RlP | Rt | RtP },
    { 1.21495e-33, Rl | RlP | RtP | Rm },
    { 5.687e-34, Rl | Rt | RtP | Rm },
    { 1.21495e-34, RlP | Rt | RtP | Rm },
    { 2.4299e-28, Rl | RlP | Rm },
    { 8.1169e-29, Rl | RlP | Rt },
    { 1.1374e-28, Rl | Rt | Rm },
    { 2.4299e-29, RlP | Rt | Rm },
    { 1.21495e-23, Rl | RlP },
    { 5.687e-24, Rl | Rt },
    { 1.21495e-24, RlP | Rt }
};
constexpr StackTerm cleanLeadB5[] = {
    { 2.67289e-42, Rl | RlP | Rt | RtP | Rm },
    { 5.34578e-37, Rl | RlP | Rt | Rm },
    { 2.67289e-32, Rl | RlP | Rt }
};

// Lead-boost stack: Ca 10n, Cb 11.12n, Cc 10n.
constexpr StackTerm leadBoostA1[] = {
    { 2.332e-8, Rl },
    { 2.025e-8, RlP },
    { 1.22e-8, Rm },
    { 2.2e-9, Rt },
    { 2.5e-10, RtP },
    { 0.00127, none }
};
constexpr StackTerm leadBoostA2[] = {
    { 3.7223e-16, Rl | RlP },
    { 1.35664e-16, Rl | Rm },
    { 4.6464e-17, Rl | Rt },
    { 5.83e-18, Rl | RtP },
    { 1.4705e-16, RlP | Rm },
    { 4.455e-17, RlP | Rt },
    { 5e-18, RlP | RtP },
    { 2.2e-17, Rt | Rm },
    { 5.5e-19, Rt | RtP },
    { 3.05e-18, RtP | Rm },
    { 1.91324e-11, Rl },
    { 1.5205e-11, RlP },
    { 5.01e-12, Rm },
    { 2.31e-12, Rt },
    { 3.05e-13, RtP },
    { 2.505e-7, none }
};
constexpr StackTerm leadBoostA3[] = {
    { 1.635196e-24, Rl | RlP | Rm },
    { 7.20896e-25, Rl | RlP | Rt },
    { 9.16e-26, Rl | RlP | RtP },
    { 2.4464e-25, Rl | Rt | Rm },
    { 1.1616e-26, Rl | Rt | RtP },
    { 3.3916e-26, Rl | RtP | Rm },
    { 2.255e-25, RlP | Rt | Rm },
    { 1.1e-26, RlP | Rt | RtP },
    { 3.6e-26, RlP | RtP | Rm },
    { 5.5e-27, Rt | RtP | Rm },
    { 2.191796e-19, Rl | RlP },
    { 5.57112e-20, Rl | Rm },
    { 2.67872e-20, Rl | Rt },
    { 4.4916e-21, Rl | RtP },
    { 5.01e-20, RlP | Rm },
    { 2.365e-20, RlP | Rt },
    { 3.6e-21, RlP | RtP },
    { 1.1e-21, Rt | Rm },
    { 5.5e-22, Rt | RtP },
    { 1.1e-21, RtP | Rm },
    { 2.78556e-15, Rl },
    { 2.505e-15, RlP },
    { 5.5e-17, Rt },
    { 5.5e-17, RtP }
};
constexpr StackTerm leadBoostA4[] = {
    { 2.50756e-33, Rl | RlP | Rt | Rm },
    { 1.7732e-34, Rl | RlP | Rt | RtP },
    { 4.0032e-34, Rl | RlP | RtP | Rm },
    { 6.116e-35, Rl | Rt | RtP | Rm },
    { 5.5e-35, RlP | Rt | RtP | Rm },
    { 5.57112e-28, Rl | RlP | Rm },
    { 2.73988e-28, Rl | RlP | Rt },
    { 5.1032e-29, Rl | RlP | RtP },
    { 1.2232e-29, Rl | Rt | Rm },
    { 6.116e-30, Rl | Rt | RtP },
    { 1.2232e-29, Rl | RtP | Rm },
    { 1.1e-29, RlP | Rt | Rm },
    { 5.5e-30, RlP | Rt | RtP },
    { 1.1e-29, RlP | RtP | Rm },
    { 2.78556e-23, Rl | RlP },
    { 6.116e-25, Rl | Rt },
    { 6.116e-25, Rl | RtP },
    { 5.5e-25, RlP | Rt },
    { 5.5e-25, RlP | RtP }
};
constexpr StackTerm leadBoostA5[] = {
    { 6.116e-43, Rl | RlP | Rt | RtP | Rm },
    { 1.2232e-37, Rl | RlP | Rt | Rm },
    { 6.116e-38, Rl | RlP | Rt | RtP },
    { 1.2232e-37, Rl | RlP | RtP | Rm },
    { 6.116e-33, Rl | RlP | Rt },
    { 6.116e-33, Rl | RlP | RtP }
};
// Its factor 1e-8 matches Ca 10n, just as the 4.7e-8 of cleanLeadB1 matches Ca 47n.
constexpr StackTerm leadBoostB1[] = {
    { 1e-8, Rl },
    { 1e-8, Rm }
};
constexpr StackTerm leadBoostB2[] = {
    { 1.025e-16, Rl | RlP },
    { 1.112e-16, Rl | Rm },
    { 2.2e-17, Rl | Rt },
    { 2.5e-18, Rl | RtP },
    { 1.025e-16, RlP | Rm },
    { 2.2e-17, Rt | Rm },
    { 2.5e-18, RtP | Rm },
    { 5e-13, Rl },
    { 2.5e-13, RlP },
    { 5e-13, Rm },
    { 2.5e-8, none }
};
constexpr StackTerm leadBoostB3[] = {
    { 1.1398e-24, Rl | RlP | Rm },
    { 2.255e-25, Rl | RlP | Rt },
    { 2.5e-26, Rl | RlP | RtP },
    { 2.4464e-25, Rl | Rt | Rm },
    { 5.5e-27, Rl | Rt | RtP },
    { 2.78e-26, Rl | RtP | Rm },
    { 2.255e-25, RlP | Rt | Rm },
    { 2.5e-26, RlP | RtP | Rm },
    { 5.5e-27, Rt | RtP | Rm },
    { 7.78e-21, Rl | RlP },
    { 5.56e-21, Rl | Rm },
    { 1.1e-21, Rl | Rt },
    { 5e-21, RlP | Rm },
    { 5.5e-22, RlP | Rt },
    { 1.1e-21, Rt | Rm },
    { 2.78e-16, Rl },
    { 2.5e-16, RlP },
    { 5.5e-17, Rt }
};
constexpr StackTerm leadBoostB4[] = {
    { 2.50756e-33, Rl | RlP | Rt | Rm },
    { 5.5e-35, Rl | RlP | Rt | RtP },
    { 2.78e-34, Rl | RlP | RtP | Rm },
    { 6.116e-35, Rl | Rt | RtP | Rm },
    { 5.5e-35, RlP | Rt | RtP | Rm },
    { 5.56e-29, Rl | RlP | Rm },
    { 1.7116e-29, Rl | RlP | Rt },
    { 1.2232e-29, Rl | Rt | Rm },
    { 1.1e-29, RlP | Rt | Rm },
    { 2.78e-24, Rl | RlP },
    { 6.116e-25, Rl | Rt },
    { 5.5e-25, RlP | Rt }
};
constexpr StackTerm leadBoostB5[] = {
    { 6.116e-43, Rl | RlP | Rt | RtP | Rm },
    { 1.2232e-37, Rl | RlP | Rt | Rm },
    { 6.116e-33, Rl | RlP | Rt }
};

} // namespace

// Holds denominator lists A1..A5 and numerator lists B1..B5 of the clean-lead stack. The header
// declares it extern const, so the template parameter of WlxCleanLeadTS can refer to it.
const FiveOrderStackTable wlxCleanLeadStackTable {
    { terms (cleanLeadA1), terms (cleanLeadA2), terms (cleanLeadA3), terms (cleanLeadA4), terms (cleanLeadA5) },
    { terms (cleanLeadB1), terms (cleanLeadB2), terms (cleanLeadB3), terms (cleanLeadB4), terms (cleanLeadB5) }
};

// Same layout for the lead-boost capacitor values, used by WlxLeadBoostTS.
const FiveOrderStackTable wlxLeadBoostStackTable {
    { terms (leadBoostA1), terms (leadBoostA2), terms (leadBoostA3), terms (leadBoostA4), terms (leadBoostA5) },
    { terms (leadBoostB1), terms (leadBoostB2), terms (leadBoostB3), terms (leadBoostB4), terms (leadBoostB5) }
};

} // namespace lurio
