#pragma once

#include <algorithm>
#include <cmath>

namespace lurio
{

// A choice index from a normalised value: the product in single precision, widened
// and rounded to nearest with ties to even (0.25 of three items gives 0, 0.75 gives
// 2). A value that is not finite gives 0; absurd ones stay far from any index.
inline int roundedChoice (float value, int steps) noexcept
{
    const double product = (double) (value * (float) steps);
    if (! std::isfinite (product))
        return 0;
    return (int) std::nearbyint (std::clamp (product, -1.0e6, 1.0e6));
}

} // namespace lurio
