#pragma once

// The newest complete value one writer has published, taken by one reader at the
// start of its next block (see docs/threads.md): a triple buffer. Neither side ever
// waits; the reader never sees a value that is still being written, and two
// publishes before a take leave only the newer one. Writers on several threads must
// be serialised by the caller.

#include <atomic>

namespace lurio
{

template <typename T>
class LatestValue
{
public:
    LatestValue() noexcept { reset (T()); }
    LatestValue (const LatestValue&) = delete;
    LatestValue& operator= (const LatestValue&) = delete;

    // Writer: fill the slot, then publish() it; or post() a whole value.
    T& writeSlot() noexcept { return slots[back]; }

    void publish() noexcept
    {
        back = middle.exchange (back | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    void post (const T& value) noexcept
    {
        writeSlot() = value;
        publish();
    }

    // Reader: is a published value waiting that has not been taken yet?
    bool hasFresh() const noexcept { return (middle.load (std::memory_order_relaxed) & freshBit) != 0; }

    // Reader: makes the newest published value the one latest() returns. False when
    // nothing new was waiting.
    bool takeFresh() noexcept
    {
        if (! hasFresh())
            return false;
        front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    // Reader: takes the newest published value into `out`; false (out untouched) when
    // nothing new was waiting.
    bool take (T& out) noexcept
    {
        if (! takeFresh())
            return false;
        out = latest();
        return true;
    }

    // Reader: the value taken last (the reset value until the first take).
    const T& latest() const noexcept { return slots[front]; }

    // Only while neither side uses it.
    void reset (const T& value) noexcept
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

    T slots[3];
    unsigned front = 0; // reader-owned
    unsigned back = 2;  // writer-owned
    std::atomic<unsigned> middle { 1 };
};

} // namespace lurio
