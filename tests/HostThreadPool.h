#pragma once

// A host's pool of audio threads, as Ardour, Reaper and Bitwig run a plug-in: each
// process call goes to whichever thread is free, one call after another. runOn hands
// a job to the pool's thread of the given number and waits until it has returned, so
// that the calls never overlap and everything a call did is seen by the next one.
//
// The pool's own hand-over (a mutex and a condition variable per thread) happens
// outside the jobs: a job that counts what its thread does counts only itself.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace lurio::testing
{

class HostThreadPool
{
public:
    explicit HostThreadPool (int numThreads)
    {
        for (int i = 0; i < numThreads; ++i)
            workers.push_back (std::make_unique<Worker>());
    }

    int size() const noexcept { return (int) workers.size(); }

    void runOn (int thread, const std::function<void()>& job) { workers[(size_t) thread]->run (job); }

private:
    class Worker
    {
    public:
        Worker() : thread ([this] { serve(); }) {}

        ~Worker()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                stopping = true;
            }
            wake.notify_all();
            thread.join();
        }

        void run (const std::function<void()>& job)
        {
            std::unique_lock<std::mutex> lock (mutex);
            pending = &job;
            wake.notify_all();
            wake.wait (lock, [this] { return pending == nullptr; });
        }

    private:
        void serve()
        {
            std::unique_lock<std::mutex> lock (mutex);
            for (;;)
            {
                wake.wait (lock, [this] { return stopping || pending != nullptr; });
                if (pending == nullptr)
                    return;
                lock.unlock();
                (*pending)();
                lock.lock();
                pending = nullptr;
                wake.notify_all();
            }
        }

        std::mutex mutex;
        std::condition_variable wake;
        const std::function<void()>* pending = nullptr;
        bool stopping = false;
        std::thread thread; // last: starts once the rest is there
    };

    std::vector<std::unique_ptr<Worker>> workers;
};

// Which thread of a pool runs each call.
enum class PoolSchedule
{
    oneThread, // a host's steady audio thread
    rotating,  // call k on thread k modulo the pool's size
    random     // a thread picked at random (seeded) for each call
};

inline const char* nameOf (PoolSchedule s)
{
    switch (s)
    {
        case PoolSchedule::oneThread: return "one thread";
        case PoolSchedule::rotating: return "rotating pool";
        case PoolSchedule::random: return "random pool";
    }
    return "";
}

// The thread numbers of calls 0, 1, 2, ... of a schedule, over a pool of numThreads.
class PoolScheduler
{
public:
    PoolScheduler (PoolSchedule s, int numThreads, unsigned seed = 7u) : schedule (s), size (numThreads), rng (seed) {}

    int next()
    {
        const int call = calls++;
        switch (schedule)
        {
            case PoolSchedule::oneThread: return 0;
            case PoolSchedule::rotating: return call % size;
            case PoolSchedule::random: return std::uniform_int_distribution<int> (0, size - 1) (rng);
        }
        return 0;
    }

private:
    PoolSchedule schedule;
    int size;
    int calls = 0;
    std::mt19937 rng;
};

} // namespace lurio::testing
