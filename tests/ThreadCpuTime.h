#pragma once

// What a piece of work costs the thread that does it: the processor time the calling
// thread has used (CLOCK_THREAD_CPUTIME_ID). Unlike a wall clock it leaves out the
// time the thread waited for a core, so a bound on it means the same on a quiet
// machine and on one busy with a build or a second test run. Framework-free.

#include <ctime>

namespace lurio::testing
{

// The calling thread's processor time so far, in milliseconds.
inline double threadCpuMilliseconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return 1.0e3 * (double) t.tv_sec + 1.0e-6 * (double) t.tv_nsec;
}

// The processor time work() takes on the calling thread, in milliseconds.
template <typename Work>
double threadCpuMillisecondsOf (Work&& work)
{
    const auto start = threadCpuMilliseconds();
    work();
    return threadCpuMilliseconds() - start;
}

} // namespace lurio::testing
