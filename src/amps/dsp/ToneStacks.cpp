/*
 * Turns knob positions into pot-part resistances, then multiplies out the stack's transfer
 * function into third-order polynomials in s, which the tone stack's update() passes to its filter
 * base for the digital design.
 */
#include "amps/dsp/ToneStacks.h"

namespace lurio
{

ThreeKnobStackPots threeKnobStackPots (const ThreeKnobStackParts& parts, float low, float mid, float high) noexcept
{
    ThreeKnobStackPots pots;
    // Each product is formed in float before widening: high 0.3 on a 1 MΩ pot gives rt 300 kΩ.
    pots.rt = (double) (high * parts.treblePot);
    pots.rtRest = (double) ((1.0f - high) * parts.treblePot);
    pots.rm = (double) (mid * parts.midPot);
    pots.rmRest = (double) ((1.0f - mid) * parts.midPot);
    // The cube law makes low 0.5 give 0.125·RB, 31.25 kΩ on a 250 kΩ pot.
    pots.rl = (double) (low * low * low * parts.bassPot);
    pots.s = pots.rl + pots.rmRest;
    return pots;
}

void threeKnobStackPrototype (const ThreeKnobStackParts& parts, float low, float mid, float high,
                              double* den, double* num) noexcept
{
    const ThreeKnobStackPots p = threeKnobStackPots (parts, low, mid, high);
    const double c1 = parts.c1, c2 = parts.c2, r4 = parts.r4;
    const double c1c2 = c1 * c2;
    const double c2c2 = c2 * c2;
    const double c1c2c2 = c1 * c2c2;
    // The two treble parts stay separate terms: their float-formed sum is RT only
    // up to rounding.
    const double treble = p.rt + p.rtRest;

    // num[0] of 0 puts a zero at s = 0, so the prototype passes no DC, while den[0] of 1 fixes the
    // scale.
    den[0] = 1.0;
    den[1] = c1 * treble + (c1 + 2.0 * c2) * p.rm + (c1 + c2) * p.s + 2.0 * c2 * r4;
    den[2] = 2.0 * c1c2 * treble * p.rm + c1c2 * treble * p.s + (c1c2 + c2c2) * p.rm * p.s
             + 2.0 * c1c2 * r4 * (treble + p.rm) + (2.0 * c1c2 + c2c2) * r4 * p.s;
    den[3] = c1c2c2 * treble * p.rm * p.s + c1c2c2 * r4 * (treble + p.rm) * p.s;

    num[0] = 0.0;
    // Where den uses the whole treble pot, num uses only rt, the wiper-to-bass part.
    num[1] = c1 * p.rt + (c1 + 2.0 * c2) * p.rm + (c1 + c2) * p.s;
    num[2] = 2.0 * c1c2 * treble * p.rm + c1c2 * treble * p.s + (c1c2 + c2c2) * p.rm * p.s
             + 2.0 * c1c2 * r4 * (p.rt + p.rm + p.s);
    num[3] = c1c2c2 * treble * p.rm * p.s + c1c2c2 * r4 * (p.rt + p.rm) * p.s;
}

} // namespace lurio
