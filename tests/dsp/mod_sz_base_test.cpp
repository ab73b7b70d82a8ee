// Ramped-coefficient filters: ramp lengths, first design, commits, the two process
// forms, and the hand-over of designs from another thread.

#include "dsp/ModSZBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
using namespace lurio;

constexpr double twoPi = 6.283185307179586;

template <typename F>
constexpr bool isTII = false;
template <int N, SZRamp K>
constexpr bool isTII<ModSZBaseTII<N, K>> = true;

template <typename F>
constexpr bool isInterpolated = F::rampKind == SZRamp::interpolated;

bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

template <int N>
bool sameBits (const SZCoefficients<N>& x, const SZCoefficients<N>& y)
{
    return std::memcmp (&x, &y, sizeof x) == 0;
}

template <int N>
std::string describe (const SZCoefficients<N>& c)
{
    std::string s = "a:";
    for (double v : c.a)
        s += " " + std::to_string (v);
    s += " b:";
    for (double v : c.b)
        s += " " + std::to_string (v);
    return s;
}

// ---------------------------------------------------------------------------------
// Prototypes

std::vector<double> multiply (const std::vector<double>& p, const std::vector<double>& q)
{
    std::vector<double> r (p.size() + q.size() - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < q.size(); ++j)
            r[i + j] += p[i] * q[j];
    return r;
}

struct Poly
{
    std::vector<double> den, num;
};

// Stable prototype of order N: real poles and resonant pairs at the given corner, a
// numerator with zeros of its own and a gain.
template <int N>
Poly makePrototype (double hz, double q, double zeroHz, double gain)
{
    const double w = twoPi * hz, wz = twoPi * zeroHz;
    Poly p;
    p.den = { 1.0 };
    if (N % 2 == 1)
        p.den = multiply (p.den, { 1.0, 1.0 / w });
    for (int m = 0; m < N / 2; ++m)
    {
        const double wm = w * (1.0 + 0.7 * m);
        p.den = multiply (p.den, { 1.0, 1.0 / (q * wm), 1.0 / (wm * wm) });
    }
    p.num = { gain };
    for (int m = 0; m < N; ++m)
        p.num = multiply (p.num, { 1.0, 1.0 / (wz * (1.0 + 0.5 * m)) });
    return p;
}

template <int N>
Poly randomPrototype (std::mt19937& rng)
{
    std::uniform_real_distribution<double> logHz (std::log (40.0), std::log (12000.0));
    std::uniform_real_distribution<double> q (0.4, 2.5), gain (0.1, 2.0);
    // One draw per statement: the order in which a call's arguments are evaluated is
    // up to the compiler, and the filters under test must not depend on it.
    const double hz = std::exp (logHz (rng));
    const double quality = q (rng);
    const double zeroHz = std::exp (logHz (rng));
    const double level = gain (rng);
    return makePrototype<N> (hz, quality, zeroHz, level);
}

template <int N>
SZCoefficients<N> designed (const Poly& p, float rate)
{
    SZCoefficients<N> c;
    double a0 = 0.0;
    EXPECT_TRUE (designBilinear<N> (p.den.data(), p.den.size(), p.num.data(), p.num.size(), (double) rate, a0, c));
    return c;
}

std::vector<double> noise (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> d (-1.0, 1.0);
    std::vector<double> v (n);
    for (auto& x : v)
        x = d (rng);
    return v;
}

// ---------------------------------------------------------------------------------
// A literal, single-threaded model of the ramped filter: plain fields, every step exactly
// as the ramp and filter are described, designs acting on the state when they are made.
// One deliberate refinement: a ramp keeps the length it was started with (runLength) when
// the rate changes mid-way, instead of continuing its old deltas up to the new length.

template <int N, bool Interpolated, bool Transposed>
struct ReferenceFilter
{
    float rate = 44100.0f;
    double a0 = 1.0;
    SZCoefficients<N> target, current, start, delta;
    double xl[N], yl[N], xr[N], yr[N];
    int count = 0;
    bool first = true;
    int length = 2048;
    int runLength = 2048;
    bool pending = false;
    double inverseLength = 0.00048828125;

    ReferenceFilter()
    {
        initialise();
        clearState();
    }

    void setSampleRate (float hz)
    {
        rate = hz;
        const int base = hz < 34050.0f ? 1024 : hz < 68000.0f ? 2048
                                            : hz < 136000.0f  ? 4096
                                                              : 8192;
        length = Interpolated ? base : 2 * base;
        inverseLength = 1.0 / length;
    }

