#pragma once

// A small linear-circuit solver for tests: resistors and capacitors between numbered
// nodes, node 0 ground, node 1 driven by a 1 V source. Solves the nodal equations
// at one complex frequency with partial pivoting. A zero resistance is a short: its
// two nodes are merged before the equations are built.

#include <cmath>
#include <complex>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace circuit_test
{

using cplx = std::complex<double>;

struct Element
{
    enum Kind
    {
        resistor,
        capacitor
    };
    int a, b;
    Kind kind;
    double value; // ohm or farad
};

inline Element res (int a, int b, double ohm) { return { a, b, Element::resistor, ohm }; }
inline Element cap (int a, int b, double farad) { return { a, b, Element::capacitor, farad }; }

constexpr int ground = 0;
constexpr int input = 1;

// Voltage at `output` for a unit source at `input`, at the complex frequency s.
inline cplx nodeVoltage (const std::vector<Element>& elements, int numNodes, int output, cplx s)
{
    // Merge shorted nodes (union-find), keeping ground and input as their own roots.
    std::vector<int> root ((size_t) numNodes);
    std::iota (root.begin(), root.end(), 0);
    auto find = [&root] (int n) {
        while (root[(size_t) n] != n)
            n = root[(size_t) n];
        return n;
    };
    for (const auto& e : elements)
    {
        if (e.kind != Element::resistor || e.value != 0.0)
            continue;
        int ra = find (e.a), rb = find (e.b);
        if (ra == rb)
            continue;
        if (ra < rb)
            std::swap (ra, rb); // the lower index (ground, input) stays the root
        if (rb <= input && ra <= input)
            throw std::logic_error ("source shorted");
        root[(size_t) ra] = rb;
    }

    // Unknowns: every root node other than ground and input.
    std::vector<int> unknown ((size_t) numNodes, -1);
    int count = 0;
    for (int n = 0; n < numNodes; ++n)
        if (find (n) == n && n != ground && n != input)
            unknown[(size_t) n] = count++;

    std::vector<std::vector<cplx>> m ((size_t) count, std::vector<cplx> ((size_t) count + 1, 0.0));
    for (const auto& e : elements)
    {
        if (e.kind == Element::resistor && e.value == 0.0)
            continue;
        const cplx y = e.kind == Element::resistor ? cplx (1.0 / e.value) : s * e.value;
        const int ends[2] = { find (e.a), find (e.b) };
        for (int side = 0; side < 2; ++side)
        {
            const int self = ends[side], other = ends[1 - side];
            if (self == other || unknown[(size_t) self] < 0)
                continue;
            auto& row = m[(size_t) unknown[(size_t) self]];
            row[(size_t) unknown[(size_t) self]] += y;
            if (unknown[(size_t) other] >= 0)
                row[(size_t) unknown[(size_t) other]] -= y;
            else if (other == input)
                row[(size_t) count] += y; // 1 V source
        }
    }

    for (int c = 0; c < count; ++c)
    {
        int pivot = c;
        for (int r = c + 1; r < count; ++r)
            if (std::abs (m[(size_t) r][(size_t) c]) > std::abs (m[(size_t) pivot][(size_t) c]))
                pivot = r;
        std::swap (m[(size_t) c], m[(size_t) pivot]);
        for (int r = 0; r < count; ++r)
        {
            if (r == c)
                continue;
            const cplx f = m[(size_t) r][(size_t) c] / m[(size_t) c][(size_t) c];
            for (int k = c; k <= count; ++k)
                m[(size_t) r][(size_t) k] -= f * m[(size_t) c][(size_t) k];
        }
    }

    const int out = find (output);
    if (out == ground)
        return 0.0;
    if (out == input)
        return 1.0;
    const auto i = (size_t) unknown[(size_t) out];
    return m[i][(size_t) count] / m[i][i];
}

} // namespace circuit_test
