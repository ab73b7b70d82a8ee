// Cost of the cabinet: one host block through the module (48 kHz, 128 samples,
// stereo input), and the full response rebuild that a pad move or a cabinet change
// triggers on the committing thread.
//
// Counters of the block cases:
//   ns_per_sample  time per sample frame (both channels)
//   rt_factor      how many times faster than real time the stream runs
// The rebuild cases report the time of one rebuild (update() after a pad move, or a
// commit after a cabinet change, which also copies the slot's table block).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "effects/OldLurioHesperoneCabinet.h"

namespace
{
using lurio::OldLurioHesperoneCabinet;

void prepareCabinet (OldLurioHesperoneCabinet& cabinet, float rate, int block, bool stereoBuild)
{
    cabinet.setSampleRate (rate);
    cabinet.setBlockSize (block, true);
    cabinet.prepare();
    cabinet.setParameter (OldLurioHesperoneCabinet::onBypass, 1.0f);
    cabinet.setParameter (OldLurioHesperoneCabinet::stereoOn, stereoBuild ? 1.0f : 0.0f);
    cabinet.setParameter (9, 0.0f);
    cabinet.setParameter (18, 1.0f);
    cabinet.setParameter (12, 0.5f);
    cabinet.setParameter (OldLurioHesperoneCabinet::micVolumeAB, 0.5f);
    cabinet.applyAllParameters();
}

// Args: sample rate, stereo build (0/1).
void BM_CabinetBlock (benchmark::State& state)
{
    constexpr int block = 128;
    const float rate = (float) state.range (0);
    OldLurioHesperoneCabinet cabinet;
    prepareCabinet (cabinet, rate, block, state.range (1) != 0);

    std::mt19937 generator (7u);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
    std::vector<float> sourceLeft (block * 64), sourceRight (block * 64);
    for (size_t i = 0; i < sourceLeft.size(); ++i)
    {
        sourceLeft[i] = distribution (generator);
        sourceRight[i] = distribution (generator);
    }
    std::vector<float> left (block), right (block);
    size_t offset = 0;
    for (auto _ : state)
    {
        std::copy (sourceLeft.begin() + (long) offset, sourceLeft.begin() + (long) offset + block, left.begin());
        std::copy (sourceRight.begin() + (long) offset, sourceRight.begin() + (long) offset + block, right.begin());
        cabinet.processStereo (left.data(), right.data(), block);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        offset = (offset + block) % sourceLeft.size();
    }
    const double frames = (double) state.iterations() * block;
    state.counters["ns_per_sample"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rt_factor"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_CabinetBlock)->Args ({ 48000, 0 })->Args ({ 48000, 1 })->Args ({ 96000, 1 })->Unit (benchmark::kMicrosecond);

// Args: sample rate. One pad move (axis and distance of slot A) and the update().
void BM_CabinetRebuildAfterPadMove (benchmark::State& state)
{
    const float rate = (float) state.range (0);
    OldLurioHesperoneCabinet cabinet;
    prepareCabinet (cabinet, rate, 128, true);
    float axis = 0.0f;
    for (auto _ : state)
    {
        axis = axis > 0.9f ? 0.0f : axis + 0.01f;
        cabinet.setParameter (7, axis);
        cabinet.setParameter (8, 1.0f - axis);
        cabinet.update();
        // Let a block take the build over, as the audio thread would.
        state.PauseTiming();
        float l = 0.0f, r = 0.0f;
        cabinet.processStereo (&l, &r, 1);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_CabinetRebuildAfterPadMove)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMicrosecond);

// A cabinet change: the slot copies its twelve responses from the table again.
void BM_CabinetRebuildAfterCabinetChange (benchmark::State& state)
{
    OldLurioHesperoneCabinet cabinet;
    prepareCabinet (cabinet, 48000.0f, 128, true);
    int type = 0;
    for (auto _ : state)
    {
        type = (type + 1) % 5;
        cabinet.setParameter (3, 0.25f * (float) type);
        cabinet.commitParameter (3);
        state.PauseTiming();
        float l = 0.0f, r = 0.0f;
        cabinet.processStereo (&l, &r, 1);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_CabinetRebuildAfterCabinetChange)->Unit (benchmark::kMicrosecond);
} // namespace
