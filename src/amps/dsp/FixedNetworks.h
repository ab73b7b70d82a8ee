#pragma once

// Knob-free coupling networks between the shaping steps of the lead channels. Each
// is a fixed analog prototype (data below) that update() transforms at the current
// rate; the design switches at once, so update them only between blocks. All four
// block DC.

#include "dsp/SZBase.h"

namespace lurio
{

// Ascending powers of s.
template <int N>
struct FixedPrototype
{
    double den[N + 1];
    double num[N + 1];
};

inline constexpr FixedPrototype<3> wlxAfg1Prototype { { 1.0, 0.0096918, 7.46311872e-6, 1.85061184e-10 },
                                                      { 0.0, 0.0, 7.0312e-7, 1.85061184e-10 } };
inline constexpr FixedPrototype<2> wlxAfg2Prototype { { 1.0, 0.0024544, 5.269264e-7 },
                                                      { 0.0, 0.001034, 3.995376e-7 } };
inline constexpr FixedPrototype<2> pmzAfg1Prototype { { 1.0, 0.0209009, 2.284106e-6 },
                                                      { 0.0, 0.01034, 2.284106e-6 } };
inline constexpr FixedPrototype<1> pmzAfg2Prototype { { 1.0, 0.0207834 },
                                                      { 0.0, 0.0104434 } };

template <int N, const FixedPrototype<N>& Prototype>
class FixedNetwork : public SZBaseSwitched<N>
{
public:
    static constexpr const FixedPrototype<N>& prototype = Prototype;

    FixedNetwork()
    {
        this->clearState();
        this->initialise();
    }

    void update() override
    {
        this->beginUpdate();
        this->design (Prototype.den, Prototype.num);
    }
};

class WlxAfg1 final : public FixedNetwork<3, wlxAfg1Prototype>
{};
class WlxAfg2 final : public FixedNetwork<2, wlxAfg2Prototype>
{};
class PmzAfg1 final : public FixedNetwork<2, pmzAfg1Prototype>
{};
class PmzAfg2 final : public FixedNetwork<1, pmzAfg2Prototype>
{};

} // namespace lurio
