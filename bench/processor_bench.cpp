// Real-time factor of the whole chain: seconds of audio processed per CPU second.

#include <benchmark/benchmark.h>
#include <cmath>

#include "processor/PluginProcessor.h"

namespace
{
void processorBlocks (benchmark::State& state, int numIn, int numOut)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 128;
    lurio::TornavelLurioAudioProcessor processor;
    processor.setPlayConfigDetails (numIn, numOut, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (std::max (numIn, numOut), blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (phase + 0.0575 * i));
        phase += 0.0575 * blockSize;
        state.ResumeTiming();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

void BM_ProcessorStereo (benchmark::State& state) { processorBlocks (state, 2, 2); }
void BM_ProcessorMonoToStereo (benchmark::State& state) { processorBlocks (state, 1, 2); }
void BM_ProcessorMono (benchmark::State& state) { processorBlocks (state, 1, 1); }
} // namespace

BENCHMARK (BM_ProcessorStereo)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessorMonoToStereo)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessorMono)->Unit (benchmark::kMicrosecond);
