#pragma once

// Gain networks of the lead channels: the "Gain" pot inside a coupling network, so
// turning it changes both level and frequency response. The
// setter only stores; update() designs and the stage's next commitCoefficients()
// ramps the new response in. At Gain = 0 nothing passes (the numerator is 0).

#include "dsp/ModSZBase.h"

namespace lurio
{

template <class FilterBase>
class GainKnob : public FilterBase
{
public:
    void setGain (float value) noexcept { gain = value; }
    float getGain() const noexcept { return gain; }

protected:
    float gain = 0.5f;
};

// The two parts of a gain pot: rg grows with the knob, rgRest is the rest of the track.
struct GainPotParts
{
    double rg, rgRest;
};

// Order 3, 500k pot with a square law (G = Gain², formed in 32-bit float).
class WlxGain final : public GainKnob<ModSZBase3yTII>
{
public:
    static constexpr double c1 = 2.2e-9;
    static constexpr double c2 = 5.8e-10;
    static constexpr double tau1 = 0.2209;
    static constexpr double tau2 = 0.01034;

    WlxGain() { prepare(); }

    void update() override;

    static GainPotParts pot (float gain) noexcept;
    // Analog prototype in ascending powers of s: den[0..3], num[0..3].
    static void prototype (float gain, double* den, double* num) noexcept;
};

// Order 2, 1M linear pot (each part formed in 32-bit float).
class PmzGain final : public GainKnob<ModSZBase2yTII>
{
public:
    static constexpr double c1 = 2.2e-8;
    static constexpr double tauA = 0.0002209;
    static constexpr double tauB = 0.01034;

    PmzGain() { prepare(); }

    void update() override;

    static GainPotParts pot (float gain) noexcept;
    // Analog prototype in ascending powers of s: den[0..2], num[0..2].
    static void prototype (float gain, double* den, double* num) noexcept;
};

} // namespace lurio
