// The pedal networks against their circuits: each network's digital response must equal
// the analog transfer function of its components at the bilinear-warped frequency,
// Omega = 2 fs tan(pi f / fs). The references below are written from the component
// values in the grouped form of the circuit, not as the expanded polynomials the
// networks use, so a wrong constant or term in an expansion shows up as a mismatch.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "effects/dsp/StompNetworks.h"

using namespace lurio;
using Complex = std::complex<double>;

namespace
{
constexpr double pi = 3.141592653589793;

// Same Horner evaluation as for the circuits, at omega = 2 pi f / fs.
template <int N>
Complex digitalResponse (const SZCoefficients<N>& c, double f, double fs)
{
    const Complex zInv = std::polar (1.0, -2.0 * pi * f / fs);
    Complex num = c.b[N], den = c.a[N - 1];
    for (int k = N - 1; k >= 0; --k)
        num = num * zInv + c.b[k];
    for (int k = N - 2; k >= 0; --k)
        den = den * zInv + c.a[k];
    den = den * zInv + 1.0;
    return num / den;
}

// Designs a ramped network at fs with the knob and returns its response at f.
template <class Network, typename SetKnob>
Complex rampedResponse (SetKnob setKnob, float knob, double f, double fs)
{
    Network n;
    n.setSampleRate ((float) fs);
    n.prepare();
    setKnob (n, knob);
    n.update();
    n.commitCoefficients();
    return digitalResponse (n.getTargetCoefficients(), f, fs);
}

Complex warpedS (double f, double fs)
{
    // The bilinear transform maps e^(j 2 pi f / fs) to this s. For 1 kHz at 44.1 kHz, Omega is
    // about 6294 rad/s instead of 6283.
    return Complex (0.0, 2.0 * fs * std::tan (pi * f / fs));
}

// Knob-dependent resistances, as the pots give them.
double knob (float k) { return (double) k; }

// ---- Analog references, in component terms ----------------------------------------

Complex tsDriveAnalog (float g, Complex s)
{
    const double rin = 10e3, cin = 1e-6, rg = 4.7e3, cg = 47e-9, cf = 51e-12;
    // The drive pot spans Rt from 51 kOhm to 551 kOhm.
    const double rt = knob (g) * 500e3 + 51e3;
    return s * rin * cin * (1.0 + s * (rt * cg + rt * cf + rg * cg) + s * s * rt * cf * rg * cg)
           / ((1.0 + s * rin * cin) * (1.0 + s * rt * cf) * (1.0 + s * rg * cg));
}

Complex tsToneAnalog (float t, Complex s)
{
    const double r1 = 1e3, r2 = 10e3, r3 = 220.0, c = 220e-9;
    // The tapered knob splits the 20 kOhm pot into Ra and Rb, which always sum to 20 kOhm.
    const double e = (double) toneTaper (t);
    const double ra = e * 20e3, rb = (1.0 - e) * 20e3;
    const double total = (ra + rb) * (r1 + r2);
    const Complex num = r2 * (ra + rb) + s * r2 * c * (ra * r1 + ra * rb + rb * r3 + ra * r3);
    // The R1 R2 C term of the Rb branch is counted twice in this voicing.
    const Complex den = total + s * (c * r3 * total + c * (ra * rb * (r1 + r2) + 2.0 * rb * r1 * r2 + ra * r1 * r2))
                        + s * s * c * c * r1 * r2 * (r3 * (ra + rb) + ra * rb);
    return num / den;
}

Complex ocDriveAnalog (float g, Complex s)
{
    const double rg = 2.2e3, cg = 68e-9, cf = 220e-12;
    // The drive pot spans Rd from 18 kOhm to 1.018 MOhm.
    const double rd = knob (g) * 1e6 + 18e3;
    return 1.0 + s * rd * cg / ((1.0 + s * rd * cf) * (1.0 + s * rg * cg));
}

Complex ocPostClipAnalog (float, Complex s)
{
    // This stage has no knob, so the float argument is ignored.
    return 1.0 + s * 0.015 / ((1.0 + s * 3.9e-3) * (1.0 + s * 33e-6));
}

Complex ocToneAnalog (float t, Complex s)
{
    const double c1 = 1.034e-9, c2 = 1.551e-9, r = 22e3;
    const double rt = knob (t) * 10e3;
    const double load = 0.055, shunt = 0.002585;
    return (load + s * rt * (c1 + c2)) / (load + shunt + s * (rt * (c1 + c2) + r * c2));
}

Complex cbDrive1Analog (float g, Complex s)
{
    const double c1 = 100e-12, rg = 1e3, cg = 220e-9;
    // At drive 0, R is 0, so the second term vanishes and the response is exactly 1. This is
    // checked separately below.
    const double r = knob (g) * 100e3;
    return 1.0 + s * r * cg / ((1.0 + s * r * c1) * (1.0 + s * rg * cg));
}

Complex cbDrive2Analog (float g, Complex s)
{
    const double rin = 1e3, cin = 1e-6, c = 100e-9, rf = 100e3, cf = 1e-9;
    // R2 falls from 100 kOhm to 0 as the drive rises, opposite to R in the first half.
    const double r2 = (1.0 - knob (g)) * 100e3;
    return -s * rf * cin / ((1.0 + s * (rin * cin + r2 * c)) * (1.0 + s * rf * cf));
}

Complex cbToneAnalog (float t, Complex s)
{
    const double c1 = 39e-9, c2 = 22e-9, ra = 10e3, rb = 4.7e3;
    // Tone 0 gives Rt = 10.1 kOhm, and tone 1 leaves only the 100 Ohm.
    const double rt = (1.0 - (double) toneTaper (t)) * 10e3 + 100.0;
    return (1.0 + s * rb * c2) / (1.0 + s * (rt * (c1 + c2) + (ra + rb) * c2) + s * s * rt * c1 * c2 * (ra + rb));
}

struct NetworkCase
{
    std::string name;
    // The digital side designs a network from (knob, f, fs). The analog side takes the knob and
    // the warped s.
    std::function<Complex (float, double, double)> digital; // (knob, f, fs)
    std::function<Complex (float, Complex)> analog;
};

std::vector<NetworkCase> networkCases()
{
    // Generic lambdas, so one setter serves every network type that has the method.
    const auto drive = [] (auto& n, float v) { n.setDrive (v); };
    const auto tone = [] (auto& n, float v) { n.setTone (v); };
    return {
        { "TSDrive", [=] (float k, double f, double fs) { return rampedResponse<TSDrive> (drive, k, f, fs); }, tsDriveAnalog },
        { "TSTone", [=] (float k, double f, double fs) { return rampedResponse<TSTone> (tone, k, f, fs); }, tsToneAnalog },
        { "OCDrive", [=] (float k, double f, double fs) { return rampedResponse<OCDrive> (drive, k, f, fs); }, ocDriveAnalog },
        { "OCPostClip",
          [] (float, double f, double fs) {
              OCPostClip n;
              n.setSampleRate ((float) fs);
              n.prepare();
              n.update();
              return digitalResponse (n.getCoefficients(), f, fs);
          },
          ocPostClipAnalog },
        { "OCTone", [=] (float k, double f, double fs) { return rampedResponse<OCTone> (tone, k, f, fs); }, ocToneAnalog },
        { "CBDrive1", [=] (float k, double f, double fs) { return rampedResponse<CBDrive1> (drive, k, f, fs); }, cbDrive1Analog },
        { "CBDrive2", [=] (float k, double f, double fs) { return rampedResponse<CBDrive2> (drive, k, f, fs); }, cbDrive2Analog },
        { "CBDrive",
          [] (float k, double f, double fs) {
              CBDrive n;
              n.setSampleRate ((float) fs);
              n.prepare();
              n.setDrive (k);
              n.update();
              n.commitCoefficients();
              // The two halves of CBDrive are multiplied, matching the product of the two analog
              // halves.
              return digitalResponse (n.first.getTargetCoefficients(), f, fs)
                     * digitalResponse (n.second.getTargetCoefficients(), f, fs);
          },
          [] (float k, Complex s) { return cbDrive1Analog (k, s) * cbDrive2Analog (k, s); } },
        { "CBTone", [=] (float k, double f, double fs) { return rampedResponse<CBTone> (tone, k, f, fs); }, cbToneAnalog },
    };
}
} // namespace

