// The amp stages in detail: the saturating one-pole, the saturator corners per
// stage, the ramp lengths as the host hears them, the pipelined block loop
// against the plain per-sub-sample loop, each kernel against a reference
// written from the circuit description, and the factor cap.
// (Stereo symmetry, activation, silent setters and aliasing: see
// amp_stage_family_test.cpp.)

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "amps/dsp/AmpStageTestSupport.h"

using namespace lurio;
using namespace amp_stage_test;

namespace
{
constexpr double twoPi = 6.283185307179586;

// Builds a repeatable test input. It mixes 146.8 Hz and 1234.5 Hz sines timed at 48 kHz, whatever
// rate the stage runs at, and adds uniform noise at 5 % of level. Its peak therefore stays at or
// below 0.95 × level. The same seed gives the same vector, so copies can drive two stages
// identically.
std::vector<float> testSignal (int n, float level, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / 48000.0;
        x[(size_t) i] = level * (float) (0.7 * std::sin (twoPi * 146.8 * t) + 0.2 * std::sin (twoPi * 1234.5 * t))
                        + 0.05f * level * noise (rng);
    }
    return x;
}

// True only when v survives a round trip through float. For example, 0.5 passes and a double such
// as 0.1 fails, which lets a test see whether a stage rounded its sub-samples.
bool isFloat (double v) { return (double) (float) v == v; }

// An empty fixture that exists only so each TYPED_TEST below runs once for every type in
// AllStages.
template <class Stage>
class AmpStageDetail : public ::testing::Test
{
};

TYPED_TEST_SUITE (AmpStageDetail, AllStages);
} // namespace

//==============================================================================
// The saturating one-pole on its own.

TEST (SaturatingOnePole, SmallSignalsSeeAOnePoleWithGain95Point5)
{
    const TanhLUT tanh;
    const float rate = 192000.0f;
    const double corner = 10000.0;
    SaturatingOnePole sat;
    sat.setCorner (corner, rate);

    // A tiny step settles like y[n] = c y[n-1] + (1 - c) 95.5 a.
    const double a = 1.0e-6;
    // The pole of the expected one-pole filter. At 10 kHz and 192 kHz, c = exp(−2π·0.05208) ≈
    // 0.721, so a step settles within a few dozen samples and 400 samples leave it fully settled.
    const double c = std::exp (-twoPi * corner / rate);
    double expected = 0.0, out = 0.0;
    for (int n = 1; n <= 400; ++n)
    {
        out = sat.processMono (tanh, a);
        expected = c * expected + (1.0 - c) * 95.5 * a;
        // The tolerance is relative to the settled value: 1e-6 × 95.5 × 1e-6 ≈ 9.6e-11.
        ASSERT_NEAR (out, expected, 1.0e-6 * 95.5 * a) << n;
    }
    EXPECT_NEAR (out / a, 95.5, 1.0e-4);
    EXPECT_NEAR (sat.g3 * sat.g1 / sat.g2, 95.5, 1.0e-9);

    // A small sine far below the corner passes with the same gain.
    sat.clearState();
    double peakIn = 0.0, peakOut = 0.0;
    // 96000 samples at 192 kHz is half a second. Peaks are taken only after sample 48000, once the
    // start-up transient has died out. At 1920 samples per period, the sampled peak sits close to
    // the true peak.
    for (int n = 0; n < 96000; ++n)
    {
        const double x = 1.0e-5 * std::sin (twoPi * 100.0 * n / rate);
        const double y = sat.processMono (tanh, x);
        if (n > 48000)
        {
            peakIn = std::max (peakIn, std::abs (x));
            peakOut = std::max (peakOut, std::abs (y));
        }
    }
    // 100 Hz is a hundredth of the corner, so the filter's attenuation there is far below the 0.1
    // tolerance.
    EXPECT_NEAR (peakOut / peakIn, 95.5, 0.1);
}

