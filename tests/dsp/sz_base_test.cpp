// Analog-prototype filters: the bilinear transform, direct form I with its anti-denormal
// offset, and the switching variants.

#include "dsp/SZBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace lurio;
using cplx = std::complex<double>;

// 2π to double precision; every analog frequency in hertz is turned into rad/s with it.
constexpr double twoPi = 6.283185307179586;

// An analog transfer function num(s)/den(s) whose order is the degree of den; num is written with
// as many coefficients as den.
struct Prototype
{
    const char* label;
    int order;
    std::vector<double> den, num; // ascending powers of s
};

// Ascending-power polynomial product.
std::vector<double> multiply (const std::vector<double>& p, const std::vector<double>& q)
{
    // The product has one coefficient fewer than the two lengths summed; for example (1 + 2s)(3 +
    // s) gives {3, 7, 2}.
    std::vector<double> r (p.size() + q.size() - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < q.size(); ++j)
            r[i + j] += p[i] * q[j];
    return r;
}

// A polynomial of lower degree written out to `order` + 1 coefficients.
std::vector<double> padded (std::vector<double> poly, int order)
{
    poly.resize ((size_t) order + 1, 0.0);
    return poly;
}

// 1 + s/w with w = 2π·hz: unit gain at DC and a pole at s = -w.
std::vector<double> firstOrder (double hz) { return { 1.0, 1.0 / (twoPi * hz) }; }
std::vector<double> secondOrder (double hz, double q)
{
    const double w = twoPi * hz;
    // 1 + s/(Qw) + s²/w², a resonant pair with natural frequency w and quality Q.
    return { 1.0, 1.0 / (q * w), 1.0 / (w * w) };
}

// The set mixes orders 1, 2, 3 and 5, low-, high- and band-pass, a shelf and general numerators,
// with corners from 60 Hz to 7 kHz.
std::vector<Prototype> prototypes()
{
    const double w1k = twoPi * 1000.0;
    std::vector<Prototype> p;
    p.push_back ({ "1st low-pass 1k", 1, firstOrder (1000.0), { 1.0, 0.0 } });
    p.push_back ({ "1st high-pass 300", 1, firstOrder (300.0), { 0.0, 1.0 / (twoPi * 300.0) } });
    p.push_back ({ "1st shelf", 1, firstOrder (2000.0), { 0.25, 1.0 / w1k } });
    p.push_back ({ "2nd low-pass Q0.707 2k", 2, secondOrder (2000.0, 0.7071), { 1.0, 0.0, 0.0 } });
    p.push_back ({ "2nd band-pass Q4 700", 2, secondOrder (700.0, 4.0), { 0.0, 1.0 / (4.0 * twoPi * 700.0), 0.0 } });
    // Both products have degree two, so the numerator fills all three coefficients instead of
    // being padded with zeros.
    p.push_back ({ "2nd full numerator", 2, multiply (firstOrder (90.0), firstOrder (4000.0)),
                   multiply ({ 0.1, 1.0 / w1k }, firstOrder (7000.0)) });
    p.push_back ({ "3rd Butterworth 1.5k", 3, multiply (firstOrder (1500.0), secondOrder (1500.0, 1.0)), { 1.0, 0.0, 0.0, 0.0 } });
    p.push_back ({ "3rd tone-stack-like", 3, { 1.0, 2.3e-3, 1.1e-6, 1.7e-10 }, { 0.2, 1.5e-3, 8e-7, 1e-10 } });
    p.push_back ({ "3rd high-pass", 3, multiply (firstOrder (60.0), secondOrder (120.0, 0.6)), { 0.0, 0.0, 0.0, std::pow (1.0 / (twoPi * 100.0), 3) } });
    p.push_back ({ "5th Butterworth 3k", 5, multiply (firstOrder (3000.0), multiply (secondOrder (3000.0, 0.618034), secondOrder (3000.0, 1.618034))), { 1.0, 0.0, 0.0, 0.0, 0.0, 0.0 } });
    // The numerator has degree four, one below the order, and is padded so both lists hold order +
    // 1 coefficients.
    p.push_back ({ "5th mixed", 5,
                   multiply (firstOrder (80.0), multiply (secondOrder (600.0, 0.9), secondOrder (5000.0, 0.5))),
                   padded (multiply ({ 0.3, 1.0 / w1k }, multiply (firstOrder (250.0), secondOrder (2500.0, 2.0))), 5) });
    return p;
}

