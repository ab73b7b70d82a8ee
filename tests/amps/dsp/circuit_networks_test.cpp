// Amplifier circuit networks: the analog prototypes against circuits derived from
// the component values, the digital filters against the prototypes at the warped
// frequency, a few absolute magnitudes, DC blocking, and the update protocol.

#include "ReferenceNetworks.h"

#include "amps/dsp/FiveOrderToneStacks.h"
#include "amps/dsp/FixedNetworks.h"
#include "amps/dsp/GainNetworks.h"
#include "amps/dsp/ToneStacks.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace lurio;
using namespace circuit_test;

// Checks thirteen amplifier filter networks against independent circuit responses from
// ReferenceNetworks.h, and checks their run-time update protocol. Each Network record bundles
// three views of one filter: the production analog prototype coefficients, a reference response
// computed from component values, and a digital design made by constructing the filter class
// itself. The builders threeKnob, fiveOrder, gainNetwork and fixedNetwork adapt the different
// filter families to that record, and networks() lists all of them once. Filters are designed in a
// fixed order of calls: setSampleRate, prepare, knob setters, update, then a commit where the
// class has one.
constexpr double twoPi = 6.283185307179586;

// The bases each network is built on decide how a design takes effect.
static_assert (std::is_base_of_v<ModSZBase3yTII, QvCleanLeadTS>);
static_assert (std::is_base_of_v<ModSZBase3yTII, QvLeadBoostTS>);
static_assert (std::is_base_of_v<ModSZBase5yTII, WlxCleanLeadTS>);
static_assert (std::is_base_of_v<ModSZBase5yTII, WlxLeadBoostTS>);
static_assert (std::is_base_of_v<ModSZBase3x, PmzCleanTS>);
static_assert (std::is_base_of_v<ModSZBase3yTII, PmzLeadTS>);
static_assert (std::is_base_of_v<ModSZBase3yTII, PmzLeadBoostTS>);
static_assert (std::is_base_of_v<ModSZBase3yTII, WlxGain>);
static_assert (std::is_base_of_v<ModSZBase2yTII, PmzGain>);
static_assert (std::is_base_of_v<SZBase3s, WlxAfg1>);
static_assert (std::is_base_of_v<SZBase2s, WlxAfg2>);
static_assert (std::is_base_of_v<SZBase2s, PmzAfg1>);
static_assert (std::is_base_of_v<SZBase1s, PmzAfg2>);

// ---------------------------------------------------------------------------------
// Uniform access to the thirteen networks.

template <class F>
auto applyKnobs (F& f, const Knobs& k, int) -> decltype (f.setLow (0.0f), void())
{
    // This overload is preferred for tone stacks. Callers pass the int 0, so an exact int match
    // wins over the long and variadic overloads whenever f.setLow(0.0f) compiles; otherwise SFINAE
    // drops it.
    f.setLow (k.low);
    f.setMid (k.mid);
    f.setHigh (k.high);
}

// Taken by gain networks. It is reached only when the setLow overload has dropped out, and then
// through the int-to-long conversion, which ranks above the ellipsis.
template <class F>
auto applyKnobs (F& f, const Knobs& k, long) -> decltype (f.setGain (0.0f), void())
{
    f.setGain (k.gain);
}

// Fixed networks have neither setter. The ellipsis is the worst possible match, so this empty
// overload is chosen only when both others are removed.
template <class F>
void applyKnobs (F&, const Knobs&, ...)
{
}

// Coefficients in use: a ramped filter's design is taken by a commit first.
template <class F>
auto coefficientsOf (F& f, int) -> decltype (f.commitCoefficients(), SZCoefficients<F::order>())
{
    // This overload exists only for classes with commitCoefficients. The commit makes the design
    // from the preceding update the target that getTargetCoefficients returns, so the freshly made
    // design is the one compared.
    f.commitCoefficients();
    return f.getTargetCoefficients();
}

