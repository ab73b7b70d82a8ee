#pragma once

// Requests from control threads (parameter changes, timers) to the audio thread.
//
// A module's control side posts a request kind; the audio thread drains the pending
// kinds at the start of its next block, in the order they were last posted, and acts
// on them there. Work that touches state the audio thread is using (redesigns, ramp
// starts, fades) thus never overlaps a block. A kind posted several times between two
// blocks is acted on once: the action reads the latest stored settings.
//
// Lock-free, allocation-free; any number of posting threads, one draining thread.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace lurio
{

template <int NumKinds>
class ControlRequests
{
public:
    static_assert (NumKinds > 0 && NumKinds <= 32, "request kinds are kept in a small table");

    void post (int kind) noexcept
    {
        if (kind < 0 || kind >= NumKinds)
            return;
        const auto ticket = counter.fetch_add (1, std::memory_order_relaxed) + 1;
        posted[(size_t) kind].store (ticket, std::memory_order_release);
    }

    // Forget every pending request (the audio side's state is being reset wholesale).
    void discardPending() noexcept
    {
        for (int k = 0; k < NumKinds; ++k)
            taken[(size_t) k] = posted[(size_t) k].load (std::memory_order_acquire);
    }

    bool isPending (int kind) const noexcept
    {
        return posted[(size_t) kind].load (std::memory_order_acquire) != taken[(size_t) kind];
    }

    // Audio thread: calls action(kind) for every pending kind, oldest post first.
    template <typename Action>
    void drain (Action&& action) noexcept
    {
        std::array<std::pair<uint64_t, int>, NumKinds> due {};
        int count = 0;
        for (int k = 0; k < NumKinds; ++k)
        {
            const auto ticket = posted[(size_t) k].load (std::memory_order_acquire);
            if (ticket != taken[(size_t) k])
            {
                taken[(size_t) k] = ticket;
                due[(size_t) count++] = { ticket, k };
            }
        }
        // Oldest post first. An insertion sort: the table is tiny, and GCC 12 warns
        // (falsely) about std::sort's unrolled path on arrays shorter than 16.
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && due[(size_t) j].first < due[(size_t) j - 1].first; --j)
                std::swap (due[(size_t) j], due[(size_t) j - 1]);
        for (int i = 0; i < count; ++i)
            action (due[(size_t) i].second);
    }

private:
    std::atomic<uint64_t> counter { 0 };
    std::array<std::atomic<uint64_t>, NumKinds> posted {};
    std::array<uint64_t, NumKinds> taken {}; // audio thread only
};

} // namespace lurio