// Horner's rule from the highest power down.
cplx evaluateAnalog (const std::vector<double>& poly, cplx s)
{
    cplx r = 0.0;
    for (size_t i = poly.size(); i-- > 0;)
        r = r * s + poly[i];
    return r;
}

struct DigitalResponse
{
    cplx value;
    double condition; // how much rounding of the coefficients can move the value (relative)
};

// H(z) = (b0 + b1 z^-1 + ...) / (1 + a1 z^-1 + ...) at z = exp(j w).
template <int N>
DigitalResponse evaluateDigital (const SZCoefficients<N>& c, double w)
{
    // zInv is e^{-jw}; both sums below run Horner's rule in z^-1 from the highest index down.
    const cplx zInv = std::exp (cplx (0.0, -w));
    cplx num = 0.0, den = 0.0;
    // denScale starts at 1 to count the leading denominator coefficient, which is implicit in c.a.
    double numScale = 0.0, denScale = 1.0;
    for (int k = N; k >= 0; --k)
    {
        num = num * zInv + c.b[k];
        numScale += std::abs (c.b[k]);
    }
    // c.a holds a1..aN at indices 0..N-1; the leading term, normalised to 1, is added last.
    for (int k = N; k >= 1; --k)
    {
        den = den * zInv + c.a[k - 1];
        denScale += std::abs (c.a[k - 1]);
    }
    den = den * zInv + 1.0;
    // Rounding every coefficient by a relative eps moves num by at most eps·numScale. So
    // numScale/|num| plus the same term for den bounds the relative change of the quotient.
    return { num / den, numScale / std::abs (num) + denScale / std::abs (den) };
}

// The transform is checked to about 1e-9; where the direct-form polynomial itself is
// ill-conditioned (poles crowding z = 1 at high rates), merely rounding each coefficient
// to double moves the response by eps times the condition, so that much is allowed too.
template <int N>
void expectResponseMatchesAnalog (const Prototype& p, double fs)
{
    SZCoefficients<N> c;
    double a0 = 0.0;
    // designBilinear gets both lists with their lengths, fills c and reports the unnormalised z^0
    // denominator coefficient through a0; a false return fails this prototype.
    ASSERT_TRUE (designBilinear<N> (p.den.data(), p.den.size(), p.num.data(), p.num.size(), fs, a0, c)) << p.label;

    // 0.45·fs stays below Nyquist, where tan(w/2) grows without bound.
    for (double f : { 20.0, 100.0, 1000.0, 5000.0, 15000.0, 0.45 * fs })
    {
        const double w = twoPi * f / fs;
        // The bilinear transform maps digital w to analog 2fs·tan(w/2), so the responses agree at
        // this warped frequency, not at f itself; at 48 kHz and 1 kHz it is about 6292 rad/s
        // instead of 6283.
        const double warped = 2.0 * fs * std::tan (w / 2.0);
        const cplx analog = evaluateAnalog (p.num, cplx (0.0, warped)) / evaluateAnalog (p.den, cplx (0.0, warped));
        const auto digital = evaluateDigital<N> (c, w);
        // The absolute 1e-13 covers frequencies where the response is nearly zero, such as a
        // high-pass far below its corner.
        const double tolerance = (1e-9 + 64.0 * 2.220446e-16 * digital.condition) * std::abs (analog) + 1e-13;
        EXPECT_LE (std::abs (digital.value - analog), tolerance)
            << p.label << " at fs " << fs << ", " << f << " Hz: analog " << analog << " digital " << digital.value
            << " condition " << digital.condition;
    }
}

TEST (SZBilinear, DigitalResponseEqualsAnalogResponseAtWarpedFrequency)
{
    for (const auto& p : prototypes())
    {
        for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0, 352800.0 })
        {
            // The order is a runtime field but the designer is a template, hence one instantiation
            // for each order in use.
            switch (p.order)
            {
                case 1: expectResponseMatchesAnalog<1> (p, fs); break;
                case 2: expectResponseMatchesAnalog<2> (p, fs); break;
                case 3: expectResponseMatchesAnalog<3> (p, fs); break;
                case 5: expectResponseMatchesAnalog<5> (p, fs); break;
                default: FAIL() << "unexpected order";
            }
        }
    }
}

