/*
 * Turns the two microphone slots' settings into a convolution response pair at the running rate.
 * build runs a fixed sequence: loadSlot refreshes each slot's cached 12-response block,
 * interpolateSlot blends the chosen placement into slot.interpolated, mixStereo or mixMono
 * combines both slots into workLeft and workRight at 96 kHz, and convertCabinetResponse turns
 * those into left and right. All buffers are allocated once in the constructor and reused, so a
 * build allocates nothing.
 */
#include "effects/dsp/CabinetResponseBuilder.h"

#include <algorithm>
#include <cmath>

#include "dsp/AntiAliasLowpass.h"

namespace lurio
{

namespace
{
constexpr int n = CabinetResponseBuilder::length;
constexpr float tableRate = (float) CabinetIrTable::sampleRate;

// Rates within this range use the table as it is.
constexpr float lowestUnconvertedRate = 92100.0f;
constexpr float highestUnconvertedRate = 136200.0f;

void antiAlias (float* samples, float sampleRate) noexcept
{
    AntiAliasLowpass lowpass; // fresh for every response: rate 44100, cleared histories
    lowpass.setSampleRate (sampleRate);
    lowpass.setMode (1.0f);
    lowpass.design();
    // The filter runs in place over all 8192 samples, so the caller's buffer is overwritten.
    for (int i = 0; i < n; ++i)
        lowpass.processMono (samples + i);
}

// out[j] = the cubic through work[e .. e+3] at e + f, where e + f = j * D and
// D = 96000 / rate, times D; points past the table length count as 0.
void lagrangeFromTableRate (const float* work, float sampleRate, float* out) noexcept
{
    constexpr float sixth = 0.16666667f;
    // Table samples advanced per output sample: at 48000 Hz the step is 2, so output j reads
    // around table position 2j.
    const float step = tableRate / sampleRate;
    for (int j = 0; j < n; ++j)
    {
        const float t = (float) j * step;
        const float whole = std::floor (t);
        // Compared as a float before any conversion: once the read position is past
        // the table, every later output is 0 too.
        if (! (whole <= (float) (n - 1)))
        {
            // At 48000 Hz, j = 4096 gives t = 8192 > 8191, so outputs 4096..8191 are zero.
            std::fill (out + j, out + n, 0.0f);
            return;
        }
        const int e = (int) whole;
        const float f = t - whole;
        const float x0 = work[e];
        const float x1 = e + 1 < n ? work[e + 1] : 0.0f;
        const float x2 = e + 2 < n ? work[e + 2] : 0.0f;
        const float x3 = e + 3 < n ? work[e + 3] : 0.0f;
        // With f = 0 the cubic returns work[e] exactly; the factor step then doubles it at 48000
        // Hz, so the half-as-long response keeps about the same sum.
        out[j] = (-(f - 1.0f) * (f - 2.0f) * (f - 3.0f) * sixth * x0 + f * (f - 2.0f) * (f - 3.0f) * 0.5f * x1
                  - f * (f - 1.0f) * (f - 3.0f) * 0.5f * x2 + f * (f - 1.0f) * (f - 2.0f) * sixth * x3)
                 * step;
    }
}
} // namespace

void interpolateCabinetPlacement (const float* const r[6], float axis, float distance, bool invert, float* out,
                                  int length) noexcept
{
    const float sign = invert ? -1.0f : 1.0f;
    // Below the middle of the axis: between the centre and the middle position;
    // from the middle on: between the middle and the edge.
    const bool outer = axis >= 0.5f;
    // Weight within the chosen half: axis 0.25 gives m = 0.5 between r[0] and r[1], axis 0.75
    // gives m = 0.5 between r[1] and r[2], and axis 0.5 gives m = 0, exactly r[1], which the inner
    // half also approaches, so the blend has no jump.
    const float m = outer ? 2.0f * (axis - 0.5f) : 2.0f * axis;
    const float* nearLo = outer ? r[1] : r[0];
    const float* nearHi = outer ? r[2] : r[1];
    const float* farLo = outer ? r[4] : r[3];
    const float* farHi = outer ? r[5] : r[4];
    for (int k = 0; k < length; ++k)
    {
        const float nearValue = nearLo[k] * (1.0f - m) + nearHi[k] * m;
        const float farValue = farLo[k] * (1.0f - m) + farHi[k] * m;
        // Distance 0 uses only the near blend and 1 only the far one; the sign flips polarity
        // without any time shift.
        out[k] = (farValue * distance + nearValue * (1.0f - distance)) * sign;
    }
}

void convertCabinetResponse (float* work, float sampleRate, float* out) noexcept
{
    // NaN fails the > 0 test, so NaN, infinite, zero and negative rates all take the plain copy.
    const bool usable = sampleRate > 0.0f && std::isfinite (sampleRate);
    if (! usable || (sampleRate >= lowestUnconvertedRate && sampleRate <= highestUnconvertedRate))
    {
        std::copy (work, work + n, out);
        return;
    }
    // Downward conversion filters the 96 kHz data before resampling; upward conversion resamples
    // first and filters the result.
    if (sampleRate < lowestUnconvertedRate)
    {
        antiAlias (work, sampleRate);
        lagrangeFromTableRate (work, sampleRate, out);
    }
    else
    {
        lagrangeFromTableRate (work, sampleRate, out);
        antiAlias (out, sampleRate);
    }
}

CabinetResponseBuilder::CabinetResponseBuilder()
{
    for (auto& slot : slots)
    {
        // The trailing () value-initialises the arrays, so every buffer starts at zero; slots
        // start with reload set, so the first build copies a block.
        slot.responses.reset (new float[(size_t) CabinetIrTable::responsesPerBlock * n]());
        slot.interpolated.reset (new float[(size_t) n]());
    }
    workLeft.reset (new float[(size_t) n]());
    workRight.reset (new float[(size_t) n]());
    left.reset (new float[(size_t) n]());
    right.reset (new float[(size_t) n]());
}

CabinetResponseBuilder::~CabinetResponseBuilder() = default;

void CabinetResponseBuilder::clear() noexcept
{
    for (auto& slot : slots)
    {
        std::fill (slot.interpolated.get(), slot.interpolated.get() + n, 0.0f);
        // With reload set, loadSlot copies again even when the same cabinet and microphone are
        // asked for.
        slot.reload = true;
    }
}

void CabinetResponseBuilder::loadSlot (Slot& slot, const CabinetSlotSettings& s) noexcept
{
    // Changes to axis, distance, angle, phase, pan or volume leave cabinet and microphone as they
    // were and skip this 12 x 8192 copy.
    if (! slot.reload && s.cabinet == slot.loadedCabinet && s.microphone == slot.loadedMicrophone)
        return;
    const float* block = CabinetIrTable::block (CabinetIrTable::blockFor (s.cabinet, s.microphone));
    std::copy (block, block + (size_t) CabinetIrTable::responsesPerBlock * n, slot.responses.get());
    slot.loadedCabinet = s.cabinet;
    slot.loadedMicrophone = s.microphone;
    slot.reload = false;
    // Counted only on a real copy, so getNumBlockCopies shows how often the cache missed.
    ++blockCopies;
}

void CabinetResponseBuilder::interpolateSlot (Slot& slot, const CabinetSlotSettings& s) noexcept
{
    // Angled placements are responses 6..11 of the block and straight ones 0..5, already in the
    // near-then-far order interpolateCabinetPlacement expects.
    const float* first = slot.responses.get() + (size_t) (s.angled ? CabinetIrTable::responsesPerPlacement : 0) * n;
    const float* placement[6];
    for (int i = 0; i < 6; ++i)
        placement[i] = first + (size_t) i * n;
    interpolateCabinetPlacement (placement, s.axis, s.distance, s.phaseInverted, slot.interpolated.get(), n);
}

void CabinetResponseBuilder::mixStereo (const CabinetMixSettings& s) noexcept
{
    const float* a = slots[0].interpolated.get();
    const float* b = slots[1].interpolated.get();
    // Linear pan: pan 0.25 at volume 0.5 gives 0.375 left and 0.125 right.
    const float leftA = (1.0f - s.a.pan) * s.a.volume, rightA = s.a.pan * s.a.volume;
    const float leftB = (1.0f - s.b.pan) * s.b.volume, rightB = s.b.pan * s.b.volume;
    float* l = workLeft.get();
    float* r = workRight.get();

    // Only the slot that is on is read, so the other slot's interpolated response cannot leak into
    // the mix.
    if (s.a.on != s.b.on) // one slot alone
    {
        const float* x = s.a.on ? a : b;
        const float gl = s.a.on ? leftA : leftB, gr = s.a.on ? rightA : rightB;
        for (int k = 0; k < n; ++k)
        {
            l[k] = gl * x[k];
            r[k] = gr * x[k];
        }
        return;
    }
    // Both on, and both off (the cabinet is not run then).
    for (int k = 0; k < n; ++k)
    {
        l[k] = leftA * a[k] + leftB * b[k];
        r[k] = rightA * a[k] + rightB * b[k];
    }
}

void CabinetResponseBuilder::mixMono (const CabinetMixSettings& s) noexcept
{
    const float* a = slots[0].interpolated.get();
    const float* b = slots[1].interpolated.get();
    // With the default monoVolume 0.5 the gain is 1, and mix 0.5 takes equal parts of both slots.
    const float gain = 2.0f * s.monoVolume;
    const float x = s.mix;
    float* w = workLeft.get();
    if (s.a.on != s.b.on)
    {
        const float* only = s.a.on ? a : b;
        for (int k = 0; k < n; ++k)
            w[k] = only[k] * gain;
        return;
    }
    for (int k = 0; k < n; ++k)
        w[k] = ((1.0f - x) * a[k] + x * b[k]) * gain;
}

void CabinetResponseBuilder::build (const CabinetMixSettings& s, float sampleRate) noexcept
{
    // Loading has to come first, since interpolateSlot reads slot.responses.
    loadSlot (slots[0], s.a);
    loadSlot (slots[1], s.b);
    interpolateSlot (slots[0], s.a);
    interpolateSlot (slots[1], s.b);

    if (s.stereo)
    {
        mixStereo (s);
        convertCabinetResponse (workLeft.get(), sampleRate, left.get());
        convertCabinetResponse (workRight.get(), sampleRate, right.get());
        return;
    }

    mixMono (s);
    convertCabinetResponse (workLeft.get(), sampleRate, left.get());
    // Both channels carry the mono response, at half the mono build's gain.
    for (int k = 0; k < n; ++k)
        left[(size_t) k] *= 0.5f;
    std::copy (left.get(), left.get() + n, right.get());
}

} // namespace lurio
