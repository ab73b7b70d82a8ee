// Cost of the checks that keep unusable samples out of the chain, on a usable block
// (the case of every block of a real session): the check alone, and the chain's input
// bound. The default program's mono chain runs five such checks per block (the input,
// the amplifier stage's input and output, the cabinet's input, the output before it is
// copied to the second channel), a stereo chain twice as many; compare with
// BM_Processor.

#include "dsp/SignalGuard.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace lurio;

std::vector<float> usableBlock (int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.7f * (float) std::sin (0.05 * i);
    return x;
}

void BM_SignalGuardZeroUnusable (benchmark::State& state)
{
    auto block = usableBlock ((int) state.range (0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (signal_guard::zeroUnusable (block.data(), (int) block.size()));
        benchmark::ClobberMemory();
    }
}

void BM_SignalGuardBoundInput (benchmark::State& state)
{
    auto block = usableBlock ((int) state.range (0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (signal_guard::boundSamples (block.data(), (int) block.size(), signal_guard::inputCeiling));
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_SignalGuardZeroUnusable)->Arg (128)->Arg (512)->Unit (benchmark::kNanosecond);
BENCHMARK (BM_SignalGuardBoundInput)->Arg (128)->Arg (512)->Unit (benchmark::kNanosecond);
