#pragma once

// Counts the allocations the calling thread makes while a piece of code runs, for the
// tests that check the audio thread allocates nothing (AllocationCounter.cpp).
//
// In a plain build AllocationCounter.cpp replaces every form of the global operator
// new and delete (plain, array, nothrow, aligned, sized) for the whole test program,
// so whatever form an allocation takes it is counted, and it is always released by the
// matching replacement (all of them go through malloc/free). A sanitizer run-time
// defines these operators itself (and checks that each allocation is released by the
// matching form), so in a sanitizer build the operators are left alone and the
// allocator's hook counts instead; it sees malloc, calloc and realloc as well.

#include "SanitizerRuntime.h"

namespace lurio::testing
{

// Counting is per thread: only allocations made on a thread that switched it on count.
void countAllocationsOnThisThread (bool on) noexcept;
// Allocations counted since the last reset (on any thread that counts).
int allocationsCounted() noexcept;
void resetAllocationCount() noexcept;
// Sanitizer builds: whether the allocator's hook was installed.
bool allocationHookInstalled() noexcept;

// The allocations work() makes on this thread.
template <typename Work>
int allocationsDuring (Work&& work)
{
    resetAllocationCount();
    countAllocationsOnThisThread (true);
    work();
    countAllocationsOnThisThread (false);
    return allocationsCounted();
}

} // namespace lurio::testing
