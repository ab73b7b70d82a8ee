#pragma once

// A path that keeps changing what it names: a thread exchanges two directory entries
// (atomically, renameat2 with RENAME_EXCHANGE) over and over, so that a reader who
// looks at the path and then opens it may find another file the second time. One of
// the two is a FIFO: a blocking open of it waits for a writer that never comes.
//
// When a reader is caught in such an open, release() opens the FIFO for writing
// (whichever of the two names it has by then) and closes it again, which ends the
// reader's wait, so that a test can report the hang instead of hanging itself.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lurio::testing
{

class PathSwapper
{
public:
    // Exchanges `path` and `other` until stopped; `other` must exist. Without
    // `swapping` it only releases (a path that names the FIFO for good).
    PathSwapper (std::string pathIn, std::string otherIn, bool swapping = true)
        : path (std::move (pathIn)), other (std::move (otherIn))
    {
        if (! swapping)
            return;
        worker = std::thread ([this] {
            while (! stopping.load (std::memory_order_relaxed))
                if (::renameat2 (AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0)
                    swaps.fetch_add (1, std::memory_order_relaxed);
        });
    }

    ~PathSwapper() { stop(); }

    PathSwapper (const PathSwapper&) = delete;
    PathSwapper& operator= (const PathSwapper&) = delete;

    void stop()
    {
        stopping.store (true, std::memory_order_relaxed);
        if (worker.joinable())
            worker.join();
    }

    long swapCount() const noexcept { return swaps.load (std::memory_order_relaxed); }

    // Ends the wait of every reader blocked opening the FIFO (call after stop()).
    void release() const
    {
        for (const auto* name : { &path, &other })
        {
            struct stat info {};
            if (::stat (name->c_str(), &info) != 0 || ! S_ISFIFO (info.st_mode))
                continue;
            const int fd = ::open (name->c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        }
    }

    // The two exchange calls: the process supports them here (a file system without
    // RENAME_EXCHANGE refuses the first one).
    static bool supported (const std::string& a, const std::string& b)
    {
        if (::renameat2 (AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0)
            return false;
        return ::renameat2 (AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
    }

private:
    std::string path, other;
    std::atomic<bool> stopping { false };
    std::atomic<long> swaps { 0 };
    std::thread worker;
};

// How a run of attempts under a PathSwapper ended.
struct SwapRun
{
    int completed = 0;            // attempts that returned
    bool blocked = false;         // one made no progress for the whole stall time
    double longestSeconds = 0.0;  // the longest attempt that returned
};

// Runs attempt(i) for i = 0 .. attempts-1 on a thread of its own while `swapper`
// exchanges its paths. When an attempt has not returned after `stall`, the swapper
// is stopped and its FIFO released until the attempt ends, and the run reports it.
template <typename Attempt>
SwapRun runWhileSwapping (PathSwapper& swapper, int attempts, Attempt&& attempt,
                          std::chrono::seconds stall = std::chrono::seconds (20))
{
    std::mutex mutex;
    std::condition_variable progress;
    SwapRun run;
    bool finished = false;
    std::atomic<bool> abandoned { false };

    std::thread worker ([&] {
        for (int i = 0; i < attempts && ! abandoned.load(); ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            attempt (i);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            const std::lock_guard<std::mutex> lock (mutex);
            ++run.completed;
            run.longestSeconds = std::max (run.longestSeconds, took.count());
            progress.notify_all();
        }
        const std::lock_guard<std::mutex> lock (mutex);
        finished = true;
        progress.notify_all();
    });

    std::unique_lock<std::mutex> lock (mutex);
    while (! finished)
    {
        const int seen = run.completed;
        if (progress.wait_for (lock, stall, [&] { return finished || run.completed != seen; }))
            continue;

        // Caught: free it (it may open the FIFO again on its way out).
        run.blocked = true;
        abandoned.store (true);
        lock.unlock();
        swapper.stop();
        {
            std::unique_lock<std::mutex> waiting (mutex);
            while (! finished)
            {
                waiting.unlock();
                swapper.release();
                waiting.lock();
                progress.wait_for (waiting, std::chrono::milliseconds (50), [&] { return finished; });
            }
        }
        lock.lock();
    }
    lock.unlock();
    worker.join();
    swapper.stop();
    return run;
}

} // namespace lurio::testing
