// Speed of the convolution path: the real FFT, the partitioned engines, and the
// zero-delay three-stage convolver against a plain direct convolution.
//
// The three-stage cases time every host block on its own, because the large engine
// transforms only every 512 or 1024 samples: a host has to budget for the worst
// block, not the average. Counters:
//   ns_per_sample   time per sample frame (all channels of the frame)
//   rt_factor       how many times faster than real time the stream runs
//   block_median_us  median time of one host block
//   block_worst_us   the costliest block in the engines' cycle (median over its repeats)
//   block_max_us     the single slowest block measured (includes scheduler noise)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "dsp/PartitionedConvolver.h"
#include "dsp/RealFft.h"
#include "effects/dsp/ThreeStageConvolver.h"

namespace
{
constexpr int hostBlock = 128;

std::vector<float> noise (size_t length, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
    std::vector<float> v (length);
    for (auto& s : v)
        s = distribution (generator);
    return v;
}

// A cabinet-like response: noise under an exponential decay over its length.
std::vector<float> decayingResponse (size_t length)
{
    auto h = noise (length, 1u);
    for (size_t k = 0; k < length; ++k)
        h[k] *= std::exp (-6.0f * (float) k / (float) length);
    return h;
}

// The engines fire every 1, 4 or 8 host blocks of 128 samples, so the cost of a block
// depends on its index modulo 8. The median per phase shows the block a host must
// budget for without the scheduler's noise; the plain maximum includes that noise.
constexpr size_t blockPhases = 8;

void setBlockCounters (benchmark::State& state, const std::vector<double>& blockSeconds, double sampleRate)
{
    if (blockSeconds.size() < 10 * blockPhases)
        return;
    auto median = [] (std::vector<double> v) {
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return v[v.size() / 2];
    };

    double total = 0.0;
    std::vector<double> phase[blockPhases];
    for (size_t i = 0; i < blockSeconds.size(); ++i)
    {
        total += blockSeconds[i];
        phase[i % blockPhases].push_back (blockSeconds[i]);
    }
    double worstPhase = 0.0;
    for (const auto& p : phase)
        worstPhase = std::max (worstPhase, median (p));

    const double samples = (double) blockSeconds.size() * hostBlock;
    state.counters["ns_per_sample"] = total / samples * 1e9;
    state.counters["rt_factor"] = samples / sampleRate / total;
    state.counters["block_median_us"] = median (blockSeconds) * 1e6;
    state.counters["block_worst_us"] = worstPhase * 1e6;
    state.counters["block_max_us"] = *std::max_element (blockSeconds.begin(), blockSeconds.end()) * 1e6;
}

void BM_RealFftRoundTrip (benchmark::State& state)
{
    const int n = (int) state.range (0);
    lurio::RealFft fft (n);
    auto x = noise ((size_t) n, 2u);
    std::vector<float> spectrum ((size_t) n), y ((size_t) n);
    for (auto _ : state)
    {
        fft.forward (x.data(), spectrum.data());
        fft.inverse (spectrum.data(), y.data());
        benchmark::DoNotOptimize (y.data());
    }
    state.SetItemsProcessed (state.iterations() * n);
}
BENCHMARK (BM_RealFftRoundTrip)->RangeMultiplier (2)->Range (128, 2048);

// One engine on its own, stereo, in host blocks.
void BM_PartitionedConvolverStereo (benchmark::State& state)
{
    const int fftSize = (int) state.range (0);
    lurio::PartitionedConvolver engine (7, fftSize, 32);
    const auto h = decayingResponse ((size_t) engine.getNumTaps());
    engine.loadImpulseLeft (h.data(), 0);
    engine.loadImpulseRight (h.data(), 0);
    engine.commitImpulse();
    const auto input = noise (48000, 3u);
    std::vector<float> left (hostBlock), right (hostBlock);
    size_t pos = 0;
    for (auto _ : state)
    {
        std::copy_n (input.begin() + (long) pos, hostBlock, left.begin());
        std::copy_n (input.begin() + (long) pos, hostBlock, right.begin());
        engine.processBlockStereo (left.data(), right.data(), hostBlock);
        benchmark::DoNotOptimize (left.data());
        pos = (pos + hostBlock) % (input.size() - hostBlock);
    }
    state.SetItemsProcessed (state.iterations() * hostBlock);
}
BENCHMARK (BM_PartitionedConvolverStereo)->Arg (128)->Arg (256)->Arg (1024)->Arg (2048);

// The three-stage convolver with an 8192-sample response. Arguments: sample rate
// (48000 uses the first 4096 samples, 96000 all 8192), channels (1 or 2).
void BM_ThreeStageConvolver (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const bool stereo = state.range (1) == 2;
    lurio::ThreeStageConvolver convolver;
    convolver.setSampleRate ((float) rate);
    convolver.prepare();
    const auto h = decayingResponse (lurio::ThreeStageConvolver::maxResponseLength);
    convolver.loadResponse (h.data(), h.data(), (int) h.size());

    const auto input = noise (1 << 16, 4u);
    std::vector<float> left (hostBlock), right (hostBlock);
    std::vector<double> blockSeconds;
    blockSeconds.reserve (1 << 22);
    size_t pos = 0;
    for (auto _ : state)
    {
        std::copy_n (input.begin() + (long) pos, hostBlock, left.begin());
        std::copy_n (input.begin() + (long) pos, hostBlock, right.begin());
        const auto start = std::chrono::steady_clock::now();
        if (stereo)
            convolver.convolveStereo (left.data(), right.data(), hostBlock);
        else
            convolver.convolveMono (left.data(), hostBlock);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        if (blockSeconds.size() < blockSeconds.capacity())
            blockSeconds.push_back (std::chrono::duration<double> (end - start).count());
        pos = (pos + hostBlock) % (input.size() - hostBlock);
    }
    state.SetItemsProcessed (state.iterations() * hostBlock);
    setBlockCounters (state, blockSeconds, rate);
}
BENCHMARK (BM_ThreeStageConvolver)
    ->ArgNames ({ "rate", "channels" })
    ->Args ({ 48000, 1 })
    ->Args ({ 48000, 2 })
    ->Args ({ 96000, 1 })
    ->Args ({ 96000, 2 });

// For comparison: a plain direct convolution of the same length, mono, in host blocks
// (4096 taps as used at 48 kHz, 8192 as at 96 kHz).
void BM_DirectConvolutionMono (benchmark::State& state)
{
    const int taps = (int) state.range (0);
    const auto h = decayingResponse ((size_t) taps);
    const auto input = noise (1 << 16, 5u);
    std::vector<float> history ((size_t) taps - 1 + hostBlock, 0.0f);
    std::vector<float> out (hostBlock);
    std::vector<double> blockSeconds;
    blockSeconds.reserve (1 << 20);
    size_t pos = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::copy_n (input.begin() + (long) pos, hostBlock, history.begin() + taps - 1);
        // Tap by tap over the whole block, so the inner loop vectorises.
        std::fill (out.begin(), out.end(), 0.0f);
        for (int k = 0; k < taps; ++k)
        {
            const float tap = h[(size_t) k];
            const float* x = history.data() + taps - 1 - k;
            for (int i = 0; i < hostBlock; ++i)
                out[(size_t) i] += tap * x[i];
        }
        for (auto& v : out)
            v *= 0.2f;
        std::copy (history.begin() + hostBlock, history.end(), history.begin());
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (out.data());
        if (blockSeconds.size() < blockSeconds.capacity())
            blockSeconds.push_back (std::chrono::duration<double> (end - start).count());
        pos = (pos + hostBlock) % (input.size() - hostBlock);
    }
    state.SetItemsProcessed (state.iterations() * hostBlock);
    setBlockCounters (state, blockSeconds, taps > 4096 ? 96000.0 : 48000.0);
}
BENCHMARK (BM_DirectConvolutionMono)->Arg (4096)->Arg (8192);
} // namespace
