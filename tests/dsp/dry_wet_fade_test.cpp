/*
 * Tests the helpers that mix a wet and a dry signal while ramping their gains, copy or zero the
 * dry input, and size scratch buffers. runFade feeds constant buffers, so each mixed sample is the
 * wet gain times the wet input plus the dry gain times the dry input. The gains are passed by
 * reference and come back as the fade left them.
 */
#include "dsp/DryWetFade.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lurio;

namespace
{
// Results of one mixDryWetFade call: left and right are mixed in place, wet and dry hold the gains
// after the call, and ended is the call's return value.
struct FadeRun
{
    std::vector<float> left, right;
    float wet, dry;
    bool ended;
};

// Wet input 1, dry input 0.5 (stereo: right wet 2, dry 1), `frames` frames in one call.
FadeRun runFade (float wet, float dry, float step, FadeDirection direction, int frames, bool stereo)
{
    FadeRun r { std::vector<float> ((size_t) frames, 1.0f), std::vector<float> ((size_t) frames, 2.0f), wet, dry, false };
    const std::vector<float> dryLeft ((size_t) frames, 0.5f), dryRight ((size_t) frames, 1.0f);
    // Null right pointers make the run mono, so right keeps its filled value of 2.
    r.ended = mixDryWetFade (r.left.data(), stereo ? r.right.data() : nullptr, dryLeft.data(),
                             stereo ? dryRight.data() : nullptr, frames, r.wet, r.dry, step, direction);
    return r;
}
} // namespace

// A fade of step 1/4 mixes five frames on its way (the frame that finds the end gain
// reached still mixes with the gains it has, then sets them); every later frame is
// mixed with the end gains.
TEST (DryWetFade, EndsOnTheFrameThatFindsTheEndGainReached)
{
    // Inwards from wet 0 and dry 1, frame 0 gives 0*1 + 1*0.5 = 0.5, frame 1 gives 0.25*1 +
    // 0.75*0.5 = 0.625, and frame 4, at wet 1, gives 1.0.
    const struct
    {
        FadeDirection direction;
        float wet, dry;
        std::vector<float> left;
        float endWet, endDry;
    } cases[] = {
        { FadeDirection::inwards, 0.0f, 1.0f, { 0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 1.0f, 1.0f }, 1.0f, 0.0f },
        { FadeDirection::outwards, 1.0f, 0.0f, { 1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.5f, 0.5f }, 0.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        for (int frames = 1; frames <= 7; ++frames)
        {
            const FadeRun r = runFade (c.wet, c.dry, 0.25f, c.direction, frames, true);
            EXPECT_EQ (r.ended, frames >= 5) << frames;
            for (int i = 0; i < frames; ++i)
            {
                EXPECT_EQ (r.left[(size_t) i], c.left[(size_t) i]) << frames << " frame " << i;
                // The right wet and dry inputs are twice the left ones, so the same gains give
                // exactly double.
                EXPECT_EQ (r.right[(size_t) i], 2.0f * c.left[(size_t) i]) << frames << " frame " << i;
            }
            if (r.ended)
            {
                EXPECT_EQ (r.wet, c.endWet);
                EXPECT_EQ (r.dry, c.endDry);
            }
        }
    }
}

TEST (DryWetFade, WithoutADirectionTheGainsOnlyMix)
{
    // Every frame gives 0.25*1 + 0.75*0.5 = 0.625, and the gains stay as passed.
    const FadeRun r = runFade (0.25f, 0.75f, 0.5f, FadeDirection::none, 4, false);
    EXPECT_FALSE (r.ended);
    EXPECT_EQ (r.wet, 0.25f);
    EXPECT_EQ (r.dry, 0.75f);
    for (float y : r.left)
        EXPECT_EQ (y, 0.625f);
    for (float y : r.right)
        EXPECT_EQ (y, 2.0f) << "mono leaves the right channel alone";
}

TEST (DryWetFade, DrySignalIsTheInputOrZeros)
{
    const std::vector<float> left { 1.0f, 2.0f, 3.0f }, right { 4.0f, 5.0f, 6.0f };
    std::vector<float> dryLeft (3, 9.0f), dryRight (3, 9.0f);
    takeDrySignal (left.data(), right.data(), dryLeft.data(), dryRight.data(), 2, false);
    EXPECT_EQ (dryLeft, (std::vector<float> { 1.0f, 2.0f, 9.0f }));
    EXPECT_EQ (dryRight, (std::vector<float> { 4.0f, 5.0f, 9.0f }));
    // With the flag set, the first n dry samples become zeros rather than copies.
    takeDrySignal (left.data(), nullptr, dryLeft.data(), dryRight.data(), 3, true);
    EXPECT_EQ (dryLeft, (std::vector<float> { 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ (dryRight, (std::vector<float> { 4.0f, 5.0f, 9.0f })) << "mono leaves the right buffer alone";
}

TEST (DryWetFade, ScratchBuffersGrowOrReallocateAndZeroTheFirstN)
{
    std::vector<float> b;
    // A negative size leaves the buffer empty.
    sizeScratchBuffer (b, -3, false);
    EXPECT_TRUE (b.empty());
    sizeScratchBuffer (b, 4, false); // shorter than asked: grown
    EXPECT_EQ (b, std::vector<float> (4, 0.0f));

    b.assign (4, 7.0f);
    sizeScratchBuffer (b, 2, false); // long enough: kept, first two zeroed
    EXPECT_EQ (b, (std::vector<float> { 0.0f, 0.0f, 7.0f, 7.0f }));

    sizeScratchBuffer (b, 2, true); // reallocated to the size asked
    EXPECT_EQ (b, std::vector<float> (2, 0.0f));
}
