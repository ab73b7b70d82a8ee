#pragma once

// Large state built on a control thread (a convolution response) and taken over by
// the audio thread at the start of a block (see docs/threads.md). A builder writes
// staging state of the owner's, then offers it; the audio thread takes a finished build
// with one compare-and-swap and never waits (a build still being written stays for a
// later block). Builders on several threads run one after the other, so the build
// finished last is the one heard; a builder waits only for a take copying right then.
//
// Requests for the audio side (clear, reset) ride in the same atomic word, and a build
// is not taken while one waits: a request posted before a build is always acted on
// before that build is taken, never after it.

#include <atomic>
#include <mutex>
#include <thread>

namespace lurio
{

class BuildHandOver
{
public:
    // Request bits 0 .. maxRequestBits - 1 are the owner's to name.
    static constexpr int maxRequestBits = 8;

    BuildHandOver() noexcept = default;
    BuildHandOver (const BuildHandOver&) = delete;
    BuildHandOver& operator= (const BuildHandOver&) = delete;

    // Control side: write() fills the staging state, which is then offered to the
    // audio side (replacing a build it has not taken yet).
    template <typename Write>
    void publish (Write&& write)
    {
        holdStaging (write, ready);
    }

    // Control side: drops a build not taken yet; write() runs with the staging state
    // held (to clear it, say).
    template <typename Write>
    void withdraw (Write&& write)
    {
        holdStaging (write, idle);
    }

    void withdraw()
    {
        withdraw ([] {});
    }

    // Any thread: asks the audio side to act on these request bits before it takes
    // another build.
    void request (unsigned bits) noexcept
    {
        word.fetch_or ((bits & requestBits) << requestShift, std::memory_order_release);
    }

    // Audio side, at the start of a block: the request bits posted since the last call.
    unsigned takeRequests() noexcept
    {
        if ((word.load (std::memory_order_relaxed) & requestMask) == 0)
            return 0;
        return (word.fetch_and (~requestMask, std::memory_order_acq_rel) & requestMask) >> requestShift;
    }

    // Audio side: runs take() on a finished build unless a request waits. True when
    // a build was taken.
    template <typename Take>
    bool take (Take&& takeBuild) noexcept
    {
        if (word.load (std::memory_order_relaxed) != ready)
            return false;
        unsigned expected = ready;
        if (! word.compare_exchange_strong (expected, taking, std::memory_order_acquire, std::memory_order_relaxed))
            return false; // a builder has started writing, or a request came: later
        takeBuild();
        word.fetch_and (~stateMask, std::memory_order_release); // idle, keeping requests posted meanwhile
        return true;
    }

    // True while a finished build waits for the audio side.
    bool isReady() const noexcept { return (word.load (std::memory_order_acquire) & stateMask) == ready; }

private:
    enum : unsigned
    {
        idle = 0,
        building = 1,
        ready = 2,
        taking = 3
    };
    static constexpr unsigned stateMask = 3u;
    static constexpr unsigned requestShift = 2;
    static constexpr unsigned requestBits = (1u << maxRequestBits) - 1u;
    static constexpr unsigned requestMask = requestBits << requestShift;

    template <typename Write>
    void holdStaging (Write& write, unsigned finalState)
    {
        const std::lock_guard<std::mutex> lock (builders);
        // Only a take copying right now can hold the staging state: builders are
        // serialised, so the wait is short and the audio side never waits for us.
        auto current = word.load (std::memory_order_acquire);
        for (;;)
        {
            if ((current & stateMask) == taking)
            {
                std::this_thread::yield();
                current = word.load (std::memory_order_acquire);
                continue;
            }
            if (word.compare_exchange_weak (current, (current & ~stateMask) | building, std::memory_order_acq_rel,
                                            std::memory_order_acquire))
                break;
        }

        struct Finish
        {
            std::atomic<unsigned>& w;
            unsigned state;
            ~Finish()
            {
                auto c = w.load (std::memory_order_relaxed);
                while (! w.compare_exchange_weak (c, (c & ~stateMask) | state, std::memory_order_release,
                                                  std::memory_order_relaxed))
                {
                }
            }
        } finish { word, idle };

        write();
        finish.state = finalState;
    }

    std::atomic<unsigned> word { idle };
    std::mutex builders; // control side only
};

} // namespace lurio
