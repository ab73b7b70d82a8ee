/*
 * Builds the analog prototypes of the lead-channel gain networks from the stored Gain value. pot()
 * splits the knob into two track resistances, prototype() expands the circuit coefficients, and
 * update() hands them to design.
 */
#include "amps/dsp/GainNetworks.h"

namespace lurio
{

GainPotParts WlxGain::pot (float gain) noexcept
{
    // Squared in float before widening. Example: gain 0.5 gives g 0.25, rg 125k and rgRest 375k.
    const double g = (double) (gain * gain);
    return { g * 500000.0, (1.0 - g) * 500000.0 };
}

void WlxGain::prototype (float gain, double* den, double* num) noexcept
{
    const GainPotParts p = pot (gain);
    const double rg = p.rg, rgRest = p.rgRest;

    den[0] = 1.0;
    den[1] = c1 * (rg + rgRest) + c2 * rg + tau1 + tau2;
    den[2] = c1 * c2 * rg * rgRest + tau1 * c1 * (rg + rgRest) + tau1 * c2 * rg + tau2 * c2 * rg;
    den[3] = tau1 * c1 * c2 * rg * rgRest;

    num[0] = 0.0;
    num[1] = 0.0;
    num[2] = tau1 * c1 * rg;
    num[3] = 0.0;
}

void WlxGain::update()
{
    beginUpdate();
    double den[4], num[4];
    prototype (gain, den, num);
    design (den, num);
}

GainPotParts PmzGain::pot (float gain) noexcept
{
    // Linear law: gain 0.25 gives 250k and 750k.
    return { (double) (gain * 1000000.0f), (double) ((1.0f - gain) * 1000000.0f) };
}

void PmzGain::prototype (float gain, double* den, double* num) noexcept
{
    const GainPotParts p = pot (gain);
    const double rg = p.rg, rgRest = p.rgRest;

    den[0] = 1.0;
    den[1] = c1 * (rg + rgRest) + tauA + tauB;
    den[2] = tauA * c1 * (rg + rgRest);

    num[0] = 0.0;
    num[1] = c1 * rg;
    num[2] = tauA * c1 * rg;
}

void PmzGain::update()
{
    beginUpdate();
    double den[3], num[3];
    prototype (gain, den, num);
    design (den, num);
}

} // namespace lurio