TEST (StompNetworks, ResponsesMatchTheCircuitsAtTheWarpedFrequency)
{
    // 0.6 is the tone taper's bend, so both slopes of the taper are covered.
    const float knobs[] = { 0.0f, 0.25f, 0.5f, 0.6f, 0.75f, 1.0f };
    const double frequencies[] = { 20.0, 100.0, 440.0, 1000.0, 3000.0, 8000.0, 15000.0 };
    // 352.8 kHz is 44.1 kHz at x8, where warping is smallest and coefficients lie closest to the
    // unit circle.
    const double rates[] = { 44100.0, 96000.0, 352800.0 };

    for (const auto& c : networkCases())
        for (double fs : rates)
            for (float k : knobs)
                for (double f : frequencies)
                {
                    const Complex expected = c.analog (k, warpedS (f, fs));
                    const Complex actual = c.digital (k, f, fs);
                    // The tolerance is relative, 1e-6 of the analog magnitude.
                    EXPECT_LT (std::abs (actual - expected), 1e-6 * std::abs (expected))
                        << c.name << " knob " << k << " at " << f << " Hz, fs " << fs << ": expected " << expected
                        << ", got " << actual;
                }
}

TEST (StompNetworks, CBDrive1IsExactlyUnityAtDriveZero)
{
    CBDrive1 n;
    n.setSampleRate (48000.0f);
    n.prepare();
    n.setDrive (0.0f);
    n.update();
    n.commitCoefficients();
    const auto& c = n.getTargetCoefficients();
    // With b0 = 1, b1 = a0 and b2 = a1, numerator and denominator are the same polynomial, so H(z)
    // is exactly 1.
    EXPECT_EQ (1.0, c.b[0]);
    EXPECT_EQ (c.a[0], c.b[1]);
    EXPECT_EQ (c.a[1], c.b[2]);
}

