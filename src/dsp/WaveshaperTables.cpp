#include "dsp/WaveshaperTables.h"

#include <cmath>
#include <vector>

namespace lurio
{

namespace
{
// Fills a table from entry(v) on the grid v = start + k / stepsPerUnit. Both grids
// are exact in double, so every abscissa is the exact grid value.
template <typename Entry>
std::vector<double> buildTable (double start, double stepsPerUnit, Entry entry)
{
    std::vector<double> table ((size_t) shaper::tableSize);
    for (int k = 0; k < shaper::tableSize; ++k)
        table[(size_t) k] = entry (start + (double) k / stepsPerUnit);
    return table;
}

std::vector<double> buildACLUT1()
{
    const double c1 = -0.625 / (1.0 - std::exp (-0.625));
    return buildTable (-256.0, 128.0, [c1] (double b) {
        const double u = b + 0.625;
        const double d = b == -0.625 ? 1.0 + c1 : u / (1.0 - std::exp (-u)) + c1;
        return 1.0 - std::exp (-d);
    });
}

std::vector<double> buildACLUT2()
{
    const double c2 = -0.4 / (1.0 - std::exp (-4.0));
    return buildTable (-256.0, 128.0, [c2] (double b) {
        const double v = 10.0 * b;
        const double u = v + 0.4;
        if (v == -0.4)
            return 0.1 * (c2 + 0.1);
        // Far below zero exp overflows to +inf and the quotient goes to 0, as intended.
        return 0.1 * (u / (1.0 - std::exp (-10.0 * u)) + c2);
    });
}

std::vector<double> buildACLUT3()
{
    const double c3 = 0.2 / (1.0 - std::exp (0.2));
    return buildTable (-256.0, 128.0, [c3] (double b) {
        const double u = b - 0.2;
        const double d = b == 0.2 ? 1.0 + c3 : u / (1.0 - std::exp (-u)) + c3;
        return 1.0 - std::exp (-d);
    });
}

std::vector<double> buildTanh()
{
    return buildTable (-32.0, 1024.0, [] (double a) { return std::tanh (a); });
}
} // namespace

// Function-local statics: built exactly once, on first use, safely across threads.
const double* ACLUT1::sharedEntries()
{
    static const std::vector<double> table = buildACLUT1();
    return table.data();
}

const double* ACLUT2::sharedEntries()
{
    static const std::vector<double> table = buildACLUT2();
    return table.data();
}

const double* ACLUT3::sharedEntries()
{
    static const std::vector<double> table = buildACLUT3();
    return table.data();
}

const double* TanhLUT::sharedEntries()
{
    static const std::vector<double> table = buildTanh();
    return table.data();
}

} // namespace lurio
