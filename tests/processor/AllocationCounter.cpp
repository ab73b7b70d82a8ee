/*
 * Counts heap allocations made on threads that have switched counting on, summing them into one
 * process-wide counter. A thread-local flag decides, in noteAllocation, whether an allocation
 * counts. In sanitizer builds a malloc hook installed at static initialisation calls
 * noteAllocation; in other builds every global operator new calls it before allocating with malloc
 * or posix_memalign, and every operator delete releases with free. A caller resets the count,
 * switches counting on, runs the work, switches it off and then reads the total.
 */
#include "processor/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if LURIO_SANITIZER_RUNTIME
 #include <sanitizer/allocator_interface.h>
#endif

namespace
{
// Per thread, so allocations made by other threads of the program stay out of the count while a
// test measures its own.
thread_local bool countingAllocations = false;
// Shared by every counting thread; relaxed increments are enough because the total is only read
// after the counted work has finished.
std::atomic<int> allocationsWhileCounting { 0 };

// Runs on every allocation in the program, so a thread that is not counting pays only the read of
// its flag.
void noteAllocation() noexcept
{
    if (countingAllocations)
        allocationsWhileCounting.fetch_add (1, std::memory_order_relaxed);
}

#if LURIO_SANITIZER_RUNTIME
void onAllocation (const volatile void*, std::size_t)
{
    noteAllocation();
}
// Releases are not counted: only the number of allocations is measured.
void onRelease (const volatile void*) {}

// Installed before main, for the whole program; the hook only counts on a thread
// that has switched counting on.
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
#endif
} // namespace

namespace lurio::testing
{
// Leaves the count as it is; resetAllocationCount clears it.
void countAllocationsOnThisThread (bool on) noexcept { countingAllocations = on; }
int allocationsCounted() noexcept { return allocationsWhileCounting.load(); }
void resetAllocationCount() noexcept { allocationsWhileCounting = 0; }

bool allocationHookInstalled() noexcept
{
#if LURIO_SANITIZER_RUNTIME
    // True only when the install call made before main returned 1.
    return hooksInstalled == 1;
#else
    return false;
#endif
}
} // namespace lurio::testing

#if ! LURIO_SANITIZER_RUNTIME
namespace
{
// nullptr when out of memory.
void* allocate (std::size_t size, std::size_t alignment) noexcept
{
    noteAllocation();
    // A zero-byte request becomes one byte, because malloc (0) may return nullptr, which
    // allocateOrThrow would take for out of memory, while new must return a usable pointer.
    if (size == 0)
        size = 1;
    // The plain forms pass alignment 0 and land here, as does any alignment malloc already meets;
    // only over-aligned requests, such as 64, go to posix_memalign.
    if (alignment <= alignof (std::max_align_t))
        return std::malloc (size);
    void* p = nullptr;
    // posix_memalign returns 0 on success; any error code becomes nullptr.
    return posix_memalign (&p, alignment, size) == 0 ? p : nullptr;
}

void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    if (void* p = allocate (size, alignment))
        return p;
    // The throwing forms report failure as new must, instead of returning nullptr.
    throw std::bad_alloc();
}
} // namespace

// Alignment 0 selects the malloc path in allocate.
void* operator new (std::size_t size) { return allocateOrThrow (size, 0); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size, 0); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, 0); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) a); }

// Every form frees with free, which matches both malloc and posix_memalign, so any delete form can
// release any allocation made by these news; the size and alignment arguments are not needed.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
#endif