// A monomial s^i of an order-N prototype becomes K^i (1 - z^-1)^i (1 + z^-1)^(N - i);
// the expansion here is by plain polynomial multiplication.
TEST (SZBilinear, MonomialsExpandToBinomialProducts)
{
    // K = 2fs is the scale in s = K(1 - z^-1)/(1 + z^-1).
    const double fs = 48000.0, k = 2.0 * fs;
    for (int order : { 1, 2, 3, 5 })
    {
        for (int i = 0; i <= order; ++i)
        {
            std::vector<double> expected { 1.0 };
            // For order 2 and s^1 this builds (1 - z^-1)(1 + z^-1) = {1, 0, -1}, so the expected
            // coefficients are K, 0, -K.
            for (int m = 0; m < i; ++m)
                expected = multiply (expected, { 1.0, -1.0 });
            for (int m = 0; m < order - i; ++m)
                expected = multiply (expected, { 1.0, 1.0 });

            std::vector<double> monomial (order + 1, 0.0);
            monomial[i] = 1.0;
            for (int n = 0; n <= order; ++n)
                EXPECT_DOUBLE_EQ (SZBase::bilinearCoefficient (monomial.data(), order, n, fs), expected[n] * std::pow (k, i))
                    << "order " << order << " s^" << i << " z^-" << n;
        }
    }
}

// A coefficient list whose length is known is checked against the order: one that is
// too short would be read past its end (each list here is allocated to its exact
// length, so a sanitizer build sees any such read), one that is too long would be
// taken as a polynomial of another order.
TEST (SZBilinear, CoefficientListsOfTheWrongLengthAreRefused)
{
    const std::vector<double> den5 = multiply (firstOrder (300.0), multiply (secondOrder (900.0, 0.8), secondOrder (4000.0, 1.2)));
    const std::vector<double> num5 = padded ({ 1.0 }, 5);
    // Six coefficients for a fifth-order denominator; each case below cuts or extends copies of
    // these lists.
    ASSERT_EQ (den5.size(), 6u);

    struct Case
    {
        size_t denCount, numCount;
        bool accepted;
    } cases[] = {
        { 6, 6, true },
        { 6, 5, false },
        { 5, 6, false },
        { 6, 7, false },
        { 7, 6, false },
        { 0, 0, false },
    };
    for (const auto& c : cases)
    {
        // std::min keeps the copy inside den5 when a case asks for more entries than it has.
        std::vector<double> den (den5.begin(), den5.begin() + (std::ptrdiff_t) std::min (c.denCount, den5.size()));
        std::vector<double> num (num5.begin(), num5.begin() + (std::ptrdiff_t) std::min (c.numCount, num5.size()));
        // Extra entries are filled with 1e-30, so an over-long list has a nonzero coefficient
        // beyond the order.
        den.resize (c.denCount, 1e-30);
        num.resize (c.numCount, 1e-30);
        den.shrink_to_fit();
        num.shrink_to_fit();

        SZCoefficients<5> out;
        // Sentinels: on refusal neither a0 nor out may be written.
        out.a[0] = out.b[0] = 42.0;
        double a0 = -1.0;
        EXPECT_EQ (designBilinear<5> (den.data(), den.size(), num.data(), num.size(), 48000.0, a0, out), c.accepted)
            << "den " << c.denCount << ", num " << c.numCount;
        if (! c.accepted)
        {
            EXPECT_EQ (a0, -1.0);
            EXPECT_EQ (out.a[0], 42.0);
            EXPECT_EQ (out.b[0], 42.0);
        }
    }

    SZCoefficients<2> out;
    double a0 = 0.0;
    // The overload without lengths must refuse a null pointer for either list.
    EXPECT_FALSE (designBilinear<2> (nullptr, den5.data(), 48000.0, a0, out));
    EXPECT_FALSE (designBilinear<2> (den5.data(), nullptr, 48000.0, a0, out));
}

TEST (SZBilinear, Factorials)
{
    // factorial returns double values, compared exactly up to 6! = 720.
    const double expected[] = { 1, 1, 2, 6, 24, 120, 720 };
    for (int k = 0; k <= 6; ++k)
        EXPECT_EQ (SZBase::factorial (k), expected[k]);
}

