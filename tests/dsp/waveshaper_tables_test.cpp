/*
 * Checks the four waveshaper tables against curves recomputed in this file. allKinds pairs each
 * table's lookup with its shared entry array, its grid placement and a reference curve. The tests
 * compare entries, grid lookups, linear interpolation, clamping of out-of-range and NaN inputs,
 * and that each kind has one shared array even when first reached from several threads. EXPECT_EQ
 * is used throughout, so entries must come from the same expression as these curves, bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "dsp/WaveshaperTables.h"

using namespace lurio;

namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The curves written out independently of the tables.
double aclut1Curve (double b)
{
    const double c1 = -0.625 / (1.0 - std::exp (-0.625));
    const double u = b + 0.625;
    // At b = -0.625, u is 0 and u / (1 - exp(-u)) would be 0/0; its limit there is 1, so 1 + c1 is
    // used instead. At b = 0 the two terms cancel, giving 1 - exp(0) = 0.
    const double d = b == -0.625 ? 1.0 + c1 : u / (1.0 - std::exp (-u)) + c1;
    return 1.0 - std::exp (-d);
}

double aclut2Curve (double b)
{
    // For large negative b, exp(-10u) grows without bound and the quotient tends to 0, leaving the
    // floor 0.1 * c2 that KnownValues checks.
    const double c2 = -0.4 / (1.0 - std::exp (-4.0));
    const double u = 10.0 * b + 0.4;
    return 0.1 * (u / (1.0 - std::exp (-10.0 * u)) + c2);
}

double aclut3Curve (double b)
{
    const double c3 = 0.2 / (1.0 - std::exp (0.2));
    const double u = b - 0.2;
    return 1.0 - std::exp (-(u / (1.0 - std::exp (-u)) + c3));
}

// Grid entry k sits at input lowest + k / stepsPerUnit. For the ACLUT kinds, k = 32768 gives -256
// + 256 = 0, and the top index 65536 gives 256, which is -lowest.
struct Kind
{
    const char* name;
    std::function<double (double)> lookup;
    const double* entries;
    double lowest; // first grid input
    double stepsPerUnit;
    std::function<double (double)> curve;
};

std::vector<Kind> allKinds()
{
    // Built once on first call; the lambdas below name these statics without capturing them, so
    // they never dangle.
    static const ACLUT1 t1;
    static const ACLUT2 t2;
    static const ACLUT3 t3;
    static const TanhLUT th;
    return {
        { "ACLUT1", [] (double x) { return t1.lookup (x); }, ACLUT1::sharedEntries(), -256.0, 128.0, aclut1Curve },
        { "ACLUT2", [] (double x) { return t2.lookup (x); }, ACLUT2::sharedEntries(), -256.0, 128.0, aclut2Curve },
        { "ACLUT3", [] (double x) { return t3.lookup (x); }, ACLUT3::sharedEntries(), -256.0, 128.0, aclut3Curve },
        { "TanhLUT", [] (double x) { return th.lookup (x); }, TanhLUT::sharedEntries(), -32.0, 1024.0,
          [] (double a) { return std::tanh (a); } },
    };
}
} // namespace

TEST (WaveshaperTables, EntriesFollowTheirCurves)
{
    for (const auto& kind : allKinds())
    {
        SCOPED_TRACE (kind.name);
        for (int k : { 0, 1, 100, 32767, 32768, 32769, 40000, 65535, 65536 })
        {
            const double x = kind.lowest + k / kind.stepsPerUnit;
            // A lookup exactly on a grid point must return that entry unblended.
            EXPECT_EQ (kind.curve (x), kind.entries[k]) << "entry " << k;
            EXPECT_EQ (kind.entries[k], kind.lookup (x)) << "on the grid at " << x;
        }
        for (int k = 0; k < shaper::tableSize; ++k)
            ASSERT_TRUE (std::isfinite (kind.entries[k])) << "entry " << k;
    }
}

TEST (WaveshaperTables, KnownValues)
{
    const ACLUT1 t1;
    const ACLUT2 t2;
    const ACLUT3 t3;
    const TanhLUT th;

    // Every curve passes through 0 exactly.
    EXPECT_EQ (0.0, t1.lookup (0.0));
    EXPECT_EQ (0.0, t2.lookup (0.0));
    EXPECT_EQ (0.0, t3.lookup (0.0));
    EXPECT_EQ (0.0, th.lookup (0.0));

    // The ends.
    EXPECT_EQ (1.0, t1.lookup (256.0));
    EXPECT_NEAR (-2.83758, t1.lookup (-256.0), 1e-5);
    EXPECT_EQ (1.0, t3.lookup (256.0));
    EXPECT_NEAR (-1.46781, t3.lookup (-256.0), 1e-5);
    EXPECT_NEAR (255.99925, t2.lookup (256.0), 1e-5);
    EXPECT_EQ (std::tanh (32.0), th.lookup (32.0));
    EXPECT_EQ (std::tanh (-32.0), th.lookup (-32.0));

    // ACLUT1's removable singularity at -0.625: 1 - exp(-(1 + c1)).
    const double c1 = -0.625 / (1.0 - std::exp (-0.625));
    EXPECT_EQ (1.0 - std::exp (-(1.0 + c1)), t1.lookup (-0.625));
    // The special-cased entry lies within 1e-4 of the midpoint of its neighbours one step (1/128)
    // away on each side, so it joins the curve without a jump.
    EXPECT_NEAR (0.5 * (t1.lookup (-0.625 - 1.0 / 128) + t1.lookup (-0.625 + 1.0 / 128)), t1.lookup (-0.625), 1e-4);

    // ACLUT2 floor: 0.1 c2 for every input below about -0.5.
    const double c2 = -0.4 / (1.0 - std::exp (-4.0));
    EXPECT_EQ (0.1 * c2, t2.lookup (-1.0));
    EXPECT_EQ (0.1 * c2, t2.lookup (-256.0));
    EXPECT_NEAR (-0.0407463, 0.1 * c2, 1e-7);

    // 31.999 falls between grid points, so the result is exactly ±1 only if both neighbouring
    // entries already round to ±1.
    EXPECT_EQ (1.0, th.lookup (31.999));
    EXPECT_EQ (-1.0, th.lookup (-31.999));
}

TEST (WaveshaperTables, InterpolatesLinearlyBetweenGridPoints)
{
    for (const auto& kind : allKinds())
    {
        SCOPED_TRACE (kind.name);
        for (int k : { 0, 12345, 32767, 32768, 50000, 65535 })
        {
            // Offsets of 0.5 and 0.25 steps are exact in binary, so x and the expected blend are
            // exact; k = 65535 blends the last two entries.
            const double x = kind.lowest + (k + 0.5) / kind.stepsPerUnit;
            EXPECT_EQ (0.5 * kind.entries[k] + 0.5 * kind.entries[k + 1], kind.lookup (x)) << "halfway after " << k;

            const double quarter = kind.lowest + (k + 0.25) / kind.stepsPerUnit;
            EXPECT_EQ (0.75 * kind.entries[k] + 0.25 * kind.entries[k + 1], kind.lookup (quarter));
        }
    }
}

TEST (WaveshaperTables, OutOfRangeAndNonFiniteInputsGiveTheEnds)
{
    for (const auto& kind : allKinds())
    {
        SCOPED_TRACE (kind.name);
        const double first = kind.entries[0], last = kind.entries[shaper::lastIndex];
        const double top = -kind.lowest;

        for (double x : { top, top + 1e-9, top + 1.0, 1e6, 3e9, 1e300, std::numeric_limits<double>::max(), inf })
            EXPECT_EQ (last, kind.lookup (x)) << x;

        // Both signs of NaN clamp to the bottom end, like -inf.
        for (double x : { kind.lowest, kind.lowest - 1e-9, kind.lowest - 1.0, -3e9, -1e300,
                          std::numeric_limits<double>::lowest(), -inf, notANumber, -notANumber })
            EXPECT_EQ (first, kind.lookup (x)) << x;

        // Just inside the top end still interpolates towards the last entry.
        const double nearTop = top - 0.25 / kind.stepsPerUnit;
        EXPECT_EQ (0.25 * kind.entries[shaper::lastIndex - 1] + 0.75 * last, kind.lookup (nearTop));
    }
}

TEST (WaveshaperTables, OneSharedTablePerKind)
{
    const ACLUT2 a, b;
    EXPECT_EQ (ACLUT2::sharedEntries(), ACLUT2::sharedEntries());
    EXPECT_NE ((const void*) ACLUT1::sharedEntries(), (const void*) ACLUT3::sharedEntries());

    // Users constructed on several threads at once all see the one complete table.
    std::vector<const double*> seen (8);
    std::vector<std::thread> threads;
    // Eight threads fetch the table and build a TanhLUT at once; after join, each recorded pointer
    // must match the single shared array.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = TanhLUT::sharedEntries(); (void) TanhLUT().lookup (0.5); });
    for (auto& t : threads)
        t.join();
    for (auto* p : seen)
        EXPECT_EQ (TanhLUT::sharedEntries(), p);
    EXPECT_EQ (std::tanh (1.0), TanhLUT().lookup (1.0));
}
