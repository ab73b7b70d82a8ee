// Real-time factor of the whole chain: seconds of audio processed per CPU second,
// at 48 kHz in blocks of 128, with the default program (both cabinet slots on) at
// each oversampling choice, for a mono chain and a stereo chain; and of the chain
// switched off (or the host's bypass engaged) and faded out, which passes its input
// on, with the limiter off and on.

#include <benchmark/benchmark.h>
#include <cmath>

#include "processor/PluginProcessor.h"

namespace
{
// The timed loop: blocks of a sine through the processor, and its real-time factor.
void timeBlocks (benchmark::State& state, lurio::TornavelLurioAudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                 double sampleRate)
{
    juce::MidiBuffer midi;
    const int blockSize = buffer.getNumSamples();
    double phase = 0.0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (phase + 0.0575 * i));
        phase += 0.0575 * blockSize;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

// Arguments: oversampling choice 0..3, layout (0 mono in/out, 1 mono in/stereo out,
// 2 stereo in/out with the "Stereo" input choice, so the whole chain runs in stereo).
void BM_Processor (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 128;
    const int oversampling = (int) state.range (0);
    const int layout = (int) state.range (1);
    const int numIn = layout == 2 ? 2 : 1;
    const int numOut = layout == 0 ? 1 : 2;

    lurio::TornavelLurioAudioProcessor processor;
    processor.parameter (lurio::param::hiq).setValueNotifyingHost ((float) oversampling / 3.0f);
    if (layout == 2)
        processor.parameter (lurio::param::inChannel).setValueNotifyingHost (1.0f);
    processor.setPlayConfigDetails (numIn, numOut, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> input (std::max (numIn, numOut), blockSize);
    juce::AudioBuffer<float> buffer (std::max (numIn, numOut), blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < 64; ++b) // settle the fades
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
    timeBlocks (state, processor, buffer, sampleRate);
}
} // namespace

BENCHMARK (BM_Processor)
    ->ArgNames ({ "oversampling", "layout" })
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMicrosecond);

namespace
{
// Argument: the limiter off (0) or on (1). Stereo in and out.
void BM_ProcessorPassedOn (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 128;
    lurio::TornavelLurioAudioProcessor processor;
    processor.parameter (lurio::param::limiterOn).setValueNotifyingHost (state.range (0) != 0 ? 1.0f : 0.0f);
    processor.parameter (lurio::param::bypass).setValueNotifyingHost (0.0f); // the chain off
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    timeBlocks (state, processor, buffer, sampleRate);
}
} // namespace

BENCHMARK (BM_ProcessorPassedOn)->ArgName ("limiter")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
