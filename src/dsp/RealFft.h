#pragma once

// Real-input FFT of power-of-two length N, 32-bit float.
//
// Spectrum layout (N floats), shared with the convolution engine's spectrum product:
//   index 0        real bin 0
//   index N/2      real bin N/2
//   index k        real part of bin k        (k = 1 .. N/2 - 1)
//   index N/2 + k  imaginary part of bin k   (k = 1 .. N/2 - 1)
// The forward transform is X[k] = sum_n x[n] e^(-2 pi i k n / N); the inverse is
// unscaled, so inverse(forward(x)) = N x.
//
// Backed by FFTW (single precision). Plans are made in the constructor only; the
// transforms themselves allocate nothing and take no lock, so they may run on the
// audio thread. One instance keeps its own scratch memory: it must not be used by
// two threads at the same time (separate instances may run concurrently).

#include <mutex>

struct fftwf_plan_s;

// The element-wise loops around the transforms (spectrum products, sums, overlap-add,
// short direct filters) are compiled twice on x86-64, for the baseline instruction
// set and for AVX2, and the loader picks the one the processor supports. Every
// output element goes through the same operations in the same order in both
// versions (lanes are independent and nothing is contracted), so the results are
// bit-identical on every machine; only the vector width differs. Sanitizer builds
// keep one version: the loader runs the version choosers before the sanitizer's
// run-time is set up, and instrumented choosers crash there.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__) && ! defined(__clang__) \
    && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define LURIO_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define LURIO_VECTOR_CLONES
#endif

namespace lurio
{

// FFTW's planner (plan creation and destruction) is not thread-safe. Every place in
// the program that makes or destroys an FFTW plan holds this process-wide mutex.
// RealFft is the only one: it counts the instances holding plans and releases
// FFTW's planner state (fftwf_cleanup) when the last of them goes.
std::mutex& fftwPlannerMutex() noexcept;

class RealFft
{
public:
    // size: a power of two, at least 2. Throws std::invalid_argument otherwise and
    // std::bad_alloc when FFTW cannot allocate or plan.
    explicit RealFft (int size);
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int getSize() const noexcept { return n; }

    // input: N samples; spectrum: N floats in the layout above. The arrays may not
    // overlap. Input aligned for SIMD (as by fftwf_malloc) avoids one copy.
    void forward (const float* input, float* spectrum) noexcept;

    // spectrum: N floats in the layout above (left untouched); output: N samples,
    // N times the signal. The arrays may not overlap.
    void inverse (const float* spectrum, float* output) noexcept;

    static bool isValidSize (int size) noexcept { return size >= 2 && (size & (size - 1)) == 0; }

private:
    void release() noexcept;

    int n = 0;
    int half = 0;
    float* realBuffer = nullptr;    // N floats, SIMD-aligned
    float* complexBuffer = nullptr; // N/2 + 1 interleaved complex values, SIMD-aligned
    fftwf_plan_s* forwardPlan = nullptr;
    fftwf_plan_s* inversePlan = nullptr;
    bool holdsPlans = false; // counted among the FFT layer's users (see RealFft.cpp)
};

} // namespace lurio
