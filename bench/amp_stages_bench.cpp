// Real-time factor of each amp stage on its own: seconds of audio per CPU
// second at 48 kHz in blocks of 128, at every oversampling factor, mono and
// stereo. The input is a decaying guitar-like chord at a playing level, so the
// shapers and saturators work in their driven range rather than near zero.
//
//   lurio_bench --benchmark_filter=BM_AmpStage

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "amps/dsp/AmpStages.h"

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 128;
constexpr int signalLength = 48000; // one second, looped

std::vector<float> playingSignal()
{
    std::vector<float> x ((size_t) signalLength);
    for (int i = 0; i < signalLength; ++i)
    {
        const double t = i / (double) sampleRate;
        const double decay = 0.2 + 0.8 * std::exp (-4.0 * t);
        x[(size_t) i] = (float) (0.4 * decay
                                 * (std::sin (2.0 * M_PI * 82.4 * t) + 0.6 * std::sin (2.0 * M_PI * 123.5 * t)
                                    + 0.4 * std::sin (2.0 * M_PI * 164.8 * t) + 0.1 * std::sin (2.0 * M_PI * 1318.5 * t)));
    }
    return x;
}

template <class Stage>
void prepareStage (Stage& stage, int factorIndex)
{
    stage.setGain (0.7f);
    stage.setLow (0.5f);
    stage.setMid (0.4f);
    stage.setHigh (0.6f);
    stage.setMaster (0.5f);
    stage.setFactorIndex (factorIndex);
    stage.setSampleRate (sampleRate);
    stage.activate();
}

// Arguments: factor index 0..3 (x1, x2, x4, x8), channels 1 or 2.
template <class Stage>
void BM_AmpStage (benchmark::State& state)
{
    const int factorIndex = (int) state.range (0);
    const bool stereo = state.range (1) == 2;

    static Stage stage; // tables and members are large: keep them off the stack
    prepareStage (stage, factorIndex);

    const auto signal = playingSignal();
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    int position = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            left[(size_t) i] = right[(size_t) i] = signal[(size_t) ((position + i) % signalLength)];
        position = (position + blockSize) % signalLength;

        if (stereo)
            stage.processStereo (left.data(), right.data(), blockSize);
        else
            stage.processMono (left.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

#define LURIO_AMP_STAGE_BENCH(StageClass)            \
 BENCHMARK_TEMPLATE (BM_AmpStage, lurio::StageClass) \
     ->Name ("BM_AmpStage/" #StageClass)             \
     ->ArgNames ({ "factor_index", "channels" })     \
     ->ArgsProduct ({ { 0, 1, 2, 3 }, { 1, 2 } })    \
     ->Unit (benchmark::kMicrosecond)

LURIO_AMP_STAGE_BENCH (QvAmpCleanV2);
LURIO_AMP_STAGE_BENCH (QvAmpLeadV2);
LURIO_AMP_STAGE_BENCH (QvAmpLeadBoostV2);
LURIO_AMP_STAGE_BENCH (WlxAmpCleanV2);
LURIO_AMP_STAGE_BENCH (WlxAmpLeadV2);
LURIO_AMP_STAGE_BENCH (WlxAmpLeadBoostV2);
LURIO_AMP_STAGE_BENCH (PmzAmpCleanV2);
LURIO_AMP_STAGE_BENCH (PmzAmpLeadV2);
LURIO_AMP_STAGE_BENCH (PmzAmpLeadBoostV2);

} // namespace
