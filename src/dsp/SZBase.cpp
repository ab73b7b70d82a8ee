/*
 * Computes the z-domain coefficients that designBilinear needs, by expanding each analog term s^i
 * into binomial products counted with factorials, and builds the switched filters of orders 1 to 3
 * once for the whole program.
 */
#include "dsp/SZBase.h"

#include <algorithm>

namespace lurio
{

namespace
{
// Exponentiation by squaring (K^i for the bilinear terms).
double powerBySquaring (double base, int exponent) noexcept
{
    double result = 1.0;
    while (exponent > 0)
    {
        if ((exponent & 1) != 0)
            result *= base;
        exponent >>= 1;
        if (exponent > 0)
            base *= base;
    }
    return result;
}
} // namespace

double SZBase::factorial (int k) noexcept
{
    // Recursive; exact in double for the small orders used here.
    return k <= 1 ? 1.0 : (double) k * factorial (k - 1);
}

double SZBase::bilinearCoefficient (const double* poly, int order, int n, double sampleRate) noexcept
{
    const double k = 2.0 * sampleRate;
    double sum = 0.0;

    for (int i = 0; i <= order; ++i)
    {
        // Coefficient of z^-n in (1 - z^-1)^i (1 + z^-1)^(order - i); exact small integers.
        double ways = 0.0;
        // j counts the factors taken from (1 - z^-1)^i, and n - j from (1 + z^-1)^(order-i). For
        // order 2, i 1, n 2: j is 1 only, term 1, odd, so -1, as in 1 - z^-2.
        const int jFirst = std::max (0, i + n - order);
        const int jLast = std::min (i, n);
        for (int j = jFirst; j <= jLast; ++j)
        {
            const double term = (factorial (i) * factorial (order - i))
                                / (factorial (j) * factorial (i - j) * factorial (n - j)
                                   * factorial (order - i - n + j));
            ways += (j % 2 == 0) ? term : -term;
        }
        sum += poly[i] * powerBySquaring (k, i) * ways;
    }
    return sum;
}

// Paired with the header's extern declarations, so other files reuse these.
template class SZBaseSwitched<1>;
template class SZBaseSwitched<2>;
template class SZBaseSwitched<3>;

} // namespace lurio
