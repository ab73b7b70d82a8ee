#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dsp/ConvolutionTestSignals.h"
#include "effects/dsp/ThreeStageConvolver.h"

using namespace lurio;
using namespace lurio::testing;

namespace
{
constexpr int fullLength = ThreeStageConvolver::maxResponseLength;
constexpr double gain = 0.2;

std::unique_ptr<ThreeStageConvolver> makeConvolver (float sampleRate)
{
    auto convolver = std::make_unique<ThreeStageConvolver>();
    convolver->setSampleRate (sampleRate);
    convolver->prepare();
    return convolver;
}

// Feeds x (both channels) in calls of blockSize samples.
void runStereo (ThreeStageConvolver& convolver, std::vector<float>& left, std::vector<float>& right, int blockSize)
{
    for (size_t pos = 0; pos < left.size(); pos += (size_t) blockSize)
    {
        const int count = (int) std::min<size_t> ((size_t) blockSize, left.size() - pos);
        convolver.convolveStereo (left.data() + pos, right.data() + pos, count);
    }
}

void runMono (ThreeStageConvolver& convolver, std::vector<float>& x, int blockSize)
{
    for (size_t pos = 0; pos < x.size(); pos += (size_t) blockSize)
        convolver.convolveMono (x.data() + pos, (int) std::min<size_t> ((size_t) blockSize, x.size() - pos));
}

std::vector<float> impulseAnswer (ThreeStageConvolver& convolver, size_t length, int blockSize = 256)
{
    std::vector<float> x (length, 0.0f);
    x[0] = 1.0f;
    runMono (convolver, x, blockSize);
    return x;
}

// Random stereo responses and inputs with their double-precision references, per
// used response length (4096 below 68000 Hz, 8192 above).
struct ReferenceData
{
    std::vector<float> hLeft = randomSignal (fullLength, 101u, 0.5f);
    std::vector<float> hRight = randomSignal (fullLength, 102u, 0.5f);
    std::vector<float> xLeft = randomSignal (3 * fullLength + 1234, 103u);
    std::vector<float> xRight = randomSignal (3 * fullLength + 1234, 104u);
    std::map<int, std::pair<std::vector<double>, std::vector<double>>> references;

    const std::pair<std::vector<double>, std::vector<double>>& referenceFor (int length)
    {
        auto& entry = references[length];
        if (entry.first.empty())
        {
            entry.first = directConvolution (xLeft, hLeft.data(), (size_t) length, xLeft.size(), 0, gain);
            entry.second = directConvolution (xRight, hRight.data(), (size_t) length, xRight.size(), 0, gain);
        }
        return entry;
    }
};

ReferenceData& referenceData()
{
    static ReferenceData data;
    return data;
}
} // namespace

// The whole stage is a zero-delay convolution with the first 4096 or 8192 response
// samples, scaled by 0.2, for any block size (including ones that do not divide any
// engine block) and on both sides of the 68000 Hz split.
TEST (ThreeStageConvolver, MatchesDirectConvolutionForAllRatesAndBlockSizes)
{
    auto& data = referenceData();
    for (float rate : { 44100.0f, 48000.0f, 68000.0f, 96000.0f })
    {
        auto convolver = makeConvolver (rate);
        const int used = convolver->getResponseLength();
        EXPECT_EQ (used, rate < 68000.0f ? 4096 : 8192);
        const auto& reference = data.referenceFor (used);

        for (int blockSize : { 1, 7, 63, 64, 65, 512, 4096 })
        {
            SCOPED_TRACE ("rate " + std::to_string ((int) rate) + ", block " + std::to_string (blockSize));
            convolver->prepare();
            convolver->loadResponse (data.hLeft.data(), data.hRight.data(), fullLength);
            auto left = data.xLeft, right = data.xRight;
            runStereo (*convolver, left, right, blockSize);
            EXPECT_LT (maxDeviation (left, reference.first), 1e-5 * peakMagnitude (reference.first));
            EXPECT_LT (maxDeviation (right, reference.second), 1e-5 * peakMagnitude (reference.second));
        }

        // Mono hears the left response.
        for (int blockSize : { 1, 65, 512 })
        {
            SCOPED_TRACE ("mono, rate " + std::to_string ((int) rate) + ", block " + std::to_string (blockSize));
            convolver->prepare();
            convolver->loadResponse (data.hLeft.data(), data.hRight.data(), fullLength);
            auto x = data.xLeft;
            runMono (*convolver, x, blockSize);
            EXPECT_LT (maxDeviation (x, reference.first), 1e-5 * peakMagnitude (reference.first));
        }
    }
}

