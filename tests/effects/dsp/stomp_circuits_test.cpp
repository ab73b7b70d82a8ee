// The pedals' per-sample chains, clippers, pre-roll and lengths.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "effects/dsp/StompCircuits.h"

using namespace lurio;
using Complex = std::complex<double>;

namespace
{
constexpr double pi = 3.141592653589793;

// Evaluates H(z) = (b0 + b1 z^-1 + ... + bN z^-N) / (1 + a0 z^-1 + ... + a[N-1] z^-N) at z = e^(j
// omega) by Horner's rule. The stored a array omits the leading 1, so the denominator loop ends at
// a[0] and the 1 is added after one last multiply by z^-1. Omega is in radians per sample at the
// rate the coefficients were designed for.
template <int N>
Complex response (const SZCoefficients<N>& c, double omega)
{
    const Complex zInv = std::polar (1.0, -omega);
    Complex num = c.b[N], den = c.a[N - 1];
    for (int k = N - 1; k >= 0; --k)
        num = num * zInv + c.b[k];
    for (int k = N - 2; k >= 0; --k)
        den = den * zInv + c.a[k];
    den = den * zInv + 1.0;
    return num / den;
}

// The input high-pass is evaluated as 1 minus the one-pole low-pass b0 / (1 + a1 z^-1).
Complex highPassResponse (const OnePole& hp, double omega)
{
    const Complex zInv = std::polar (1.0, -omega);
    return 1.0 - hp.getB0() / (1.0 + hp.getA1() * zInv);
}

// Sets the rate, the knobs and the oversampling factor index, then calls initialise and finally
// design, so the design sees every setting.
template <class Circuit>
void setUp (Circuit& c, float fs, int factorIndex, float drive, float tone, float level)
{
    c.setSampleRate (fs);
    c.setDrive (drive);
    c.setTone (tone);
    c.setLevel (level);
    c.setFactorIndex (factorIndex);
    c.initialise();
    c.design();
}

// The chains with the clippers taken as straight lines (their slope at 0 is 1).
Complex smallSignal (TSCircuit& c, double omega, float level)
{
    // Only valid at small amplitude. Here the drive network's response is scaled and added to a
    // constant direct term rather than multiplied in.
    const Complex drive = response (c.chain.driveNetwork.getTargetCoefficients(), omega);
    const Complex tone = response (c.chain.toneNetwork.getTargetCoefficients(), omega);
    return 4.0 * (double) level * highPassResponse (c.inputHighPass, omega) * tone * (0.1875 * drive + 0.75);
}

Complex smallSignal (OCCircuit& c, double omega, float level)
{
    const Complex drive = response (c.chain.driveNetwork.getTargetCoefficients(), omega);
    const Complex post = response (c.chain.postClip.getCoefficients(), omega);
    const Complex tone = response (c.chain.toneNetwork.getTargetCoefficients(), omega);
    return 0.5 * (double) level * highPassResponse (c.inputHighPass, omega) * drive * post * tone;
}

Complex smallSignal (CBCircuit& c, double omega, float level)
{
    const Complex d1 = response (c.chain.driveNetwork.first.getTargetCoefficients(), omega);
    const Complex d2 = response (c.chain.driveNetwork.second.getTargetCoefficients(), omega);
    const Complex tone = response (c.chain.toneNetwork.getTargetCoefficients(), omega);
    // Both drive halves are multiplied, as they run in series.
    return -0.2125 * (double) level * highPassResponse (c.inputHighPass, omega) * d1 * d2 * tone;
}

// Runs a small sine of `period` samples through the circuit and returns the measured
// complex gain (output phasor over input phasor) once everything has settled.
template <class Circuit>
Complex measureGain (Circuit& c, int period, double amplitude)
{
    // 48000 samples of settling let the 20 Hz input high-pass decay. Processing in blocks of 96
    // goes through the same block loop a host would use.
    const int settle = 48000, periods = 40, block = 96;
    const int total = settle + periods * period;
    std::vector<float> x ((size_t) total);
    for (int n = 0; n < total; ++n)
        x[(size_t) n] = (float) (amplitude * std::sin (2.0 * pi * (double) (n % period) / period));
    std::vector<float> y = x;
    for (int n = 0; n < total; n += block)
        c.processOversampledMono (y.data() + n, std::min (block, total - n));

    Complex in (0.0), out (0.0);
    // The correlation runs over 40 whole periods starting at a multiple of every tested period. It
    // therefore projects both signals onto the fundamental, and out / in is the complex gain
    // there.
    for (int n = settle; n < total; ++n)
    {
        const Complex phasor = std::polar (1.0, -2.0 * pi * (double) (n % period) / period);
        in += (double) x[(size_t) n] * phasor;
        out += (double) y[(size_t) n] * phasor;
    }
    return out / in;
}

template <class Circuit>
void checkSmallSignalGains (const char* name)
{
    const float fs = 48000.0f;
    const struct
    {
        float drive, tone, level;
    } knobs[] = {
        { 0.5f, 0.5f, 0.5f },
        { 0.0f, 0.0f, 1.0f },
        { 1.0f, 1.0f, 0.3f },
        { 0.8f, 0.6f, 0.7f },
    };
    const int periods[] = { 480, 48, 12 }; // 100 Hz, 1 kHz, 4 kHz

    // Factor indices 0 to 3 request 1x to 8x oversampling.
    for (int factor = 0; factor <= 3; ++factor)
        for (auto k : knobs)
            for (int period : periods)
            {
                Circuit c;
                setUp (c, fs, factor, k.drive, k.tone, k.level);
                // An amplitude of 1e-5 keeps the clippers on their slope-1 region, so smallSignal
                // applies.
                const Complex measured = measureGain (c, period, 1e-5);
                // After the blocks: the designs have been taken by the networks.
                const double omega = 2.0 * pi / period / (double) (1 << factor);
                const Complex expected = smallSignal (c, omega, k.level);
                if (factor == 0)
                    EXPECT_LT (std::abs (measured - expected), 2e-4 * std::abs (expected))
                        << name << " drive " << k.drive << " tone " << k.tone << " period " << period
                        << ": expected " << expected << ", measured " << measured;
                else // the oversampler adds delay and a passband ripple of about 1e-4
                    EXPECT_NEAR (std::abs (expected), std::abs (measured), 1e-3 * std::abs (expected))
                        << name << " x" << (1 << factor) << " drive " << k.drive << " period " << period;
            }
}

// The per-sub-sample form: up filter, chain, down filter on F x, then F - 1 zeros.
template <class Circuit>
float referenceSample (Circuit& c, float x, int factor)
{
    const int f = 1 << factor;
    double first = (double) x * (double) f;
    // The scaling by F keeps unit gain through the zero-stuffing. Only the first sub-sample's
    // output is returned, and the outputs of the zero sub-samples are discarded.
    c.processSampleMono (&first);
    for (int k = 1; k < f; ++k)
    {
        double zero = 0.0;
        c.processSampleMono (&zero);
    }
    return (float) first;
}

// A fixed seed makes every run produce the same noise, uniform in ±amplitude.
std::vector<float> noise (int n, float amplitude, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<float> v ((size_t) n);
    for (auto& s : v)
        s = amplitude * d (rng);
    return v;
}
} // namespace

