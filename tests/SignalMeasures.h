#pragma once

// Measures of a rendered signal that tests compare.

#include <cmath>
#include <vector>

namespace lurio::testing
{

// Root mean square of the whole signal; 0 for an empty one.
inline double rmsOf (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += (double) v * v;
    return x.empty() ? 0.0 : std::sqrt (sum / (double) x.size());
}

} // namespace lurio::testing