TEST (ThreeStageConvolver, ImpulseAnswersFromTheFirstSampleWithTheUsedLength)
{
    struct Case
    {
        float rate;
        int used;
    };
    for (const Case& c : { Case { 44100.0f, 4096 }, Case { 67999.0f, 4096 }, Case { 68000.0f, 8192 }, Case { 96000.0f, 8192 } })
    {
        SCOPED_TRACE ("rate " + std::to_string (c.rate));
        auto h = randomSignal (fullLength, 7u);
        h[0] = 0.75f;
        auto convolver = makeConvolver (c.rate);
        convolver->loadResponse (h.data(), h.data(), fullLength);
        const auto y = impulseAnswer (*convolver, fullLength + 3000);

        // The first sample comes from the direct taps alone, exactly.
        EXPECT_EQ (y[0], 0.75f * 0.2f);
        for (size_t n = 0; n < y.size(); ++n)
        {
            const float expected = n < (size_t) c.used ? 0.2f * h[n] : 0.0f;
            ASSERT_NEAR (y[n], expected, 1e-6f) << "sample " << n;
        }
    }
}

TEST (ThreeStageConvolver, ResponseSamplesPastTheUsedLengthAreIgnored)
{
    std::vector<float> h (fullLength, 0.0f);
    for (size_t k = 4096; k < (size_t) fullLength; ++k)
        h[k] = 1.0f;
    auto convolver = makeConvolver (48000.0f);
    convolver->loadResponse (h.data(), h.data(), fullLength);
    for (float v : impulseAnswer (*convolver, 2 * fullLength))
        ASSERT_EQ (v, 0.0f);
}

TEST (ThreeStageConvolver, ShortAndMonoResponsesAreZeroPadded)
{
    const auto h = randomSignal (100, 8u);
    auto convolver = makeConvolver (48000.0f);
    convolver->loadResponse (h.data(), nullptr, (int) h.size());

    std::vector<float> left (1000, 0.0f), right (1000, 0.0f);
    left[0] = right[0] = 1.0f;
    convolver->convolveStereo (left.data(), right.data(), 1000);
    for (size_t n = 0; n < left.size(); ++n)
    {
        const float expected = n < h.size() ? 0.2f * h[n] : 0.0f;
        ASSERT_NEAR (left[n], expected, 1e-6f) << n;
        ASSERT_NEAR (right[n], expected, 1e-6f) << n;
    }
}

TEST (ThreeStageConvolver, MonoAfterAStereoBuildHearsTheLeftResponse)
{
    const auto hLeft = randomSignal (fullLength, 9u);
    const std::vector<float> hRight (fullLength, 0.25f);
    auto convolver = makeConvolver (96000.0f);
    convolver->loadResponse (hLeft.data(), hRight.data(), fullLength);
    const auto y = impulseAnswer (*convolver, fullLength);
    for (size_t n = 0; n < y.size(); ++n)
        ASSERT_NEAR (y[n], 0.2f * hLeft[n], 1e-6f) << n;
}

TEST (ThreeStageConvolver, SilentAfterPrepareUntilTheNextBuild)
{
    const auto h = randomSignal (fullLength, 10u);
    auto convolver = makeConvolver (48000.0f);
    for (float v : impulseAnswer (*convolver, 5000))
        ASSERT_EQ (v, 0.0f);

    convolver->loadResponse (h.data(), h.data(), fullLength);
    auto x = randomSignal (3000, 11u);
    runMono (*convolver, x, 100);

    // A build waiting for pick-up is dropped by prepare as well.
    convolver->loadResponse (h.data(), h.data(), fullLength);
    convolver->prepare();
    EXPECT_FALSE (convolver->isResponsePending());
    for (float v : impulseAnswer (*convolver, 5000))
        ASSERT_EQ (v, 0.0f);
}

