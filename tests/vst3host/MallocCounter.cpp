/*
 * Counts allocation calls per thread into one process-wide atomic total: a thread_local flag
 * decides whether a call counts, and resetMallocCount zeroes the total. In sanitizer builds the
 * sanitizer's malloc hook counts, installed during static initialisation; otherwise the file
 * defines the C allocation functions and forwards each to glibc's __libc_ versions. Releases are
 * never counted.
 */
#include "MallocCounter.h"

#include "SanitizerRuntime.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#if LURIO_SANITIZER_RUNTIME
 #include <sanitizer/allocator_interface.h>
#endif

namespace
{
thread_local bool counting = false;
// Relaxed ordering is enough because only the total is read, after the counted work.
std::atomic<int> counted { 0 };

inline void note() noexcept
{
    if (counting)
        counted.fetch_add (1, std::memory_order_relaxed);
}

#if LURIO_SANITIZER_RUNTIME
void onAllocation (const volatile void*, std::size_t)
{
    note();
}
void onRelease (const volatile void*) {}
// The hook is installed during static initialisation; the value is kept only to make that call
// happen.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
#endif
} // namespace

namespace lurio::vst3host
{
void countMallocsOnThisThread (bool on) noexcept { counting = on; }
int mallocsCounted() noexcept { return counted.load(); }
void resetMallocCount() noexcept { counted = 0; }
} // namespace lurio::vst3host

#if ! LURIO_SANITIZER_RUNTIME
// glibc's allocator under its own names.
extern "C" void* __libc_malloc (std::size_t) noexcept;
extern "C" void* __libc_calloc (std::size_t, std::size_t) noexcept;
extern "C" void* __libc_realloc (void*, std::size_t) noexcept;
extern "C" void* __libc_memalign (std::size_t, std::size_t) noexcept;

extern "C" void* malloc (std::size_t size) noexcept
{
    note();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t n, std::size_t size) noexcept
{
    note();
    return __libc_calloc (n, size);
}

extern "C" void* realloc (void* p, std::size_t size) noexcept
{
    note();
    return __libc_realloc (p, size);
}

extern "C" void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    note();
    return __libc_memalign (alignment, size);
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    note();
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** out, std::size_t alignment, std::size_t size) noexcept
{
    // The alignment must be a power of two no smaller than a pointer: 24 gives 24 & 23 = 16, so
    // EINVAL, and a rejected request is not counted.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    note();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
#endif
