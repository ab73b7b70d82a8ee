/*
 * Builds the prototype polynomials of the pedals' drive, post-clip and tone networks from a knob
 * value. Every update() first calls beginUpdate, then fills den and num through prototype from the
 * stored knob value, then passes both arrays to design. The array length follows the network: four
 * coefficients for TSDrive, two for OCTone and three for each other network. toneTaper shapes the
 * tone knob for TSTone and CBTone.
 */
#include "effects/dsp/StompNetworks.h"

#include <cmath>

namespace lurio
{

// The map is linear up to 0.6, where it reaches 0.9 (0.3 gives 0.45), then logarithmic up to 1 at
// t = 1: log10(9 + 1) * 0.1 + 0.9. Both pieces meet at 0.9, so the curve is continuous.
float toneTaper (float t) noexcept
{
    if (t <= 0.6f)
        return (t / 0.6f) * 0.9f;
    return std::log10 ((t - 0.6f) * 9.0f / 0.4f + 1.0f) * 0.1f + 0.9f;
}

//==============================================================================
void TSDrive::prototype (float driveKnob, double* den, double* num) noexcept
{
    // The product is formed in float and then widened; knob 0 gives 51000 and knob 1 gives 551000.
    // num[0] stays 0, and num[3] is the same expression as den[3].
    const double rt = (double) (driveKnob * 500000.0f + 51000.0f);

    den[0] = 1.0;
    den[1] = rt * 5.1e-11 + 0.00022089999999999998 + 0.01;
    den[2] = (rt * 5.1e-11 + 0.01) * 4700.0 * 4.7e-8 + rt * 5.099999999999999e-13;
    den[3] = rt * 0.01 * 5.1e-11 * 4700.0 * 4.7e-8;

    num[0] = 0.0;
    num[1] = 0.01;
    num[2] = (rt * 4.7e-8 + rt * 5.1e-11 + 0.00022089999999999998) * 1e-6 * 10000.0;
    num[3] = rt * 0.01 * 5.1e-11 * 4700.0 * 4.7e-8;
}

void TSDrive::update()
{
    beginUpdate();
    double den[4], num[4];
    prototype (drive, den, num);
    design (den, num);
}

//==============================================================================
void TSTone::prototype (float toneKnob, double* den, double* num) noexcept
{
    const double e = (double) toneTaper (toneKnob);
    const double ra = e * 20000.0;
    const double rb = (1.0 - e) * 20000.0;
    constexpr double r1 = 1000.0, r2 = 10000.0, r3 = 220.0, c = 2.2e-7;

    // Because ra + rb is always 20000, t is 20000 * 11000 = 2.2e8 for every knob. That makes
    // den[0] exactly 1 and num[0] = 2e8 / 2.2e8 ≈ 0.909 whatever the tone.
    const double t = rb * r1 + rb * r2 + ra * r1 + ra * r2;

    num[0] = (ra * r2 + rb * r2) / t;
    num[1] = (ra * r2 * c * r1 + ra * r2 * c * rb + rb * r2 * c * r3 + ra * r2 * c * r3) / t;
    num[2] = 0.0 / t;

    den[0] = t / t;
    // The R2*C*R1 term (2.2) enters twice; that is the network as voiced.
    den[1] = (ra * r1 * c * r3 + rb * r2 * c * r3 + ra * r2 * c * r3 + rb * r1 * c * r3 + ra * r2 * c * rb
              + rb * 2.2 + ra * r1 * c * rb + ra * 0.00022 * r2 + rb * 2.2)
             / t;
    den[2] = (rb * 2.2 * c * r3 + ra * 0.00022 * r2 * c * r3 + ra * 0.00022 * r2 * c * rb) / t;
}

void TSTone::update()
{
    beginUpdate();
    double den[3], num[3];
    prototype (tone, den, num);
    design (den, num);
}

//==============================================================================
void OCDrive::prototype (float driveKnob, double* den, double* num) noexcept
{
    const double rd = (double) (driveKnob * 1000000.0f + 18000.0f);

    den[0] = 1.0;
    den[1] = rd * 2.2e-10 + 0.0001496;
    den[2] = rd * 2.2e-10 * 0.0001496;

    num[0] = 1.0;
    // num[1] is den[1] plus rd * 6.8e-8. num[2] is den[2]'s product worked out (2.2e-10 *
    // 0.0001496), so the outer terms match up to rounding.
    num[1] = rd * 6.8e-8 + (rd * 2.2e-10 + 0.0001496);
    num[2] = rd * 3.2912e-14;
}

void OCDrive::update()
{
    beginUpdate();
    double den[3], num[3];
    prototype (drive, den, num);
    design (den, num);
}

//==============================================================================
void OCPostClip::prototype (double* den, double* num) noexcept
{
    // The values are fixed and no knob enters. Numerator and denominator share their outer terms
    // and differ only in the middle one, by 0.015.
    den[0] = 1.0;
    den[1] = 0.003933;
    den[2] = 1.2869999999999998e-07;

    num[0] = 1.0;
    num[1] = 0.018933;
    num[2] = 1.2869999999999998e-07;
}

void OCPostClip::update()
{
    beginUpdate();
    double den[3], num[3];
    prototype (den, num);
    design (den, num);
}

//==============================================================================
void OCTone::prototype (float toneKnob, double* den, double* num) noexcept
{
    // Knob 0 gives rt = 0, which makes num[1] zero and leaves only the fixed num[0] in the
    // numerator. The rt terms in den[1] and num[1] are the same.
    const double rt = (double) (toneKnob * 10000.0f);

    den[0] = 1.0;
    den[1] = (rt * 1.034e-9 + rt * 1.551e-9 + 3.4121999999999996e-05) / 0.057585;

    num[0] = 0.9551098376313276;
    num[1] = (rt * 1.034e-9 + rt * 1.551e-9) / 0.057585;
}

void OCTone::update()
{
    beginUpdate();
    double den[2], num[2];
    prototype (tone, den, num);
    design (den, num);
}

//==============================================================================
void CBDrive1::prototype (float driveKnob, double* den, double* num) noexcept
{
    // At knob 0, r is 0 and the numerator equals the denominator term by term. Higher drive raises
    // only num[1], by r * 2.2e-7.
    const double r = (double) (driveKnob * 100000.0f);

    den[0] = 1.0;
    den[1] = r * 1e-10 + 0.00022;
    den[2] = r * 2.2e-7 * 1e-10 * 1000.0;

    num[0] = 1.0;
    num[1] = r * 1e-10 + r * 2.2e-7 + 0.00022;
    num[2] = r * 2.2e-7 * 1e-10 * 1000.0;
}

void CBDrive1::update()
{
    beginUpdate();
    double den[3], num[3];
    prototype (drive, den, num);
    design (den, num);
}

//==============================================================================
void CBDrive2::prototype (float driveKnob, double* den, double* num) noexcept
{
    // The resistance falls as the knob rises; knob 1 gives r2 = 0, and den then holds only its
    // fixed parts. The numerator has only its middle term.
    const double r2 = (double) ((1.0f - driveKnob) * 100000.0f);

    den[0] = 1.0;
    den[1] = r2 * 1e-7 + 0.001 + 0.0001;
    den[2] = r2 * 1e-11 + 1e-7;

    num[0] = 0.0;
    num[1] = -0.09999999999999999; // -(100000 * 1e-6) in double precision
    num[2] = 0.0;
}

void CBDrive2::update()
{
    beginUpdate();
    double den[3], num[3];
    prototype (drive, den, num);
    design (den, num);
}

//==============================================================================
void CBTone::prototype (float toneKnob, double* den, double* num) noexcept
{
    const double e = (double) toneTaper (toneKnob);
    // rt runs from 10100 at tone 0 (taper 0) down to 100 at tone 1 (taper 1). Only the denominator
    // follows the knob, and the numerator stays fixed.
    const double rt = (1.0 - e) * 10000.0 + 100.0;

    den[0] = 1.0;
    den[1] = rt * 3.9e-8 + 0.00032339999999999995 + rt * 2.2e-8;
    den[2] = rt * 3.9e-8 * 2.2e-8 * 4700.0 + rt * 3.9e-8 * 10000.0 * 2.2e-8;

    num[0] = 1.0;
    num[1] = 0.00010339999999999999;
    num[2] = 0.0;
}

void CBTone::update()
{
    beginUpdate();
    double den[3], num[3];
    prototype (tone, den, num);
    design (den, num);
}

} // namespace lurio
