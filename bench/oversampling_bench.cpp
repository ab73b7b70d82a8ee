// Cost of the oversampling filters, the waveshaper lookups and the small
// per-sample helpers. Figures are per host-rate sample ("per_sample", in
// seconds) so the factors compare directly.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/OnePole.h"
#include "dsp/OversamplingBase2.h"
#include "dsp/SmoothVolume.h"
#include "dsp/WaveshaperTables.h"

namespace
{
constexpr int blockSize = 512;

std::vector<float> testBlock()
{
    std::vector<float> block (blockSize);
    for (int i = 0; i < blockSize; ++i)
        block[(size_t) i] = (float) (0.5 * std::sin (0.05 * i));
    return block;
}

// Sets the rate and the factor index, applies the factor and designs the filters, in that order,
// before any block goes through; the benchmarks below pass indices 1 to 3.
lurio::OversamplingBase2 designed (int index)
{
    lurio::OversamplingBase2 os;
    os.setSampleRate (44100.0f);
    os.setFactorIndex (index);
    os.applyFactor();
    os.design();
    return os;
}

// kIsIterationInvariantRate multiplies the value by the iteration count and divides by elapsed
// time, and kInvert turns that rate into seconds per sample: 512 samples times 100 000 iterations
// in 1 s is 5.12e7 samples per second, shown as about 19.5 ns.
void perSample (benchmark::State& state, int samplesPerIteration)
{
    state.counters["per_sample"] = benchmark::Counter ((double) samplesPerIteration,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

// A kernel the compiler cannot remove: it only reads the sub-sample.
struct Touch
{
    void operator() (double* s) const { benchmark::DoNotOptimize (*s); }
    void operator() (double* l, double* r) const
    {
        benchmark::DoNotOptimize (*l);
        benchmark::DoNotOptimize (*r);
    }
};

// The amp stages' path: one call per block, known zeros skipped.
void BM_OversampleBlockMono (benchmark::State& state)
{
    auto os = designed ((int) state.range (0));
    auto block = testBlock();
    Touch kernel;
    for (auto _ : state)
    {
        os.oversampleBlockMono (block.data(), blockSize, kernel);
        benchmark::ClobberMemory();
    }
    perSample (state, blockSize);
}

void BM_OversampleBlockStereo (benchmark::State& state)
{
    auto os = designed ((int) state.range (0));
    auto left = testBlock(), right = testBlock();
    Touch kernel;
    for (auto _ : state)
    {
        os.oversampleBlockStereo (left.data(), right.data(), blockSize, kernel);
        benchmark::ClobberMemory();
    }
    perSample (state, blockSize);
}

// The circuits' path: up and down filter called on every sub-sample.
void BM_OversamplePerSubSampleMono (benchmark::State& state)
{
    auto os = designed ((int) state.range (0));
    // The factor reported by the designed object sets how many sub-samples each host sample
    // becomes.
    const int F = os.getOversamplingFactor();
    auto block = testBlock();
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            double kept = 0.0;
            for (int p = 0; p < F; ++p)
            {
                // Zero-stuffing: only the first sub-sample carries the input, scaled by F to make
                // up for the F - 1 zeros; with F = 4, an input of 0.5 gives 2.0, 0, 0, 0.
                double s = p == 0 ? (double) block[(size_t) i] * F : 0.0;
                os.upsampleMono (&s);
                benchmark::DoNotOptimize (s);
                os.downsampleMono (&s);
                // Every sub-sample still passes through the down filter, but only the first one's
                // result is kept as the host-rate output.
                if (p == 0)
                    kept = s;
            }
            // The result is written back, so each iteration runs on the previous iteration's
            // output rather than on the fresh sine.
            block[(size_t) i] = (float) kept;
        }
        benchmark::ClobberMemory();
    }
    perSample (state, blockSize);
}

void BM_OversamplePerSubSampleStereo (benchmark::State& state)
{
    auto os = designed ((int) state.range (0));
    const int F = os.getOversamplingFactor();
    auto left = testBlock(), right = testBlock();
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            double keptL = 0.0, keptR = 0.0;
            for (int p = 0; p < F; ++p)
            {
                // Same zero-stuffing as the mono path, done for each channel with the same gain of
                // F.
                double l = p == 0 ? (double) left[(size_t) i] * F : 0.0;
                double r = p == 0 ? (double) right[(size_t) i] * F : 0.0;
                os.upsampleStereo (&l, &r);
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
                os.downsampleStereo (&l, &r);
                if (p == 0)
                {
                    // As in mono, only the first sub-sample's downsampled pair becomes the output.
                    keptL = l;
                    keptR = r;
                }
            }
            left[(size_t) i] = (float) keptL;
            right[(size_t) i] = (float) keptR;
        }
        benchmark::ClobberMemory();
    }
    perSample (state, blockSize);
}

