#pragma once

// Flags through which the processor and the editor's own actions tell the
// editor's refresh timer what to redraw. Set from any thread, read and cleared
// on the message thread.

#include <atomic>

namespace lurio
{

struct GuiFlags
{
    std::atomic<bool> guiRefreshNeeded { false };
    std::atomic<bool> presetNameChanged { false };
    std::atomic<bool> abChannelChanged { false };
    std::atomic<bool> cabAChanged { false };
    std::atomic<bool> cabBChanged { false };
    std::atomic<bool> stereoCabIrChanged { false };
    std::atomic<bool> micAChanged { false };
    std::atomic<bool> micBChanged { false };
    std::atomic<bool> irPathChanged { false };
    // The impulse-response stage refused a file for what it is or holds (its
    // getLastRefusal says which and why): the panel says so.
    std::atomic<bool> irFileRefused { false };
    // Visibility of the editor's cabinet panel: stored state, not a refresh flag.
    std::atomic<bool> cabsetVisible { true };

    static void raise (std::atomic<bool>& flag) noexcept { flag.store (true, std::memory_order_relaxed); }
    // Reads and clears a refresh flag.
    static bool take (std::atomic<bool>& flag) noexcept { return flag.exchange (false, std::memory_order_relaxed); }
};

} // namespace lurio