// Used by filters with no commit step. The int argument reaches it by conversion to long, so the
// commit overload wins where both are viable.
template <class F>
SZCoefficients<F::order> coefficientsOf (F& f, long)
{
    return f.getCoefficients();
}

struct Digital
{
    // a0 is implied as 1 and is not stored. The evaluation in test 2 adds 1.0 as the constant term
    // of the denominator.
    std::vector<double> a; // a1..aN
    std::vector<double> b; // b0..bN
};

template <class F>
Digital designDigital (const Knobs& k, float fs)
{
    F f;
    // Same call order as designNetwork: the rate is set before prepare, and the knobs are set
    // before update designs from them.
    f.setSampleRate (fs);
    f.prepare();
    applyKnobs (f, k, 0);
    f.update();
    const auto c = coefficientsOf (f, 0);
    return { std::vector<double> (std::begin (c.a), std::end (c.a)), std::vector<double> (std::begin (c.b), std::end (c.b)) };
}

struct Network
{
    std::string name;
    int order;
    // Fills den and num in ascending powers of s, so entry i multiplies s^i. The caller supplies
    // at least order+1 slots.
    std::function<void (const Knobs&, double*, double*)> prototype; // production formula
    std::function<cplx (const Knobs&, cplx)> reference;             // independent
    std::function<Digital (const Knobs&, float)> digital;
    // The knob settings each check iterates over: ten for tone stacks, six for gain, one default
    // for fixed networks.
    std::vector<Knobs> settings;
};

// Covers the centre, all-zero, all-one, alternating extremes and uneven mixes of the three tone
// knobs.
std::vector<Knobs> toneSettings()
{
    // clang-format off
    return {
        { 0.5f, 0.5f, 0.5f }, { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 0.0f },
        { 1.0f, 0.0f, 1.0f }, { 0.2f, 0.8f, 0.35f }, { 0.9f, 0.1f, 0.65f }, { 0.37f, 0.0f, 1.0f },
        { 1.0f, 0.5f, 0.0f }, { 0.75f, 0.25f, 0.3f },
    };
    // clang-format on
}

// Only gain is set; every other field keeps its Knobs default, which gain networks ignore.
std::vector<Knobs> gainSettings()
{
    std::vector<Knobs> list;
    for (float g : { 0.0f, 0.05f, 0.3f, 0.5f, 0.77f, 1.0f })
    {
        Knobs k;
        k.gain = g;
        list.push_back (k);
    }
    return list;
}

template <class F>
Network threeKnob (const char* name, const ThreeKnobValues& values)
{
    // The reference lambda captures the component values by copy, so it does not depend on the
    // lifetime of the argument.
    return { name, 3,
             [] (const Knobs& k, double* den, double* num) { threeKnobStackPrototype (F::parts, k.low, k.mid, k.high, den, num); },
             [values] (const Knobs& k, cplx s) { return threeKnobStackResponse (values, k, s); },
             designDigital<F>, toneSettings() };
}

template <class F>
Network fiveOrder (const char* name, const FiveOrderValues& values)
{
    return { name, 5,
             [] (const Knobs& k, double* den, double* num) { fiveOrderStackPrototype (F::table, k.low, k.mid, k.high, den, num); },
             [values] (const Knobs& k, cplx s) { return fiveOrderStackResponse (values, k, s); },
             designDigital<F>, toneSettings() };
}

template <class F>
Network gainNetwork (const char* name, cplx (*response) (const Knobs&, cplx))
{
    // Order comes from the class itself, so it always matches the size of its prototype arrays.
    return { name, F::order, [] (const Knobs& k, double* den, double* num) { F::prototype (k.gain, den, num); },
             response, designDigital<F>, gainSettings() };
}

template <class F>
Network fixedNetwork (const char* name, cplx (*response) (cplx))
{
    // Copies all order+1 coefficients of the fixed prototype. The knobs argument is ignored, which
    // is why the only setting listed is a default Knobs.
    return { name, F::order, [] (const Knobs&, double* den, double* num) {
                 for (int i = 0; i <= F::order; ++i)
                 {
                     den[i] = F::prototype.den[i];
                     num[i] = F::prototype.num[i];
                 } }, [response] (const Knobs&, cplx s) { return response (s); }, designDigital<F>, { Knobs() } };
}

