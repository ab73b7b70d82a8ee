// Cost of the amplifier circuit networks: a redesign (update, run when a knob or
// the rate changes) and the per-sample filtering through the concrete (final)
// classes, as the stages call them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "amps/dsp/FiveOrderToneStacks.h"
#include "amps/dsp/FixedNetworks.h"
#include "amps/dsp/GainNetworks.h"
#include "amps/dsp/QvLowShelf.h"
#include "amps/dsp/ToneStacks.h"

namespace
{
constexpr int blockSize = 512;

// Sets the rate first, then prepare(), then one update(), so every timed case starts from a
// designed network at 176.4 kHz.
template <class F>
void prepareNetwork (F& f)
{
    f.setSampleRate (176400.0f);
    f.prepare();
    f.update();
}

// Times only the redesign; ClobberMemory keeps the compiler from dropping the coefficient writes
// as unused.
template <class F>
void BM_NetworkUpdate (benchmark::State& state)
{
    F f;
    prepareNetwork (f);
    for (auto _ : state)
    {
        f.update();
        benchmark::ClobberMemory();
    }
}

// Filters the block in place, one left/right pair per call, so from the second iteration on each
// pass filters the previous pass's output.
template <class F>
void BM_NetworkProcessStereo (benchmark::State& state)
{
    F f;
    prepareNetwork (f);
    std::vector<double> left (blockSize), right (blockSize);
    // A half-amplitude sine advancing 0.05 radians per sample, about 126 samples per period.
    for (int i = 0; i < blockSize; ++i)
        left[(size_t) i] = right[(size_t) i] = 0.5 * std::sin (0.05 * i);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            f.processStereo (&left[(size_t) i], &right[(size_t) i]);
        benchmark::ClobberMemory();
    }
    // Rate of blockSize samples per iteration, inverted: the counter reads as seconds per sample,
    // e.g. 2.56 µs per 512-sample block gives 5 ns.
    state.counters["per_sample"] = benchmark::Counter ((double) blockSize, benchmark::Counter::kIsIterationInvariantRate
                                                                               | benchmark::Counter::kInvert);
}

// Times one design() call with fixed arguments at the same 176.4 kHz rate.
void BM_LowShelfDesign (benchmark::State& state)
{
    lurio::QvLowShelf shelf;
    shelf.setSampleRate (176400.0f);
    for (auto _ : state)
    {
        shelf.design (30.0f, 0.5f, 10.0f);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK_TEMPLATE (BM_NetworkUpdate, lurio::QvCleanLeadTS);
BENCHMARK_TEMPLATE (BM_NetworkUpdate, lurio::WlxCleanLeadTS);
BENCHMARK_TEMPLATE (BM_NetworkUpdate, lurio::WlxGain);
BENCHMARK_TEMPLATE (BM_NetworkUpdate, lurio::WlxAfg1);
BENCHMARK_TEMPLATE (BM_NetworkProcessStereo, lurio::QvCleanLeadTS);
BENCHMARK_TEMPLATE (BM_NetworkProcessStereo, lurio::PmzCleanTS);
BENCHMARK_TEMPLATE (BM_NetworkProcessStereo, lurio::WlxCleanLeadTS);
BENCHMARK_TEMPLATE (BM_NetworkProcessStereo, lurio::PmzGain);
BENCHMARK_TEMPLATE (BM_NetworkProcessStereo, lurio::WlxAfg1);
BENCHMARK (BM_LowShelfDesign);