TEST (SZBilinear, FirstOrderLowPassAt1kHzAnd48kHz)
{
    SZBase1s f;
    f.setSampleRate (48000.0f);
    const double den[] = { 1.0, 1.0 / (twoPi * 1000.0) }, num[] = { 1.0, 0.0 };
    f.design (den, num);

    // Substituting s = K(1 - z^-1)/(1 + z^-1) into 1 + s/w and clearing (1 + z^-1) leaves (1 +
    // K/w) + (1 - K/w)z^-1. So a0 is 1 + K/w, with K = 96000.
    EXPECT_DOUBLE_EQ (f.getA0(), 1.0 + 96000.0 / (twoPi * 1000.0));
    const auto& c = f.getCoefficients();
    EXPECT_NEAR (c.b[0] + c.b[1], 1.0 + c.a[0], 1e-15); // unit gain at DC
    // Pole from the transform: (1 - K/w) / (1 + K/w).
    const double kw = 96000.0 / (twoPi * 1000.0);
    // K/w is about 15.28 here, so a1 is about -0.877.
    EXPECT_NEAR (c.a[0], (1.0 - kw) / (1.0 + kw), 1e-15);
}

// ---------------------------------------------------------------------------------
// Switching variants (typed over the orders the system builds, plus order 5 which the
// template also serves).

template <typename F>
class SZSwitched : public ::testing::Test
{
};
using SwitchedTypes = ::testing::Types<SZBase1s, SZBase2s, SZBase3s, SZBaseSwitched<5>>;
// Every TYPED_TEST below runs once for each of these four filter types.
TYPED_TEST_SUITE (SZSwitched, SwitchedTypes);

// A band-limited low-pass of the filter's order with a resonance where the order allows.
template <int N>
void lowPass (double hz, std::vector<double>& den, std::vector<double>& num, double q = 3.0)
{
    // Odd orders start with a first-order section, and each further pair of orders adds a resonant
    // pair at hz, 1.3·hz and so on; for N = 5 that is a first-order section at hz plus pairs at hz
    // and 1.3·hz.
    den = { 1.0 };
    if (N % 2 == 1)
        den = multiply (den, firstOrder (hz));
    for (int m = 0; m < N / 2; ++m)
        den = multiply (den, secondOrder (hz * (1.0 + 0.3 * m), q));
    // The numerator is the constant 1 written out to N + 1 coefficients, so the DC gain is 1.
    num.assign (N + 1, 0.0);
    num[0] = 1.0;
}

std::vector<double> noise (size_t n, unsigned seed)
{
    // A fixed seed gives the same noise on every run, which the bit-exact comparisons rely on.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> d (-1.0, 1.0);
    std::vector<double> v (n);
    for (auto& x : v)
        x = d (rng);
    return v;
}

// Compares bit patterns, so even a difference in the sign of zero fails.
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

TYPED_TEST (SZSwitched, ReportsModuleBaseAndIsSilentAfterPrepareUntilDesigned)
{
    TypeParam f;
    EXPECT_STREQ (f.getName(), "ModuleBase");
    // The rate is 44100 before any setSampleRate.
    EXPECT_EQ (f.getSampleRate(), 44100.0f);
    f.setSampleRate (48000.0f);
    f.prepare();
    for (double x : noise (500, 1))
    {
        double s = x;
        f.processMono (&s);
        // prepare without a design leaves the filter putting out exact zeros.
        ASSERT_EQ (s, 0.0);
    }
}

TYPED_TEST (SZSwitched, RedesignWithSamePolynomialsLeavesTheStreamUnchanged)
{
    constexpr int N = TypeParam::order;
    std::vector<double> den, num;
    lowPass<N> (800.0, den, num);

    TypeParam once, redesigned;
    for (auto* f : { &once, &redesigned })
    {
        f->setSampleRate (48000.0f);
        f->prepare();
        f->design (den.data(), num.data());
    }
    const auto in = noise (2000, 2);
    for (size_t i = 0; i < in.size(); ++i)
    {
        // Redesigns mid-stream at samples 150, 450, 750 and so on.
        if (i % 300 == 150)
        {
            redesigned.beginUpdate();
            redesigned.design (den.data(), num.data());
        }
        double a = in[i], b = in[i];
        once.processMono (&a);
        redesigned.processMono (&b);
        // Bit-identical output means an update with unchanged polynomials disturbs neither the
        // coefficients nor the history.
        ASSERT_TRUE (sameBits (a, b)) << "sample " << i;
    }
}

