/*
 * Counts write() calls per thread into a shared atomic total. In plain builds it defines write
 * itself and forwards each call to the next definition found through dlsym(RTLD_NEXT). In
 * sanitizer builds nothing is replaced, and writeCounterInstalled reports false.
 */
#include "WriteCounter.h"

#include "SanitizerRuntime.h"

#include <atomic>

#if ! LURIO_SANITIZER_RUNTIME
 #include <dlfcn.h>
 #include <sys/types.h>
#endif

namespace
{
thread_local bool countingWrites = false;
std::atomic<int> written { 0 };
} // namespace

namespace lurio::vst3host
{
bool writeCounterInstalled() noexcept
{
#if LURIO_SANITIZER_RUNTIME
    return false;
#else
    return true;
#endif
}

void countWritesOnThisThread (bool on) noexcept { countingWrites = on; }
int writesCounted() noexcept { return written.load(); }
void resetWriteCount() noexcept { written = 0; }
} // namespace lurio::vst3host

#if ! LURIO_SANITIZER_RUNTIME
namespace
{
using WriteFunction = ssize_t (*) (int, const void*, size_t);

WriteFunction nextWrite() noexcept
{
    return reinterpret_cast<WriteFunction> (dlsym (RTLD_NEXT, "write"));
}

// Looked up before main, while one thread runs; a write made earlier looks it up itself.
WriteFunction realWrite = nextWrite();
} // namespace

extern "C" ssize_t write (int fd, const void* data, size_t size)
{
    // A write made during static initialisation, before realWrite is set, looks the function up
    // here.
    if (realWrite == nullptr)
        realWrite = nextWrite();
    if (countingWrites)
        written.fetch_add (1, std::memory_order_relaxed);
    return realWrite (fd, data, size);
}
#endif
