#pragma once

// Lends state that the audio thread owns to a control thread for a while, without the
// audio thread ever waiting.
//
// The audio thread brackets each block with enter() / leave(). A control thread that
// must do long work on the same state (a redesign and pre-roll of a circuit, say) calls
// run (work): from then on every block that starts finds the state claimed (enter()
// returns false) and leaves it alone; run() waits only for a block that is inside
// enter()/leave() at that moment to finish, then runs the work and hands the state
// back. Claimers on several control threads run one after the other.
//
// The two flags form a Dekker-style hand-shake (sequentially consistent stores and
// loads): a block and a claim can never both believe they own the state. Everything the
// owner wrote before giving the state up is visible to the next owner (release on the
// way out, acquire on the way in).
//
// Rules: enter()/leave() only on the audio thread, and run() never from inside them (it
// would wait for itself); work() must not call run() again on the same claim.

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