    void initialise()
    {
        a0 = 1.0;
        target = current = start = delta = SZCoefficients<N>();
        count = 0;
        runLength = length;
        first = true;
        pending = false;
    }

    void clearState()
    {
        for (int k = 0; k < N; ++k)
            xl[k] = yl[k] = xr[k] = yr[k] = 0.0;
    }

    void prepare()
    {
        initialise();
        clearState();
    }

    void design (const double* den, const double* num)
    {
        pending = false;
        if (Interpolated)
            count = runLength;
        a0 = SZBase::bilinearCoefficient (den, N, 0, (double) rate);
        for (int k = 1; k <= N; ++k)
            target.a[k - 1] = SZBase::bilinearCoefficient (den, N, k, (double) rate) / a0;
        for (int k = 0; k <= N; ++k)
            target.b[k] = SZBase::bilinearCoefficient (num, N, k, (double) rate) / a0;
        if (first)
        {
            current = target;
            first = false;
        }
        pending = true;
    }

    void commit()
    {
        if (! pending)
            return;
        if (Interpolated)
            start = current;
        const SZCoefficients<N>& from = Interpolated ? start : current;
        for (int k = 0; k < N; ++k)
            delta.a[k] = (target.a[k] - from.a[k]) * inverseLength;
        for (int k = 0; k <= N; ++k)
            delta.b[k] = (target.b[k] - from.b[k]) * inverseLength;
        count = 0;
        runLength = length;
        pending = false;
    }

    void step()
    {
        if (count >= runLength)
            return;
        const int n = ++count;
        for (int k = 0; k < N; ++k)
            current.a[k] = Interpolated ? start.a[k] + n * delta.a[k] : current.a[k] + delta.a[k];
        for (int k = 0; k <= N; ++k)
            current.b[k] = Interpolated ? start.b[k] + n * delta.b[k] : current.b[k] + delta.b[k];
        if (n == runLength)
            current = target;
    }

    double filter (double x, double* xh, double* yh)
    {
        const auto& c = current;
        if (Transposed)
        {
            double* s = xh;
            const double y = c.b[0] * x + s[0];
            for (int k = 1; k < N; ++k)
                s[k - 1] = c.b[k] * x + s[k] - c.a[k - 1] * y;
            s[N - 1] = c.b[N] * x - c.a[N - 1] * y;
            return y;
        }
        double y = c.b[0] * x;
        for (int k = 1; k <= N; ++k)
            y += c.b[k] * xh[k - 1];
        for (int k = 1; k <= N; ++k)
            y -= c.a[k - 1] * yh[k - 1];
        y = (y - 1e-20) + 1e-20;
        for (int k = N - 1; k > 0; --k)
        {
            xh[k] = xh[k - 1];
            yh[k] = yh[k - 1];
        }
        xh[0] = x;
        yh[0] = y;
        return (double) (float) y;
    }

    void processMono (double* s)
    {
        step();
        *s = filter (*s, xl, yl);
    }

    void processStereo (double* l, double* r)
    {
        step();
        *l = filter (*l, xl, yl);
        *r = filter (*r, xr, yr);
    }
};

template <typename F>
using ReferenceFor = ReferenceFilter<F::order, isInterpolated<F>, isTII<F>>;

// ---------------------------------------------------------------------------------

template <typename F>
class ModSZ : public ::testing::Test
{
};
using RampedTypes = ::testing::Types<ModSZBase1y, ModSZBase2y, ModSZBase3y, ModSZBase5y, ModSZBase3x, ModSZBase5x,
                                     ModSZBase1yTII, ModSZBase2yTII, ModSZBase3yTII, ModSZBase5yTII>;
TYPED_TEST_SUITE (ModSZ, RampedTypes);