// The audio thread takes a finished build at the start of its next call: calls
// before it are untouched, two builds between calls are taken once, the later one.
TEST (ThreeStageConvolver, TakesTheLaterOfTwoBuildsAtTheNextBlock)
{
    const auto first = randomSignal (fullLength, 12u);
    const auto second = randomSignal (fullLength, 13u);
    auto convolver = makeConvolver (44100.0f);

    convolver->loadResponse (first.data(), first.data(), fullLength);
    EXPECT_TRUE (convolver->isResponsePending());
    convolver->loadResponse (second.data(), second.data(), fullLength);
    EXPECT_TRUE (convolver->isResponsePending());

    std::vector<float> silence (64, 0.0f);
    convolver->convolveMono (silence.data(), 64);
    EXPECT_FALSE (convolver->isResponsePending());

    const auto y = impulseAnswer (*convolver, 4096);
    for (size_t n = 0; n < y.size(); ++n)
        ASSERT_NEAR (y[n], 0.2f * second[n], 1e-6f) << n;
}

TEST (ThreeStageConvolver, AResponseSwapTakesEffectAtABlockBoundary)
{
    const auto oldResponse = randomSignal (fullLength, 14u);
    const auto newResponse = randomSignal (fullLength, 15u);
    const auto x = randomSignal (6000, 16u);

    auto reference = makeConvolver (48000.0f);
    auto swapped = makeConvolver (48000.0f);
    for (auto* c : { reference.get(), swapped.get() })
        c->loadResponse (oldResponse.data(), oldResponse.data(), fullLength);

    auto a = x, b = x;
    reference->convolveMono (a.data(), 3000);
    swapped->convolveMono (b.data(), 3000);
    swapped->loadResponse (newResponse.data(), newResponse.data(), fullLength);
    // Up to the boundary both ran the old response, bit for bit.
    EXPECT_TRUE (std::equal (a.begin(), a.begin() + 3000, b.begin()));

    // From the next call on the 64 direct taps are new at once, while the engines'
    // outputs still come from products made before the swap: up to the next engine
    // block (at sample 3008) the two runs differ by the direct part alone.
    reference->convolveMono (a.data() + 3000, 3000);
    swapped->convolveMono (b.data() + 3000, 3000);
    for (size_t n = 3000; n < 3008; ++n)
    {
        double step = 0.0;
        for (size_t k = 0; k < 64; ++k)
            step += 0.2 * ((double) newResponse[k] - (double) oldResponse[k]) * (double) x[n - k];
        EXPECT_NEAR (b[n] - a[n], step, 1e-5) << n;
    }
    EXPECT_GT (std::abs (b[3000] - a[3000]), 1e-3f);
}

namespace
{
// Numbered builds for the threading tests: build b (b >= 1) is a fixed random
// response scaled by b on the left and by -b on the right, so an impulse answer tells
// which build is playing and whether it is one complete build.
struct NumberedBuilds
{
    std::vector<float> base = [] {
        auto v = randomSignal (fullLength, 17u, 0.5f);
        v[0] = 1.0f;
        return v;
    }();

    void load (ThreeStageConvolver& convolver, int b) const
    {
        std::vector<float> left (base.size()), right (base.size());
        for (size_t k = 0; k < base.size(); ++k)
        {
            left[k] = (float) b * base[k];
            right[k] = -(float) b * base[k];
        }
        convolver.loadResponse (left.data(), right.data(), fullLength);
    }

    // Audio side: silence long enough to empty the engines, then an impulse at the
    // start of a call of 2048. Every engine transforms the impulse's block within
    // that call (their blocks are at most 1024 long), so the whole answer, over this
    // and the next calls, shows the response taken at the start of the impulse's
    // call. Returns the build number (0: silence), or -1 when the answer is not
    // exactly one build.
    int identify (ThreeStageConvolver& convolver) const
    {
        const size_t used = (size_t) convolver.getResponseLength();
        std::vector<float> left (used + 2048, 0.0f), right (used + 2048, 0.0f);
        runStereo (convolver, left, right, 2048);
        left.assign (used, 0.0f);
        right.assign (used, 0.0f);
        left[0] = right[0] = 1.0f;
        runStereo (convolver, left, right, 2048);

        const float scale = left[0] / 0.2f;
        const int b = (int) std::lround (scale);
        const float tolerance = 2e-6f * (float) (std::abs (b) + 1);
        if (b < 0 || std::abs (scale - (float) b) > 50.0f * tolerance)
            return -1;
        for (size_t n = 0; n < used; ++n)
        {
            const float expected = 0.2f * (float) b * base[n];
            if (std::abs (left[n] - expected) > tolerance || std::abs (right[n] + expected) > tolerance)
                return -1;
        }
        return b;
    }
};
} // namespace

