#pragma once

// Counts the mutex locks the calling thread takes (and tries), and the ones it has to
// wait for, while a piece of code runs: for the tests that check the audio thread
// never waits or locks (LockWaitCounter.cpp). Linked into plugin_tests and into
// vst3_host_tests, where it sees the locks of the loaded VST3 bundle as well.
//
// In a plain build LockWaitCounter.cpp replaces pthread_mutex_lock and
// pthread_mutex_trylock for the whole test program (std::mutex, std::recursive_mutex
// and JUCE's CriticalSection all go through them): on a counting thread each lock is
// tried first, and a lock that is taken by another thread counts as a wait, timed
// until it is acquired. A sanitizer run-time intercepts these functions itself, so
// sanitizer builds count nothing (lockCounterInstalled() is false there).
//
// The plug-in's own code locks only the standard library's mutexes; JUCE's
// CriticalSection is the one mutex with priority inheritance (JUCE asks for it on
// Linux), which tells the framework's locks (a wrapper's callback lock, a parameter's
// listener lock) apart: `standardLocks` counts the others.

#include <cstdint>

namespace lurio::testing
{

struct LockCounts
{
    int locks = 0;             // every pthread_mutex_lock
    int waits = 0;             // of those, the ones that found the mutex taken
    int64_t longestWaitNs = 0; // the longest of those waits
    int longWaits = 0;         // the waits longer than longWaitNs
    int tries = 0;             // every pthread_mutex_trylock
    int standardLocks = 0;     // locks and tries of mutexes without priority inheritance
};

// A wait this long is more than a lock held to record a value: something ran under it,
// or the thread holding it was not running.
constexpr int64_t longWaitNs = 500000;

bool lockCounterInstalled() noexcept;

// Counting is per thread; the counts are summed over every counting thread.
void countLocksOnThisThread (bool on) noexcept;
LockCounts lockCounts() noexcept;
void resetLockCounts() noexcept;

// The locks work() takes on this thread.
template <typename Work>
LockCounts locksDuring (Work&& work)
{
    resetLockCounts();
    countLocksOnThisThread (true);
    work();
    countLocksOnThisThread (false);
    return lockCounts();
}

} // namespace lurio::testing