// Random single-threaded call sequences give bit-identical outputs and coefficients to
// the literal model: designs with and without commits, during ramps, before and after
// rate changes, clears and re-initialisations.
TYPED_TEST (ModSZ, MatchesTheLiteralModelBitForBit)
{
    constexpr int N = TypeParam::order;
    const float rates[] = { 22050.0f, 34049.99f, 34050.0f, 44100.0f, 48000.0f, 67999.0f,
                            68000.0f, 96000.0f, 135999.0f, 136000.0f, 192000.0f, 352800.0f };
    const int lengths[] = { 1, 2, 7, 100, 1000, 2047, 2048, 2049, 5000 };

    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        std::mt19937 rng (seed);
        TypeParam filter;
        ReferenceFor<TypeParam> reference;
        std::uniform_real_distribution<double> signal (-1.0, 1.0);
        std::uniform_int_distribution<int> pick (0, 99);

        for (int op = 0; op < 300; ++op)
        {
            const int r = pick (rng);
            const std::string where = "seed " + std::to_string (seed) + ", op " + std::to_string (op) + " (" + std::to_string (r) + ")";
            if (r < 22)
            {
                const Poly p = randomPrototype<N> (rng);
                filter.beginUpdate();
                filter.design (p.den.data(), p.num.data());
                reference.design (p.den.data(), p.num.data());
            }
            else if (r < 42)
            {
                filter.commitCoefficients();
                reference.commit();
            }
            else if (r < 88)
            {
                const bool stereo = r >= 66;
                const int n = lengths[rng() % std::size (lengths)];
                for (int i = 0; i < n; ++i)
                {
                    double l = signal (rng), rr = signal (rng);
                    double refL = l, refR = rr;
                    if (stereo)
                    {
                        filter.processStereo (&l, &rr);
                        reference.processStereo (&refL, &refR);
                        ASSERT_TRUE (sameBits (rr, refR)) << where << ", sample " << i;
                    }
                    else
                    {
                        filter.processMono (&l);
                        reference.processMono (&refL);
                    }
                    ASSERT_TRUE (sameBits (l, refL)) << where << ", sample " << i << ": " << l << " vs " << refL;
                }
                ASSERT_TRUE (sameBits (filter.getCurrentCoefficients(), reference.current))
                    << where << "\n " << describe (filter.getCurrentCoefficients()) << "\n " << describe (reference.current);
            }
            else if (r < 92)
            {
                const float hz = rates[rng() % std::size (rates)];
                filter.setSampleRate (hz);
                reference.setSampleRate (hz);
                ASSERT_EQ (filter.getRampLength(), reference.length);
            }
            else if (r < 94)
            {
                filter.clearState();
                reference.clearState();
            }
            else if (r < 96)
            {
                filter.initialise();
                reference.initialise();
            }
            else
            {
                filter.prepare();
                reference.prepare();
            }
        }
    }
}

// A completed ramp: after a second design and its commit the coefficients reach the
// target bit for bit after exactly L samples, not one earlier. Before a rate is set
// every class uses 2048. Each band edge is checked at the float just below it too.
TYPED_TEST (ModSZ, RampLengthFollowsTheSampleRateBand)
{
    constexpr int N = TypeParam::order;
    const int factor = isInterpolated<TypeParam> ? 1 : 2;
    const auto below = [] (float edge) { return std::nextafter (edge, 0.0f); };
    // clang-format off
    struct Case { float rate; int interpolatedLength; } cases[] = {
        { 0.0f, 2048 }, // construction rate, never set
        { 22050.0f, 1024 }, { 34049.0f, 1024 }, { below (34050.0f), 1024 }, { 34050.0f, 2048 },
        { 44100.0f, 2048 }, { 48000.0f, 2048 }, { 67999.0f, 2048 }, { below (68000.0f), 2048 },
        { 68000.0f, 4096 }, { 96000.0f, 4096 }, { 135999.0f, 4096 }, { below (136000.0f), 4096 },
        { 136000.0f, 8192 }, { 192000.0f, 8192 }, { 352800.0f, 8192 },
    };
    // clang-format on
    const Poly first = makePrototype<N> (400.0, 0.7, 900.0, 0.5);
    const Poly second = makePrototype<N> (3000.0, 1.5, 200.0, 1.2);

    for (const auto& c : cases)
    {
        const int expected = c.rate == 0.0f ? 2048 : c.interpolatedLength * factor;
        TypeParam f;
        if (c.rate != 0.0f)
            f.setSampleRate (c.rate);
        f.prepare();
        EXPECT_EQ (f.getRampLength(), expected) << c.rate;

        f.design (first.den.data(), first.num.data());
        f.commitCoefficients();
        double s = 0.0;
        for (int i = 0; i < expected; ++i)
            f.processMono (&s);

        f.design (second.den.data(), second.num.data());
        f.commitCoefficients();
        const auto goal = designed<N> (second, f.getSampleRate());
        ASSERT_TRUE (sameBits (f.getTargetCoefficients(), goal));
        for (int i = 1; i < expected; ++i)
            f.processMono (&s);
        EXPECT_FALSE (sameBits (f.getCurrentCoefficients(), goal)) << c.rate << ": arrived early";
        f.processMono (&s);
        EXPECT_TRUE (sameBits (f.getCurrentCoefficients(), goal)) << c.rate << "\n " << describe (f.getCurrentCoefficients())
                                                                  << "\n " << describe (goal);
        for (int i = 0; i < 100; ++i)
            f.processMono (&s);
        EXPECT_TRUE (sameBits (f.getCurrentCoefficients(), goal)) << c.rate << ": moved after landing";
    }
}

