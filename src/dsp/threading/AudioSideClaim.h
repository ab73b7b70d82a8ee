#pragma once

// Lends state the audio thread owns to a control thread for long work (a redesign
// and pre-roll, say), without the audio thread ever waiting (see docs/threads.md).
// The audio thread brackets each block with enter()/leave(); enter() is false while a
// control thread holds the claim, and the block then leaves the state alone. run (work)
// waits only for a block inside enter()/leave() at that moment; claimers on several
// threads run one after the other. A Dekker-style hand-shake of two flags (sequentially
// consistent), so a block and a claim never both own the state; what one owner wrote is
// visible to the next. Never call run() from inside enter()/leave() or from work().

#include <atomic>
#include <mutex>
#include <thread>

namespace lurio
{

class AudioSideClaim
{
public:
    AudioSideClaim() noexcept = default;
    AudioSideClaim (const AudioSideClaim&) = delete;
    AudioSideClaim& operator= (const AudioSideClaim&) = delete;

    // Audio thread, start of a block: true when the block owns the state (then call
    // leave() at its end); false while a control thread has claimed it.
    bool enter() noexcept
    {
        audioInside.store (true, std::memory_order_seq_cst);
        if (claimed.load (std::memory_order_seq_cst))
        {
            audioInside.store (false, std::memory_order_release);
            return false;
        }
        return true;
    }

    void leave() noexcept { audioInside.store (false, std::memory_order_release); }

    // Control threads: work() runs while no block touches the state.
    template <typename Work>
    void run (Work&& work)
    {
        const std::lock_guard<std::mutex> lock (claimers);
        claimed.store (true, std::memory_order_seq_cst);
        while (audioInside.load (std::memory_order_seq_cst))
            std::this_thread::yield();

        struct Release
        {
            std::atomic<bool>& flag;
            ~Release() { flag.store (false, std::memory_order_release); }
        } release { claimed };

        work();
    }

    // True while a control thread holds (or is taking) the state.
    bool isClaimed() const noexcept { return claimed.load (std::memory_order_acquire); }

private:
    std::atomic<bool> audioInside { false };
    std::atomic<bool> claimed { false };
    std::mutex claimers;
};

} // namespace lurio