TEST (SaturatingOnePole, LargeSignalsStayBoundedAndChannelsAreSeparate)
{
    const TanhLUT tanh;
    SaturatingOnePole sat;
    sat.setCorner (22000.0, 88200.0f);
    const double ceiling = sat.g3 * 32.0 / sat.g2; // where the tanh table ends
    double last = 0.0;
    for (int n = 0; n < 20000; ++n)
    {
        // The left channel is driven far into saturation while the right channel gets a tiny
        // negative input. Both are processed in place.
        double left = 50.0, right = -3.0e-7;
        sat.processStereo (tanh, &left, &right);
        ASSERT_TRUE (std::isfinite (left));
        ASSERT_LE (left, ceiling);
        ASSERT_GE (left, last); // rises monotonically towards its limit
        last = left;
        // In the linear range, −3e-7 × 95.5 ≈ −2.9e-5, which is below the 1e-4 bound. Any leak of
        // the left channel's large signal would break this bound.
        ASSERT_LT (std::abs (right), 1.0e-4); // the right channel only sees its own input
    }
    // Shows the left output has climbed well beyond the small-signal scale.
    EXPECT_GT (last, 1.0);

    // Must zero the state and the previous value of both channels, as the four checks below
    // require.
    sat.clearState();
    EXPECT_EQ (0.0, sat.stateLeft);
    EXPECT_EQ (0.0, sat.previousLeft);
    EXPECT_EQ (0.0, sat.stateRight);
    EXPECT_EQ (0.0, sat.previousRight);
}

//==============================================================================
// Saturator corners: k = (1 - exp(fc / fsOS (-2 pi))) / g2 at the oversampled rate.

namespace
{
// Builds a stage at the given rate and factor, reads back the rate it actually runs at, and
// compares each saturator's k exactly with the heading formula. The comparison is exact, so the
// expression keeps that formula's operand order.
template <class Stage>
void expectCorners (float fs, int factor, double firstCorner, double secondCorner)
{
    auto s = activeStage<Stage> (fs, factor);
    const double runRate = (double) s->getOversampledRate();
    const double inverseG2 = 9999.50002499875;
    EXPECT_EQ ((1.0 - std::exp (firstCorner / runRate * (-twoPi))) * inverseG2, s->getSaturator (0).k);
    // Single-saturator stages have only saturator 0, so secondCorner is ignored for them (the Qv
    // rows pass 0.0).
    if (Stage::numSaturators == 2)
    {
        EXPECT_EQ ((1.0 - std::exp (secondCorner / runRate * (-twoPi))) * inverseG2, s->getSaturator (1).k);
    }
}
} // namespace

TEST (AmpStageSaturators, CornersPerStageAtTheOversampledRate)
{
    // The example of the first Pmz lead saturator: 44100 Hz, x4.
    auto pmz = activeStage<PmzAmpLeadV2> (44100.0f, 2);
    EXPECT_EQ (176400.0f, pmz->getOversampledRate());
    EXPECT_EQ ((1.0 - std::exp (10000.0 / 176400.0 * (-twoPi))) * 9999.50002499875, pmz->getSaturator (0).k);
    // The same value written as −2π·fc/fs. Reordering the operands can change the last bits, so
    // this line compares within a few ULPs instead of exactly.
    EXPECT_DOUBLE_EQ ((1.0 - std::exp (-twoPi * 10000.0 / 176400.0)) * 9999.50002499875, pmz->getSaturator (0).k);

    // expectCorners reads the oversampled rate back from the stage, so these checks hold for
    // whatever factor each index actually applies.
    for (int factor = 0; factor < 4; ++factor)
    {
        SCOPED_TRACE (factor);
        expectCorners<QvAmpLeadV2> (48000.0f, factor, 10000.0, 0.0);
        expectCorners<QvAmpLeadBoostV2> (48000.0f, factor, 15000.0, 0.0);
        expectCorners<WlxAmpLeadV2> (48000.0f, factor, 5500.0, 22000.0);
        expectCorners<WlxAmpLeadBoostV2> (48000.0f, factor, 5500.0, 22000.0);
        expectCorners<PmzAmpLeadV2> (44100.0f, factor, 10000.0, 22000.0);
        expectCorners<PmzAmpLeadBoostV2> (44100.0f, factor, 10000.0, 22000.0);
    }

    // A redesign at another factor recomputes them.
    pmz->setFactorIndex (1);
    pmz->design();
    EXPECT_EQ ((1.0 - std::exp (10000.0 / 88200.0 * (-twoPi))) * 9999.50002499875, pmz->getSaturator (0).k);
}

//==============================================================================
// Lifecycle, ramps and the factor cap, on all nine stages.

