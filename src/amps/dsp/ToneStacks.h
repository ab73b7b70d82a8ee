#pragma once

// Passive three-knob tone stacks of order 3 (treble cap C1, two equal caps C2, slope
// resistor R4, treble pot RT, mid pot RM, bass pot RB). One formula serves every
// model; the models differ only in their component values, listed below as data.
//
// Circuit: the input drives C1 into the treble pot and R4 into a node N. One C2
// runs from N to the bass end B of the treble pot, the other from N to the mid
// node M. The treble wiper is the output, with High·RT between it and B and the
// rest of the pot towards C1. From B the bass pot and the (1 - Mid) part of the mid
// pot lead in series to M (so they enter only as their sum S), and the Mid part of
// the mid pot goes from M to ground.

#include "amps/dsp/ToneStackKnobs.h"
#include "dsp/ModSZBase.h"

namespace lurio
{

struct ThreeKnobStackParts
{
    double c1;       // treble cap (F)
    double c2;       // bass and mid caps, equal (F)
    double r4;       // slope resistor (ohm)
    float treblePot; // RT (ohm); the pots enter the 32-bit pot laws
    float midPot;    // RM
    float bassPot;   // RB
};

// Resistances of the pot parts for knob positions in 0..1. Each product is formed
// in 32-bit float and widened, as the control values are single precision.
struct ThreeKnobStackPots
{
    double rt;     // treble wiper to bass end: High·RT
    double rtRest; // treble wiper to C1: (1 - High)·RT
    double rm;     // mid part to ground: Mid·RM
    double rmRest; // mid part in series with the bass pot: (1 - Mid)·RM
    double rl;     // bass pot, cubic law: Low³·RB
    double s;      // rl + rmRest
};

ThreeKnobStackPots threeKnobStackPots (const ThreeKnobStackParts& parts, float low, float mid, float high) noexcept;

// Analog prototype in ascending powers of s: den[0..3], num[0..3].
void threeKnobStackPrototype (const ThreeKnobStackParts& parts, float low, float mid, float high,
                              double* den, double* num) noexcept;

inline constexpr ThreeKnobStackParts qvCleanLeadStackParts { 56e-12, 22e-9, 150e3, 1.0e6f, 20.0e3f, 250.0e3f };
inline constexpr ThreeKnobStackParts qvLeadBoostStackParts { 56e-12, 22e-9, 150e3, 1.0e6f, 20.0e3f, 1.0e6f };
inline constexpr ThreeKnobStackParts pmzCleanStackParts { 470e-12, 22e-9, 100e3, 250.0e3f, 25.0e3f, 1.0e6f };
inline constexpr ThreeKnobStackParts pmzLeadStackParts { 560e-12, 22e-9, 150e3, 250.0e3f, 25.0e3f, 250.0e3f };
inline constexpr ThreeKnobStackParts pmzLeadBoostStackParts { 470e-12, 22e-9, 150e3, 250.0e3f, 25.0e3f, 1.0e6f };

// The stack on a ramped filter base of order 3. Knobs start at 0.5; the filter is
// silent until the first update().
template <class FilterBase, const ThreeKnobStackParts& Parts>
class ThreeKnobToneStack : public ToneStackKnobs<FilterBase>
{
    static_assert (FilterBase::order == 3, "the three-knob stack is of order 3");

public:
    static constexpr const ThreeKnobStackParts& parts = Parts;

    ThreeKnobToneStack() { this->prepare(); }

    void update() override
    {
        this->beginUpdate();
        double den[4], num[4];
        threeKnobStackPrototype (Parts, this->low, this->mid, this->high, den, num);
        this->design (den, num);
    }
};

class QvCleanLeadTS final : public ThreeKnobToneStack<ModSZBase3yTII, qvCleanLeadStackParts>
{};
class QvLeadBoostTS final : public ThreeKnobToneStack<ModSZBase3yTII, qvLeadBoostStackParts>
{};
class PmzCleanTS final : public ThreeKnobToneStack<ModSZBase3x, pmzCleanStackParts>
{};
class PmzLeadTS final : public ThreeKnobToneStack<ModSZBase3yTII, pmzLeadStackParts>
{};
class PmzLeadBoostTS final : public ThreeKnobToneStack<ModSZBase3yTII, pmzLeadBoostStackParts>
{};

} // namespace lurio
