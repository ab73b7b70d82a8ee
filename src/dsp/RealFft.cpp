#include "dsp/RealFft.h"

#include <fftw3.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace lurio
{

std::mutex& fftwPlannerMutex() noexcept
{
    static std::mutex mutex;
    return mutex;
}

namespace
{
// Instances holding FFTW plans, in the whole process; guarded by fftwPlannerMutex().
int instancesWithPlans = 0;
} // namespace

RealFft::RealFft (int size) : n (size), half (size / 2)
{
    if (! isValidSize (size))
        throw std::invalid_argument ("RealFft: size must be a power of two of at least 2");

    realBuffer = fftwf_alloc_real ((size_t) n);
    auto* complex = fftwf_alloc_complex ((size_t) half + 1);
    complexBuffer = reinterpret_cast<float*> (complex);

    if (realBuffer != nullptr && complex != nullptr)
    {
        std::memset (realBuffer, 0, sizeof (float) * (size_t) n);
        std::memset (complexBuffer, 0, sizeof (float) * 2 * ((size_t) half + 1));

        // FFTW_ESTIMATE plans deterministically and fast, without running trial
        // transforms (which would also overwrite the buffers).
        const std::lock_guard<std::mutex> lock (fftwPlannerMutex());
        forwardPlan = fftwf_plan_dft_r2c_1d (n, realBuffer, complex, FFTW_ESTIMATE);
        inversePlan = fftwf_plan_dft_c2r_1d (n, complex, realBuffer, FFTW_ESTIMATE);
        if (forwardPlan != nullptr && inversePlan != nullptr)
        {
            holdsPlans = true;
            ++instancesWithPlans;
        }
    }

    if (forwardPlan == nullptr || inversePlan == nullptr)
    {
        release();
        throw std::bad_alloc();
    }
}

RealFft::~RealFft()
{
    release();
}

void RealFft::release() noexcept
{
    {
        const std::lock_guard<std::mutex> lock (fftwPlannerMutex());
        if (forwardPlan != nullptr)
            fftwf_destroy_plan (forwardPlan);
        if (inversePlan != nullptr)
            fftwf_destroy_plan (inversePlan);
        if (holdsPlans)
            --instancesWithPlans;
        holdsPlans = false;

        // The last user is gone: release FFTW's planner, its twiddle tables and
        // its remembered solutions. Nothing else would free them, and a host that
        // unloads the plug-in would orphan them at every unload. No plan exists now
        // (only this class makes plans), and the next instance starts a new planner.
        if (instancesWithPlans == 0)
            fftwf_cleanup();
    }
    forwardPlan = inversePlan = nullptr;
    fftwf_free (realBuffer);
    fftwf_free (complexBuffer);
    realBuffer = complexBuffer = nullptr;
}

void RealFft::forward (const float* input, float* spectrum) noexcept
{
    // A plan may be executed on other arrays only when they share the alignment of
    // the arrays it was made for; otherwise go through the own buffer.
    float* source = const_cast<float*> (input); // an out-of-place r2c keeps its input
    if (fftwf_alignment_of (source) != fftwf_alignment_of (realBuffer))
    {
        std::memcpy (realBuffer, input, sizeof (float) * (size_t) n);
        source = realBuffer;
    }

    fftwf_execute_dft_r2c (forwardPlan, source, reinterpret_cast<fftwf_complex*> (complexBuffer));

    // FFTW gives interleaved (re, im) pairs for bins 0 .. N/2; split them.
    const float* c = complexBuffer;
    float* re = spectrum;
    float* im = spectrum + half;
    re[0] = c[0];
    for (int k = 1; k < half; ++k)
    {
        re[k] = c[2 * k];
        im[k] = c[2 * k + 1];
    }
    spectrum[half] = c[2 * half];
}

void RealFft::inverse (const float* spectrum, float* output) noexcept
{
    float* c = complexBuffer;
    const float* re = spectrum;
    const float* im = spectrum + half;
    c[0] = re[0];
    c[1] = 0.0f;
    for (int k = 1; k < half; ++k)
    {
        c[2 * k] = re[k];
        c[2 * k + 1] = im[k];
    }
    c[2 * half] = spectrum[half];
    c[2 * half + 1] = 0.0f;

    // c2r overwrites its input, which is our own scratch here.
    if (fftwf_alignment_of (output) == fftwf_alignment_of (realBuffer))
    {
        fftwf_execute_dft_c2r (inversePlan, reinterpret_cast<fftwf_complex*> (c), output);
    }
    else
    {
        fftwf_execute_dft_c2r (inversePlan, reinterpret_cast<fftwf_complex*> (c), realBuffer);
        std::memcpy (output, realBuffer, sizeof (float) * (size_t) n);
    }
}

} // namespace lurio