// The first design after prepare sounds at once, even without a commit and even after
// samples have been processed; the following commit ramps with zero deltas.
TYPED_TEST (ModSZ, FirstDesignAfterPrepareSoundsAtOnce)
{
    constexpr int N = TypeParam::order;
    const Poly p = makePrototype<N> (1500.0, 0.9, 5000.0, 0.8);
    TypeParam f, neverCommitted;
    SZBaseSwitched<N> switched;
    for (DspBase* d : std::initializer_list<DspBase*> { &f, &neverCommitted, &switched })
    {
        d->setSampleRate (48000.0f);
        d->prepare();
    }
    // Silent before the first design. (The transposed form keeps no input history, so
    // it is compared with direct form I from silence.)
    const double before = isTII<TypeParam> ? 0.0 : 0.5;
    for (int i = 0; i < 3000; ++i)
    {
        double a = before, b = before, c = before;
        f.processMono (&a);
        neverCommitted.processMono (&b);
        switched.processMono (&c);
        ASSERT_EQ (a, 0.0);
        ASSERT_EQ (b, 0.0);
        ASSERT_EQ (c, 0.0);
    }

    for (SZBase* d : std::initializer_list<SZBase*> { &f, &neverCommitted, &switched })
        d->design (p.den.data(), p.num.data());

    const auto in = noise (6000, 9);
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (i == 10)
            f.commitCoefficients(); // zero-delta ramp from here on
        double a = in[i], b = in[i], ref = in[i];
        f.processMono (&a);
        neverCommitted.processMono (&b);
        switched.processMono (&ref);
        ASSERT_TRUE (sameBits (a, b)) << "sample " << i;
        if constexpr (isTII<TypeParam>)
            ASSERT_NEAR (a, ref, 1e-9 * (1.0 + std::abs (ref))) << "sample " << i;
        else
            ASSERT_TRUE (sameBits (a, (double) (float) ref)) << "sample " << i; // same recursion, output rounded
    }
}

// A design without a commit: an interpolated ramp holds where it is and never moves
// toward the new target; an idle filter of either kind stays as it is.
TYPED_TEST (ModSZ, DesignWithoutCommitDoesNotMoveTowardIt)
{
    constexpr int N = TypeParam::order;
    const Poly a = makePrototype<N> (300.0, 0.7, 800.0, 1.0);
    const Poly b = makePrototype<N> (2500.0, 1.2, 150.0, 0.6);
    const Poly c = makePrototype<N> (900.0, 2.0, 4000.0, 0.3);
    TypeParam f;
    f.setSampleRate (48000.0f);
    f.prepare();
    f.design (a.den.data(), a.num.data());
    f.commitCoefficients();
    const int length = f.getRampLength();
    double s = 0.0;
    for (int i = 0; i < length; ++i)
        f.processMono (&s);

    // Idle: nothing moves.
    f.design (b.den.data(), b.num.data());
    const auto idle = f.getCurrentCoefficients();
    for (int i = 0; i < 3 * length; ++i)
        f.processMono (&s);
    EXPECT_TRUE (sameBits (f.getCurrentCoefficients(), idle));

    // Mid-ramp (interpolated): held at the present coefficients.
    f.commitCoefficients();
    for (int i = 0; i < length / 2; ++i)
        f.processMono (&s);
    const auto midway = f.getCurrentCoefficients();
    f.design (c.den.data(), c.num.data());
    for (int i = 0; i < 3 * length; ++i)
        f.processMono (&s);
    if constexpr (isInterpolated<TypeParam>)
    {
        EXPECT_TRUE (sameBits (f.getCurrentCoefficients(), midway));
    }
    else
    {
        // An accumulated ramp is not held: it runs its course and lands on the newest design.
        EXPECT_TRUE (sameBits (f.getCurrentCoefficients(), designed<N> (c, 48000.0f)));
    }
}