TEST (StompNetworks, CBDriveHalvesShareTheKnobAndRunInSeries)
{
    CBDrive drive;
    drive.setSampleRate (48000.0f);
    drive.prepare();
    drive.setDrive (0.8f);
    drive.update();
    // update() hands the one drive value to both halves.
    EXPECT_EQ (0.8f, drive.first.getDrive());
    EXPECT_EQ (0.8f, drive.second.getDrive());

    CBDrive1 first;
    CBDrive2 second;
    // The cast lets one loop call setSampleRate and prepare through the shared base.
    for (DspBase* n : { (DspBase*) &first, (DspBase*) &second })
    {
        n->setSampleRate (48000.0f);
        n->prepare();
    }
    first.setDrive (0.8f);
    second.setDrive (0.8f);
    first.update();
    second.update();

    drive.commitCoefficients();
    first.commitCoefficients();
    second.commitCoefficients();
    for (int i = 0; i < 500; ++i)
    {
        double x = std::sin (0.05 * i), y = x;
        drive.processMono (&x);
        first.processMono (&y);
        second.processMono (&y);
        // Exact equality: CBDrive must run first then second in series, with no extra scaling.
        ASSERT_EQ (y, x) << i;
    }
}

TEST (StompNetworks, ToneTaper)
{
    EXPECT_EQ (0.0f, toneTaper (0.0f));
    // Below 0.6 the taper has slope 1.5, as 0.3 gives 0.45. From 0.6 to 1 it covers the last 0.1,
    // so the slope is 0.25.
    EXPECT_FLOAT_EQ (0.9f, toneTaper (0.6f));
    EXPECT_FLOAT_EQ (1.0f, toneTaper (1.0f));
    EXPECT_FLOAT_EQ (0.45f, toneTaper (0.3f));
    // Continuous at the bend and rising all the way.
    EXPECT_NEAR (toneTaper (0.6f), toneTaper (0.6000001f), 1e-5f);
    float previous = -1.0f;
    for (int i = 0; i <= 1000; ++i)
    {
        const float e = toneTaper ((float) i / 1000.0f);
        EXPECT_GE (e, previous) << i;
        previous = e;
    }
}

TEST (StompNetworks, KnobEndsGiveTheDocumentedComponentValues)
{
    double den[4], num[4];
    // TS drive: Rt = 51k .. 551k shows up in den[3] = Rt * 0.01 * 51p * 4.7k * 47n.
    TSDrive::prototype (0.0f, den, num);
    // Dividing den[3] by the fixed component product recovers Rt at each knob end.
    EXPECT_NEAR (51000.0, den[3] / (0.01 * 5.1e-11 * 4700.0 * 4.7e-8), 1e-6);
    TSDrive::prototype (1.0f, den, num);
    EXPECT_NEAR (551000.0, den[3] / (0.01 * 5.1e-11 * 4700.0 * 4.7e-8), 1e-6);
    // OC drive: Rd = 18k .. 1.018M in num[2] = Rd * 3.2912e-14.
    OCDrive::prototype (0.0f, den, num);
    EXPECT_NEAR (18000.0, num[2] / 3.2912e-14, 1e-6);
    OCDrive::prototype (1.0f, den, num);
    EXPECT_NEAR (1018000.0, num[2] / 3.2912e-14, 1e-4);
    // CB drive: R = 0 .. 100k, R2 = 100k .. 0.
    CBDrive2::prototype (0.0f, den, num);
    // The same recovery for R2 from den[2], once the knob-independent part is removed.
    EXPECT_NEAR (100000.0, (den[2] - 1e-7) / 1e-11, 1e-6);
    CBDrive2::prototype (1.0f, den, num);
    EXPECT_EQ (1e-7, den[2]);
    // Tone 0: the TS pot is all Rb (num[1] holds only Rb R2 C R3), the CB pot 10k + 100R.
    TSTone::prototype (0.0f, den, num);
    EXPECT_NEAR (10000.0 * 2.2e-7 * 220.0 * 20000.0 / (20000.0 * 11000.0), num[1], 1e-15);
    CBTone::prototype (0.0f, den, num);
    EXPECT_NEAR (10100.0, den[2] / (3.9e-8 * 2.2e-8 * 14700.0), 1e-6);
}
