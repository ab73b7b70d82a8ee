#pragma once

// Work that control threads ask the audio thread to do at the start of its next block
// (see docs/threads.md). Any number of threads post request kinds, one thread at a
// time drains them. A kind posted several times before a drain is acted on once: the
// settings it acts on are stored beside the set (atomics) before the post, and the
// action reads them as they are when it runs. Lock-free and allocation-free.
//
// Drain order: RequestOrder::latestPost acts in the order of each kind's latest post
// (a post that completed before another is never acted on after it); RequestOrder::kind
// acts in kind order, for kinds whose actions have a fixed order of their own.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace lurio
{

enum class RequestOrder
{
    latestPost,
    kind
};

template <int NumKinds, RequestOrder Order = RequestOrder::latestPost>
class RequestSet;

template <int NumKinds>
class RequestSet<NumKinds, RequestOrder::latestPost>
{
public:
    static_assert (NumKinds > 0 && NumKinds <= 64, "the kinds are sorted in a small table");

    void post (int kind) noexcept
    {
        if (kind < 0 || kind >= NumKinds)
            return;
        // acq_rel: a drain that sees this ticket in `counter` also sees every post this
        // thread completed before it.
        const auto ticket = counter.fetch_add (1, std::memory_order_acq_rel) + 1;
        posted[(size_t) kind].store (ticket, std::memory_order_release);
    }

    // The draining thread's view: posted and not drained yet.
    bool isPending (int kind) const noexcept
    {
        return kind >= 0 && kind < NumKinds
               && posted[(size_t) kind].load (std::memory_order_acquire) != taken[(size_t) kind].load (std::memory_order_relaxed);
    }

    // Any thread: some kind is posted and not drained yet.
    bool hasPending() const noexcept
    {
        for (int k = 0; k < NumKinds; ++k)
            if (posted[(size_t) k].load (std::memory_order_acquire) != taken[(size_t) k].load (std::memory_order_relaxed))
                return true;
        return false;
    }

    // Calls action (kind) for every pending kind, oldest latest post first.
    template <typename Action>
    void drain (Action&& action) noexcept
    {
        // Only tickets handed out before this point are taken: every post completed
        // before such a ticket was drawn is then visible below, so no post is acted on
        // in this drain while one made before it waits for the next. Later tickets wait.
        const auto limit = counter.load (std::memory_order_acquire);
        std::array<std::pair<uint64_t, int>, NumKinds> due {};
        int count = 0;
        for (int k = 0; k < NumKinds; ++k)
        {
            const auto ticket = posted[(size_t) k].load (std::memory_order_acquire);
            if (ticket != taken[(size_t) k].load (std::memory_order_relaxed) && ticket <= limit)
            {
                taken[(size_t) k].store (ticket, std::memory_order_relaxed);
                due[(size_t) count++] = { ticket, k };
            }
        }
        // An insertion sort: the table is tiny (and GCC 12 warns falsely about
        // std::sort's unrolled path on arrays shorter than 16).
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && due[(size_t) j].first < due[(size_t) j - 1].first; --j)
                std::swap (due[(size_t) j], due[(size_t) j - 1]);
        for (int i = 0; i < count; ++i)
            action (due[(size_t) i].second);
    }

private:
    std::atomic<uint64_t> counter { 0 };
    std::array<std::atomic<uint64_t>, NumKinds> posted {};
    std::array<std::atomic<uint64_t>, NumKinds> taken {}; // written by the draining thread only
};

template <int NumKinds>
class RequestSet<NumKinds, RequestOrder::kind>
{
public:
    static_assert (NumKinds > 0 && NumKinds <= 64, "one bit per kind");

    void post (int kind) noexcept
    {
        if (kind >= 0 && kind < NumKinds)
            pending.fetch_or (uint64_t { 1 } << kind, std::memory_order_release);
    }

    bool isPending (int kind) const noexcept
    {
        return kind >= 0 && kind < NumKinds && ((pending.load (std::memory_order_acquire) >> kind) & 1u) != 0;
    }

    bool hasPending() const noexcept { return pending.load (std::memory_order_acquire) != 0; }

    // Calls action (kind) for every pending kind, lowest kind first.
    template <typename Action>
    void drain (Action&& action) noexcept
    {
        if (pending.load (std::memory_order_relaxed) == 0)
            return;
        const auto mask = pending.exchange (0, std::memory_order_acquire);
        for (int k = 0; k < NumKinds; ++k)
            if (((mask >> k) & 1u) != 0)
                action (k);
    }

private:
    std::atomic<uint64_t> pending { 0 };
};

} // namespace lurio
