#pragma once

// Delays the input of up to two channels by a whole number of samples: for the paths
// on which a plug-in passes its input on (bypassed) while the host compensates a delay
// the plug-in reported. Passed on undelayed there, the input would arrive that many
// samples early; delayed by the same amount, the host lines it up as it lines up the
// processed sound.
//
// The audio thread writes every block's input into the rings (remember), whether it
// passes it on or not, so that a block passed on continues from the one before it.
// With a delay of 0 the samples pass exactly as they came.
//
// Threads (docs/threads.md): the delay and a clear are set on the control side
// (atomics) and taken by the audio thread at its next beginBlock. Framework-free;
// allocates nothing.

#include <array>
#include <atomic>
#include <cstddef>

namespace lurio
{

class PassThroughDelay
{
public:
    static constexpr int ringSize = 128; // a power of two
    static constexpr int maxDelay = ringSize - 1;

    // ---- Control side --------------------------------------------------------

    // The delay from the next block on, limited to 0 .. maxDelay.
    void setDelay (int samples) noexcept
    {
        requestedDelay.store (samples < 0 ? 0 : (samples > maxDelay ? maxDelay : samples), std::memory_order_relaxed);
    }
    int getRequestedDelay() const noexcept { return requestedDelay.load (std::memory_order_relaxed); }

    // Forget what the rings hold (a new stream): the next block starts from silence.
    void requestClear() noexcept { clearRequested.store (true, std::memory_order_release); }

    // ---- Audio side ----------------------------------------------------------

    // Takes the delay and a clear the control side asked for.
    void beginBlock() noexcept
    {
        if (clearRequested.exchange (false, std::memory_order_acquire))
        {
            left.fill (0.0f);
            right.fill (0.0f);
        }
        delay = requestedDelay.load (std::memory_order_relaxed);
    }

    // Writes n samples of input into the rings (right may be null: one channel).
    void remember (const float* l, const float* r, int n) noexcept
    {
        int w = writeIndex;
        for (int i = 0; i < n; ++i, w = (w + 1) & mask)
        {
            left[(size_t) w] = l[i];
            if (r != nullptr)
                right[(size_t) w] = r[i];
        }
        writeIndex = w;
    }

    // Writes n samples into the rings and replaces them with the samples `delay`
    // earlier (right may be null: one channel).
    void delayInPlace (float* l, float* r, int n) noexcept
    {
        int w = writeIndex;
        for (int i = 0; i < n; ++i, w = (w + 1) & mask)
        {
            const int from = (w - delay) & mask;
            left[(size_t) w] = l[i];
            l[i] = left[(size_t) from];
            if (r != nullptr)
            {
                right[(size_t) w] = r[i];
                r[i] = right[(size_t) from];
            }
        }
        writeIndex = w;
    }

    int getDelay() const noexcept { return delay; } // the audio side's, as of its last block

private:
    static constexpr int mask = ringSize - 1;

    std::atomic<int> requestedDelay { 0 };
    std::atomic<bool> clearRequested { false };

    // Audio side.
    std::array<float, ringSize> left {}, right {};
    int writeIndex = 0;
    int delay = 0;
};

} // namespace lurio