TYPED_TEST (SZSwitched, StereoRunsTwoIndependentHistoriesWithSharedCoefficients)
{
    constexpr int N = TypeParam::order;
    std::vector<double> den, num;
    lowPass<N> (1200.0, den, num);
    TypeParam stereo, monoL, monoR;
    for (auto* f : { &stereo, &monoL, &monoR })
    {
        f->setSampleRate (44100.0f);
        f->prepare();
        f->design (den.data(), num.data());
    }
    const auto inL = noise (1000, 3), inR = noise (1000, 4);
    for (size_t i = 0; i < inL.size(); ++i)
    {
        double l = inL[i], r = inR[i], ml = inL[i], mr = inR[i];
        stereo.processStereo (&l, &r);
        monoL.processMono (&ml);
        monoR.processMono (&mr);
        // Any coupling between the two channels' states would break this exact match with two
        // separate mono filters.
        ASSERT_TRUE (sameBits (l, ml) && sameBits (r, mr)) << "sample " << i;
    }
}

TYPED_TEST (SZSwitched, ClearingKeepsTheDesignAndPrepareDiscardsIt)
{
    constexpr int N = TypeParam::order;
    std::vector<double> den, num;
    lowPass<N> (500.0, den, num);
    TypeParam f;
    f.setSampleRate (48000.0f);
    f.prepare();
    f.design (den.data(), num.data());

    // reset/clearState: the impulse response starts over, identically.
    std::vector<double> first, second;
    for (auto* out : { &first, &second })
    {
        // reset before each pass, so both runs start from the same cleared history.
        f.reset();
        for (int i = 0; i < 64; ++i)
        {
            double s = i == 0 ? 1.0 : 0.0;
            f.processMono (&s);
            out->push_back (s);
        }
    }
    EXPECT_EQ (first, second);
    // A nonzero first output shows the design survived reset.
    EXPECT_NE (first[0], 0.0);

    // After prepare the design is gone again, and the impulse gives 0.
    f.prepare();
    double s = 1.0;
    f.processMono (&s);
    EXPECT_EQ (s, 0.0);
}

TYPED_TEST (SZSwitched, RateChangeAloneKeepsTheCoefficients)
{
    constexpr int N = TypeParam::order;
    std::vector<double> den, num;
    lowPass<N> (2000.0, den, num);
    TypeParam f;
    f.setSampleRate (48000.0f);
    f.design (den.data(), num.data());
    const auto before = f.getCoefficients();
    const double a0Before = f.getA0();

    // setSampleRate alone leaves the coefficients byte for byte as they were; only the next design
    // uses the new rate.
    f.setSampleRate (96000.0f);
    EXPECT_EQ (f.getSampleRate(), 96000.0f);
    EXPECT_EQ (std::memcmp (&before, &f.getCoefficients(), sizeof before), 0);

    f.design (den.data(), num.data());
    // a0 is built from K = 2fs, as the first-order value 1 + K/w shows, so doubling the rate
    // changes it.
    EXPECT_NE (f.getA0(), a0Before);
}

// After the input stops, the offset keeps the recursion out of subnormal numbers. A
// filter that decays faster than the offset's rounding settles on exact zeros; a slow
// one (poles crowding z = 1) may keep circling in that rounding's dead band, far below
// any audible level but never subnormal.
TYPED_TEST (SZSwitched, DecayAfterSignalNeverTurnsSubnormal)
{
    constexpr int N = TypeParam::order;
    struct Case
    {
        double hz, q;
        bool settlesToZero;
        double tailBound;
    } cases[] = {
        { 15000.0, 0.5, true, 0.0 },
        { 10000.0, 3.0, false, 1e-35 },
        { 1000.0, 3.0, false, 1e-30 },
        { 40.0, 3.0, false, 1e-24 },
    };
    for (const auto& c : cases)
    {
        std::vector<double> den, num;
        lowPass<N> (c.hz, den, num, c.q);
        TypeParam f;
        f.setSampleRate (48000.0f);
        f.prepare();
        f.design (den.data(), num.data());

        // Two thousand noise samples load the state before the input stops.
        for (double x : noise (2000, 5))
            f.processMono (&x);

        int lastNonZero = -1;
        double tailPeak = 0.0;
        // Twenty seconds at 48 kHz; tailPeak covers only the second half.
        const int length = 48000 * 20;
        for (int i = 0; i < length; ++i)
        {
            double s = 0.0;
            f.processMono (&s);
            // Checked on every sample, not only the tail, so even a brief subnormal excursion
            // fails.
            ASSERT_NE (std::fpclassify (s), FP_SUBNORMAL) << c.hz << " Hz, sample " << i;
            if (s != 0.0)
                lastNonZero = i;
            if (i > length / 2)
                tailPeak = std::max (tailPeak, std::abs (s));
        }
        if (c.settlesToZero)
        {
            EXPECT_LT (lastNonZero, 1000) << c.hz << " Hz";
        }
        EXPECT_LE (tailPeak, c.tailBound) << c.hz << " Hz";
    }
}

