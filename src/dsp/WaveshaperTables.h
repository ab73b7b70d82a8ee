#pragma once

// Tube-like transfer curves as lookup tables of 65537 doubles with linear
// interpolation.
//
//   ACLUT1, ACLUT2, ACLUT3: inputs -256..+256 in steps of 1/128
//   TanhLUT:                inputs  -32..+32  in steps of 1/1024
//
// Inputs beyond either end (and NaN) give the end entries. Each kind of table is
// built once per process, on first construction of a user, and shared read-only
// by every instance afterwards: the entries never change, so sharing changes no
// output. Construct users off the audio thread (building takes ~1 ms).
//
// The four classes are deliberately unrelated (no common base): a stage derives
// from several of them and calls e.g. ACLUT2::lookup explicitly.

namespace lurio
{

namespace shaper
{
constexpr int tableSize = 65537;
constexpr int lastIndex = tableSize - 1;

// Interpolates `entries` at table position t (0 .. lastIndex). The range test is
// done in double before the integer conversion: NaN and anything below 0 give
// the first entry, anything from lastIndex up (inf included) the last.
inline double interpolate (const double* entries, double t) noexcept
{
    if (! (t >= 0.0))
        return entries[0];
    if (t >= (double) lastIndex)
        return entries[lastIndex];

    const int i = (int) t; // t is non-negative here: truncation is floor
    const double f = t - (double) i;
    return (1.0 - f) * entries[i] + f * entries[i + 1];
}

// Table positions of an input on the two grids.
inline double acPosition (double x) noexcept { return (x + 256.0) * 128.0; }
inline double tanhPosition (double x) noexcept { return (x + 32.0) * 1024.0; }
} // namespace shaper

// 1 - exp(-d), d = u / (1 - exp(-u)) + c1, u = x + 0.625: rises to 1, falls to about -2.84.
class ACLUT1
{
public:
    ACLUT1() : entries (sharedEntries()) {}
    virtual ~ACLUT1() = default;

    double lookup (double x) const noexcept { return shaper::interpolate (entries, shaper::acPosition (x)); }

    // The process-wide table (built on first call, thread-safe).
    static const double* sharedEntries();

private:
    const double* entries;
};

// Soft rectifier: 0.1 (u / (1 - exp(-10 u)) + c2), u = 10 x + 0.4.
class ACLUT2
{
public:
    ACLUT2() : entries (sharedEntries()) {}
    virtual ~ACLUT2() = default;

    double lookup (double x) const noexcept { return shaper::interpolate (entries, shaper::acPosition (x)); }

    static const double* sharedEntries();

private:
    const double* entries;
};

// 1 - exp(-d), d = u / (1 - exp(-u)) + c3, u = x - 0.2: rises to 1, falls to about -1.47.
class ACLUT3
{
public:
    ACLUT3() : entries (sharedEntries()) {}
    virtual ~ACLUT3() = default;

    double lookup (double x) const noexcept { return shaper::interpolate (entries, shaper::acPosition (x)); }

    static const double* sharedEntries();

private:
    const double* entries;
};

// tanh(x).
class TanhLUT
{
public:
    TanhLUT() : entries (sharedEntries()) {}
    virtual ~TanhLUT() = default;

    double lookup (double x) const noexcept { return shaper::interpolate (entries, shaper::tanhPosition (x)); }

    static const double* sharedEntries();

private:
    const double* entries;
};

} // namespace lurio
