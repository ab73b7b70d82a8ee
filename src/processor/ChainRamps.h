#pragma once

// Per-sample gain ramps and the model crossfade of the processor's chain.
// The audio thread owns the running state; other threads post requests that the
// audio thread takes over at the start of its next block.

#include <atomic>
#include <cstdint>

namespace lurio
{

// A gain that moves linearly to its target over exactly `length` samples.
struct LinearRamp
{
    float target = 0.0f;
    float value = 0.0f;
    float step = 0.0f;
    int count = 0;

    void start (float newTarget, float rampStep, int /*length*/) noexcept
    {
        step = (newTarget - value) * rampStep;
        count = 0;
        target = newTarget;
    }

    void advance (int length) noexcept
    {
        if (count < length)
        {
            ++count;
            value += step;
        }
    }

    void jump (float newTarget, int length) noexcept
    {
        target = value = newTarget;
        step = 0.0f;
        count = length;
    }
};

// Switching between the models of one family. `currentType` processes the main
// signal; while active, `pendingType` processes a copy and `fade` runs from 1 to 0.
struct ModelCrossfade
{
    // Audio-side state.
    int currentType = 0;
    int pendingType = 0;
    bool active = false;
    float fade = 0.0f;
    float fadeStep = 0.0f;

    // Control side: the type the next start or reset selects, and the request.
    enum class Request : uint32_t { none = 0, start = 1, reset = 2 };

    // The model the control side has selected (the one commits go to).
    int selectedType() const noexcept { return requestedType.load (std::memory_order_relaxed); }

    // Fade from the current model to `type` over 1/|step| samples.
    void requestStart (int type, float step) noexcept { post (Request::start, type, step); }
    // Select `type` at once, with no fade.
    void requestReset (int type) noexcept { post (Request::reset, type, 0.0f); }

    // Audio thread, start of a block: take over the latest request.
    void applyRequest() noexcept
    {
        const auto word = command.load (std::memory_order_acquire);
        if (word == lastSeen)
            return;
        lastSeen = word;
        const auto kind = (Request) ((word >> 16) & 0xffu);
        const int type = (int) (int16_t) (word & 0xffffu);
        if (kind == Request::start)
        {
            pendingType = type;
            fade = 1.0f;
            fadeStep = requestedStep.load (std::memory_order_relaxed);
            active = true;
        }
        else if (kind == Request::reset)
        {
            active = false;
            fade = 0.0f;
            fadeStep = 0.0f;
            currentType = pendingType = type;
        }
    }

private:
    void post (Request kind, int type, float step) noexcept
    {
        requestedType.store (type, std::memory_order_relaxed);
        requestedStep.store (step, std::memory_order_relaxed);
        const uint32_t n = serial.fetch_add (1, std::memory_order_relaxed) + 1;
        const uint64_t word = ((uint64_t) n << 32) | ((uint64_t) kind << 16) | (uint16_t) (int16_t) type;
        command.store (word, std::memory_order_release);
    }

    std::atomic<int> requestedType { 0 };
    std::atomic<float> requestedStep { 0.0f };
    std::atomic<uint64_t> command { 0 };
    std::atomic<uint32_t> serial { 0 };
    uint64_t lastSeen = 0; // audio side only
};

} // namespace lurio

namespace lurio
{

// Gains that the control side sets at once (all parameters applied); the audio
// thread takes them over at the start of its next block.
struct GainJumpRequest
{
    void post (float inputGain, float mix, float outputGain) noexcept
    {
        input.store (inputGain, std::memory_order_relaxed);
        mixValue.store (mix, std::memory_order_relaxed);
        output.store (outputGain, std::memory_order_relaxed);
        serial.fetch_add (1, std::memory_order_release);
    }

    // Audio thread: true once per posted request, with the values.
    bool take (float& inputGain, float& mix, float& outputGain) noexcept
    {
        const auto n = serial.load (std::memory_order_acquire);
        if (n == seen)
            return false;
        seen = n;
        inputGain = input.load (std::memory_order_relaxed);
        mix = mixValue.load (std::memory_order_relaxed);
        outputGain = output.load (std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<float> input { 0.0f }, mixValue { 0.0f }, output { 0.0f };
    std::atomic<uint32_t> serial { 0 };
    uint32_t seen = 0;
};

} // namespace lurio
