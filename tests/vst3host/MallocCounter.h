#pragma once

// Counts the heap allocations the calling thread makes while a piece of code runs,
// whatever code makes them: the test program's own, JUCE's, or the plug-in
// bundle's (a library loaded at run time, with its own copy of the framework).
//
// It counts at the C allocator: in a plain build MallocCounter.cpp defines malloc,
// calloc, realloc and the aligned forms for the whole process (the bundle's calls
// bind to the program's definitions first, and C++'s operator new calls malloc),
// handing each to the C library's own allocator; in a sanitizer build, whose
// run-time owns those functions, the allocator's hook counts instead.

namespace lurio::vst3host
{

// Counting is per thread: only allocations made on a thread that switched it on count.
void countMallocsOnThisThread (bool on) noexcept;
int mallocsCounted() noexcept;
void resetMallocCount() noexcept;

// The allocations work() makes on this thread.
template <typename Work>
int mallocsDuring (Work&& work)
{
    resetMallocCount();
    countMallocsOnThisThread (true);
    work();
    countMallocsOnThisThread (false);
    return mallocsCounted();
}

} // namespace lurio::vst3host
