// Behaviour every amp stage shares, checked on all nine: stereo symmetry, mono
// equal to the left channel, activation equal to a fresh stage, setters silent
// until committed, finite output, and what oversampling does to aliasing.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

#include "amps/dsp/AmpStageTestSupport.h"

using namespace lurio;
using namespace amp_stage_test;

namespace
{
std::vector<float> guitarLike (int n, float level, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / 44100.0;
        const double decay = std::exp (-3.0 * t);
        x[(size_t) i] = level * (float) (decay * (0.6 * std::sin (2 * M_PI * 110.0 * t) + 0.3 * std::sin (2 * M_PI * 220.0 * t) + 0.1 * std::sin (2 * M_PI * 1330.0 * t)))
                        + 0.001f * noise (rng);
    }
    return x;
}

// The family's settings: middle tone knobs, the gain as given.
template <class Stage>
std::unique_ptr<Stage> makeStage (float fs, int factor, float gain = 0.7f)
{
    return activeStage<Stage> (fs, factor, Knobs { gain, 0.5f, 0.4f, 0.6f, 0.5f });
}

template <class Stage>
class AmpStageFamily : public ::testing::Test
{
};

TYPED_TEST_SUITE (AmpStageFamily, AllStages);
} // namespace

TYPED_TEST (AmpStageFamily, StereoIsSymmetricAndMonoEqualsLeft)
{
    for (int factor = 0; factor < 4; ++factor)
    {
        SCOPED_TRACE (factor);
        auto stereo = makeStage<TypeParam> (44100.0f, factor);
        auto mono = makeStage<TypeParam> (44100.0f, factor);
        auto left = guitarLike (2048, 0.5f, 1);
        auto right = left;
        auto single = left;
        for (int offset = 0; offset < 2048; offset += 256)
        {
            stereo->processStereo (left.data() + offset, right.data() + offset, 256);
            mono->processMono (single.data() + offset, 256);
        }
        EXPECT_EQ (left, right);
        EXPECT_EQ (left, single);
    }
}

TYPED_TEST (AmpStageFamily, ActivationEqualsAFreshStage)
{
    auto used = makeStage<TypeParam> (48000.0f, 1, 0.2f);
    auto noise = guitarLike (1024, 0.8f, 7);
    used->processMono (noise.data(), 1024);
    // New settings while inactive, then activation: no trace of the past.
    used->setGain (0.9f);
    used->setHigh (0.1f);
    used->setFactorIndex (2);
    used->activate();

    auto fresh = makeStage<TypeParam> (48000.0f, 2, 0.9f);
    fresh->setHigh (0.1f);
    fresh->activate();

    auto a = guitarLike (1024, 0.5f, 3);
    auto b = a;
    used->processMono (a.data(), 1024);
    fresh->processMono (b.data(), 1024);
    EXPECT_EQ (a, b);
}

TYPED_TEST (AmpStageFamily, SettersChangeNothingUntilCommitted)
{
    auto a = makeStage<TypeParam> (44100.0f, 1);
    auto b = makeStage<TypeParam> (44100.0f, 1);
    a->setGain (0.95f);
    a->setLow (0.0f);
    a->setMid (1.0f);
    a->setHigh (0.0f);
    a->setMaster (0.1f);
    auto x = guitarLike (1024, 0.5f, 5);
    auto y = x;
    a->processMono (x.data(), 1024);
    b->processMono (y.data(), 1024);
    EXPECT_EQ (x, y);

    a->commitMaster();
    auto x2 = guitarLike (4096, 0.5f, 6);
    auto y2 = x2;
    a->processMono (x2.data(), 4096);
    b->processMono (y2.data(), 4096);
    EXPECT_NE (x2, y2);
}

TYPED_TEST (AmpStageFamily, OutputStaysFiniteAndBounded)
{
    for (int factor : { 0, 3 })
    {
        auto s = makeStage<TypeParam> (96000.0f, factor, 1.0f);
        std::vector<float> x (4096);
        for (int i = 0; i < 4096; ++i)
            x[(size_t) i] = (i / 64) % 2 == 0 ? 20.0f : -20.0f; // far beyond a guitar's level
        s->processMono (x.data(), 4096);
        std::vector<float> silence (48000, 0.0f); // half a second
        for (int offset = 0; offset < 48000; offset += 4000)
            s->processMono (silence.data() + offset, 4000);
        for (float v : x)
            ASSERT_TRUE (std::isfinite (v) && std::abs (v) < 100.0f) << v;
        // After the square stops, the stage rings down towards silence.
        for (int i = 0; i < 48000; ++i)
            ASSERT_TRUE (std::isfinite (silence[(size_t) i]) && std::abs (silence[(size_t) i]) < (i < 44000 ? 100.0f : 0.01f))
                << i << ": " << silence[(size_t) i];
    }
}

namespace
{
// Share of the output's energy outside the fundamental: for a 15 kHz tone at
// 44.1 kHz every harmonic lies above the Nyquist frequency, so whatever else the
// output holds has been folded back.
double aliasShare (int factor)
{
    constexpr int n = 4096;
    constexpr int bin = 1393; // 14998 Hz at 44.1 kHz, an exact number of cycles
    auto stage = makeStage<QvAmpLeadV2> (44100.0f, factor, 0.9f);
    std::vector<float> x (n);
    for (int pass = 0; pass < 3; ++pass) // settle, then measure the last period
    {
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = 0.5f * (float) std::sin (2 * M_PI * bin * i / n);
        stage->processMono (x.data(), n);
    }
    double total = 0.0, fundamental = 0.0;
    for (int k = 1; k < n / 2; ++k)
    {
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += (double) x[(size_t) i] * std::polar (1.0, -2 * M_PI * (double) k * i / n);
        const double e = std::norm (sum);
        total += e;
        if (std::abs (k - bin) <= 1)
            fundamental += e;
    }
    return (total - fundamental) / total;
}
} // namespace

TEST (AmpStageAliasing, EightTimesOversamplingFoldsBackFarLess)
{
    const double plain = aliasShare (0);
    const double oversampled = aliasShare (3);
    RecordProperty ("alias_share_x1", std::to_string (plain));
    RecordProperty ("alias_share_x8", std::to_string (oversampled));
    EXPECT_GT (plain, 1e-3);               // the stage distorts: there is something to fold
    EXPECT_LT (oversampled, plain / 10.0); // at least 10 dB less folded back (measured: 16 % against 0.5 %)
}