TYPED_TEST (SZSwitched, TinyInputsVanishAtTheOffsetQuantum)
{
    constexpr int N = TypeParam::order;
    // num == den: a pass-through whose b0 is exactly 1.
    std::vector<double> den, num;
    lowPass<N> (3000.0, den, num);
    // With num equal to den the response is exactly 1, so any change in the output comes from the
    // offset arithmetic alone.
    num = den;
    const double quantum = std::ldexp (1.0, -119); // ulp of 1e-20

    // The cases expect inputs rounded to multiples of the quantum, about 1.5e-36. 7e-37 is below
    // half of it (about 7.5e-37) and gives 0, 8e-37 is above and gives one quantum, and -1e-36
    // keeps its sign.
    struct Case
    {
        double in, out;
    } cases[] = {
        { 1e-40, 0.0 },
        { 7.0e-37, 0.0 },
        { 8.0e-37, quantum },
        { 1e-36, quantum },
        { -1e-36, -quantum },
    };
    for (const auto& c : cases)
    {
        TypeParam f;
        f.setSampleRate (48000.0f);
        f.prepare();
        f.design (den.data(), num.data());
        // Guards the premise of the cases: with b0 other than exactly 1 the expected outputs would
        // not hold.
        ASSERT_EQ (f.getCoefficients().b[0], 1.0);
        double s = c.in;
        f.processMono (&s);
        EXPECT_EQ (s, c.out) << "input " << c.in;
    }

    // A real filter fed 1e-40 stays at exact zero.
    lowPass<N> (3000.0, den, num);
    TypeParam f;
    f.setSampleRate (48000.0f);
    f.prepare();
    f.design (den.data(), num.data());
    // Each of the 100 tiny inputs must come out as exact zero, so nothing builds up in the
    // history.
    for (int i = 0; i < 100; ++i)
    {
        double s = 1e-40;
        f.processMono (&s);
        ASSERT_EQ (s, 0.0);
    }
}

TYPED_TEST (SZSwitched, UnusableDesignIsIgnored)
{
    constexpr int N = TypeParam::order;
    std::vector<double> den, num;
    lowPass<N> (1000.0, den, num);
    TypeParam f;
    f.setSampleRate (32768.0f); // K = 65536, so 1/K is exact
    f.design (den.data(), num.data());
    const auto good = f.getCoefficients();

    // An all-zero denominator, a NaN in the numerator and a pole at s = K are each fed to design
    // below.
    const std::vector<double> zeros (N + 1, 0.0);
    std::vector<double> nanNum = num;
    nanNum[0] = std::nan ("");
    // den(s) = 1 - s/K has its root at s = K, which makes a0 exactly 0.
    std::vector<double> poleAtK (N + 1, 0.0);
    poleAtK[0] = 1.0;
    poleAtK[1] = -1.0 / 65536.0;

    // The cast gives both pointers one type, so the braced list can be deduced.
    for (const std::vector<double>* bad : { &zeros, (const std::vector<double>*) &poleAtK })
    {
        f.design (bad->data(), num.data());
        // A refused design must leave the previous coefficients in place byte for byte.
        EXPECT_EQ (std::memcmp (&good, &f.getCoefficients(), sizeof good), 0);
    }
    f.design (den.data(), nanNum.data());
    EXPECT_EQ (std::memcmp (&good, &f.getCoefficients(), sizeof good), 0);

    double s = 0.5;
    f.processMono (&s);
    // The filter keeps running on the last accepted design and gives finite output.
    EXPECT_TRUE (std::isfinite (s));
}

} // namespace
