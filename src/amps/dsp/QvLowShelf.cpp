/*
 * Computes the low-shelf coefficients from corner, slope and gain at the stored sample rate, and
 * resets both channel histories; a redesign touches only the five coefficients, so a running
 * filter keeps its state.
 */
#include "amps/dsp/QvLowShelf.h"

#include <cmath>

namespace lurio
{

namespace
{
// fmax/fmin return the other argument for a NaN, so NaN lands on the lower bound.
float clampOrLower (float value, float lower, float upper) noexcept
{
    return std::fmin (std::fmax (value, lower), upper);
}
} // namespace

void QvLowShelf::design (float frequency, float q, float gainDb) noexcept
{
    frequency = clampOrLower (frequency, 20.0f, 20000.0f);
    q = clampOrLower (q, 0.001f, 24.0f);
    gainDb = clampOrLower (gainDb, -24.0f, 24.0f);

    // a is the square root of the linear gain: gainDb 12 gives 10^0.3, about 1.995.
    const double a = std::pow (10.0, (double) gainDb / 40.0);
    const double w0 = 6.283185307179586 * (double) frequency / (double) sampleRate;
    const double sn = std::sin (w0);
    const double cs = std::cos (w0);
    const double beta = std::sqrt (a) / (double) q * sn;

    // Every coefficient is divided by this a0 term, so run() can leave a0 out as an implicit 1.
    const double norm = (a + 1.0) + (a - 1.0) * cs + beta;
    b0 = a * ((a + 1.0) - (a - 1.0) * cs + beta) / norm;
    b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cs) / norm;
    b2 = a * ((a + 1.0) - (a - 1.0) * cs - beta) / norm;
    a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cs) / norm;
    a2 = ((a + 1.0) + (a - 1.0) * cs - beta) / norm;
}

void QvLowShelf::clearState() noexcept
{
    // A default History has all four taps at zero.
    leftHistory = History();
    rightHistory = History();
}

} // namespace lurio