// Two designs before one commit: the ramp heads for the later one only.
TYPED_TEST (ModSZ, TwoDesignsThenOneCommitRampToTheLater)
{
    constexpr int N = TypeParam::order;
    const Poly a = makePrototype<N> (300.0, 0.7, 800.0, 1.0);
    const Poly b = makePrototype<N> (2500.0, 1.2, 150.0, 0.6);
    const Poly c = makePrototype<N> (900.0, 2.0, 4000.0, 0.3);
    TypeParam f;
    f.setSampleRate (96000.0f);
    f.prepare();
    f.design (a.den.data(), a.num.data());
    f.commitCoefficients();
    const int length = f.getRampLength();
    double s = 0.0;
    for (int i = 0; i < length; ++i)
        f.processMono (&s);

    f.design (b.den.data(), b.num.data());
    f.design (c.den.data(), c.num.data());
    f.commitCoefficients();
    for (int i = 0; i < length / 2; ++i)
        f.processMono (&s);

    const auto from = designed<N> (a, 96000.0f), to = designed<N> (c, 96000.0f);
    const auto& now = f.getCurrentCoefficients();
    for (int k = 0; k <= N; ++k)
        EXPECT_NEAR (now.b[k], 0.5 * (from.b[k] + to.b[k]), 1e-12 * (1.0 + std::abs (to.b[k])));
    for (int k = 0; k < N; ++k)
        EXPECT_NEAR (now.a[k], 0.5 * (from.a[k] + to.a[k]), 1e-12 * (1.0 + std::abs (to.a[k])));

    for (int i = length / 2; i < length; ++i)
        f.processMono (&s);
    EXPECT_TRUE (sameBits (f.getCurrentCoefficients(), to));
}

// The ramped classes prepare coefficients first and histories second.
std::string preparationCalls;

TYPED_TEST (ModSZ, PrepareInitialisesBeforeClearing)
{
    struct Recording : TypeParam
    {
        void initialise() override
        {
            preparationCalls += "initialise ";
            TypeParam::initialise();
        }
        void clearState() override
        {
            preparationCalls += "clearState ";
            TypeParam::clearState();
        }
    };
    Recording f;
    preparationCalls.clear();
    f.prepare();
    EXPECT_EQ (preparationCalls, "initialise clearState ");
    EXPECT_STREQ (f.getName(), "ModuleBase");
}

// clearState keeps designs and ramp positions; prepare makes the filter silent and
// forgets a queued design.
TYPED_TEST (ModSZ, ClearKeepsTheDesignPrepareForgetsIt)
{
    constexpr int N = TypeParam::order;
    const Poly a = makePrototype<N> (700.0, 0.8, 2000.0, 1.0);
    TypeParam f;
    f.setSampleRate (44100.0f);
    f.prepare();
    f.design (a.den.data(), a.num.data());
    f.commitCoefficients();
    double s = 1.0;
    f.processMono (&s);
    EXPECT_NE (s, 0.0);

    f.clearState();
    s = 1.0;
    f.processMono (&s);
    EXPECT_NE (s, 0.0);

    f.design (a.den.data(), a.num.data());
    f.prepare();
    f.commitCoefficients();
    for (int i = 0; i < 5000; ++i)
    {
        s = 1.0;
        f.processMono (&s);
        ASSERT_EQ (s, 0.0);
    }
}

// A degenerate prototype is ignored: it neither queues a design nor holds a ramp.
TYPED_TEST (ModSZ, UnusableDesignIsIgnored)
{
    constexpr int N = TypeParam::order;
    const Poly a = makePrototype<N> (700.0, 0.8, 2000.0, 1.0);
    const Poly b = makePrototype<N> (90.0, 0.6, 300.0, 0.2);
    TypeParam f;
    f.setSampleRate (48000.0f);
    f.prepare();
    f.design (a.den.data(), a.num.data());
    f.commitCoefficients();
    f.design (b.den.data(), b.num.data());
    f.commitCoefficients();

    const std::vector<double> zeros (N + 1, 0.0);
    std::vector<double> nanNum = b.num;
    nanNum[N] = std::nan ("");
    double s = 0.25;
    for (int i = 0; i < 100; ++i)
        f.processMono (&s);
    f.design (zeros.data(), b.num.data());
    f.design (b.den.data(), nanNum.data());
    f.commitCoefficients(); // nothing queued: the running ramp carries on
    for (int i = 100; i < f.getRampLength(); ++i)
        f.processMono (&s);
    EXPECT_TRUE (sameBits (f.getCurrentCoefficients(), designed<N> (b, 48000.0f)));
    EXPECT_TRUE (std::isfinite (s));
}