//==============================================================================
TEST (StompClippers, OddZeroAtZeroAndBoundedByOne)
{
    // Both clippers must be odd, zero at zero, reach exactly ±1 at ±infinity, and never fall as
    // the input rises.
    for (auto clip : { &quarticClip, &twentiethClip })
    {
        EXPECT_EQ (0.0, clip (0.0));
        EXPECT_EQ (1.0, clip (std::numeric_limits<double>::infinity()));
        EXPECT_EQ (-1.0, clip (-std::numeric_limits<double>::infinity()));
        double previous = 0.0;
        // The inputs step geometrically by 1.7 from 1e-6 to 1e300, about 1300 points from the
        // near-linear region deep into saturation.
        for (double b = 1e-6; b < 1e300; b *= 1.7)
        {
            const double c = clip (b);
            EXPECT_EQ (-c, clip (-b)) << b;
            EXPECT_GT (c, 0.0) << b;
            EXPECT_LE (c, 1.0) << b;
            EXPECT_GE (c, previous - 1e-15) << b; // rising, up to rounding once saturated
            previous = c;
        }
        EXPECT_GT (clip (1e6), 0.999999);
        EXPECT_NEAR (1e-4, clip (1e-4), 1e-15); // a straight line near 0
    }
    // These references match x / (1 + x^n)^(1/n) with n = 4 and 20. Here 1.0625 is 1 + 0.5^4, and
    // 2 is 1 + 1^20.
    EXPECT_NEAR (0.5 / std::pow (1.0625, 0.25), quarticClip (0.5), 1e-16);
    EXPECT_NEAR (1.0 / std::pow (2.0, 0.05), twentiethClip (1.0), 1e-16);
}