TYPED_TEST (AmpStageDetail, NamesAndConstruction)
{
    TypeParam s;
    // Only these three stages report their own name; every other stage is expected to report the
    // base name.
    const char* expected = std::is_same_v<TypeParam, QvAmpCleanV2>        ? "QvAmpCleanV2"
                           : std::is_same_v<TypeParam, WlxAmpLeadV2>      ? "WlxAmpLeadV2"
                           : std::is_same_v<TypeParam, WlxAmpLeadBoostV2> ? "WlxAmpLeadBoostV2"
                                                                          : "FxModuleBase";
    EXPECT_STREQ (expected, s.getName());
    // Defaults before any setter: 44.1 kHz, factor index 0 and no oversampling.
    EXPECT_EQ (44100.0f, s.getSampleRate());
    EXPECT_EQ (0, s.getRequestedFactorIndex());
    EXPECT_FALSE (s.isOversamplingEnabled());

    // Constructed but never designed: the circuits are silent.
    std::vector<float> x (64, 0.5f);
    s.processMono (x.data(), 64);
    for (float v : x)
        EXPECT_EQ (0.0f, v);
}

// At 44.1 kHz the master ramp lasts one band length in sub-samples. That is 2048 at ×1 (44100),
// 4096/2 at ×2 (88200), 8192/4 at ×4 and 8192/8 at ×8, giving the host-sample counts below.
TYPED_TEST (AmpStageDetail, MasterRampTakesTheBandLengthInHostSamples)
{
    // At 44.1 kHz: 2048 sub-samples at x1, 4096 at x2, 8192 at x4 and x8.
    const int hostSamples[] = { 2048, 2048, 2048, 1024 };
    for (int factor = 0; factor < 4; ++factor)
    {
        SCOPED_TRACE (factor);
        auto s = activeStage<TypeParam> (44100.0f, factor);
        auto x = testSignal (4096, 0.2f, 11);
        // A short first block confirms that activation left the master at its target rather than
        // ramping towards it.
        s->processMono (x.data(), 16);
        EXPECT_FALSE (s->getMasterVolume().isRamping()); // activation applied the master at once
        EXPECT_EQ ((double) 0.45f, s->getMasterVolume().getCurrentGain());

        s->setMaster (0.25f);
        s->commitMaster();
        const int n = hostSamples[factor];
        // Processing one sample short of the ramp length must leave the gain still moving between
        // 0.45 and 0.25.
        s->processMono (x.data(), n - 1);
        EXPECT_TRUE (s->getMasterVolume().isRamping());
        EXPECT_NE ((double) 0.25f, s->getMasterVolume().getCurrentGain());
        // The ramp's last step lands exactly on the target. The offset only picks fresh input.
        s->processMono (x.data() + n, 1);
        EXPECT_FALSE (s->getMasterVolume().isRamping());
        EXPECT_EQ ((double) 0.25f, s->getMasterVolume().getCurrentGain());
    }
}

TYPED_TEST (AmpStageDetail, ToneCommitGlidesInFromTheNextBlockOverOneRampLength)
{
    // Factor index 1 is ×2, so each host sample runs the tone stack twice.
    auto s = activeStage<TypeParam> (44100.0f, 1);
    auto x = testSignal (8192, 0.2f, 12);
    s->processMono (x.data(), 32);
    const auto& stack = s->getToneStack();
    const auto before = stack.getCurrentCoefficients();
    // A bytewise comparison, so any difference in a coefficient's bits counts as a fade.
    EXPECT_EQ (0, std::memcmp (&before, &stack.getTargetCoefficients(), sizeof (before))); // no fade after activation

    s->setHigh (0.9f);
    s->commitTone();
    // A commit only sets the target; the current coefficients move from the next processed block.
    EXPECT_EQ (0, std::memcmp (&before, &stack.getCurrentCoefficients(), sizeof (before))); // nothing moves yet

    // The ramp runs at the oversampled rate: its length in sub-samples, halved.
    const int hostSamples = stack.getRampLength() / 2;
    // One host sample short of the ramp, the coefficients must lie strictly between the old and
    // the new set.
    s->processMono (x.data(), hostSamples - 1);
    const auto during = stack.getCurrentCoefficients();
    EXPECT_NE (0, std::memcmp (&during, &before, sizeof (before)));
    EXPECT_NE (0, std::memcmp (&during, &stack.getTargetCoefficients(), sizeof (before)));
    s->processMono (x.data(), 1);
    const auto after = stack.getCurrentCoefficients();
    EXPECT_EQ (0, std::memcmp (&after, &stack.getTargetCoefficients(), sizeof (after)));
}