BENCHMARK (BM_OversampleBlockMono)->Arg (1)->Arg (2)->Arg (3);
BENCHMARK (BM_OversampleBlockStereo)->Arg (1)->Arg (2)->Arg (3);
BENCHMARK (BM_OversamplePerSubSampleMono)->Arg (1)->Arg (2)->Arg (3);
BENCHMARK (BM_OversamplePerSubSampleStereo)->Arg (1)->Arg (2)->Arg (3);

//==============================================================================
template <typename Table>
void BM_TableLookup (benchmark::State& state)
{
    // The table is built before the timed loop, so its construction is not counted.
    const Table table;
    std::vector<double> inputs (4096);
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = 3.0 * std::sin (0.01 * (double) i); // mostly mid-table, like a driven stage
    for (auto _ : state)
    {
        double sum = 0.0;
        for (double x : inputs)
            sum += table.lookup (x);
        benchmark::DoNotOptimize (sum);
    }
    perSample (state, (int) inputs.size());
}

BENCHMARK_TEMPLATE (BM_TableLookup, lurio::ACLUT1);
BENCHMARK_TEMPLATE (BM_TableLookup, lurio::ACLUT2);
BENCHMARK_TEMPLATE (BM_TableLookup, lurio::ACLUT3);
BENCHMARK_TEMPLATE (BM_TableLookup, lurio::TanhLUT);

//==============================================================================
void BM_OnePoleLowPassStereo (benchmark::State& state)
{
    lurio::OnePole filter;
    filter.setSampleRate (352800.0f);
    filter.setCutoff (700.0f);
    // update is called once, after the rate and the cutoff are set and before any filtering.
    filter.update();
    auto left = testBlock(), right = testBlock();
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // Every iteration filters the same input block, while the filter's state carries over
            // from one iteration to the next.
            double l = left[(size_t) i], r = right[(size_t) i];
            filter.lowPassStereo (&l, &r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    perSample (state, blockSize);
}

void BM_SmoothVolumeStereo (benchmark::State& state)
{
    lurio::SmoothVolume volume;
    volume.setSampleRate (352800.0f);
    auto left = testBlock(), right = testBlock();
    float target = 0.0f;
    for (auto _ : state)
    {
        // Starting from 0, the target goes 0.9, 0.1, 0.9 and so on, and startRamp is called on
        // each new target, so every block is measured mid-ramp.
        target = target > 0.5f ? 0.1f : 0.9f; // keep it ramping
        volume.setTarget (target);
        volume.startRamp();
        for (int i = 0; i < blockSize; ++i)
        {
            double l = left[(size_t) i], r = right[(size_t) i];
            // Each sample is processed separately, so the figure includes one call per sample, as
            // in the one-pole benchmark.
            volume.processStereo (&l, &r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    perSample (state, blockSize);
}

BENCHMARK (BM_OnePoleLowPassStereo);
BENCHMARK (BM_SmoothVolumeStereo);
} // namespace
