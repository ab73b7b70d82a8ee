#pragma once

// A small seeded generator with a fixed, portable sequence (SplitMix64), so the
// table comes out the same on every build.

#include <cstdint>

namespace cabinet_table
{

class Random
{
public:
    explicit Random (std::uint64_t seed) : state (seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1) with 53 random bits.
    double uniform() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [lo, hi).
    double between (double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform in [-1, 1).
    double bipolar() { return 2.0 * uniform() - 1.0; }

private:
    std::uint64_t state;
};

// Derives independent seeds from one base seed and a few small integers.
inline std::uint64_t mixSeed (std::uint64_t base, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0)
{
    Random r (base ^ (a * 0x100000001B3ull) ^ (b << 20) ^ (c << 40));
    r.next();
    return r.next();
}

} // namespace cabinet_table