// Two builder threads keep handing new responses over while the audio thread runs.
// Every impulse the audio thread sends must be answered by exactly one complete
// response (never a mix of two builds, never a half-written one), and once the
// builders stop an impulse gives exactly the last build.
TEST (ThreeStageConvolver, HandOverUnderTwoBuildersAndARunningAudioThread)
{
    const NumberedBuilds builds;
    for (float rate : { 48000.0f, 96000.0f })
    {
        SCOPED_TRACE ("rate " + std::to_string ((int) rate));
        auto convolver = makeConvolver (rate);
        std::atomic<bool> stopBuilding { false };
        std::atomic<int> lastBuild[2] = { { 0 }, { 0 } };

        // Odd builds on one thread, even ones on the other.
        std::vector<std::thread> builders;
        for (int which = 0; which < 2; ++which)
            builders.emplace_back ([&, which] {
                for (int i = 0; ! stopBuilding.load(); ++i)
                {
                    const int b = 2 * i + 1 + which;
                    builds.load (*convolver, b);
                    lastBuild[which].store (b);
                }
            });

        // On a loaded machine the builders may be slow: keep answering (within a
        // bound) until a good number of different builds has been heard.
        int mixedAnswers = 0, answers = 0;
        std::set<int> heard;
        for (; answers < 300 || (heard.size() <= 50 && answers < 5000); ++answers)
        {
            const int b = builds.identify (*convolver);
            mixedAnswers += b < 0 ? 1 : 0;
            heard.insert (b);
        }
        stopBuilding.store (true);
        for (auto& builder : builders)
            builder.join();

        const int finalBuild = builds.identify (*convolver);
        EXPECT_EQ (mixedAnswers, 0) << "of " << answers << " answers";
        EXPECT_GT (heard.size(), 2u) << "too few hand-overs happened to test anything";
        EXPECT_TRUE (finalBuild == lastBuild[0].load() || finalBuild == lastBuild[1].load()) << finalBuild;
        EXPECT_FALSE (convolver->isResponsePending());
    }
}

// A prepare (which clears the engines' pending spectra) racing with a build on
// another thread: afterwards the stage holds either nothing or one complete build.
TEST (ThreeStageConvolver, PrepareRacingWithABuildLeavesNoTornResponse)
{
    const NumberedBuilds builds;
    auto convolver = makeConvolver (44100.0f);
    for (int round = 1; round <= 200; ++round)
    {
        std::atomic<int> waiting { 2 };
        auto startTogether = [&waiting] {
            waiting.fetch_sub (1);
            while (waiting.load() > 0)
                std::this_thread::yield();
        };
        std::thread builder ([&] {
            startTogether();
            builds.load (*convolver, round);
        });
        startTogether();
        convolver->prepare();
        builder.join();
        const int b = builds.identify (*convolver);
        ASSERT_TRUE (b == 0 || b == round) << "round " << round << " heard " << b;
    }
}

// Plug-in instances (each with a cabinet and a loader) are built on several threads
// at once.
TEST (ThreeStageConvolver, ConvolversBuiltOnManyThreadsAtOnceWork)
{
    constexpr int numThreads = 6;
    std::atomic<int> waiting { numThreads };
    std::vector<double> worstError (numThreads, 1.0);
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([t, &waiting, &worstError] {
            waiting.fetch_sub (1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            const float rate = (t % 2 == 0) ? 44100.0f : 96000.0f;
            std::vector<std::unique_ptr<ThreeStageConvolver>> convolvers;
            for (int i = 0; i < 4; ++i)
                convolvers.push_back (makeConvolver (rate));
            double worst = 0.0;
            for (auto& convolver : convolvers)
            {
                const auto h = randomSignal (fullLength, (unsigned) (200 + t));
                convolver->loadResponse (h.data(), h.data(), fullLength);
                const auto y = impulseAnswer (*convolver, fullLength, 128);
                const int used = convolver->getResponseLength();
                for (size_t n = 0; n < y.size(); ++n)
                    worst = std::max (worst, (double) std::abs (y[n] - (n < (size_t) used ? 0.2f * h[n] : 0.0f)));
            }
            worstError[(size_t) t] = worst;
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < numThreads; ++t)
        EXPECT_LT (worstError[(size_t) t], 1e-6) << "thread " << t;
}