const std::vector<Network>& networks()
{
    // A function-local static, built on first use and shared by every test. Its order is the order
    // in which networks are reported.
    static const std::vector<Network> list {
        threeKnob<QvCleanLeadTS> ("QvCleanLeadTS", qvCleanLeadValues),
        threeKnob<QvLeadBoostTS> ("QvLeadBoostTS", qvLeadBoostValues),
        threeKnob<PmzCleanTS> ("PmzCleanTS", pmzCleanValues),
        threeKnob<PmzLeadTS> ("PmzLeadTS", pmzLeadValues),
        threeKnob<PmzLeadBoostTS> ("PmzLeadBoostTS", pmzLeadBoostValues),
        fiveOrder<WlxCleanLeadTS> ("WlxCleanLeadTS", wlxCleanLeadValues),
        fiveOrder<WlxLeadBoostTS> ("WlxLeadBoostTS", wlxLeadBoostValues),
        gainNetwork<WlxGain> ("WlxGain", wlxGainResponse),
        gainNetwork<PmzGain> ("PmzGain", pmzGainResponse),
        fixedNetwork<WlxAfg1> ("WlxAfg1", wlxAfg1Response),
        fixedNetwork<WlxAfg2> ("WlxAfg2", wlxAfg2Response),
        fixedNetwork<PmzAfg1> ("PmzAfg1", pmzAfg1Response),
        fixedNetwork<PmzAfg2> ("PmzAfg2", pmzAfg2Response),
    };
    return list;
}

std::string describe (const Network& n, const Knobs& k)
{
    std::ostringstream s;
    s << n.name << " low " << k.low << " mid " << k.mid << " high " << k.high << " gain " << k.gain;
    return s.str();
}

// Horner evaluation with p[i] as the coefficient of s^i. For example, p = {0, 2, 3} at order 2
// gives v = 3, then 3s + 2, then 3s^2 + 2s.
cplx evaluatePolynomial (const double* p, int order, cplx s)
{
    cplx v = 0.0;
    for (int i = order; i >= 0; --i)
        v = v * s + p[i];
    return v;
}

// Sum of |term| at s: the scale against which rounding in the polynomial is judged.
double polynomialScale (const double* p, int order, double w)
{
    // Evaluated at the magnitude w = |s|, since every term on the jw axis has modulus |p_i| w^i.
    // For example, p = {1, 2} with w = 10 gives 1 + 20 = 21.
    double scale = 0.0, power = 1.0;
    for (int i = 0; i <= order; ++i, power *= w)
        scale += std::abs (p[i]) * power;
    return scale;
}

// ---------------------------------------------------------------------------------
// 1. The production prototypes equal the circuits, for every knob setting, across
//    the audio band.

TEST (AmpNetworks, AnalogPrototypeMatchesCircuitDerivedFromComponents)
{
    for (const auto& n : networks())
    {
        for (const auto& k : n.settings)
        {
            // Six zeroed slots hold the largest order, five. Unused high slots stay zero for lower
            // orders.
            double den[6] = {}, num[6] = {};
            n.prototype (k, den, num);
            // Exact comparisons: the denominator is normalised to a constant 1, and a zero
            // constant in the numerator means no path at DC.
            EXPECT_EQ (den[0], 1.0) << describe (n, k);
            EXPECT_EQ (num[0], 0.0) << describe (n, k);

            // Runs well past 20 kHz because the bilinear map puts 20 kHz at 48 kHz near 57 kHz
            // analog, so test 2 needs the prototype to hold up there too.
            for (double hz : { 10.0, 31.6, 100.0, 316.0, 1000.0, 3160.0, 10000.0, 20000.0, 60000.0 })
            {
                const double w = twoPi * hz;
                const cplx s (0.0, w);
                const cplx expected = n.reference (k, s);
                const cplx actual = evaluatePolynomial (num, n.order, s) / evaluatePolynomial (den, n.order, s);
                // The lists are rounded sums of component products; the circuits
                // use the components themselves.
                const double scale = polynomialScale (num, n.order, w) / std::abs (evaluatePolynomial (den, n.order, s))
                                     + std::abs (actual) * polynomialScale (den, n.order, w)
                                           / std::abs (evaluatePolynomial (den, n.order, s));
                // 1e-12 of the expected value covers the arithmetic; 1e-13 times the scale covers
                // the rounding of the listed sums.
                EXPECT_LE (std::abs (actual - expected), 1e-12 * std::abs (expected) + 1e-13 * scale)
                    << describe (n, k) << " at " << hz << " Hz: prototype " << actual << " circuit " << expected;
            }
        }
    }
}