TEST (StompLengths, FadesAndPreRollByRate)
{
    const struct
    {
        float fs;
        // In these rows the fade is fs * 0.0045f truncated with a minimum of 1, the silence fade
        // is fs / 4, and the pre-roll is fs * 0.35, for example 44100 * 0.35 = 15435. Unlike the
        // fades, the pre-roll may be 0, and all three are capped at maxStompLength.
        int fade, silence, preRoll;
    } cases[] = {
        { 44100.0f, 198, 11025, 15435 }, // the pre-roll product is formed in float: 15435, not 15434
        { 48000.0f, 215, 12000, 16800 }, // 48000 * 0.0045f lies just below 216
        { 96000.0f, 431, 24000, 33600 },
        { 32000.0f, 144, 8000, 11200 },
        { 100.0f, 1, 25, 35 },
        { 1.0f, 1, 1, 0 }, // trunc() would give 0-length fades
        { 0.0f, 1, 1, 0 },
        { -44100.0f, 1, 1, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 1, 1, 0 },
        { 1e30f, maxStompLength, maxStompLength, maxStompLength },
    };
    for (auto c : cases)
    {
        EXPECT_EQ (c.fade, stompSwitchFadeLength (c.fs)) << c.fs;
        EXPECT_EQ (c.silence, stompSilenceFadeLength (c.fs)) << c.fs;
        EXPECT_EQ (c.preRoll, stompPreRollLength (c.fs)) << c.fs;
    }
}

//==============================================================================
TEST (StompCircuit, SmallSignalGainOfEachPedal)
{
    // Each pedal is checked over 4 factors, 4 knob sets and 3 frequencies, 48 designs per pedal.
    checkSmallSignalGains<TSCircuit> ("TS");
    checkSmallSignalGains<OCCircuit> ("OC");
    checkSmallSignalGains<CBCircuit> ("CB");
}

TEST (StompCircuit, DesignRunsEveryMemberAtTheOversampledRate)
{
    const struct
    {
        float fs;
        int requested, applied;
    } cases[] = {
        { 44100.0f, 3, 3 },
        { 96000.0f, 3, 2 },
        { 192000.0f, 2, 1 },
        { 300000.0f, 3, 0 },
        { 48000.0f, 0, 0 },
    };
    for (auto c : cases)
    {
        OCCircuit oc;
        setUp (oc, c.fs, c.requested, 0.5f, 0.5f, 0.5f);
        // Every filter and both ramp lengths must be set up at this run rate, not at the host
        // rate.
        const float runRate = c.fs * (float) (1 << c.applied);
        EXPECT_EQ (c.applied, oc.getAppliedFactorIndex()) << c.fs;
        EXPECT_EQ (runRate, oc.inputHighPass.getSampleRate());
        EXPECT_EQ (runRate, oc.chain.driveNetwork.getSampleRate());
        EXPECT_EQ (runRate, oc.chain.postClip.getSampleRate());
        EXPECT_EQ (runRate, oc.chain.toneNetwork.getSampleRate());
        EXPECT_EQ (20.0f, oc.inputHighPass.getCutoff());
        EXPECT_EQ (rampLengthForRate (runRate), oc.levelVolume.getRampLength());
        EXPECT_EQ (ModSZBase2y::rampLengthFor (runRate), oc.chain.driveNetwork.getRampLength());
    }
}

