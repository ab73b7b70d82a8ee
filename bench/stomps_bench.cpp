// Cost of the three overdrive pedals: one block of 128 samples at 48 kHz, mono and
// stereo, switched on, at each oversampling factor (x1 is what the chain runs; the
// argument is the factor index). "per_sample" is seconds per host sample; at 48 kHz
// a block of 128 must finish well within 2.67 ms.
//
// The pre-roll benchmarks measure the settling run after a redesign or a fade-out
// (trunc(fs * 0.35) frames of stereo silence) at 44.1 kHz: the work the stomps keep off
// the audio thread.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "effects/Stomps.h"

namespace
{
constexpr int blockSize = 128;
constexpr float sampleRate = 48000.0f;

std::vector<float> testBlock (double phase)
{
    std::vector<float> block (blockSize);
    for (int i = 0; i < blockSize; ++i)
        block[(size_t) i] = (float) (0.4 * std::sin (0.05 * i + phase));
    return block;
}

void perSample (benchmark::State& state, int samplesPerIteration)
{
    state.counters["per_sample"] = benchmark::Counter ((double) samplesPerIteration,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

template <class Stomp>
void prepareOn (Stomp& stomp, int factorIndex)
{
    stomp.setSampleRate (sampleRate);
    stomp.setBlockSize (blockSize, true);
    stomp.prepare();
    stomp.setParameter (0, 1.0f);
    stomp.setParameter (4, (float) factorIndex / 3.0f);
    stomp.applyAllParameters();
}

template <class Stomp>
void BM_StompMono (benchmark::State& state)
{
    Stomp stomp;
    prepareOn (stomp, (int) state.range (0));
    const auto input = testBlock (0.0);
    auto block = input;
    for (auto _ : state)
    {
        block = input;
        stomp.processMono (block.data(), blockSize);
        benchmark::ClobberMemory();
    }
    perSample (state, blockSize);
}

template <class Stomp>
void BM_StompStereo (benchmark::State& state)
{
    Stomp stomp;
    prepareOn (stomp, (int) state.range (0));
    const auto inputLeft = testBlock (0.0), inputRight = testBlock (1.0);
    auto left = inputLeft, right = inputRight;
    for (auto _ : state)
    {
        left = inputLeft;
        right = inputRight;
        stomp.processStereo (left.data(), right.data(), blockSize);
        benchmark::ClobberMemory();
    }
    perSample (state, blockSize);
}

template <class Circuit>
void BM_StompPreRoll (benchmark::State& state)
{
    Circuit circuit;
    circuit.setSampleRate (44100.0f);
    circuit.setLevel (0.5f);
    circuit.setFactorIndex ((int) state.range (0));
    circuit.initialise();
    circuit.design();
    const int frames = lurio::stompPreRollLength (44100.0f);
    for (auto _ : state)
    {
        circuit.preRoll (frames);
        benchmark::ClobberMemory();
    }
    state.counters["frames"] = frames;
}
} // namespace

BENCHMARK_TEMPLATE (BM_StompMono, lurio::TSStomp)->DenseRange (0, 3);
BENCHMARK_TEMPLATE (BM_StompMono, lurio::OCStomp)->DenseRange (0, 3);
BENCHMARK_TEMPLATE (BM_StompMono, lurio::CBStomp)->DenseRange (0, 3);
BENCHMARK_TEMPLATE (BM_StompStereo, lurio::TSStomp)->DenseRange (0, 3);
BENCHMARK_TEMPLATE (BM_StompStereo, lurio::OCStomp)->DenseRange (0, 3);
BENCHMARK_TEMPLATE (BM_StompStereo, lurio::CBStomp)->DenseRange (0, 3);
BENCHMARK_TEMPLATE (BM_StompPreRoll, lurio::TSCircuit)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (BM_StompPreRoll, lurio::OCCircuit)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (BM_StompPreRoll, lurio::CBCircuit)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
