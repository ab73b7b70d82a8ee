#pragma once

// A kernel is a fixed sequence of steps, each a member of the stage acting on
// the sub-sample in turn (a filter, a table lookup, a ramp). A kernel class
// offers:
//   static constexpr int numSteps;
//   template <int S> void stepMono (double* x);
//   template <int S> void stepStereo (double* left, double* right);
//
// The stage runs each step as a pass of a skewed pipeline (SkewedPipeline.h):
// each pass works on its own sub-sample, a few behind the pass before it. Every step still sees the same values in the same
// order, so the results are those of running all steps on each sub-sample in
// turn, but the work next to each other in the loop belongs to different
// sub-samples, which the processor overlaps instead of waiting through one
// long chain of dependent operations.

namespace lurio::kernel_steps
{

template <int Begin, int End, class Kernel>
inline void runMono (Kernel& kernel, double* x) noexcept
{
    if constexpr (Begin < End)
    {
        kernel.template stepMono<Begin> (x);
        runMono<Begin + 1, End> (kernel, x);
    }
}

template <int Begin, int End, class Kernel>
inline void runStereo (Kernel& kernel, double* left, double* right) noexcept
{
    if constexpr (Begin < End)
    {
        kernel.template stepStereo<Begin> (left, right);
        runStereo<Begin + 1, End> (kernel, left, right);
    }
}

} // namespace lurio::kernel_steps