TEST (StompCircuit, BlockLoopEqualsThePerSubSampleChain)
{
    // An amplitude of 0.8 drives the clippers well into their nonlinear range, so the comparison
    // also covers the curved part.
    const auto input = noise (700, 0.8f, 7);
    for (int factor = 0; factor <= 3; ++factor)
    {
        TSCircuit block, reference;
        setUp (block, 44100.0f, factor, 0.7f, 0.4f, 0.6f);
        setUp (reference, 44100.0f, factor, 0.7f, 0.4f, 0.6f);
        // A knob move half-way, so coefficient ramps run too.
        std::vector<float> out = input;
        // Blocks of 100 samples, with a drive change before the block at 300, so a coefficient
        // ramp runs across later blocks.
        for (int offset = 0; offset < 700; offset += 100)
        {
            if (offset == 300)
                for (auto* c : { &block, &reference })
                {
                    c->setDrive (0.1f);
                    c->updateDrive();
                }
            block.processOversampledMono (out.data() + offset, 100);
            // The reference commits once per block, matching where the block loop takes new
            // designs, before its per-sample run.
            reference.chain.commitCoefficients();
            for (int i = offset; i < offset + 100; ++i)
                ASSERT_EQ (referenceSample (reference, input[(size_t) i], factor), out[(size_t) i])
                    << "x" << (1 << factor) << " sample " << i;
        }
    }
}

TEST (StompCircuit, StereoRunsEachChannelLikeMono)
{
    // The channels get different amplitudes and seeds so that a mix-up between them would show.
    const auto left = noise (600, 1.0f, 1), right = noise (600, 0.3f, 2);
    for (int factor : { 0, 2 })
    {
        CBCircuit stereo, monoLeft, monoRight;
        for (auto* c : { &stereo, &monoLeft, &monoRight })
            setUp (*c, 48000.0f, factor, 0.9f, 0.2f, 0.8f);
        auto l = left, r = right, ml = left, mr = right;
        for (int offset = 0; offset < 600; offset += 150)
        {
            // Tone and level change together, so both a coefficient ramp and a level ramp run in
            // the second half.
            if (offset == 300)
                for (auto* c : { &stereo, &monoLeft, &monoRight })
                {
                    c->setTone (0.9f);
                    c->updateTone();
                    c->setLevel (0.1f);
                    c->startLevelRamp();
                }
            stereo.processOversampledStereo (l.data() + offset, r.data() + offset, 150);
            monoLeft.processOversampledMono (ml.data() + offset, 150);
            monoRight.processOversampledMono (mr.data() + offset, 150);
        }
        EXPECT_EQ (ml, l);
        EXPECT_EQ (mr, r);
    }
}