// ---------------------------------------------------------------------------------
// Direct form I against transposed form II

template <typename Pair>
class ModSZForms : public ::testing::Test
{
};
template <typename D, typename T>
struct FormPair
{
    using DirectForm = D;
    using Transposed = T;
};
using FormPairs = ::testing::Types<FormPair<ModSZBase1y, ModSZBase1yTII>, FormPair<ModSZBase2y, ModSZBase2yTII>,
                                   FormPair<ModSZBase3y, ModSZBase3yTII>, FormPair<ModSZBase5y, ModSZBase5yTII>>;
TYPED_TEST_SUITE (ModSZForms, FormPairs);

// How far double rounding can move the output of a direct-form recursion with the
// coefficients c, for inputs and outputs up to maxIn and maxOut: each step's sum of
// 2N + 1 products is off by at most gamma times the sum of the magnitudes of its
// terms, and every such error reaches the later outputs through 1/A(z), whose
// impulse response sums (in magnitude) to gain. A small figure for most filters; a
// large one where poles crowd z = 1 (a 5th order with its poles near 50 Hz at 48 kHz
// amplifies rounding about 1e10 times).
template <int N>
double recursionRoundingBound (const SZCoefficients<N>& c, double maxIn, double maxOut)
{
    long double history[N] = {};
    long double gain = 0.0L;
    for (int n = 0; n < 1 << 20; ++n)
    {
        long double h = n == 0 ? 1.0L : 0.0L;
        for (int k = 0; k < N; ++k)
            h -= (long double) c.a[k] * history[k];
        for (int k = N - 1; k > 0; --k)
            history[k] = history[k - 1];
        history[0] = h;
        gain += std::abs (h);
    }
    double terms = 0.0;
    for (int k = 0; k <= N; ++k)
        terms += std::abs (c.b[k]) * maxIn;
    for (int k = 0; k < N; ++k)
        terms += std::abs (c.a[k]) * maxOut;
    const double gamma = (2 * N + 3) * std::ldexp (1.0, -53); // the sums and the offset
    return gamma * (double) gain * terms;
}

// The filter c in extended precision (64-bit mantissa), left channel.
template <int N>
struct ExtendedDirectForm
{
    SZCoefficients<N> c;
    long double x[N] = {}, y[N] = {};

    double run (double in)
    {
        long double out = (long double) c.b[0] * in;
        for (int k = 0; k < N; ++k)
            out += (long double) c.b[k + 1] * x[k];
        for (int k = 0; k < N; ++k)
            out -= (long double) c.a[k] * y[k];
        for (int k = N - 1; k > 0; --k)
        {
            x[k] = x[k - 1];
            y[k] = y[k - 1];
        }
        x[0] = in;
        y[0] = out;
        return (double) out;
    }
};

