/*
 * Tests a partitioned convolution engine: its reported latency and length, its output against a
 * double-precision direct convolution, per-sample against block processing, and its per-bin
 * product of packed spectra. Each test builds engines from shapes like those in engineCases, loads
 * a left and right response from a sample offset, commits, and streams input through processMono,
 * processBlockMono or processBlockStereo. Loading only stages a pending set, commitImpulse makes
 * it active, and after reset the engine is silent and an old pending set is gone. Invalid shapes
 * must fail isValidConfiguration and make the constructor throw, and engines built on several
 * threads at once must still match the reference.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <complex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dsp/ConvolutionTestSignals.h"
#include "dsp/PartitionedConvolver.h"

using namespace lurio;
using namespace lurio::testing;

namespace
{
// Constructor arguments of one engine plus the sample offset into the response from which its
// segment is loaded.
struct EngineCase
{
    // partitions times fftSize / 2 is the tap count, e.g. 7 * 128 / 2 = 448.
    int partitions, fftSize, spectra, offset;
};

// Failure label, e.g. { 7, 128, 32, 64 } gives "(7, 128, 32) at offset 64".
std::string describe (const EngineCase& c)
{
    return "(" + std::to_string (c.partitions) + ", " + std::to_string (c.fftSize) + ", " + std::to_string (c.spectra)
           + ") at offset " + std::to_string (c.offset);
}

// The four engines the convolution stages use, each at the offset it is loaded
// with, plus small odd configurations.
const EngineCase engineCases[] = {
    { 7, 128, 32, 64 },
    { 7, 256, 32, 128 },
    { 7, 1024, 32, 512 },
    { 7, 2048, 32, 1024 },
    { 7, 2048, 32, 0 },
    { 1, 16, 1, 3 },
    { 3, 32, 8, 5 },
    { 2, 2, 4, 0 },
};

// Runs x through the engine in calls of the given sizes (cycled), mono.
std::vector<float> runMono (PartitionedConvolver& engine, std::vector<float> x, const std::vector<int>& callSizes)
{
    // pos is the next unprocessed sample and call picks the next size from callSizes cyclically,
    // so callSizes must not be empty.
    size_t pos = 0, call = 0;
    while (pos < x.size())
    {
        // The last call is clipped to what remains, e.g. 10 samples with sizes { 4 } run as 4, 4,
        // 2.
        const int count = (int) std::min<size_t> ((size_t) callSizes[call++ % callSizes.size()], x.size() - pos);
        // Processing is in place, so the by-value copy x comes back holding the output while the
        // caller's vector stays untouched.
        engine.processBlockMono (x.data() + pos, count);
        pos += (size_t) count;
    }
    return x;
}

// Both channels read from the same offset, so each vector needs at least offset + getNumTaps()
// samples; this only stages the response and commitImpulse is still needed.
void loadBoth (PartitionedConvolver& engine, const std::vector<float>& left, const std::vector<float>& right, int offset)
{
    engine.loadImpulseLeft (left.data(), offset);
    engine.loadImpulseRight (right.data(), offset);
}
} // namespace

TEST (PartitionedConvolver, ReportsItsLatencyAndLength)
{
    for (const auto& c : engineCases)
    {
        PartitionedConvolver engine (c.partitions, c.fftSize, c.spectra);
        // Latency is half the FFT size, e.g. 1024 for the 2048 engine and 1 for the { 2, 2, 4 }
        // case.
        EXPECT_EQ (engine.getLatency(), c.fftSize / 2) << describe (c);
        // e.g. 7 * 2048 / 2 = 7168 taps, or 2 * 2 / 2 = 2 for the smallest case.
        EXPECT_EQ (engine.getNumTaps(), c.partitions * c.fftSize / 2) << describe (c);
    }
}

// An impulse is answered by the loaded segment, exactly N/2 samples late, then silence.
TEST (PartitionedConvolver, ImpulseGivesTheSegmentDelayedByHalfTheFftSize)
{
    for (const auto& c : engineCases)
    {
        SCOPED_TRACE (describe (c));
        PartitionedConvolver engine (c.partitions, c.fftSize, c.spectra);
        const int taps = engine.getNumTaps();
        const int latency = engine.getLatency();
        auto h = randomSignal ((size_t) (c.offset + taps), 3u);
        h[(size_t) c.offset] = 0.9f; // the answer starts with a clearly non-zero sample
        loadBoth (engine, h, h, c.offset);
        engine.commitImpulse();

        // Covers the latency and the whole response, then three more FFT sizes to confirm the tail
        // stays silent.
        const int length = latency + taps + 3 * c.fftSize;
        int firstNonZero = -1;
        for (int n = 0; n < length; ++n)
        {
            // A unit impulse on call 0 only, fed one sample per call.
            float sample = n == 0 ? 1.0f : 0.0f;
            engine.processMono (&sample);
            // k is the output index after the latency; for { 7, 128, 32, 64 } call 64 must return
            // h[64], the first loaded sample.
            const int k = n - latency;
            const float expected = (k >= 0 && k < taps) ? h[(size_t) (c.offset + k)] : 0.0f;
            ASSERT_NEAR (sample, expected, 2e-6f) << "call " << n;
            if (firstNonZero < 0 && sample != 0.0f)
                firstNonZero = n;
        }
        // Because h[offset] is 0.9, the first non-zero output must fall exactly on the latency,
        // not earlier.
        EXPECT_EQ (firstNonZero, latency);
    }
}

// Random streams in calls whose sizes do not divide the block length, stereo with a
// different response per channel, against a double-precision direct convolution.
TEST (PartitionedConvolver, StereoMatchesDirectConvolutionForAnyCallSizes)
{
    // Sizes that do not divide any block length: 1, odd sizes around 64, an uneven cycle, and
    // 2049, larger than every case's half block.
    const std::vector<std::vector<int>> callPatterns = { { 1 }, { 7 }, { 63 }, { 65 }, { 100, 1, 333 }, { 1000 }, { 2049 } };
    for (const auto& c : engineCases)
    {
        // Taken from the formulas instead of the engine, so the reference does not depend on the
        // getters.
        const int taps = c.partitions * c.fftSize / 2;
        const int latency = c.fftSize / 2;
        const auto hLeft = randomSignal ((size_t) (c.offset + taps), 11u);
        const auto hRight = randomSignal ((size_t) (c.offset + taps), 12u);
        // Two responses' worth plus several latencies plus 77, so the stream ends partway through
        // a block.
        const size_t length = (size_t) (2 * taps + 5 * latency + 77);
        const auto xLeft = randomSignal (length, 13u);
        const auto xRight = randomSignal (length, 14u);
        // Reference uses the same taps starting at the offset, with the latency passed as its
        // delay.
        const auto refLeft = directConvolution (xLeft, hLeft.data() + c.offset, (size_t) taps, length, (size_t) latency);
        const auto refRight = directConvolution (xRight, hRight.data() + c.offset, (size_t) taps, length, (size_t) latency);

        PartitionedConvolver engine (c.partitions, c.fftSize, c.spectra);
        for (const auto& pattern : callPatterns)
        {
            SCOPED_TRACE (describe (c) + ", first call size " + std::to_string (pattern[0]));
            // One engine serves every pattern, so it is reset and reloaded each time; reset also
            // drops the loaded response, which is why loading and committing follow.
            engine.reset();
            loadBoth (engine, hLeft, hRight, c.offset);
            engine.commitImpulse();

            auto left = xLeft, right = xRight;
            size_t pos = 0, call = 0;
            while (pos < length)
            {
                const int count = (int) std::min<size_t> ((size_t) pattern[call++ % pattern.size()], length - pos);
                engine.processBlockStereo (left.data() + pos, right.data() + pos, count);
                pos += (size_t) count;
            }
            // Error bound is relative to the reference peak.
            EXPECT_LT (maxDeviation (left, refLeft), 1e-5 * peakMagnitude (refLeft));
            EXPECT_LT (maxDeviation (right, refRight), 1e-5 * peakMagnitude (refRight));
        }
    }
}

TEST (PartitionedConvolver, RunsOfSamplesEqualPerSampleCallsExactly)
{
    // Offset 0, so the response is exactly 7 * 128 = 896 taps.
    const EngineCase c { 7, 256, 32, 0 };
    const auto h = randomSignal ((size_t) (c.partitions * c.fftSize / 2), 21u);
    const auto x = randomSignal (5000, 22u);

    PartitionedConvolver perSample (c.partitions, c.fftSize, c.spectra);
    PartitionedConvolver inRuns (c.partitions, c.fftSize, c.spectra);
    for (auto* engine : { &perSample, &inRuns })
    {
        loadBoth (*engine, h, h, 0);
        engine->commitImpulse();
    }

    auto expected = x;
    for (auto& sample : expected)
        perSample.processMono (&sample);
    const auto actual = runMono (inRuns, x, { 5, 128, 1, 300, 77 });
    // Exact equality on floats: splitting the stream into runs must not change the arithmetic at
    // all.
    EXPECT_EQ (actual, expected);
}

TEST (PartitionedConvolver, MonoUsesTheLeftResponse)
{
    const auto hLeft = randomSignal (448, 31u);
    // A constant right response, so any leak of the right channel into mono output would break the
    // match.
    const std::vector<float> hRight (448, 0.5f);
    const auto x = randomSignal (2000, 32u);
    PartitionedConvolver engine (7, 128, 32);
    loadBoth (engine, hLeft, hRight, 0);
    engine.commitImpulse();
    const auto y = runMono (engine, x, { 50 });
    // 448 taps and delay 64, the tap count and latency of a (7, 128, 32) engine.
    const auto reference = directConvolution (x, hLeft.data(), 448, x.size(), 64);
    EXPECT_LT (maxDeviation (y, reference), 1e-5 * peakMagnitude (reference));
}

TEST (PartitionedConvolver, SilentBeforeACommitAndAfterReset)
{
    // 7 * 512 = 3584 taps, the full length of a (7, 1024, 32) engine.
    const auto h = randomSignal (7 * 512, 41u);
    const auto x = randomSignal (6000, 42u);
    PartitionedConvolver engine (7, 1024, 32);

    // Fresh engine: nothing loaded.
    for (float v : runMono (engine, x, { 333 }))
        ASSERT_EQ (v, 0.0f);

    // Loaded but not committed: audio keeps the (empty) active set.
    loadBoth (engine, h, h, 0);
    for (float v : runMono (engine, x, { 333 }))
        ASSERT_EQ (v, 0.0f);

    // Committed: sound. Then reset: silence, and a later commit of the old pending
    // set finds nothing either, since reset clears it.
    engine.commitImpulse();
    const auto sounding = runMono (engine, x, { 333 });
    // Copied into doubles for peakMagnitude; a peak above 1.0 shows the committed response really
    // sounds.
    EXPECT_GT (peakMagnitude (std::vector<double> (sounding.begin(), sounding.end())), 1.0);
    engine.reset();
    for (float v : runMono (engine, x, { 333 }))
        ASSERT_EQ (v, 0.0f);
    // This commit finds no pending set, since reset cleared it, so output stays silent.
    engine.commitImpulse();
    for (float v : runMono (engine, x, { 333 }))
        ASSERT_EQ (v, 0.0f);
}

// A commit changes the partitions used from the next block on; every input block is
// filtered with the response active when that block was transformed, which happens
// at the call after its last sample (block m of N/2 samples: at call (m + 1) N/2).
TEST (PartitionedConvolver, CommitMidStreamKeepsProductsAlreadyMade)
{
    // half is the block length; blocks end at multiples of 64.
    const int fftSize = 128, half = 64, taps = 7 * half;
    const auto oldResponse = randomSignal ((size_t) taps, 51u);
    const auto newResponse = randomSignal ((size_t) taps, 52u);
    const size_t length = 3000;
    const auto x = randomSignal (length, 53u);

    // Around the end of block 15 (1024 = 16 * 64): mid-block, exactly at the boundary, one after,
    // and the last call before 1088.
    for (int commitCall : { 1000, 1024, 1025, 1087 })
    {
        SCOPED_TRACE ("commit before call " + std::to_string (commitCall));
        PartitionedConvolver engine (7, fftSize, 32);
        loadBoth (engine, oldResponse, oldResponse, 0);
        engine.commitImpulse();
        // Staged only; the commit at the split below makes it active.
        loadBoth (engine, newResponse, newResponse, 0); // pending only

        auto y = x;
        engine.processBlockMono (y.data(), commitCall);
        engine.commitImpulse();
        engine.processBlockMono (y.data() + commitCall, (int) length - commitCall);

        std::vector<double> expected (length, 0.0);
        for (size_t i = 0; i < length; ++i)
        {
            const int block = (int) i / half;
            // Block m is transformed at call (m + 1) * half; with commitCall 1024 block 15
            // (transformed at 1024) uses the new response, while with 1025 it keeps the old and
            // block 16 (at 1088) is the first new one.
            const bool usesNew = (block + 1) * half >= commitCall;
            const auto& h = usesNew ? newResponse : oldResponse;
            // Each input sample adds h[k] * x[i] at i + half + k, cut off at the stream's end.
            for (size_t k = 0; k < (size_t) taps && i + (size_t) half + k < length; ++k)
                expected[i + (size_t) half + k] += (double) h[k] * (double) x[i];
        }
        EXPECT_LT (maxDeviation (y, expected), 1e-5 * peakMagnitude (expected));
    }
}

TEST (PartitionedConvolver, SpectrumProductIsTheComplexProductPerBin)
{
    for (int n : { 2, 16, 256 })
    {
        SCOPED_TRACE ("N = " + std::to_string (n));
        PartitionedConvolver engine (1, n, 1);
        const auto a = randomSignal ((size_t) n, 61u);
        const auto b = randomSignal ((size_t) n, 62u);
        // Filled with -7 so any entry left unwritten shows up as a mismatch.
        std::vector<float> result ((size_t) n, -7.0f);
        engine.multiplySpectra (a.data(), b.data(), result.data());

        const size_t half = (size_t) n / 2;
        // Packed layout: real DC at index 0, real Nyquist at N/2, and bin k's real and imaginary
        // parts at k and N/2 + k, e.g. N = 16 puts bin 3 at 3 and 11.
        EXPECT_FLOAT_EQ (result[0], a[0] * b[0]);
        EXPECT_FLOAT_EQ (result[half], a[half] * b[half]);
        for (size_t k = 1; k < half; ++k)
        {
            const auto product = std::complex<double> (a[k], a[half + k]) * std::complex<double> (b[k], b[half + k]);
            EXPECT_NEAR (result[k], product.real(), 1e-6);
            EXPECT_NEAR (result[half + k], product.imag(), 1e-6);
        }
    }
}

TEST (PartitionedConvolver, RejectsConfigurationsThatWouldOverlapTheRing)
{
    struct Bad
    {
        int partitions, fftSize, spectra;
    };
    // 7 partitions reach ring offset 27 and need 32 slots; sizes must be powers of two.
    for (const Bad& bad : { Bad { 7, 128, 16 }, Bad { 7, 128, 27 }, Bad { 7, 128, 33 }, Bad { 0, 128, 32 },
                            Bad { 7, 100, 32 }, Bad { 7, 1, 32 }, Bad { 3, 32, 4 } })
    {
        // 16 and 27 slots are too few for 7 partitions, 33 is not a power of two, zero partitions
        // and fftSize 100 or 1 are bad shapes, and (3, 32, 4) fails where (3, 32, 8) passes.
        EXPECT_FALSE (PartitionedConvolver::isValidConfiguration (bad.partitions, bad.fftSize, bad.spectra));
        EXPECT_THROW (PartitionedConvolver (bad.partitions, bad.fftSize, bad.spectra), std::invalid_argument);
    }
    EXPECT_TRUE (PartitionedConvolver::isValidConfiguration (7, 128, 32));
    EXPECT_TRUE (PartitionedConvolver::isValidConfiguration (3, 32, 8));
}

// Plug-in instances are built on several threads at once; every engine must still
// get correct transforms.
TEST (PartitionedConvolver, EnginesBuiltOnManyThreadsAtOnceConvolveCorrectly)
{
    constexpr int numThreads = 8;
    // Countdown barrier: each thread decrements, then spins until all have started, so the
    // constructions overlap.
    std::atomic<int> waiting { numThreads };
    std::vector<double> worstError (numThreads, 0.0);
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([t, &waiting, &worstError] {
            waiting.fetch_sub (1);
            while (waiting.load() > 0)
                std::this_thread::yield();

            for (int round = 0; round < 3; ++round)
            {
                // Cycles through the first four cases, the engines the convolution stages use.
                const EngineCase c = engineCases[(size_t) (t + round) % 4];
                PartitionedConvolver engine (c.partitions, c.fftSize, c.spectra);
                const int taps = engine.getNumTaps();
                // Seed differs per thread and round, so every engine gets its own response.
                const auto h = randomSignal ((size_t) (c.offset + taps), (unsigned) (t * 10 + round));
                loadBoth (engine, h, h, c.offset);
                engine.commitImpulse();
                const auto x = randomSignal ((size_t) (taps + 2 * c.fftSize), 77u);
                const auto y = runMono (engine, x, { 97 });
                const auto reference = directConvolution (x, h.data() + c.offset, (size_t) taps, x.size(), (size_t) c.fftSize / 2);
                // Each thread writes only its own slot of worstError, which is sized before any
                // thread starts.
                worstError[(size_t) t] = std::max (worstError[(size_t) t], maxDeviation (y, reference) / peakMagnitude (reference));
            }
        });
    }
    // Joined before worstError is read.
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < numThreads; ++t)
        EXPECT_LT (worstError[(size_t) t], 1e-5) << "thread " << t;
}
