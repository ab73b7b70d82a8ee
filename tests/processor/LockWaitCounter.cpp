/*
 * Counts the pthread mutex locks and tries made on threads that switched counting on, and times
 * the locks that had to wait. Outside sanitizer builds it defines pthread_mutex_lock and
 * pthread_mutex_trylock itself and forwards each call to the next definition found through dlsym
 * with RTLD_NEXT. On a counting thread a lock is first tried, and only a try that reports EBUSY
 * leads to a timed blocking lock. All counts are process-wide atomics that resetLockCounts clears
 * and lockCounts reads.
 */
#include "processor/LockWaitCounter.h"

#include "SanitizerRuntime.h"

#include <atomic>
#include <cerrno>
#include <chrono>

#if ! LURIO_SANITIZER_RUNTIME
 #include <dlfcn.h>
 #include <pthread.h>
#endif

namespace
{
// Per thread; while it is false, a lock is forwarded with no other work.
thread_local bool countingLocks = false;
std::atomic<int> locksCounted { 0 };
std::atomic<int> waitsCounted { 0 };
// The largest wait seen, in nanoseconds, raised by a compare-exchange loop in pthread_mutex_lock.
std::atomic<int64_t> longestWait { 0 };
std::atomic<int> longWaitsCounted { 0 };
std::atomic<int> triesCounted { 0 };
std::atomic<int> standardCounted { 0 };
} // namespace

namespace lurio::testing
{
void countLocksOnThisThread (bool on) noexcept { countingLocks = on; }

// Each field is loaded on its own, so the set is consistent only once no thread is counting.
LockCounts lockCounts() noexcept
{
    return { locksCounted.load(), waitsCounted.load(), longestWait.load(), longWaitsCounted.load(), triesCounted.load(),
             standardCounted.load() };
}

void resetLockCounts() noexcept
{
    locksCounted = 0;
    waitsCounted = 0;
    longestWait = 0;
    longWaitsCounted = 0;
    triesCounted = 0;
    standardCounted = 0;
}

// Sanitizer builds define no replacements, so nothing is counted there.
bool lockCounterInstalled() noexcept
{
#if LURIO_SANITIZER_RUNTIME
    return false;
#else
    return true;
#endif
}
} // namespace lurio::testing

#if ! LURIO_SANITIZER_RUNTIME
namespace
{
using LockFunction = int (*) (pthread_mutex_t*);

// Finds the definition that follows this one in symbol lookup order; the result is nullptr when
// there is none.
LockFunction next (const char* name) noexcept
{
    return reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
}

// Looked up before main, while one thread runs; a lock taken earlier looks them up itself.
LockFunction realLock = next ("pthread_mutex_lock");
LockFunction realTryLock = next ("pthread_mutex_trylock");

// glibc keeps a mutex's type and protocol in its kind; priority inheritance is
// PTHREAD_MUTEX_PRIO_INHERIT_NP, bit 5 (glibc's pthreadP.h).
constexpr int prioInheritKind = 32;

// A mutex without the priority-inheritance bit in its kind counts as standard.
void countKind (const pthread_mutex_t* mutex) noexcept
{
    if ((mutex->__data.__kind & prioInheritKind) == 0)
        standardCounted.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    // A lock taken before the static lookup has run finds a null pointer, so it does the lookup
    // itself.
    if (realTryLock == nullptr)
        realTryLock = next ("pthread_mutex_trylock");
    // Each try counts, whether or not it gets the mutex.
    if (countingLocks)
    {
        triesCounted.fetch_add (1, std::memory_order_relaxed);
        countKind (mutex);
    }
    return realTryLock (mutex);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    if (realLock == nullptr)
        realLock = next ("pthread_mutex_lock");
    if (! countingLocks)
        return realLock (mutex);

    if (realTryLock == nullptr)
        realTryLock = next ("pthread_mutex_trylock");
    locksCounted.fetch_add (1, std::memory_order_relaxed);
    countKind (mutex);
    // The try tells a free mutex from a taken one: a result of 0 means the mutex is now held, and
    // any result other than EBUSY is returned as the lock's own, so an uncontended lock counts as
    // a lock but never as a wait.
    const int tried = realTryLock (mutex);
    if (tried != EBUSY)
        return tried;

    const auto start = std::chrono::steady_clock::now();
    const int result = realLock (mutex);
    const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - start).count();
    waitsCounted.fetch_add (1, std::memory_order_relaxed);
    // For example, a wait of 600000 ns is a long wait; one of exactly 500000 ns is not.
    if (waited > lurio::testing::longWaitNs)
        longWaitsCounted.fetch_add (1, std::memory_order_relaxed);
    auto longest = longestWait.load (std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads longest, so the loop ends once this wait is stored
    // or another thread has stored one at least as long.
    while (waited > longest && ! longestWait.compare_exchange_weak (longest, waited, std::memory_order_relaxed))
    {
    }
    return result;
}
#endif