TEST (StompCircuit, PreRollIsSilenceThroughTheStereoChain)
{
    for (int factor = 0; factor <= 3; ++factor)
    {
        OCCircuit rolled, reference;
        setUp (rolled, 44100.0f, factor, 0.3f, 0.7f, 0.5f);
        setUp (reference, 44100.0f, factor, 0.3f, 0.7f, 0.5f);
        // Leave some state behind first, so the silence has something to settle.
        auto warmL = noise (256, 0.5f, 3), warmR = noise (256, 0.5f, 4);
        auto refL = warmL, refR = warmR;
        rolled.processOversampledStereo (warmL.data(), warmR.data(), 256);
        reference.processOversampledStereo (refL.data(), refR.data(), 256);

        // The pre-roll counts host samples. The reference shows it equals 1000 * 2^factor zero
        // sub-samples through the stereo per-sample chain.
        rolled.preRoll (1000);
        for (int n = 0; n < 1000 * (1 << factor); ++n)
        {
            double l = 0.0, r = 0.0;
            reference.processSampleStereo (&l, &r);
        }

        auto a = noise (300, 0.5f, 5), b = a;
        auto a2 = noise (300, 0.5f, 6), b2 = a2;
        rolled.processOversampledStereo (a.data(), a2.data(), 300);
        reference.processOversampledStereo (b.data(), b2.data(), 300);
        // Identical later output means the pre-roll left every filter and ramp state exactly where
        // the explicit silence did.
        EXPECT_EQ (b, a) << "x" << (1 << factor);
        EXPECT_EQ (b2, a2) << "x" << (1 << factor);
    }
}

TEST (StompCircuit, PreRollSettlesRampsButCommitsNothing)
{
    TSCircuit c;
    setUp (c, 48000.0f, 0, 0.5f, 0.5f, 0.2f);
    float x[64] = {};
    // One block first so that the initial designs are committed before the knob changes.
    c.processOversampledMono (x, 64);
    // The level ramps from 0.2 towards 0.9; a drive design waits for its commit.
    c.setLevel (0.9f);
    c.startLevelRamp();
    EXPECT_TRUE (c.levelVolume.isRamping());
    const auto before = c.chain.driveNetwork.getCurrentCoefficients();
    c.setDrive (1.0f);
    c.updateDrive();

    // A full pre-roll length at 48 kHz runs the level ramp to its end, exactly at 0.9f.
    c.preRoll (stompPreRollLength (48000.0f));
    EXPECT_FALSE (c.levelVolume.isRamping());
    EXPECT_EQ ((double) 0.9f, c.levelVolume.getCurrentGain());
    // The drive design waits for the next block's commit.
    const auto after = c.chain.driveNetwork.getCurrentCoefficients();
    // The drive coefficients stay as before, because only a block commits a new design.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (before.b[k], after.b[k]);

    // The next block commits the drive design, so b[3] changes.
    c.processOversampledMono (x, 64);
    EXPECT_NE (before.b[3], c.chain.driveNetwork.getCurrentCoefficients().b[3]);
}

TEST (StompCircuit, OutputStaysFiniteAndBoundedForLoudInput)
{
    // Far beyond any signal, but within what the float-rounded network outputs can carry
    // (from about 1e35 on they overflow, as float outputs must).
    const float amplitudes[] = { 1.0f, 30.0f, 1e20f };
    for (float a : amplitudes)
    {
        TSCircuit ts;
        OCCircuit oc;
        CBCircuit cb;
        // Every knob is at maximum and the factor is x2, the hardest case for the bound below.
        setUp (ts, 44100.0f, 1, 1.0f, 1.0f, 1.0f);
        setUp (oc, 44100.0f, 1, 1.0f, 1.0f, 1.0f);
        setUp (cb, 44100.0f, 1, 1.0f, 1.0f, 1.0f);
        auto x = noise (4096, a, 9), y = x, z = x;
        ts.processOversampledMono (x.data(), 4096);
        oc.processOversampledMono (y.data(), 4096);
        cb.processOversampledMono (z.data(), 4096);
        for (int i = 0; i < 4096; ++i)
        {
            // The clippers limit to ±1, and every output must stay finite and under 8 in magnitude
            // even for 1e20 input.
            ASSERT_TRUE (std::isfinite (x[(size_t) i]) && std::abs (x[(size_t) i]) < 8.0f) << a << " TS " << i;
            ASSERT_TRUE (std::isfinite (y[(size_t) i]) && std::abs (y[(size_t) i]) < 8.0f) << a << " OC " << i;
            ASSERT_TRUE (std::isfinite (z[(size_t) i]) && std::abs (z[(size_t) i]) < 8.0f) << a << " CB " << i;
        }
    }
}
