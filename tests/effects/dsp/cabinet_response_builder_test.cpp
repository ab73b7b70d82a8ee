/*
 * Checks how cabinet impulse responses are made: six placement responses are blended by axis and
 * distance, with optional phase inversion; the result is converted from the table's rate to the
 * running rate; and CabinetResponseBuilder does both for two slots and mixes them into left and
 * right. In the stereo build each slot is panned and scaled. In the mono build the slots are
 * crossfaded into both channels. Helpers provide synthetic ramps and reference blends read
 * straight from the table, so builder output can be compared with the free functions bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "effects/dsp/CabinetResponseBuilder.h"
#include "spectrum/Spectrum.h"

using namespace lurio;
using Table = CabinetIrTable;

namespace
{
// Every buffer in these tests holds exactly this many samples, the builder's response length.
constexpr int n = CabinetResponseBuilder::length;

// Reads exactly n samples from x, so the pointer must have at least n readable values behind it.
std::vector<float> copyOf (const float* x)
{
    return std::vector<float> (x, x + n);
}

// Six distinct responses: R_i[k] = (i + 1) * (1 + k / 8192).
struct SixResponses
{
    // Six responses of n samples each, stored back to back; r[i] points into this object's own
    // data.
    std::vector<float> data = std::vector<float> ((size_t) 6 * n);
    const float* r[6];

    SixResponses()
    {
        for (int i = 0; i < 6; ++i)
        {
            for (int k = 0; k < n; ++k)
                data[(size_t) (i * n + k)] = (float) (i + 1) * (1.0f + (float) k / (float) n);
            r[i] = data.data() + (size_t) i * n;
        }
    }
};

// The response of slot A's settings alone, interpolated straight from the table.
std::vector<float> interpolatedFromTable (const CabinetSlotSettings& s)
{
    // An angled microphone starts at the block's seventh response and a straight one at its first;
    // the six used lie n samples apart.
    const float* first = Table::response (Table::blockFor (s.cabinet, s.microphone), s.angled ? 6 : 0);
    const float* r[6];
    for (int i = 0; i < 6; ++i)
        r[i] = first + (size_t) i * n;
    std::vector<float> out ((size_t) n);
    interpolateCabinetPlacement (r, s.axis, s.distance, s.phaseInverted, out.data(), n);
    return out;
}

// The two slots differ in cabinet, microphone, angle and placement, so their responses differ;
// every other setting keeps its default.
CabinetMixSettings twoSlots()
{
    CabinetMixSettings s;
    s.a.cabinet = 1;
    s.a.microphone = 3;
    s.a.axis = 0.3f;
    s.a.distance = 0.6f;
    s.b.cabinet = 3;
    s.b.microphone = 0;
    s.b.angled = true;
    s.b.axis = 0.8f;
    s.b.distance = 0.2f;
    return s;
}
} // namespace

// ---- Interpolation over one placement ------------------------------------------

TEST (CabinetInterpolation, AxisAndDistanceBlendTheSixResponses)
{
    // The weights show the layout: R0 to R2 run along the axis near the cabinet, and R3 to R5 are
    // the same positions far away. Distance blends near into far linearly. The axis has two
    // halves, R0 to R1 and R1 to R2. For axis 0.75 and distance 0.5: the second half, m = 0.5, so
    // each of R1, R2, R4 and R5 gets 0.5 * 0.5 = 0.25.
    const SixResponses six;
    const struct
    {
        float axis, distance;
        bool invert;
        float weights[6];
    } cases[] = {
        { 0.0f, 0.0f, false, { 1, 0, 0, 0, 0, 0 } },
        { 1.0f, 1.0f, false, { 0, 0, 0, 0, 0, 1 } },
        { 0.5f, 0.0f, false, { 0, 1, 0, 0, 0, 0 } }, // exactly 0.5: the second rule at m = 0
        { 0.5f, 1.0f, false, { 0, 0, 0, 0, 1, 0 } },
        { 0.25f, 0.0f, false, { 0.5f, 0.5f, 0, 0, 0, 0 } },
        { 0.75f, 0.5f, false, { 0, 0.25f, 0.25f, 0, 0.25f, 0.25f } },
        { 0.0f, 0.25f, true, { -0.75f, 0, 0, -0.25f, 0, 0 } },
        { 1.0f, 0.0f, false, { 0, 0, 1, 0, 0, 0 } },
    };
    std::vector<float> out ((size_t) n);
    for (const auto& c : cases)
    {
        interpolateCabinetPlacement (six.r, c.axis, c.distance, c.invert, out.data(), n);
        // Checks the first, second, a middle and the last sample; the tolerance is relative to the
        // expected value.
        for (int k : { 0, 1, 4095, n - 1 })
        {
            float expected = 0.0f;
            for (int i = 0; i < 6; ++i)
                expected += c.weights[i] * six.r[i][k];
            EXPECT_NEAR (expected, out[(size_t) k], 1e-5f * std::abs (expected)) << c.axis << " " << c.distance << " @" << k;
        }
    }
}

TEST (CabinetInterpolation, CornersReproduceTableResponsesExactly)
{
    // Axis 0 with distance 0 is R0 bit for bit, axis 1 with distance 1 is R5, the
    // middle of the axis near is R1; and nothing is shifted in time.
    const float* first = Table::response (Table::blockFor (2, 1), 0);
    const float* r[6];
    for (int i = 0; i < 6; ++i)
        r[i] = first + (size_t) i * n;
    std::vector<float> out ((size_t) n);
    const struct
    {
        float axis, distance;
        int expected;
    } corners[] = { { 0, 0, 0 }, { 1, 1, 5 }, { 0.5f, 0, 1 }, { 0.5f, 1, 4 } };
    for (auto c : corners)
    {
        // The table's own responses must come out unchanged bit for bit at these points, and
        // shifted by no sample.
        interpolateCabinetPlacement (r, c.axis, c.distance, false, out.data(), n);
        EXPECT_TRUE (std::equal (out.begin(), out.end(), r[c.expected])) << c.axis << " " << c.distance;
    }
    // Inversion must be an exact negation of every sample, even where a response is reproduced
    // unchanged.
    interpolateCabinetPlacement (r, 0.0f, 0.0f, true, out.data(), n);
    for (int k = 0; k < n; ++k)
        ASSERT_EQ (-r[0][k], out[(size_t) k]) << k;
}

// ---- Rate conversion -----------------------------------------------------------

TEST (CabinetConversion, RatesFrom92100To136200UseTheTableUnchanged)
{
    const auto source = copyOf (Table::response (5, 3));
    for (float rate : { 96000.0f, 92100.0f, 136200.0f, 100000.0f })
    {
        // The work buffer is passed as writable, so each rate starts from a fresh copy and is
        // compared with the untouched source.
        auto work = source;
        // The -1 fill makes any sample left unwritten show up as a mismatch.
        std::vector<float> out ((size_t) n, -1.0f);
        convertCabinetResponse (work.data(), rate, out.data());
        EXPECT_EQ (source, out) << rate;
    }
    // One hertz outside the band on either side, the table must no longer come through unchanged.
    for (float rate : { 92099.0f, 136201.0f })
    {
        auto work = source;
        std::vector<float> out ((size_t) n);
        convertCabinetResponse (work.data(), rate, out.data());
        EXPECT_NE (source, out) << rate;
    }
}

TEST (CabinetConversion, LowerRatesFillOnlyWhatTheTableCovers)
{
    // j * 96000 / fs must stay below 8192: at 44100 Hz the first 3764 samples, at
    // 48000 Hz exactly 4096 (what the low-rate convolution uses).
    const struct
    {
        float rate;
        int covered;
    } cases[] = { { 44100.0f, 3764 }, { 48000.0f, 4096 }, { 32000.0f, 2731 } };
    for (auto c : cases)
    {
        auto work = copyOf (Table::response (9, 1));
        std::vector<float> out ((size_t) n, -1.0f);
        convertCabinetResponse (work.data(), c.rate, out.data());
        for (int k = c.covered; k < n; ++k)
            ASSERT_EQ (0.0f, out[(size_t) k]) << c.rate << " at " << k;
        // The 200 samples just before the boundary must carry signal, so the zero fill cannot
        // start early.
        const bool tailHasSignal = std::any_of (out.begin() + c.covered - 200, out.begin() + c.covered,
                                                [] (float v) { return v != 0.0f; });
        EXPECT_TRUE (tailHasSignal) << c.rate;
    }
}

TEST (CabinetConversion, ConvertedResponsesKeepTheirSound)
{
    // The same cabinet heard at another rate: the magnitude response below 8 kHz
    // stays within half a decibel (the conversion scales by the rate ratio), and
    // the anti-alias filtering leaves the band above 20 kHz quiet.
    const float* source = Table::response (13, 2);
    const lurio::tools::Spectrum original (source, n, Table::sampleRate);
    for (float rate : { 44100.0f, 48000.0f, 88200.0f, 176400.0f, 192000.0f })
    {
        auto work = copyOf (source);
        std::vector<float> out ((size_t) n);
        convertCabinetResponse (work.data(), rate, out.data());
        const lurio::tools::Spectrum converted (out.data(), n, rate);
        // Levels are compared in decibels at six frequencies, all below 8 kHz.
        for (double hz : { 100.0, 300.0, 1000.0, 2500.0, 4000.0, 6000.0 })
            EXPECT_NEAR (20.0 * std::log10 (original.at (hz)), 20.0 * std::log10 (converted.at (hz)), 0.5)
                << rate << " at " << hz;
        // Only rates above the unchanged band are checked for quiet above 24 kHz.
        if (rate > 136200.0f)
        {
            EXPECT_LT (converted.levelAboveDb (24000.0), -70.0) << rate;
        }
    }
}

TEST (CabinetConversion, UnusableRatesNeverBreakTheBuild)
{
    const auto source = copyOf (Table::response (0, 0));
    // Not a positive finite rate: treated as the table rate.
    for (float rate : { 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto work = source;
        std::vector<float> out ((size_t) n, -1.0f);
        convertCabinetResponse (work.data(), rate, out.data());
        EXPECT_EQ (source, out) << rate;
    }
    // Absurdly low and high rates stay finite.
    for (float rate : { 1.0f, 1e-3f, 5.0e6f })
    {
        auto work = source;
        std::vector<float> out ((size_t) n);
        convertCabinetResponse (work.data(), rate, out.data());
        for (int k = 0; k < n; ++k)
            ASSERT_TRUE (std::isfinite (out[(size_t) k])) << rate << " at " << k;
    }
}

// ---- Builds ----------------------------------------------------------------------

TEST (CabinetResponseBuilder, SlotsCopyTheirBlockOnlyWhenCabinetOrMicrophoneChanges)
{
    CabinetResponseBuilder builder;
    // Before any build, -1 marks a slot with no block loaded.
    EXPECT_EQ (-1, builder.getLoadedCabinet (0));
    EXPECT_EQ (-1, builder.getLoadedMicrophone (1));

    auto s = twoSlots();
    builder.build (s, 96000.0f);
    // The first build copies one block per slot.
    EXPECT_EQ (2, builder.getNumBlockCopies());
    EXPECT_EQ (1, builder.getLoadedCabinet (0));
    EXPECT_EQ (3, builder.getLoadedMicrophone (0));

    // Pad moves, placement, phase, pan, volume, mix, layout and rate reuse the copies.
    s.a.axis = 0.9f;
    s.a.distance = 0.1f;
    s.a.phaseInverted = true;
    s.b.angled = false;
    s.b.pan = 0.2f;
    s.b.volume = 0.9f;
    s.mix = 0.1f;
    s.stereo = true;
    s.a.on = false;
    // Even a rate change from 96000 to 44100 causes no new copy.
    builder.build (s, 44100.0f);
    EXPECT_EQ (2, builder.getNumBlockCopies());

    // Only slot A's block is copied again, so the count rises by one.
    s.a.cabinet = 4;
    builder.build (s, 44100.0f);
    EXPECT_EQ (3, builder.getNumBlockCopies());
    s.b.microphone = 2;
    builder.build (s, 44100.0f);
    EXPECT_EQ (4, builder.getNumBlockCopies());

    // After clear, both slots count as unloaded: 4 + 2 = 6 copies.
    builder.clear(); // both slots copy again
    builder.build (s, 44100.0f);
    EXPECT_EQ (6, builder.getNumBlockCopies());
}

TEST (CabinetResponseBuilder, SlotsInterpolateTheirOwnPlacement)
{
    CabinetResponseBuilder builder;
    auto s = twoSlots();
    s.a.phaseInverted = true;
    // Built at the table's rate, so each slot's interpolated response can be compared with the
    // table blend exactly.
    builder.build (s, 96000.0f);
    EXPECT_EQ (interpolatedFromTable (s.a), copyOf (builder.getInterpolated (0)));
    EXPECT_EQ (interpolatedFromTable (s.b), copyOf (builder.getInterpolated (1)));
}

TEST (CabinetResponseBuilder, IndicesOutsideTheChoicesUseCabinetZeroMicrophoneZero)
{
    CabinetResponseBuilder builder;
    CabinetMixSettings s;
    s.a.cabinet = 7;
    s.a.microphone = 0;
    s.b.cabinet = -1000000;
    s.b.microphone = 9;
    // Cabinet 7, cabinet -1000000 and microphone 9 lie outside the choices. Microphone 0 is valid,
    // yet slot A still falls back because its cabinet is out of range.
    builder.build (s, 96000.0f);

    // Default slot settings give the table blend that both slots are expected to match.
    CabinetSlotSettings fallback;
    EXPECT_EQ (interpolatedFromTable (fallback), copyOf (builder.getInterpolated (0)));
    EXPECT_EQ (interpolatedFromTable (fallback), copyOf (builder.getInterpolated (1)));
    EXPECT_EQ (7, builder.getLoadedCabinet (0)); // the slot remembers what it was asked for
}

TEST (CabinetResponseBuilder, StereoBuildPansAndScalesEachSlot)
{
    CabinetResponseBuilder builder;
    auto s = twoSlots();
    s.stereo = true;
    const struct
    {
        bool aOn, bOn;
        float panA, volA, panB, volB;
    } cases[] = {
        { true, true, 0.0f, 0.5f, 1.0f, 0.5f }, // the processor's defaults
        { true, true, 0.3f, 0.8f, 0.6f, 0.25f },
        { true, false, 0.3f, 0.8f, 0.6f, 0.25f },
        { false, true, 0.3f, 0.8f, 0.6f, 0.25f },
        { false, false, 0.3f, 0.8f, 0.6f, 0.25f }, // as both on
    };
    for (const auto& c : cases)
    {
        s.a.on = c.aOn;
        s.b.on = c.bOn;
        s.a.pan = c.panA;
        s.a.volume = c.volA;
        s.b.pan = c.panB;
        s.b.volume = c.volB;
        builder.build (s, 96000.0f);
        // A slot is heard when it is on, or when both are off, so both off sounds like both on.
        // For slot A alone with pan 0.3 and volume 0.8, the left weight is 0.7 * 0.8 = 0.56 and
        // the right is 0.3 * 0.8 = 0.24.
        const bool useA = c.aOn || ! c.bOn, useB = c.bOn || ! c.aOn;
        const float* a = builder.getInterpolated (0);
        const float* b = builder.getInterpolated (1);
        for (int k = 0; k < n; k += 7)
        {
            const float left = (useA ? (1 - c.panA) * c.volA * a[k] : 0.0f) + (useB ? (1 - c.panB) * c.volB * b[k] : 0.0f);
            const float right = (useA ? c.panA * c.volA * a[k] : 0.0f) + (useB ? c.panB * c.volB * b[k] : 0.0f);
            ASSERT_NEAR (left, builder.getLeft()[k], 1e-7f) << c.aOn << c.bOn << " at " << k;
            ASSERT_NEAR (right, builder.getRight()[k], 1e-7f) << c.aOn << c.bOn << " at " << k;
        }
    }

    // With the defaults the channels are exactly half of each slot.
    s.a.on = s.b.on = true;
    s.a.pan = 0.0f;
    s.b.pan = 1.0f;
    s.a.volume = s.b.volume = 0.5f;
    // Pan 0 and 1 give one slot per channel, with weights exact enough to demand bit equality.
    builder.build (s, 96000.0f);
    for (int k = 0; k < n; ++k)
    {
        ASSERT_EQ (0.5f * builder.getInterpolated (0)[k], builder.getLeft()[k]) << k;
        ASSERT_EQ (0.5f * builder.getInterpolated (1)[k], builder.getRight()[k]) << k;
    }
}

TEST (CabinetResponseBuilder, MonoBuildMixesTheSlotsIntoBothChannels)
{
    CabinetResponseBuilder builder;
    auto s = twoSlots();
    const struct
    {
        bool aOn, bOn;
        float mix, volume;
    } cases[] = {
        { true, true, 0.0f, 0.5f }, // half of slot A on both channels
        { true, true, 0.3f, 0.7f },
        { true, false, 0.3f, 0.7f }, // slot A alone, whatever the mix
        { false, true, 0.3f, 0.7f },
        { false, false, 0.3f, 0.7f },
    };
    for (const auto& c : cases)
    {
        s.a.on = c.aOn;
        s.b.on = c.bOn;
        s.mix = c.mix;
        s.monoVolume = c.volume;
        builder.build (s, 96000.0f);
        const float* a = builder.getInterpolated (0);
        const float* b = builder.getInterpolated (1);
        for (int k = 0; k < n; ++k)
        {
            // With both slots on or both off, mix crossfades A into B; otherwise only the slot
            // that is on is heard. The result is then scaled by monoVolume. For mix 0.3 and volume
            // 0.7, A gets 0.49 and B 0.21. Both channels must match bit for bit.
            const float mixed = c.aOn == c.bOn ? (1 - c.mix) * a[k] + c.mix * b[k] : (c.aOn ? a[k] : b[k]);
            ASSERT_NEAR (mixed * c.volume, builder.getLeft()[k], 1e-7f) << c.aOn << c.bOn << " at " << k;
            ASSERT_EQ (builder.getLeft()[k], builder.getRight()[k]) << k;
        }
    }

    s.a.on = s.b.on = true;
    s.mix = 0.0f;
    s.monoVolume = 0.5f;
    // Mix 0 and volume 0.5 must give exactly half of slot A.
    builder.build (s, 96000.0f);
    for (int k = 0; k < n; ++k)
        ASSERT_EQ (0.5f * builder.getInterpolated (0)[k], builder.getLeft()[k]) << k;
}

TEST (CabinetResponseBuilder, BuildsAreConvertedToTheRunningRate)
{
    CabinetResponseBuilder builder;
    auto s = twoSlots();
    for (bool stereo : { false, true })
    {
        s.stereo = stereo;
        // At 44100 Hz the build is zero from 3764 on, the span the conversion covers.
        builder.build (s, 44100.0f);
        const auto left = copyOf (builder.getLeft());
        const auto right = copyOf (builder.getRight());
        for (int k = 3764; k < n; ++k)
            ASSERT_EQ (0.0f, left[(size_t) k]) << k;

        // The same mix built at 96 kHz and converted here gives the same result.
        builder.build (s, 96000.0f);
        auto workLeft = copyOf (builder.getLeft());
        auto workRight = copyOf (builder.getRight());
        std::vector<float> expected ((size_t) n);
        if (stereo)
        {
            convertCabinetResponse (workLeft.data(), 44100.0f, expected.data());
            EXPECT_EQ (expected, left);
            convertCabinetResponse (workRight.data(), 44100.0f, expected.data());
            EXPECT_EQ (expected, right);
        }
        else
        {
            // The mono build halves after conversion; convert the unhalved mix.
            for (float& v : workLeft)
                v *= 2.0f;
            // Doubling and halving are exact in float arithmetic, so the comparison can stay bit
            // for bit.
            convertCabinetResponse (workLeft.data(), 44100.0f, expected.data());
            for (float& v : expected)
                v *= 0.5f;
            EXPECT_EQ (expected, left);
            EXPECT_EQ (left, right);
        }
    }
}
