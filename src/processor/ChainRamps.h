#pragma once

// Per-sample gain ramps and the model crossfade of the processor's chain. The audio
// thread owns the running state; the control side posts what it wants as the latest
// value, taken at the start of the next block (docs/threads.md).

#include <atomic>

#include "dsp/threading/LatestValue.h"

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

    // Control side (under the processor's control lock): the model commits go to, and
    // the latest start or reset for the audio side.
    int selectedType() const noexcept { return requestedType.load (std::memory_order_relaxed); }

    // Fade from the current model to `type` over 1/|step| samples.
    void requestStart (int type, float step) noexcept { post ({ Request::start, type, step }); }
    // Select `type` at once, with no fade.
    void requestReset (int type) noexcept { post ({ Request::reset, type, 0.0f }); }

    // Audio thread, start of a block: take over the latest request.
    void applyRequest() noexcept
    {
        Command c;
        if (! commands.take (c))
            return;
        if (c.kind == Request::start)
        {
            pendingType = c.type;
            fade = 1.0f;
            fadeStep = c.step;
            active = true;
        }
        else if (c.kind == Request::reset)
        {
            active = false;
            fade = 0.0f;
            fadeStep = 0.0f;
            currentType = pendingType = c.type;
        }
    }

private:
    enum class Request
    {
        none,
        start,
        reset
    };
    struct Command
    {
        Request kind = Request::none;
        int type = 0;
        float step = 0.0f;
    };

    void post (const Command& c) noexcept
    {
        requestedType.store (c.type, std::memory_order_relaxed);
        commands.post (c);
    }

    std::atomic<int> requestedType { 0 };
    LatestValue<Command> commands;
};

// The gains and the clip indicator set at once when all parameters are applied.
struct ChainJump
{
    float inputGain = 0.0f;
    float mix = 0.0f;
    float outputGain = 0.0f;
};

} // namespace lurio
