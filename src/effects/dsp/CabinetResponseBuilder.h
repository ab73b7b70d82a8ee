#pragma once

// Builds the cabinet's convolution response from the embedded 96 kHz table:
//
// 1. Each microphone slot keeps a copy of its cabinet-and-microphone block (12
//    responses) and copies it again only when its cabinet or microphone changes (or
//    after a reload request), so pad moves never touch the table.
// 2. Each slot's response is interpolated over its placement's six responses by axis
//    and distance (and inverted when the phase switch is on).
// 3. The two slots are mixed to a left/right pair (stereo: volume and pan per slot)
//    or to one response (mono: a mix ratio and a common volume).
// 4. The result is converted from 96 kHz to the running sample rate.
//
// Runs on the thread that commits a parameter; nothing here is used by the audio
// thread, and nothing here knows about a framework.

#include <memory>

#include "effects/dsp/CabinetIrTable.h"

namespace lurio
{

struct CabinetSlotSettings
{
    bool on = true;
    int cabinet = 0;    // choice index; any value is safe (the table key validates it)
    int microphone = 0; // choice index, likewise
    bool phaseInverted = false;
    bool angled = false;
    float axis = 0.0f;     // 0 centre of the cone .. 1 edge
    float distance = 0.0f; // 0 near .. 1 far
    float pan = 0.5f;      // 0 left .. 1 right (stereo build)
    float volume = 0.5f;   // gain factor (stereo build)
};

struct CabinetMixSettings
{
    bool stereo = false;
    CabinetSlotSettings a, b;
    float mix = 0.5f;        // share of slot B in the mono build
    float monoVolume = 0.5f; // the mono build's gain is twice this
};

// out[k] = (far[k] * distance + near[k] * (1 - distance)) * sign, where near and far
// blend responses 0..2 (near) and 3..5 (far) of one placement along the axis: below
// 0.5 between axis positions 0 and 0.5, from 0.5 on between 0.5 and 1. In 32-bit
// floats; the response is not shifted in time.
void interpolateCabinetPlacement (const float* const placement[6], float axis, float distance, bool invert,
                                  float* out, int length) noexcept;

// Converts 8192 samples at 96 kHz (`work`, which the anti-alias filter may overwrite)
// to `sampleRate` into `out` (8192 samples): below 92100 Hz filtered, then
// resampled; above 136200 Hz resampled, then filtered; in between copied unchanged.
// The resampling is a forward-looking 4-point Lagrange interpolation scaled by the
// rate ratio, so the response keeps its gain. A rate that is not a positive finite
// number is treated as the table rate (copied unchanged).
void convertCabinetResponse (float* work, float sampleRate, float* out) noexcept;

class CabinetResponseBuilder
{
public:
    static constexpr int length = CabinetIrTable::responseLength;

    CabinetResponseBuilder();
    ~CabinetResponseBuilder();

    // Zeroes the interpolated responses and makes both slots copy their block
    // again at the next build.
    void clear() noexcept;

    // Runs the whole build; the result is in getLeft() and getRight().
    void build (const CabinetMixSettings& settings, float sampleRate) noexcept;

    const float* getLeft() const noexcept { return left.get(); }
    const float* getRight() const noexcept { return right.get(); }
    // The interpolated 96 kHz response of slot 0 (A) or 1 (B).
    const float* getInterpolated (int slot) const noexcept { return slots[slot != 0].interpolated.get(); }

    // The cabinet and microphone indices a slot holds (-1: none yet), and how many
    // block copies all slots have made so far.
    int getLoadedCabinet (int slot) const noexcept { return slots[slot != 0].loadedCabinet; }
    int getLoadedMicrophone (int slot) const noexcept { return slots[slot != 0].loadedMicrophone; }
    long getNumBlockCopies() const noexcept { return blockCopies; }

private:
    struct Slot
    {
        std::unique_ptr<float[]> responses;    // one table block: 12 x 8192
        std::unique_ptr<float[]> interpolated; // 8192
        int loadedCabinet = -1;
        int loadedMicrophone = -1;
        bool reload = true;
    };

    void loadSlot (Slot& slot, const CabinetSlotSettings& settings) noexcept;
    static void interpolateSlot (Slot& slot, const CabinetSlotSettings& settings) noexcept;
    void mixStereo (const CabinetMixSettings& settings) noexcept;
    void mixMono (const CabinetMixSettings& settings) noexcept;

    Slot slots[2];
    std::unique_ptr<float[]> workLeft, workRight; // mixes at 96 kHz
    std::unique_ptr<float[]> left, right;         // results at the running rate
    long blockCopies = 0;
};

} // namespace lurio