TYPED_TEST (AmpStageDetail, FactorIsCappedByTheHostRateAndMembersRunAtTheResult)
{
    // Each case gives the host rate, the requested and applied factor index, and the resulting run
    // rate of rate × 2^applied. For example, 96000 Hz asking for ×8 is held at ×4 (384000), and
    // 272400 Hz asking for ×2 stays at ×1.
    const struct
    {
        float rate;
        int requested;
        int applied;
        float runRate;
    } cases[] = {
        { 44100.0f, 3, 3, 352800.0f },
        { 48000.0f, 2, 2, 192000.0f },
        { 68099.0f, 3, 3, 544792.0f },
        { 96000.0f, 3, 2, 384000.0f },
        { 192000.0f, 2, 1, 384000.0f },
        { 272400.0f, 1, 0, 272400.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto s = activeStage<TypeParam> (c.rate, c.requested);
        EXPECT_EQ (c.applied, s->getAppliedFactorIndex());
        EXPECT_EQ (c.runRate, s->getOversampledRate());
        EXPECT_EQ (c.rate, s->getSampleRate());
        // The tone stack must be designed at the oversampled rate, not the host rate.
        EXPECT_EQ (c.runRate, s->getToneStack().getSampleRate());
        // The master ramp's band comes from the run rate. For example, 384000 and 272400 both fall
        // in the 8192 band.
        const int band = c.runRate < 34050.0f ? 1024 : c.runRate < 68000.0f ? 2048
                                                   : c.runRate < 136000.0f  ? 4096
                                                                            : 8192;
        EXPECT_EQ (band, s->getMasterVolume().getRampLength());
    }
}

TYPED_TEST (AmpStageDetail, OnlyTheFirstCleanStageLeavesItsSubSamplesUnrounded)
{
    const bool rounds = ! std::is_same_v<TypeParam, QvAmpCleanV2>;
    // Calling processSampleMono directly bypasses resampling, so only the kernel's own output is
    // checked for rounding.
    auto s = activeStage<TypeParam> (48000.0f, 2);
    auto x = testSignal (2000, 0.3f, 13);
    int unrounded = 0;
    for (float v : x)
    {
        double sub = (double) v;
        s->processSampleMono (&sub);
        unrounded += isFloat (sub) ? 0 : 1;
    }
    if (rounds)
        EXPECT_EQ (0, unrounded);
    else
        EXPECT_GT (unrounded, 1000);
}

//==============================================================================
// The pipelined block loop against the plain loop: for every host sample,
// commitCoefficients once per block, then sub-samples F x, 0, ... through
// upsample, the kernel and downsample, the first one kept.

namespace
{
// The reference for the block loop, using the same per-block commit and per-sub-sample calls. Each
// host sample becomes F sub-samples: the sample times F, then zeros. Only the first sub-sample out
// of the downsampler is kept. At ×1 this is one pass with the sample unchanged.
template <class Stage>
void plainMono (Stage& s, float* x, int n)
{
    s.commitCoefficients();
    const int factor = s.getOversamplingFactor();
    for (int i = 0; i < n; ++i)
    {
        double kept = 0.0;
        for (int p = 0; p < factor; ++p)
        {
            double v = p == 0 ? (double) x[i] * (double) factor : 0.0;
            s.upsampleMono (&v);
            s.processSampleMono (&v);
            s.downsampleMono (&v);
            if (p == 0)
                kept = v;
        }
        // The output is rounded to float only once, after all sub-samples of the host sample.
        x[i] = (float) kept;
    }
}

// Same as plainMono, but both channels pass through each call together.
template <class Stage>
void plainStereo (Stage& s, float* left, float* right, int n)
{
    s.commitCoefficients();
    const int factor = s.getOversamplingFactor();
    for (int i = 0; i < n; ++i)
    {
        double keptLeft = 0.0, keptRight = 0.0;
        for (int p = 0; p < factor; ++p)
        {
            double l = p == 0 ? (double) left[i] * (double) factor : 0.0;
            double r = p == 0 ? (double) right[i] * (double) factor : 0.0;
            s.upsampleStereo (&l, &r);
            s.processSampleStereo (&l, &r);
            s.downsampleStereo (&l, &r);
            if (p == 0)
            {
                keptLeft = l;
                keptRight = r;
            }
        }
        left[i] = (float) keptLeft;
        right[i] = (float) keptRight;
    }
}

// Something for every commit between blocks, so coefficient and volume ramps
// run across block edges.
template <class Stage>
void commitBetweenBlocks (Stage& s, int block)
{
    // The block number picks what to commit: 1 gain, 2 tone, 3 master, 0 nothing. The values also
    // vary with the block. For example, block 5 sets gain 0.2 + 0.1 × 5 = 0.7, the tone takes low
    // 0..0.8 and high 0.5..0.9, and the master ranges 0.3..0.55.
    switch (block % 4)
    {
        case 1:
            s.setGain (0.2f + 0.1f * (float) (block % 7));
            s.commitGain();
            break;
        case 2:
            s.setLow (0.1f * (float) (block % 9));
            s.setHigh (0.9f - 0.1f * (float) (block % 5));
            s.commitTone();
            break;
        case 3:
            s.setMaster (0.3f + 0.05f * (float) (block % 6));
            s.commitMaster();
            break;
        default: break;
    }
}

// These sizes sum to 671, so three rounds use 2013 of the 4096 input samples. Odd and power-of-two
// sizes mixed together make ramps end inside blocks and at their edges.
constexpr int blockSizes[] = { 1, 7, 16, 17, 64, 100, 128, 3, 33, 256, 15, 31 };
} // namespace

TYPED_TEST (AmpStageDetail, BlockLoopIsBitIdenticalToThePlainLoop)
{
    for (int factor = 0; factor < 4; ++factor)
    {
        SCOPED_TRACE (factor);
        auto fast = activeStage<TypeParam> (44100.0f, factor);
        auto plain = activeStage<TypeParam> (44100.0f, factor);
        auto fastStereo = activeStage<TypeParam> (44100.0f, factor);
        auto plainStereoStage = activeStage<TypeParam> (44100.0f, factor);

        auto input = testSignal (4096, 0.8f, 21);
        auto inputRight = testSignal (4096, 0.5f, 22);
        int offset = 0, block = 0;
        for (int round = 0; round < 3; ++round)
            for (int size : blockSizes)
            {
                // The mono pair and the left channel of the stereo pair take the same slice, while
                // the right channel gets a second signal.
                std::vector<float> a (input.begin() + offset, input.begin() + offset + size);
                std::vector<float> b = a;
                std::vector<float> l = a, r (inputRight.begin() + offset, inputRight.begin() + offset + size);
                std::vector<float> pl = l, pr = r;
                fast->processMono (a.data(), size);
                plainMono (*plain, b.data(), size);
                fastStereo->processStereo (l.data(), r.data(), size);
                plainStereo (*plainStereoStage, pl.data(), pr.data(), size);
                // Exact equality on float vectors: any drift in order of operations fails here.
                ASSERT_EQ (a, b) << "block " << block;
                ASSERT_EQ (l, pl) << "block " << block;
                ASSERT_EQ (r, pr) << "block " << block;

                // All four stages get the same commits after each block, so the next block's
                // commitCoefficients sees the same targets in each of them.
                for (auto* s : { fast.get(), plain.get(), fastStereo.get(), plainStereoStage.get() })
                    commitBetweenBlocks (*s, block);
                offset += size;
                ++block;
            }
    }
}

TYPED_TEST (AmpStageDetail, StereoChannelsAreIndependentMonoRuns)
{
    // Different signals left and right: each channel equals a mono run of its own input.
    for (int factor : { 0, 2 })
    {
        SCOPED_TRACE (factor);
        auto stereo = activeStage<TypeParam> (48000.0f, factor);
        auto monoLeft = activeStage<TypeParam> (48000.0f, factor);
        auto monoRight = activeStage<TypeParam> (48000.0f, factor);
        auto left = testSignal (3000, 0.9f, 31);
        auto right = testSignal (3000, 0.1f, 32);
        auto aloneLeft = left, aloneRight = right;
        for (int offset = 0; offset < 3000; offset += 500)
        {
            stereo->processStereo (left.data() + offset, right.data() + offset, 500);
            monoLeft->processMono (aloneLeft.data() + offset, 500);
            monoRight->processMono (aloneRight.data() + offset, 500);
            for (auto* s : { stereo.get(), monoLeft.get(), monoRight.get() })
                commitBetweenBlocks (*s, offset / 500 + 1);
        }
        EXPECT_EQ (aloneLeft, left);
        EXPECT_EQ (aloneRight, right);
    }
}

TYPED_TEST (AmpStageDetail, ClearStateKeepsTheDesignButForgetsTheSignal)
{
    // Both stages share one design. Only s has seen signal before clearState, so equal outputs
    // show the state is fully cleared while settings and coefficients stay.
    auto s = activeStage<TypeParam> (48000.0f, 1);
    auto fresh = activeStage<TypeParam> (48000.0f, 1);
    auto noise = testSignal (2048, 0.9f, 41);
    s->processMono (noise.data(), 2048);
    s->clearState();
    auto a = testSignal (1024, 0.4f, 42);
    auto b = a;
    s->processMono (a.data(), 1024);
    fresh->processMono (b.data(), 1024);
    EXPECT_EQ (a, b);
}

//==============================================================================
// Each kernel against a reference assembled here from the circuit members,
// step by step as the signal path is described, with the model constants
// typed in again. Run at x1, where a stage's output is its kernel rounded to
// float.

namespace
{
// (A x - B f) C through the table; f low-passed for the next sample; the
// output high-passed.
double shaperStep (double x, double& f, double a, double b, double c, double (*table) (double), OnePole& lowPass,
                   OnePole& highPass)
{
    // The previous sample's filtered output is fed back as (A x − B f), scaled by C, then looked
    // up in the table.
    double y = table ((a * x - b * f) * c);
    // f takes the table output before the high-pass. It is then low-pass filtered in place for the
    // next sample, so the order of these three lines matters.
    f = y;
    lowPass.lowPassMono (&f);
    highPass.highPassMono (&y);
    return y;
}

// Each table is built once on first use and shared by every reference, rather than rebuilt per
// run.
const ACLUT1& aclut1()
{
    static const ACLUT1 t;
    return t;
}
const ACLUT2& aclut2()
{
    static const ACLUT2 t;
    return t;
}
const ACLUT3& aclut3()
{
    static const ACLUT3 t;
    return t;
}
const TanhLUT& tanhTable()
{
    static const TanhLUT t;
    return t;
}

// Plain functions, so the tables can be passed as shaperStep's function-pointer argument.
double lut1 (double x) { return aclut1().lookup (x); }
double lut3 (double x) { return aclut3().lookup (x); }

// A separate copy of the stage saturator: k from the same corner formula as expectCorners, and
// state updated from the tanh of the input minus the previous tanh of the state.
struct Saturator
{
    double s = 0.0, p = 0.0, k = 0.0;
    void design (double fc, double fs) { k = (1.0 - std::exp (fc / fs * (-twoPi))) * 9999.50002499875; }
    double run (double a)
    {
        const double t = tanhTable().lookup (a * 100.005);
        // s is updated before p, so p, used by the next sample, comes from the new state.
        s = (t - p) * k + s;
        p = tanhTable().lookup (s * 0.000100005);
        return 0.0000955 * s;
    }
};

// Coefficients are only computed by update(), so it must follow the rate and cutoff.
void setUpOnePole (OnePole& f, float fs, float cutoff)
{
    f.setSampleRate (fs);
    f.setCutoff (cutoff);
    f.update();
}

void setUpVolume (SmoothVolume& v, float fs, float target)
{
    v.setSampleRate (fs);
    v.setTarget (target);
    v.startRamp();
}

// commitCoefficients right after update puts the designed coefficients in use from the first
// sample, with no fade, as after a stage's activation.
template <class ToneStack>
void setUpToneStack (ToneStack& t, float fs, const Knobs& k)
{
    t.setSampleRate (fs);
    t.setLow (k.low);
    t.setMid (k.mid);
    t.setHigh (k.high);
    t.update();
    t.commitCoefficients();
}

template <class ToneStack>
struct ReferenceClean
{
    // Pre-gain before the gain volume: 12.5 for the Qv and Wlx clean stages and 7.5 for Pmz, as
    // the test below passes.
    double preGain;
    bool rounds;
    ToneStack tone;
    SmoothVolume gain, master;
    OnePole lowPass, highPass;
    double f = 0.0;

    ReferenceClean (float fs, const Knobs& k, double p, bool r) : preGain (p), rounds (r)
    {
        setUpToneStack (tone, fs, k);
        setUpVolume (gain, fs, k.gain);
        setUpVolume (master, fs, k.master);
        setUpOnePole (lowPass, fs, 62.5f);
        setUpOnePole (highPass, fs, 40.0f);
    }

    // Signal path: tone stack, pre-gain, gain volume, shaper, master.
    double run (double x)
    {
        tone.processMono (&x);
        x = x * preGain;
        gain.processMono (&x);
        x = shaperStep (x, f, 1.0, 0.125, 12.5, lut1, lowPass, highPass);
        master.processMono (&x);
        return rounds ? (double) (float) x : x;
    }
};

template <class ToneStack>
struct ReferenceOneSaturator
{
    ToneStack tone;
    OnePole inputHighPass, lowPass, highPass;
    SmoothVolume gain, master;
    QvLowShelf shelf;
    Saturator sat;
    double f = 0.0;

    ReferenceOneSaturator (float fs, const Knobs& k, float inputCutoff, double corner)
    {
        setUpOnePole (inputHighPass, fs, inputCutoff);
        // The gain volume follows the square of the knob, so 0.6 gives 0.36 and 0.2 gives 0.04.
        setUpVolume (gain, fs, k.gain * k.gain);
        setUpToneStack (tone, fs, k);
        shelf.setSampleRate (fs);
        shelf.design (30.0f, 0.5f, 10.0f);
        sat.design (corner, fs);
        setUpOnePole (lowPass, fs, 125.0f);
        setUpOnePole (highPass, fs, 40.0f);
        setUpVolume (master, fs, k.master);
    }

    // Signal path: input high-pass, ×50, gain, second table, saturator, tone stack, ×0.25, shelf,
    // shaper, ×2, master. The result is rounded to float.
    double run (double x)
    {
        inputHighPass.highPassMono (&x);
        x = x * 50.0;
        gain.processMono (&x);
        x = sat.run (aclut2().lookup (x));
        tone.processMono (&x);
        x = x * 0.25;
        shelf.processMono (&x);
        x = shaperStep (x, f, 1.0, 0.125, 12.5, lut3, lowPass, highPass);
        x = x * 2.0;
        master.processMono (&x);
        return (double) (float) x;
    }
};

struct TwoSaturatorRow
{
    // Per-family constants: scale and corner before each saturator, the shaper's A, B and C, the
    // feedback low-pass cutoff, and the output scale.
    double p1, corner1, p2, corner2, a, b, c;
    float feedbackCutoff;
    double p3;
};

template <class Gain, class Afg1, class Afg2, class ToneStack>
struct ReferenceTwoSaturator
{
    TwoSaturatorRow row;
    Gain gainNetwork;
    Afg1 afg1;
    Afg2 afg2;
    ToneStack tone;
    Saturator first, second;
    OnePole lowPass, highPass;
    SmoothVolume master;
    double f = 0.0;

    ReferenceTwoSaturator (float fs, const Knobs& k, const TwoSaturatorRow& r) : row (r)
    {
        // The gain network takes the raw knob and is committed at once. The two fixed networks
        // only need update().
        gainNetwork.setSampleRate (fs);
        gainNetwork.setGain (k.gain);
        gainNetwork.update();
        gainNetwork.commitCoefficients();
        afg1.setSampleRate (fs);
        afg1.update();
        afg2.setSampleRate (fs);
        afg2.update();
        setUpToneStack (tone, fs, k);
        first.design (r.corner1, fs);
        second.design (r.corner2, fs);
        setUpOnePole (lowPass, fs, r.feedbackCutoff);
        setUpOnePole (highPass, fs, 40.0f);
        setUpVolume (master, fs, k.master);
    }

    // Signal path: gain network, ×p1, first fixed network, first saturator, second fixed network,
    // ×p2, second saturator, tone stack, shaper, ×p3, master.
    double run (double x)
    {
        gainNetwork.processMono (&x);
        x = x * row.p1;
        afg1.processMono (&x);
        x = first.run (aclut2().lookup (x));
        afg2.processMono (&x);
        x = x * row.p2;
        x = second.run (aclut2().lookup (x));
        tone.processMono (&x);
        x = shaperStep (x, f, row.a, row.b, row.c, lut3, lowPass, highPass);
        x = x * row.p3;
        master.processMono (&x);
        return (double) (float) x;
    }
};

template <class Stage, class Reference>
void expectStageFollowsReference (Reference& reference, float fs, const Knobs& k)
{
    // Factor index 0 (×1) means no resampling, so the stage output is just its kernel rounded to
    // float.
    auto stage = activeStage<Stage> (fs, 0, k);
    auto x = testSignal (6000, 0.7f, 51);
    std::vector<float> expected (x.size());
    // The reference runs first because processMono overwrites x in place.
    for (size_t i = 0; i < x.size(); ++i)
        expected[i] = (float) reference.run ((double) x[i]);
    // The stage is fed in 30 blocks of 200, so per-block commits and ramps are also covered.
    for (int offset = 0; offset < 6000; offset += 200)
        stage->processMono (x.data() + offset, 200);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (expected[i], x[i]) << i;
}
} // namespace

TEST (AmpStageKernels, CleanKernelsFollowTheSignalPath)
{
    // The default knobs plus an extreme set: gain 0.95, low 1, mid 0, high 1, master 1.
    for (const Knobs& k : { Knobs {}, Knobs { 0.95f, 1.0f, 0.0f, 1.0f, 1.0f } })
    {
        ReferenceClean<QvCleanLeadTS> qv (48000.0f, k, 12.5, false);
        expectStageFollowsReference<QvAmpCleanV2> (qv, 48000.0f, k);
        ReferenceClean<WlxCleanLeadTS> wlx (48000.0f, k, 12.5, true);
        expectStageFollowsReference<WlxAmpCleanV2> (wlx, 48000.0f, k);
        ReferenceClean<PmzCleanTS> pmz (48000.0f, k, 7.5, true);
        expectStageFollowsReference<PmzAmpCleanV2> (pmz, 48000.0f, k);
    }
}

TEST (AmpStageKernels, OneSaturatorKernelsFollowTheSignalPath)
{
    for (const Knobs& k : { Knobs {}, Knobs { 0.2f, 0.0f, 1.0f, 0.0f, 0.8f } })
    {
        // The input cutoffs differ (1250 Hz against 950 Hz). The saturator corners match those
        // checked in expectCorners, and the lead stage uses the same tone stack type as the clean
        // stage.
        ReferenceOneSaturator<QvCleanLeadTS> lead (44100.0f, k, 1250.0f, 10000.0);
        expectStageFollowsReference<QvAmpLeadV2> (lead, 44100.0f, k);
        ReferenceOneSaturator<QvLeadBoostTS> boost (44100.0f, k, 950.0f, 15000.0);
        expectStageFollowsReference<QvAmpLeadBoostV2> (boost, 44100.0f, k);
    }
}

TEST (AmpStageKernels, TwoSaturatorKernelsFollowTheSignalPath)
{
    // The Wlx row serves both Wlx stages. The two Pmz rows differ only in the feedback low-pass
    // cutoff (62.5 Hz against 1000 Hz).
    const TwoSaturatorRow wlx { 1.625, 5500.0, 3.125, 22000.0, 0.20135, 0.125, 12.5, 62.5f, 2.25 };
    const TwoSaturatorRow pmzLead { 0.5, 10000.0, 1.0, 22000.0, 0.25, 0.25, 3.125, 62.5f, 5.0 };
    const TwoSaturatorRow pmzBoost { 0.5, 10000.0, 1.0, 22000.0, 0.25, 0.25, 3.125, 1000.0f, 5.0 };
    for (const Knobs& k : { Knobs {}, Knobs { 1.0f, 0.9f, 0.1f, 0.8f, 0.3f } })
    {
        ReferenceTwoSaturator<WlxGain, WlxAfg1, WlxAfg2, WlxCleanLeadTS> wlxLead (48000.0f, k, wlx);
        expectStageFollowsReference<WlxAmpLeadV2> (wlxLead, 48000.0f, k);
        ReferenceTwoSaturator<WlxGain, WlxAfg1, WlxAfg2, WlxLeadBoostTS> wlxBoost (48000.0f, k, wlx);
        expectStageFollowsReference<WlxAmpLeadBoostV2> (wlxBoost, 48000.0f, k);
        ReferenceTwoSaturator<PmzGain, PmzAfg1, PmzAfg2, PmzLeadTS> lead (48000.0f, k, pmzLead);
        expectStageFollowsReference<PmzAmpLeadV2> (lead, 48000.0f, k);
        ReferenceTwoSaturator<PmzGain, PmzAfg1, PmzAfg2, PmzLeadBoostTS> boost (48000.0f, k, pmzBoost);
        expectStageFollowsReference<PmzAmpLeadBoostV2> (boost, 48000.0f, k);
    }
}
