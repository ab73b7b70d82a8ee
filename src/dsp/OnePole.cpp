#include "dsp/OnePole.h"

#include <cmath>

namespace lurio
{

void OnePole::update()
{
    constexpr double twoPi = 6.283185307179586;

    double exponent = -twoPi * (double) cutoff / (double) sampleRate;

    // A negative cut-off (or rate) would put the pole outside the unit circle and
    // 0 / 0 gives NaN; both would soon fill the output with inf or NaN. Treat them
    // as a cut-off of 0 Hz instead.
    if (! (exponent <= 0.0))
        exponent = 0.0;

    const double c = std::exp (exponent);
    b0 = 1.0 - c;
    a1 = -c;
}

} // namespace lurio
