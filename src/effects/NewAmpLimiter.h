#pragma once

// Look-ahead limiter: the last module of the chain. Delays the signal by W - 1
// samples (W by rate band, about 0.25 ms) and keeps it below -0.1 dB; switched in and
// out with the band-length crossfade. Switched off it delays its input by the same
// W - 1 samples, untouched: the chain's delay is the same whether the limiter is on or
// off, so a switch moves nothing in time (and the host is told one latency). While
// off, the rings keep what they hold and resume from it when switched on again.
//
// Threads (docs/threads.md): the rate (hence the window, the coefficients and the dry
// side's delay), the switch and clearing the rings (prepare) are requests taken at the
// start of the next block. The window of the rate last set is an atomic: any thread
// may ask for it.

#include <atomic>

#include "dsp/PassThroughDelay.h"
#include "dsp/threading/RequestSet.h"
#include "effects/CrossfadedModule.h"
#include "effects/dsp/LookAheadLimiter.h"

namespace lurio
{

inline constexpr ModuleParameterSpec limiterParameterTable[] = { { "onBypass", 0.0f } };

class NewAmpLimiter : public CrossfadedModule
{
public:
    NewAmpLimiter();

    void setSampleRate (float hz) override;
    void update() override;
    void clearState() override;

    void processStereo (float* left, float* right, int numSamples) override;
    void processMono (float* samples, int numSamples) override;

    void setParameter (int index, float value) override;
    void commitParameter (int index) override;
    float getParameterDefault (int index) const override { return specDefault (limiterParameterTable, index); }
    const char* getParameterName (int index) const override { return specName (limiterParameterTable, index); }

    // Window length W for the rate last set, and the delay it gives (W - 1 samples),
    // on or off.
    int getWindowLength() const noexcept { return windowLength.load (std::memory_order_relaxed); }
    int getLatencySamples() const noexcept { return getWindowLength() - 1; }

private:
    void beginBlock() noexcept;

    // The rate is taken first, then the rings cleared.
    enum Request
    {
        rateRequest,
        clearRequest,
        numRequests
    };
    RequestSet<numRequests, RequestOrder::kind> requests;
    std::atomic<float> requestedRate { 44100.0f };
    std::atomic<int> windowLength { limiterWindowForRate (44100.0f) };

    LookAheadLimiter core; // audio thread
    float appliedRate = 44100.0f;
    // The fade's dry side: the input delayed as the core delays it (audio thread).
    PassThroughDelay dry;
};

} // namespace lurio
