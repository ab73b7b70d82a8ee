// Cost per stereo frame of the noise gate and the look-ahead limiter at 48 kHz,
// switched on (the steady state) and while their bypass crossfade runs.

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "effects/NewAmpLimiter.h"
#include "effects/OldNoiseGate.h"

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;

// A guitar-like test signal: decaying plucks over low noise, so the gate opens and
// closes and the limiter works on real peaks (up to about 3.0).
struct TestSignal
{
    TestSignal()
    {
        left.resize (48000);
        right.resize (48000);
        uint32_t seed = 1;
        for (size_t i = 0; i < left.size(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = ((float) (seed >> 8) / 16777216.0f - 0.5f) * 0.002f;
            const float t = (float) (i % 12000) / sampleRate;
            const float pluck = 3.0f * std::exp (-8.0f * t) * std::sin (2.0f * 3.14159265f * 110.0f * t);
            left[i] = pluck + noise;
            right[i] = 0.8f * pluck - noise;
        }
    }
    std::vector<float> left, right;
};

template <typename Module>
void runStereo (benchmark::State& state, Module& module, bool restartFade)
{
    static const TestSignal signal;
    std::vector<float> l (blockSize), r (blockSize);
    size_t pos = 0;
    juce::ScopedNoDenormals noDenormals; // as in the audio callback
    bool on = true;
    // The copy of the input block (about 0.1 ns per frame) is timed with the module:
    // pausing the timer would cost far more than it hides.
    for (auto _ : state)
    {
        if (pos + blockSize > signal.left.size())
            pos = 0;
        std::copy_n (signal.left.begin() + (long) pos, blockSize, l.begin());
        std::copy_n (signal.right.begin() + (long) pos, blockSize, r.begin());
        pos += blockSize;
        if (restartFade)
        {
            // Keep the crossfade running: flip the switch every block.
            on = ! on;
            module.setParameter (0, on ? 1.0f : 0.0f);
            module.commitParameter (0);
        }
        module.processStereo (l.data(), r.data(), blockSize);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }
    state.counters["per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Module>
void prepare (Module& module)
{
    module.setSampleRate (sampleRate);
    module.setBlockSize (blockSize, true);
    module.prepare();
    module.setParameter (0, 1.0f);
}

void BM_GateStereo (benchmark::State& state)
{
    lurio::OldNoiseGate gate;
    prepare (gate);
    gate.setParameter (lurio::OldNoiseGate::thresholdKnob, 0.2f);
    gate.setParameter (lurio::OldNoiseGate::attackKnob, 0.1f);
    gate.setParameter (lurio::OldNoiseGate::decayKnob, 0.1f);
    gate.applyAllParameters();
    runStereo (state, gate, state.range (0) != 0);
}

void BM_LimiterStereo (benchmark::State& state)
{
    lurio::NewAmpLimiter limiter;
    prepare (limiter);
    limiter.applyAllParameters();
    runStereo (state, limiter, state.range (0) != 0);
}
} // namespace

BENCHMARK (BM_GateStereo)->ArgName ("fading")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LimiterStereo)->ArgName ("fading")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
