#pragma once

// Lock-free hand-over of whole coefficient sets from one writer thread (the thread that
// designs) to one reader thread (the audio thread): a triple buffer. The writer fills a
// slot it owns and publishes it; the reader takes the newest published slot. Neither side
// ever blocks, and the reader never sees a set that is still being written, however the
// two interleave (two publishes in a row simply leave the newer one waiting).

#include <atomic>

namespace lurio
{

template <typename Set>
class DesignMailbox
{
public:
    DesignMailbox() noexcept { reset (Set()); }
    DesignMailbox (const DesignMailbox&) = delete;
    DesignMailbox& operator= (const DesignMailbox&) = delete;

    // Writer: the slot to fill, then publish() it.
    Set& writeSlot() noexcept { return slots[back]; }

    void publish() noexcept
    {
        back = middle.exchange (back | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    // Reader: is a published set waiting that has not been taken yet?
    bool hasFresh() const noexcept { return (middle.load (std::memory_order_relaxed) & freshBit) != 0; }

    // Reader: makes the newest published set the one latest() returns. False when
    // nothing new was waiting.
    bool takeFresh() noexcept
    {
        if (! hasFresh())
            return false;
        front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    // Reader: the set taken last (the reset value until the first take).
    const Set& latest() const noexcept { return slots[front]; }

    // Both sides: only while neither thread uses the mailbox.
    void reset (const Set& value) noexcept
    {
        for (auto& s : slots)
            s = value;
        front = 0;
        back = 2;
        middle.store (1, std::memory_order_release);
    }

private:
    static constexpr unsigned indexMask = 3u;
    static constexpr unsigned freshBit = 4u;

    Set slots[3];
    unsigned front = 0; // reader-owned
    unsigned back = 2;  // writer-owned
    std::atomic<unsigned> middle { 1 };
};

} // namespace lurio
