#pragma once

// Rounding of normalised control values to small integer indices, halves going up
// (2.5 -> 3, -2.5 -> -2), in single precision: floorf(x), plus one when the
// fraction is at least 0.5.

#include <cmath>

namespace lurio
{

// Values too large for an index (or NaN) give `outOfRange` instead of an undefined
// float-to-int conversion; every value a 0..1 control can produce stays exact.
inline int roundHalfUp (float x, int outOfRange = -1000000) noexcept
{
    constexpr float limit = 1.0e6f;
    if (! (x > -limit && x < limit))
        return outOfRange;
    const float whole = std::floor (x);
    return (int) whole + (x - whole >= 0.5f ? 1 : 0);
}

} // namespace lurio