// Same designs, same ramps. With settled coefficients both forms compute the filter
// those coefficients define, as exactly as their arithmetic allows: against the same
// filter in extended precision, the transposed form is off by no more than its double
// recursion's rounding can account for, and direct form I by that and the rounding
// of each output to float. That rounding is a property of the filter, not a fixed
// figure: among these random prototypes some put five poles near 50 Hz, where the two
// forms legitimately differ by about 1e-5 of the signal. While coefficients move the
// forms may differ, since each carries its past differently, but they step through
// identical coefficient sets.
TYPED_TEST (ModSZForms, AgreeWithSettledCoefficientsAndShareTheRamp)
{
    using D = typename TypeParam::DirectForm;
    using T = typename TypeParam::Transposed;
    constexpr int N = D::order;
    std::mt19937 rng (77);
    int notFloat = 0, total = 0;
    double worstShareOfBound = 0.0;

    for (int round = 0; round < 8; ++round)
    {
        D direct;
        T transposed;
        const Poly p = randomPrototype<N> (rng), next = randomPrototype<N> (rng);
        for (SZBase* f : std::initializer_list<SZBase*> { &direct, &transposed })
        {
            f->setSampleRate (48000.0f);
            f->prepare();
            f->design (p.den.data(), p.num.data());
        }

        const auto in = noise (6000, 10 + round);
        std::vector<double> outDirect, outTransposed, outExact;
        ExtendedDirectForm<N> exact;
        for (size_t i = 0; i < in.size(); ++i)
        {
            if (i % 512 == 0)
            {
                direct.commitCoefficients();
                transposed.commitCoefficients();
            }
            double l1 = in[i], r1 = -in[i], l2 = in[i], r2 = -in[i];
            direct.processStereo (&l1, &r1);
            transposed.processStereo (&l2, &r2);
            if (i == 0)
            {
                ASSERT_TRUE (sameBits (direct.getCurrentCoefficients(), transposed.getCurrentCoefficients()));
                exact.c = direct.getCurrentCoefficients();
            }
            ASSERT_EQ (l1, (double) (float) l1);
            ASSERT_EQ (r1, -l1);
            ASSERT_EQ (r2, -l2);
            notFloat += l2 != (double) (float) l2;
            ++total;
            outDirect.push_back (l1);
            outTransposed.push_back (l2);
            outExact.push_back (exact.run (in[i]));
        }

        double maxOut = 0.0;
        for (double y : outExact)
            maxOut = std::max (maxOut, std::abs (y));
        const double rounding = recursionRoundingBound (exact.c, 1.0, 1.001 * maxOut);
        const double toFloat = std::ldexp (1.0, -24);
        for (size_t i = 0; i < outExact.size(); ++i)
        {
            const double y = outExact[i];
            const double transposedBound = rounding * (1.0 + 1e-3);
            const double directBound = transposedBound + toFloat * (std::abs (y) + rounding);
            ASSERT_LE (std::abs (outTransposed[i] - y), transposedBound)
                << "transposed, round " << round << ", sample " << i << ": " << outTransposed[i] << " vs " << y;
            ASSERT_LE (std::abs (outDirect[i] - y), directBound)
                << "direct form, round " << round << ", sample " << i << ": " << outDirect[i] << " vs " << y;
            worstShareOfBound = std::max ({ worstShareOfBound, std::abs (outTransposed[i] - y) / transposedBound,
                                            (std::abs (outDirect[i] - y) - toFloat * std::abs (y)) / rounding });
        }

        direct.design (next.den.data(), next.num.data());
        transposed.design (next.den.data(), next.num.data());
        direct.commitCoefficients();
        transposed.commitCoefficients();
        for (int i = 0; i < direct.getRampLength() + 10; ++i)
        {
            double l1 = in[i], r1 = 0.0, l2 = in[i], r2 = 0.0;
            direct.processStereo (&l1, &r1);
            transposed.processStereo (&l2, &r2);
            ASSERT_TRUE (sameBits (direct.getCurrentCoefficients(), transposed.getCurrentCoefficients()));
        }
    }
    EXPECT_GT (notFloat, total / 2) << "transposed outputs are not rounded";
    this->RecordProperty ("worstShareOfRoundingBound", std::to_string (worstShareOfBound));
}

// ---------------------------------------------------------------------------------
// Silence

TYPED_TEST (ModSZ, SilenceAfterSignal)
{
    constexpr int N = TypeParam::order;
    // A fast filter settles on exact zeros in direct form I; none ever goes subnormal
    // there. The transposed form has no offset, so its tail is only checked to vanish
    // below audibility.
    struct Case
    {
        double hz, q;
    } cases[] = { { 15000.0, 0.5 }, { 500.0, 2.0 } };
    for (const auto& c : cases)
    {
        Poly p = makePrototype<N> (c.hz, c.q, 20000.0, 1.0);
        TypeParam f;
        f.setSampleRate (48000.0f);
        f.prepare();
        f.design (p.den.data(), p.num.data());
        f.commitCoefficients();
        for (double x : noise (3000, 11))
            f.processMono (&x);

        int lastNonZero = -1;
        double tailPeak = 0.0;
        const int length = 48000 * 10;
        for (int i = 0; i < length; ++i)
        {
            double s = 0.0;
            f.processMono (&s);
            if (s != 0.0)
                lastNonZero = i;
            if (i > length / 2)
                tailPeak = std::max (tailPeak, std::abs (s));
            if constexpr (! isTII<TypeParam>)
            {
                ASSERT_NE (std::fpclassify (s), FP_SUBNORMAL) << c.hz << " Hz, sample " << i;
            }
        }
        EXPECT_LT (tailPeak, 1e-20) << c.hz << " Hz";
        if (! isTII<TypeParam> && c.hz > 10000.0)
        {
            EXPECT_LT (lastNonZero, 2000) << c.hz << " Hz";
        }
    }
}

