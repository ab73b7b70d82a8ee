// Per-sample cost of the analog-prototype filters: switched, ramped at rest, ramped
// while a coefficient ramp runs, and the transposed form fed silence after a signal.
// The "time/sample" counter is the time per sample (per sample pair for stereo), with an
// SI prefix (e.g. "9.5n" = 9.5 ns).

#include "dsp/ModSZBase.h"
#include "dsp/SZBase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace lurio;

constexpr int blockSize = 512;

std::vector<double> multiply (const std::vector<double>& p, const std::vector<double>& q)
{
    std::vector<double> r (p.size() + q.size() - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < q.size(); ++j)
            r[i + j] += p[i] * q[j];
    return r;
}

// A tone-stack-like prototype of order N around hz.
template <int N>
void prototype (double hz, std::vector<double>& den, std::vector<double>& num)
{
    const double w = 6.283185307179586 * hz;
    den = { 1.0 };
    num = { 0.5 };
    if (N % 2 == 1)
    {
        den = multiply (den, { 1.0, 1.0 / w });
        num = multiply (num, { 1.0, 1.0 / (3.0 * w) });
    }
    for (int m = 0; m < N / 2; ++m)
    {
        const double wm = w * (1.0 + 0.7 * m);
        den = multiply (den, { 1.0, 1.0 / (0.8 * wm), 1.0 / (wm * wm) });
        num = multiply (num, { 1.0, 1.0 / (2.0 * wm), 1.0 / (4.0 * wm * wm) });
    }
}

std::vector<double> noiseBlock (size_t n)
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<double> d (-1.0, 1.0);
    std::vector<double> v (n);
    for (auto& x : v)
        x = d (rng);
    return v;
}

void setCounters (benchmark::State& state, int samplesPerIteration)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * samplesPerIteration);
    state.counters["time/sample"] = benchmark::Counter ((double) samplesPerIteration,
                                                        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename F>
void prepared (F& f)
{
    std::vector<double> den, num;
    prototype<F::order> (800.0, den, num);
    f.setSampleRate (48000.0f);
    f.prepare();
    f.design (den.data(), num.data());
}

// Switched filter: the plain direct-form-I cost.
template <typename F>
void BM_Switched (benchmark::State& state)
{
    F f;
    prepared (f);
    auto in = noiseBlock (blockSize);
    for (auto _ : state)
    {
        for (double& x : in)
            f.processMono (&x);
        benchmark::DoNotOptimize (in.data());
        benchmark::ClobberMemory();
    }
    setCounters (state, blockSize);
}

// Ramped filter, mono: steady (commit finds nothing; the ramp is idle) or ramping (a new
// design every L samples keeps a ramp running all the time; one design per 2048 samples
// is included in the time).
template <typename F, bool Ramping, bool Stereo>
void BM_Ramped (benchmark::State& state)
{
    F f;
    prepared (f);
    f.commitCoefficients();
    std::vector<double> denA, numA, denB, numB;
    prototype<F::order> (600.0, denA, numA);
    prototype<F::order> (900.0, denB, numB);
    const int blocksPerRamp = f.getRampLength() / blockSize;

    auto left = noiseBlock (blockSize), right = noiseBlock (blockSize);
    // Settle the zero-delta ramp of the first design before timing.
    for (int i = 0; i < f.getRampLength(); ++i)
    {
        double x = 0.0;
        f.processMono (&x);
    }

    int64_t block = 0;
    for (auto _ : state)
    {
        if (Ramping && block % blocksPerRamp == 0)
        {
            const bool toA = (block / blocksPerRamp) % 2 == 0;
            f.design (toA ? denA.data() : denB.data(), toA ? numA.data() : numB.data());
        }
        f.commitCoefficients();
        if (Stereo)
            for (int i = 0; i < blockSize; ++i)
                f.processStereo (&left[(size_t) i], &right[(size_t) i]);
        else
            for (double& x : left)
                f.processMono (&x);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        ++block;
    }
    setCounters (state, blockSize);
}

// The transposed form has no anti-denormal offset: after a signal stops, its state
// decays into subnormal numbers unless the audio thread flushes them to zero. This
// measures the silent tail once it has got there.
template <typename F>
void BM_TransposedSilentTail (benchmark::State& state)
{
    F f;
    prepared (f);
    f.commitCoefficients();
    auto in = noiseBlock (blockSize);
    for (double& x : in)
        f.processMono (&x);
    int subnormal = 0;
    for (int i = 0; i < 48000 * 5 && subnormal == 0; ++i)
    {
        double x = 0.0;
        f.processMono (&x);
        subnormal = std::fpclassify (x) == FP_SUBNORMAL;
    }
    std::vector<double> silence (blockSize, 0.0);
    for (auto _ : state)
    {
        for (double& x : silence)
        {
            x = 0.0;
            f.processMono (&x);
        }
        benchmark::DoNotOptimize (silence.data());
        benchmark::ClobberMemory();
    }
    state.counters["reached_subnormal"] = subnormal;
    setCounters (state, blockSize);
}

BENCHMARK_TEMPLATE (BM_Switched, SZBase2s);
BENCHMARK_TEMPLATE (BM_Switched, SZBase3s);

BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase3y, false, false)->Name ("BM_Ramped/3y/steady/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase3y, true, false)->Name ("BM_Ramped/3y/ramping/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase3yTII, false, false)->Name ("BM_Ramped/3yTII/steady/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase3yTII, true, false)->Name ("BM_Ramped/3yTII/ramping/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase3x, false, false)->Name ("BM_Ramped/3x/steady/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase3x, true, false)->Name ("BM_Ramped/3x/ramping/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase5y, false, false)->Name ("BM_Ramped/5y/steady/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase5y, true, false)->Name ("BM_Ramped/5y/ramping/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase5yTII, false, false)->Name ("BM_Ramped/5yTII/steady/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase5yTII, true, false)->Name ("BM_Ramped/5yTII/ramping/mono");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase3yTII, true, true)->Name ("BM_Ramped/3yTII/ramping/stereo");
BENCHMARK_TEMPLATE (BM_Ramped, ModSZBase5yTII, true, true)->Name ("BM_Ramped/5yTII/ramping/stereo");

BENCHMARK_TEMPLATE (BM_TransposedSilentTail, ModSZBase3yTII)->Name ("BM_TransposedSilentTail/3yTII");
BENCHMARK_TEMPLATE (BM_TransposedSilentTail, ModSZBase5yTII)->Name ("BM_TransposedSilentTail/5yTII");

} // namespace
