#pragma once

// A short guitar performance synthesised from plucked strings: the test signal the
// factory presets are level-matched with. Deterministic: fixed seeds, double
// precision, no library random numbers.

#include <vector>

namespace factory_presets
{

struct GuitarSignal
{
    // Silence before the first strum, so that the chain's start-up ramps have ended.
    static constexpr double leadInSeconds = 0.25;
    // Length of the performance after the lead-in.
    static constexpr double performanceSeconds = 10.0;
    // Peak of the loudest strum (about -6 dBFS, a healthy direct-input level).
    static constexpr double peakLevel = 0.5;

    // The whole signal (lead-in and performance) at the given rate, one channel.
    static std::vector<float> render (double sampleRate);
};

} // namespace factory_presets