// ---------------------------------------------------------------------------------
// Hand-over from a designing thread

// Schur-Cohn step-down: all roots of 1 + a1 z^-1 + ... + aN z^-N inside the unit circle.
template <int N>
bool isStable (const double (&a)[N])
{
    std::vector<double> c (a, a + N);
    for (int m = N; m >= 1; --m)
    {
        const double k = c[m - 1];
        if (std::abs (k) >= 1.0)
            return false;
        std::vector<double> next (m - 1);
        for (int i = 1; i < m; ++i)
            next[i - 1] = (c[i - 1] - k * c[m - i - 1]) / (1.0 - k * k);
        c = next;
    }
    return true;
}

template <typename F>
void runConcurrentDesigner (unsigned blocks)
{
    constexpr int N = F::order;
    const float rate = 48000.0f;
    const Poly a = makePrototype<N> (800.0, 0.8, 2000.0, 1.0);
    const Poly b = makePrototype<N> (1500.0, 1.1, 3000.0, 0.5);
    const auto ca = designed<N> (a, rate), cb = designed<N> (b, rate);

    // Every coefficient set the filter can pass through lies between the two designs;
    // make sure all of those are stable, so a finite output is guaranteed unless a set
    // arrives torn. (Interpolating between stable high-order sets is not stable in
    // general: a 5th-order low-pass moved from 250 Hz to 3 kHz is not.)
    for (int t = 0; t <= 1000; ++t)
    {
        double mix[N];
        for (int k = 0; k < N; ++k)
            mix[k] = ca.a[k] + (cb.a[k] - ca.a[k]) * (t / 1000.0);
        ASSERT_TRUE (isStable<N> (mix)) << "test premise: interpolation step " << t;
    }

    F f;
    f.setSampleRate (rate);
    f.prepare();

    std::atomic<bool> stop { false };
    std::atomic<unsigned long> designs { 0 };
    std::thread designer ([&] {
        unsigned long n = 0;
        while (! stop.load (std::memory_order_relaxed))
        {
            const Poly& p = (n % 2 == 0) ? a : b;
            f.beginUpdate();
            f.design (p.den.data(), p.num.data());
            designs.store (++n, std::memory_order_relaxed);
            if (n % 64 == 0)
                std::this_thread::yield();
        }
    });

    // Run at least `blocks` blocks and keep going until the designer has had a fair
    // share of the machine (bounded in time, for a loaded machine).
    const auto in = noise (64, 12);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    unsigned torn = 0;
    for (unsigned block = 0;
         block < blocks || (designs.load (std::memory_order_relaxed) < 20000 && std::chrono::steady_clock::now() < deadline);
         ++block)
    {
        f.commitCoefficients();
        const auto& t = f.getTargetCoefficients();
        const bool isA = sameBits (t, ca), isB = sameBits (t, cb), isSilent = sameBits (t, SZCoefficients<N>());
        torn += ! (isA || isB || isSilent);
        for (size_t i = 0; i < in.size(); i += 2)
        {
            double l = in[i], r = in[i + 1];
            f.processStereo (&l, &r);
            if (! (std::isfinite (l) && std::isfinite (r) && std::abs (l) < 1e4 && std::abs (r) < 1e4))
            {
                stop = true;
                designer.join();
                FAIL() << "block " << block << ": output " << l << ", " << r;
            }
        }
    }
    stop = true;
    designer.join();
    EXPECT_EQ (torn, 0u);
    EXPECT_GT (designs.load(), 100ul) << "the designer must have raced the audio loop";
}

TEST (ModSZHandOver, ConcurrentDesignsNeverReachTheAudioThreadTorn)
{
    runConcurrentDesigner<ModSZBase5yTII> (30000);
    runConcurrentDesigner<ModSZBase3x> (30000);
    runConcurrentDesigner<ModSZBase3yTII> (30000);
    runConcurrentDesigner<ModSZBase2y> (30000);
}

} // namespace