// 2. The digital filters equal the circuits at the warped frequency, at the host
//    rates and the oversampled ones.

TEST (AmpNetworks, DigitalResponseEqualsAnalogResponseAtWarpedFrequency)
{
    for (const auto& n : networks())
    {
        for (const auto& k : n.settings)
        {
            // Host rates plus 4x and 8x oversampled 44.1 kHz, where poles crowd z = 1 the most.
            for (float fs : { 44100.0f, 48000.0f, 96000.0f, 176400.0f, 352800.0f })
            {
                const Digital d = n.digital (k, fs);
                for (double hz : { 30.0, 100.0, 440.0, 1000.0, 3000.0, 8000.0, 15000.0, 20000.0 })
                {
                    const double w = twoPi * hz / fs;
                    // Bilinear frequency warp. For example, at fs 48000 and 20000 Hz, w = 2.618
                    // and tan(1.309) = 3.732, giving 358272 rad/s, about 57 kHz.
                    const double warped = 2.0 * fs * std::tan (w / 2.0);
                    const cplx expected = n.reference (k, cplx (0.0, warped));

                    // On the unit circle, z^-1 is e^{-jw}, so both polynomials are evaluated in
                    // powers of z^-1.
                    const cplx zInv = std::exp (cplx (0.0, -w));
                    cplx num = 0.0, den = 0.0;
                    double numScale = 0.0, denScale = 1.0;
                    for (int i = n.order; i >= 0; --i)
                    {
                        num = num * zInv + d.b[(size_t) i];
                        // Each term has modulus |b_i| on the unit circle, so this sum bounds the
                        // size of the terms that cancel to form num.
                        numScale += std::abs (d.b[(size_t) i]);
                    }
                    // Runs a_N down to a_1, with index i - 1 because a omits a0. denScale already
                    // starts at 1 for that implied a0.
                    for (int i = n.order; i >= 1; --i)
                    {
                        den = den * zInv + d.a[(size_t) i - 1];
                        denScale += std::abs (d.a[(size_t) i - 1]);
                    }
                    den = den * zInv + 1.0;
                    const cplx actual = num / den;

                    // 1e-9, widened where the direct-form polynomial is ill-conditioned:
                    // with poles and zeros crowding z = 1 (low frequencies, high rates,
                    // most of all in the five-order stacks) rounding each coefficient to
                    // double alone moves the response by up to eps times the condition
                    // number, so the filter cannot be closer than that. The errors seen
                    // stay below half of that bound; four times it is allowed.
                    const double condition = (numScale > 0.0 ? numScale / std::abs (num) : 0.0) + denScale / std::abs (den);
                    // 2.220446e-16 is double epsilon. The 1e-14 absolute floor keeps the bound
                    // from collapsing when the expected response is zero.
                    const double tolerance = (1e-9 + 4.0 * 2.220446e-16 * condition) * std::abs (expected) + 1e-14;
                    EXPECT_LE (std::abs (actual - expected), tolerance)
                        << describe (n, k) << " at fs " << fs << ", " << hz << " Hz: digital " << actual << " analog "
                        << expected << " condition " << condition;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------
// Running the filters.

template <class F>
void designNetwork (F& f, const Knobs& k, float fs)
{
    f.setSampleRate (fs);
    f.prepare();
    applyKnobs (f, k, 0);
    f.update();
    coefficientsOf (f, 0); // takes a ramped design; the first one sounds at once anyway
}

template <class F>
std::vector<double> runMono (F& f, const std::vector<double>& input)
{
    // Filters a copy in place, one sample per processMono call, so the filter state runs through
    // the whole vector in order.
    std::vector<double> out (input);
    for (auto& x : out)
        f.processMono (&x);
    return out;
}

// Least-squares amplitude of a sinusoid of known radian frequency w in y[from..].
double fittedAmplitude (const std::vector<double>& y, double w, size_t from)
{
    // Fits y ≈ a sin(wn) + b cos(wn) by least squares through the 2x2 normal equations. Unlike a
    // single DFT bin, this needs no whole number of periods in the window.
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;
    for (size_t n = from; n < y.size(); ++n)
    {
        const double sn = std::sin (w * (double) n), cn = std::cos (w * (double) n);
        ss += sn * sn;
        cc += cn * cn;
        sc += sn * cn;
        ys += y[n] * sn;
        yc += y[n] * cn;
    }
    // det is nonzero only when the sin and cos columns are independent. That needs w away from
    // multiples of pi; at w = 0 every sn is 0, so ss and det are 0.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::hypot (a, b);
}

// Steady-state gain of the running filter at the digital frequency whose warped
// analog frequency is analogHz.
template <class F>
double measuredGain (const Knobs& k, float fs, double analogHz)
{
    F f;
    designNetwork (f, k, fs);
    // Inverse of the warp in test 2, so the filter is probed where its response equals the analog
    // one at analogHz. For example, 1000 Hz at 48 kHz gives w = 2 atan(0.06545) = 0.13072 rather
    // than 0.13090.
    const double w = 2.0 * std::atan (twoPi * analogHz / (2.0 * fs));
    // Two seconds of samples are discarded so transients decay, then one second is fitted. At 48
    // kHz that is 96000 plus 48000 samples.
    const size_t settle = (size_t) (2.0 * fs), length = settle + (size_t) fs;
    std::vector<double> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = std::sin (w * (double) n);
    return fittedAmplitude (runMono (f, x), w, settle);
}

// 3. Magnitudes worked out separately by nodal analysis of the circuits (all knobs
//    centred), against the prototypes and against the filters running at 48 kHz.

TEST (AmpNetworks, MagnitudesWithKnobsCentred)
{
    struct Case
    {
        const char* name;
        std::function<void (const Knobs&, double*, double*)> prototype;
        int order;
        std::function<double (double)> running;
        double hz, expected;
    };
    // A default Knobs serves as the centred setting that the expected magnitudes were worked out
    // for.
    const Knobs centred;
    auto qv = [] (const Knobs& k, double* d, double* n) { threeKnobStackPrototype (QvCleanLeadTS::parts, k.low, k.mid, k.high, d, n); };
    auto pmz = [] (const Knobs& k, double* d, double* n) { threeKnobStackPrototype (PmzLeadTS::parts, k.low, k.mid, k.high, d, n); };
    auto wlx = [] (const Knobs& k, double* d, double* n) { fiveOrderStackPrototype (WlxCleanLeadTS::table, k.low, k.mid, k.high, d, n); };
    auto wlxBoost = [] (const Knobs& k, double* d, double* n) { fiveOrderStackPrototype (WlxLeadBoostTS::table, k.low, k.mid, k.high, d, n); };
    auto runQv = [centred] (double hz) { return measuredGain<QvCleanLeadTS> (centred, 48000.0f, hz); };
    auto runPmz = [centred] (double hz) { return measuredGain<PmzLeadTS> (centred, 48000.0f, hz); };
    auto runWlx = [centred] (double hz) { return measuredGain<WlxCleanLeadTS> (centred, 48000.0f, hz); };
    auto runWlxBoost = [centred] (double hz) { return measuredGain<WlxLeadBoostTS> (centred, 48000.0f, hz); };

    const Case cases[] = {
        { "QvCleanLeadTS", qv, 3, runQv, 100.0, 0.172423020852 },
        { "QvCleanLeadTS", qv, 3, runQv, 1000.0, 0.169647227683 },
        { "QvCleanLeadTS", qv, 3, runQv, 5000.0, 0.463900605294 },
        { "PmzLeadTS", pmz, 3, runPmz, 100.0, 0.203242746763 },
        { "PmzLeadTS", pmz, 3, runPmz, 1000.0, 0.372086692233 },
        { "PmzLeadTS", pmz, 3, runPmz, 5000.0, 0.544624979071 },
        { "WlxCleanLeadTS", wlx, 5, runWlx, 100.0, 0.153334821251 },
        { "WlxCleanLeadTS", wlx, 5, runWlx, 1000.0, 0.210303925498 },
        { "WlxCleanLeadTS", wlx, 5, runWlx, 5000.0, 0.333819740567 },
        { "WlxLeadBoostTS", wlxBoost, 5, runWlxBoost, 100.0, 0.256846898104 },
        { "WlxLeadBoostTS", wlxBoost, 5, runWlxBoost, 1000.0, 0.199213367724 },
        { "WlxLeadBoostTS", wlxBoost, 5, runWlxBoost, 5000.0, 0.330984318973 },
    };
    for (const auto& c : cases)
    {
        double den[6] = {}, num[6] = {};
        c.prototype (centred, den, num);
        const cplx s (0.0, twoPi * c.hz);
        // The prototype is held to 1e-10 of the expected value. The running filter gets 1e-6
        // because its gain is estimated from a finite fitted window after a finite settle.
        EXPECT_NEAR (std::abs (evaluatePolynomial (num, c.order, s) / evaluatePolynomial (den, c.order, s)), c.expected,
                     1e-10 * c.expected)
            << c.name << " prototype at " << c.hz << " Hz";
        EXPECT_NEAR (c.running (c.hz), c.expected, 1e-6 * c.expected) << c.name << " running at " << c.hz << " Hz";
    }
}

// 4. No DC passes: the digital numerator vanishes at z = 1, and a step dies away in
//    the running filter.

template <class F>
void expectBlocksDc (const char* name, const std::vector<Knobs>& settings)
{
    for (const auto& k : settings)
    {
        // The lowest and highest rates used elsewhere; the high one puts the zero at z = 1 under
        // the most cancellation.
        for (float fs : { 44100.0f, 352800.0f })
        {
            F f;
            designNetwork (f, k, fs);
            const auto c = coefficientsOf (f, 0);
            double sum = 0.0, scale = 0.0;
            // Summing b evaluates the numerator at z = 1, the DC gain up to the denominator. Sum
            // |b| is the scale that rounding is judged against.
            for (double b : c.b)
            {
                sum += b;
                scale += std::abs (b);
            }
            EXPECT_LE (std::abs (sum), 1e-12 * scale) << name << " at fs " << fs;
        }

        F f;
        designNetwork (f, k, 48000.0f);
        // A five-second step, 240000 samples at 48 kHz; the final output must have decayed below
        // 1e-5.
        const auto out = runMono (f, std::vector<double> ((size_t) (5 * 48000), 1.0));
        EXPECT_LT (std::abs (out.back()), 1e-5) << name;
    }
}

TEST (AmpNetworks, EveryNetworkBlocksDc)
{
    expectBlocksDc<QvCleanLeadTS> ("QvCleanLeadTS", toneSettings());
    expectBlocksDc<QvLeadBoostTS> ("QvLeadBoostTS", toneSettings());
    expectBlocksDc<PmzCleanTS> ("PmzCleanTS", toneSettings());
    expectBlocksDc<PmzLeadTS> ("PmzLeadTS", toneSettings());
    expectBlocksDc<PmzLeadBoostTS> ("PmzLeadBoostTS", toneSettings());
    expectBlocksDc<WlxCleanLeadTS> ("WlxCleanLeadTS", toneSettings());
    expectBlocksDc<WlxLeadBoostTS> ("WlxLeadBoostTS", toneSettings());
    expectBlocksDc<WlxGain> ("WlxGain", gainSettings());
    expectBlocksDc<PmzGain> ("PmzGain", gainSettings());
    expectBlocksDc<WlxAfg1> ("WlxAfg1", { Knobs() });
    expectBlocksDc<WlxAfg2> ("WlxAfg2", { Knobs() });
    expectBlocksDc<PmzAfg1> ("PmzAfg1", { Knobs() });
    expectBlocksDc<PmzAfg2> ("PmzAfg2", { Knobs() });
}

TEST (AmpNetworks, FixedNetworksHighFrequencyGain)
{
    // s -> infinity: b_top / a_top.
    EXPECT_EQ (WlxAfg1::prototype.num[3] / WlxAfg1::prototype.den[3], 1.0);
    EXPECT_EQ (PmzAfg1::prototype.num[2] / PmzAfg1::prototype.den[2], 1.0);
    EXPECT_NEAR (PmzAfg2::prototype.num[1] / PmzAfg2::prototype.den[1], 0.0104434 / 0.0207834, 1e-15);
}

TEST (AmpNetworks, GainNetworksAreSilentAtGainZero)
{
    Knobs k;
    k.gain = 0.0f;
    // A sine plus a term with a quadratic phase, so the input is not confined to one frequency.
    std::vector<double> noise (4096);
    for (size_t n = 0; n < noise.size(); ++n)
        noise[n] = std::sin (0.37 * (double) n) + 0.25 * std::cos (0.011 * (double) (n * n));

    WlxGain wlx;
    designNetwork (wlx, k, 48000.0f);
    PmzGain pmz;
    designNetwork (pmz, k, 48000.0f);
    for (double y : runMono (wlx, noise))
        ASSERT_EQ (y, 0.0);
    for (double y : runMono (pmz, noise))
        ASSERT_EQ (y, 0.0);
}

// ---------------------------------------------------------------------------------
// 5. Update protocol: knobs store, update designs, the rate alone changes nothing.

template <class F>
void expectSilentUntilFirstUpdate (const char* name)
{
    F f;
    f.setSampleRate (48000.0f);
    f.prepare();
    std::vector<double> impulse (256, 0.0);
    impulse[0] = 1.0;
    // No knobs are set and update is never called, yet an impulse must produce exact zeros at
    // every sample.
    for (double y : runMono (f, impulse))
        ASSERT_EQ (y, 0.0) << name;
}

TEST (AmpNetworks, SilentUntilTheFirstUpdate)
{
    expectSilentUntilFirstUpdate<QvCleanLeadTS> ("QvCleanLeadTS");
    expectSilentUntilFirstUpdate<PmzCleanTS> ("PmzCleanTS");
    expectSilentUntilFirstUpdate<WlxLeadBoostTS> ("WlxLeadBoostTS");
    expectSilentUntilFirstUpdate<WlxGain> ("WlxGain");
    expectSilentUntilFirstUpdate<PmzGain> ("PmzGain");
    expectSilentUntilFirstUpdate<WlxAfg1> ("WlxAfg1");
    expectSilentUntilFirstUpdate<PmzAfg2> ("PmzAfg2");
}

TEST (AmpNetworks, KnobsStartCentred)
{
    QvLeadBoostTS qv;
    WlxCleanLeadTS wlx;
    PmzCleanTS pmz;
    // Read straight after construction, with no prepare or update.
    for (float v : { qv.getLow(), qv.getMid(), qv.getHigh(), wlx.getLow(), wlx.getMid(), wlx.getHigh(), pmz.getLow(),
                     pmz.getMid(), pmz.getHigh() })
        EXPECT_EQ (v, 0.5f);
    EXPECT_EQ (WlxGain().getGain(), 0.5f);
    EXPECT_EQ (PmzGain().getGain(), 0.5f);
}

template <int N>
bool sameCoefficients (const SZCoefficients<N>& x, const SZCoefficients<N>& y)
{
    // a holds N entries (a1..aN) and b holds N+1. The comparison is exact, so designs must agree
    // bit for bit.
    for (int i = 0; i < N; ++i)
        if (x.a[i] != y.a[i])
            return false;
    for (int i = 0; i <= N; ++i)
        if (x.b[i] != y.b[i])
            return false;
    return true;
}

TEST (AmpNetworks, SettersStoreAndUpdateDesigns)
{
    Knobs centred, turned;
    turned.low = 0.9f;
    turned.mid = 0.2f;
    turned.high = 0.1f;

    WlxCleanLeadTS stack;
    designNetwork (stack, centred, 48000.0f);
    const auto before = coefficientsOf (stack, 0);
    stack.setLow (turned.low);
    stack.setMid (turned.mid);
    stack.setHigh (turned.high);
    // Setters alone must leave the coefficients untouched; only update redesigns.
    EXPECT_TRUE (sameCoefficients (coefficientsOf (stack, 0), before));

    stack.update();
    WlxCleanLeadTS fresh;
    designNetwork (fresh, turned, 48000.0f);
    // After update, the coefficients must equal a fresh design from the same knobs, so the design
    // depends only on current values and not on earlier settings.
    EXPECT_TRUE (sameCoefficients (coefficientsOf (stack, 0), coefficientsOf (fresh, 0)));

    Knobs quiet;
    quiet.gain = 0.1f;
    PmzGain gain;
    designNetwork (gain, centred, 48000.0f);
    const auto gainBefore = coefficientsOf (gain, 0);
    gain.setGain (quiet.gain);
    // Same rule for the single-knob gain setter.
    EXPECT_TRUE (sameCoefficients (coefficientsOf (gain, 0), gainBefore));
    gain.update();
    PmzGain freshGain;
    designNetwork (freshGain, quiet, 48000.0f);
    EXPECT_TRUE (sameCoefficients (coefficientsOf (gain, 0), coefficientsOf (freshGain, 0)));
}

// The filter designs at the rate it was given last, and only when updated.
template <class F>
void expectRateTakesEffectAtUpdate (const char* name, const Knobs& k)
{
    F f;
    designNetwork (f, k, 48000.0f);
    const auto at48 = coefficientsOf (f, 0);
    f.setSampleRate (192000.0f);
    // Changing the rate alone must not redesign the filter.
    EXPECT_TRUE (sameCoefficients (coefficientsOf (f, 0), at48)) << name;
    f.update();
    F fresh;
    designNetwork (fresh, k, 192000.0f);
    EXPECT_TRUE (sameCoefficients (coefficientsOf (f, 0), coefficientsOf (fresh, 0))) << name;
    // Without this check, the test would pass trivially if the rate had no effect on the design.
    EXPECT_FALSE (sameCoefficients (at48, coefficientsOf (fresh, 0))) << name;
}

TEST (AmpNetworks, RateTakesEffectAtTheNextUpdate)
{
    // Four fields are set; each class reads only those its setters take, and fixed networks read
    // none.
    const Knobs k { 0.3f, 0.6f, 0.8f, 0.7f };
    expectRateTakesEffectAtUpdate<QvCleanLeadTS> ("QvCleanLeadTS", k);
    expectRateTakesEffectAtUpdate<PmzCleanTS> ("PmzCleanTS", k);
    expectRateTakesEffectAtUpdate<WlxLeadBoostTS> ("WlxLeadBoostTS", k);
    expectRateTakesEffectAtUpdate<WlxGain> ("WlxGain", k);
    expectRateTakesEffectAtUpdate<WlxAfg2> ("WlxAfg2", k);
    expectRateTakesEffectAtUpdate<PmzAfg2> ("PmzAfg2", k);
}

} // namespace
