#include "effects/dsp/BypassCrossfade.h"
#include "dsp/PassThroughDelay.h"
#include "dsp/SampleRateBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace lurio
{
namespace
{

// An effect that silences what it gets: with an input of ones the output of a
// fading frame is then exactly the dry gain used for that frame.
struct Silencer
{
    int calls = 0;
    int frames = 0;
    int largestPiece = 0;

    void operator() (float* l, float* r, int n)
    {
        count (n);
        for (int i = 0; i < n; ++i)
            l[i] = r[i] = 0.0f;
    }
    void operator() (float* x, int n)
    {
        count (n);
        for (int i = 0; i < n; ++i)
            x[i] = 0.0f;
    }
    void count (int n)
    {
        ++calls;
        frames += n;
        largestPiece = std::max (largestPiece, n);
    }
};

// Processes one frame of ones at a time; returns the output.
float stepFrame (BypassCrossfade& fade, Silencer& effect)
{
    float l = 1.0f, r = 1.0f;
    fade.processStereo (&l, &r, 1, effect);
    EXPECT_EQ (l, r);
    return l;
}

// Frames processed, one at a time, until the state is `target` (bounded).
int framesUntil (BypassCrossfade& fade, BypassState target, int limit = 20000)
{
    Silencer effect;
    int frames = 0;
    while (fade.getState() != target && frames < limit)
    {
        stepFrame (fade, effect);
        ++frames;
    }
    return frames;
}

BypassCrossfade& preparedOff (BypassCrossfade& fade, int length, int blockSize = 512)
{
    fade.allocate (blockSize, true);
    fade.setSwitch (false);
    fade.applyAll (length);
    return fade;
}

TEST (BypassCrossfade, FadeLastsBandLengthPlusClampingFrame)
{
    const struct
    {
        double rate;
        int length;
    } cases[] = { { 32000.0, 1024 }, { 44100.0, 2048 }, { 48000.0, 2048 }, { 96000.0, 4096 }, { 192000.0, 8192 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        BypassCrossfade fade;
        preparedOff (fade, rampLengthForRate (c.rate));
        fade.setSwitch (true);
        ASSERT_TRUE (fade.commitSwitch());
        EXPECT_EQ (framesUntil (fade, BypassState::On), c.length + 1);
        EXPECT_EQ (fade.getFadeLength(), c.length);
        EXPECT_EQ (fade.getWetGain(), 1.0f);
        EXPECT_EQ (fade.getDryGain(), 0.0f);

        fade.setSwitch (false);
        ASSERT_TRUE (fade.commitSwitch());
        EXPECT_EQ (framesUntil (fade, BypassState::Off), c.length + 1);
        EXPECT_EQ (fade.getDryGain(), 1.0f);
        EXPECT_EQ (fade.getWetGain(), 0.0f);
    }
}

TEST (BypassCrossfade, FadeMixesWithGainsBeforeTheStep)
{
    BypassCrossfade fade;
    preparedOff (fade, 4);
    fade.setSwitch (true);
    fade.commitSwitch();

    // Dry gains 1, 0.75, 0.5, 0.25, 0 (the clamping frame), then the effect alone.
    Silencer effect;
    std::vector<float> l (8, 1.0f), r (8, 1.0f);
    fade.processStereo (l.data(), r.data(), 8, effect);
    const float expected[] = { 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (l[(size_t) i], expected[i]) << i;
        EXPECT_EQ (r[(size_t) i], expected[i]) << i;
    }
    EXPECT_EQ (fade.getState(), BypassState::On);
}

TEST (BypassCrossfade, ReversalContinuesFromCurrentGains)
{
    // Steps of 1/8 keep every gain exact.
    BypassCrossfade fade;
    preparedOff (fade, 8);
    fade.setSwitch (true);
    fade.commitSwitch();

    Silencer effect;
    for (int i = 0; i < 3; ++i)
        stepFrame (fade, effect);
    EXPECT_EQ (fade.getWetGain(), 0.375f);
    EXPECT_EQ (fade.getState(), BypassState::FadingIn);

    fade.setSwitch (false);
    ASSERT_TRUE (fade.commitSwitch());
    // The first frame of the fade-out is mixed with the gains reached (dry 0.625),
    // not with a fresh dry 0 or dry 1.
    EXPECT_EQ (stepFrame (fade, effect), 0.625f);
    EXPECT_EQ (fade.getState(), BypassState::FadingOut);
    EXPECT_EQ (fade.getWetGain(), 0.25f);
    // Dry 0.75: two more steps to 1, then the clamping frame.
    EXPECT_EQ (framesUntil (fade, BypassState::Off), 3);
}

TEST (BypassCrossfade, SameSwitchCommittedAgainChangesNothing)
{
    BypassCrossfade fade;
    preparedOff (fade, 8);
    EXPECT_FALSE (fade.commitSwitch());
    fade.setSwitch (true);
    EXPECT_TRUE (fade.commitSwitch());
    EXPECT_FALSE (fade.commitSwitch());
    Silencer effect;
    stepFrame (fade, effect);
    EXPECT_EQ (fade.getState(), BypassState::FadingIn);
}

TEST (BypassCrossfade, OffLeavesBlockBitExactAndSkipsEffect)
{
    BypassCrossfade fade;
    preparedOff (fade, 2048);

    std::vector<float> l (512), r (512);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-4.0f, 4.0f);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = dist (rng);
        r[i] = dist (rng);
    }
    l[3] = std::numeric_limits<float>::quiet_NaN();
    r[5] = std::numeric_limits<float>::infinity();
    l[9] = 1e-42f; // subnormal
    r[11] = -0.0f;
    const auto refL = l, refR = r;

    Silencer effect;
    EXPECT_FALSE (fade.processStereo (l.data(), r.data(), 512, effect));
    fade.processMono (l.data(), 512, effect);
    EXPECT_EQ (effect.calls, 0);
    EXPECT_EQ (std::memcmp (l.data(), refL.data(), l.size() * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (r.data(), refR.data(), r.size() * sizeof (float)), 0);
}

// An effect that delays its signal gives the fade a dry side delayed as much: then every
// state, and every moment of a fade (in, reversed, out, in blocks longer than the
// buffers too), puts each sample at the same delay. Off, the block comes out delayed
// bit for bit, and the effect does not run.
TEST (BypassCrossfade, ADelayedDrySideKeepsEveryStateAtTheEffectsDelay)
{
    constexpr int delay = 21;
    for (const bool stereo : { true, false })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        BypassCrossfade fade;
        preparedOff (fade, 300);
        fade.allocate (128, true);
        PassThroughDelay dry;
        dry.setDelay (delay);
        const int length = 4000;
        std::vector<float> x ((size_t) length), l ((size_t) length), r ((size_t) length);
        // The effect: the input `delay` samples earlier (whatever it was given, as a
        // look-ahead limiter below its threshold, but never stale).
        int effectFrames = 0;
        const auto effect = [&] (float* a, float* b, int n) {
            effectFrames += n;
            const auto at = a - l.data();
            for (int k = 0; k < n; ++k)
            {
                a[k] = at + k >= delay ? x[(size_t) (at + k - delay)] : 0.0f;
                if (b != nullptr)
                    b[k] = -a[k];
            }
        };

        for (int i = 0; i < length; ++i)
            x[(size_t) i] = (float) std::sin (0.05 * i) + 0.001f * (float) (i % 7);
        l = x;
        for (int i = 0; i < length; ++i)
            r[(size_t) i] = -x[(size_t) i];
        // Off until 500, fading in, reversed at 650, fading out, in again at 1500; blocks of
        // 200 (longer than the 128-frame buffers) and 37.
        const struct
        {
            int at;
            bool on;
        } switches[] = { { 500, true }, { 650, false }, { 1500, true } };
        size_t next = 0;
        for (int at = 0; at < length;)
        {
            if (next < std::size (switches) && switches[next].at == at)
            {
                fade.setSwitch (switches[next++].on);
                fade.commitSwitch();
            }
            int n = at < 1000 ? 50 : (at % 2 == 0 ? 200 : 37);
            if (next < std::size (switches))
                n = std::min (n, switches[next].at - at);
            n = std::min (n, length - at);
            dry.beginBlock();
            if (stereo)
                fade.processStereo (l.data() + at, r.data() + at, n, effect, dry);
            else
                fade.processMono (l.data() + at, n, [&] (float* m, int count) { effect (m, nullptr, count); }, dry);
            if (at < 500)
            {
                EXPECT_EQ (effectFrames, 0) << "the effect ran while off";
            }
            at += n;
        }
        for (int i = 0; i < length; ++i)
        {
            const float in = i < delay ? 0.0f : x[(size_t) (i - delay)];
            // Off: delayed bit for bit; fading: the gains sum to one.
            ASSERT_NEAR (l[(size_t) i], in, i < 500 ? 0.0f : 2.0e-6f) << i;
            if (stereo)
            {
                ASSERT_NEAR (r[(size_t) i], -in, i < 500 ? 0.0f : 2.0e-6f) << i;
            }
        }
        EXPECT_EQ (fade.getState(), BypassState::On);
    }
}

TEST (BypassCrossfade, OnRunsTheEffectAlone)
{
    BypassCrossfade fade;
    fade.allocate (64, true);
    fade.setSwitch (true);
    fade.applyAll (2048);

    std::vector<float> x (64, 0.25f);
    int calls = 0;
    fade.processMono (x.data(), 64, [&] (float* s, int n) {
        ++calls;
        for (int i = 0; i < n; ++i)
            s[i] = s[i] * 3.0f + 0.1f;
    });
    EXPECT_EQ (calls, 1);
    for (float v : x)
        EXPECT_EQ (v, 0.25f * 3.0f + 0.1f);
}

TEST (BypassCrossfade, ApplyAllEndsAFadeAtOnce)
{
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on);
        BypassCrossfade fade;
        preparedOff (fade, 100);
        fade.setSwitch (true);
        fade.commitSwitch();
        Silencer effect;
        for (int i = 0; i < 30; ++i)
            stepFrame (fade, effect);
        ASSERT_EQ (fade.getState(), BypassState::FadingIn);

        fade.setSwitch (on);
        fade.applyAll (100);
        EXPECT_EQ (stepFrame (fade, effect), on ? 0.0f : 1.0f);
        EXPECT_EQ (fade.getState(), on ? BypassState::On : BypassState::Off);
        EXPECT_EQ (fade.getWetGain(), on ? 1.0f : 0.0f);
        EXPECT_EQ (fade.getDryGain(), on ? 0.0f : 1.0f);
        EXPECT_EQ (fade.wasSwitchOn(), on);
    }
}

TEST (BypassCrossfade, RequestsBetweenBlocksComposeInOrder)
{
    // applyAll (on) then a switch-off before the next block: jump to on, then fade out
    // from wet 1, exactly as if both had been applied at once.
    BypassCrossfade fade;
    preparedOff (fade, 4);
    fade.setSwitch (true);
    fade.applyAll (4);
    fade.setSwitch (false);
    ASSERT_TRUE (fade.commitSwitch());

    Silencer effect;
    std::vector<float> l (6, 1.0f), r (6, 1.0f);
    fade.processStereo (l.data(), r.data(), 6, effect);
    const float expected[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (l[(size_t) i], expected[i]) << i;
    EXPECT_EQ (fade.getState(), BypassState::Off);

    // A commit followed by applyAll: the jump wins.
    fade.setSwitch (true);
    fade.commitSwitch();
    fade.applyAll (4);
    stepFrame (fade, effect);
    EXPECT_EQ (fade.getState(), BypassState::On);
}

TEST (BypassCrossfade, ZeroSampleBlockChangesNothing)
{
    BypassCrossfade fade;
    preparedOff (fade, 10);
    fade.setSwitch (true);
    fade.commitSwitch();
    Silencer effect;
    for (int i = 0; i < 4; ++i)
        stepFrame (fade, effect);
    const float wet = fade.getWetGain(), dry = fade.getDryGain();
    const int calls = effect.calls;

    float l = 1.0f, r = 1.0f;
    EXPECT_FALSE (fade.processStereo (&l, &r, 0, effect));
    EXPECT_FALSE (fade.processMono (&l, -5, effect));
    EXPECT_EQ (effect.calls, calls);
    EXPECT_EQ (fade.getWetGain(), wet);
    EXPECT_EQ (fade.getDryGain(), dry);
    EXPECT_EQ (fade.getState(), BypassState::FadingIn);
}

TEST (BypassCrossfade, ReportsTheBlockInWhichAFadeOutEnded)
{
    BypassCrossfade fade;
    fade.allocate (16, true);
    fade.setSwitch (true);
    fade.applyAll (20);
    fade.setSwitch (false);
    fade.commitSwitch();

    Silencer effect;
    std::vector<float> x (16, 1.0f);
    EXPECT_FALSE (fade.processMono (x.data(), 16, effect)); // frames 0..15
    EXPECT_TRUE (fade.processMono (x.data(), 16, effect));  // clamps at frame 20
    EXPECT_EQ (fade.getState(), BypassState::Off);
    EXPECT_FALSE (fade.processMono (x.data(), 16, effect)); // off: not a fading block
}

TEST (BypassCrossfade, FadeLengthOfZeroOrLessIsOneFrame)
{
    for (const int length : { 0, -3 })
    {
        BypassCrossfade fade;
        preparedOff (fade, length);
        Silencer effect;
        float x = 0.0f;
        fade.processMono (&x, 0, effect); // takes the request over
        EXPECT_EQ (fade.getFadeLength(), 1);
        fade.setSwitch (true);
        fade.commitSwitch (length);
        EXPECT_EQ (framesUntil (fade, BypassState::On), 2);
        EXPECT_EQ (fade.getFadeLength(), 1);
        EXPECT_EQ (fade.getFadeStep(), 1.0f);
    }
}

// Runs the same requests through crossfades with different buffer sizes; blocks of
// 1000 frames must give identical output whether or not they fit the buffers.
std::vector<float> runLongBlocks (int capacity, bool allocateBuffers, int* largestPiece)
{
    BypassCrossfade fade;
    if (allocateBuffers)
        fade.allocate (capacity, true);
    fade.setSwitch (false);
    fade.applyAll (1500);
    fade.setSwitch (true);
    fade.commitSwitch();

    std::vector<float> out;
    Silencer effect;
    float phase = 0.0f;
    for (int block = 0; block < 4; ++block)
    {
        std::vector<float> l (1000), r (1000);
        for (size_t i = 0; i < l.size(); ++i)
        {
            l[i] = std::sin (phase);
            r[i] = 0.5f * std::cos (phase);
            phase += 0.01f;
        }
        if (block == 1)
        {
            fade.setSwitch (false); // reverse mid-way
            fade.commitSwitch();
        }
        fade.processStereo (l.data(), r.data(), 1000, [&] (float* a, float* b, int n) {
            effect.count (n);
            for (int i = 0; i < n; ++i)
            {
                a[i] *= -0.5f;
                b[i] *= 2.0f;
            }
        });
        out.insert (out.end(), l.begin(), l.end());
        out.insert (out.end(), r.begin(), r.end());
    }
    *largestPiece = effect.largestPiece;
    return out;
}

TEST (BypassCrossfade, LongBlocksAreProcessedInPiecesWithIdenticalOutput)
{
    int pieceBig = 0, pieceSmall = 0, pieceNone = 0;
    const auto reference = runLongBlocks (1000, true, &pieceBig);
    const auto small = runLongBlocks (96, true, &pieceSmall);
    const auto unallocated = runLongBlocks (0, false, &pieceNone);

    EXPECT_EQ (pieceBig, 1000);
    EXPECT_EQ (pieceSmall, 96);
    EXPECT_EQ (pieceNone, BypassCrossfade::fallbackFrames);
    ASSERT_EQ (reference.size(), small.size());
    EXPECT_EQ (std::memcmp (reference.data(), small.data(), reference.size() * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (reference.data(), unallocated.data(), reference.size() * sizeof (float)), 0);
}

TEST (BypassCrossfade, AllocateWithoutReallocationKeepsTheBuffers)
{
    BypassCrossfade fade;
    fade.allocate (0, false); // nothing to clear, nothing allocated
    EXPECT_EQ (fade.getCapacity(), 0);
    fade.allocate (128, true);
    EXPECT_EQ (fade.getCapacity(), 128);
    fade.allocate (4096, false); // larger than the buffers: cleared within them only
    EXPECT_EQ (fade.getCapacity(), 128);
    fade.allocate (32, true);
    EXPECT_EQ (fade.getCapacity(), 32);
}

TEST (BypassCrossfade, SwitchCommittedWhileAudioRunsIsNeverLost)
{
    // The control thread flips the switch while the audio thread is fading; once
    // both have stopped, the last committed switch must be where the fade settles.
    // Short fades make the audio thread end fades often, right when commits land.
    std::mt19937 rng (11);
    for (int round = 0; round < 100; ++round)
    {
        BypassCrossfade fade;
        preparedOff (fade, 3, 8);
        std::atomic<bool> done { false };
        const int flips = 1 + (int) (rng() % 40);
        bool last = false;

        std::thread control ([&] {
            bool on = false;
            for (int i = 0; i < flips; ++i)
            {
                on = ! on;
                fade.setSwitch (on);
                fade.commitSwitch();
                std::this_thread::yield();
            }
            last = on;
            done.store (true, std::memory_order_release);
        });

        Silencer effect;
        std::vector<float> l (8), r (8);
        for (int blocks = 0; blocks < 100000 && ! done.load (std::memory_order_acquire); ++blocks)
            fade.processStereo (l.data(), r.data(), 8, effect);
        control.join();

        const auto target = last ? BypassState::On : BypassState::Off;
        EXPECT_LE (framesUntil (fade, target, 100), 8) << "round " << round;
        EXPECT_EQ (fade.getState(), target) << "round " << round;
    }
}

TEST (BypassCrossfade, MonoFadesLikeStereoLeft)
{
    BypassCrossfade mono, stereo;
    for (auto* f : { &mono, &stereo })
    {
        preparedOff (*f, 7, 32);
        f->setSwitch (true);
        f->commitSwitch();
    }
    std::vector<float> m (32), l (32), r (32);
    for (int i = 0; i < 32; ++i)
        m[(size_t) i] = l[(size_t) i] = r[(size_t) i] = 0.1f * (float) (i - 16);
    auto effect = [] (float* x, int n) {
        for (int i = 0; i < n; ++i)
            x[i] = x[i] * x[i];
    };
    mono.processMono (m.data(), 32, effect);
    stereo.processStereo (l.data(), r.data(), 32, [&] (float* a, float* b, int n) {
        effect (a, n);
        effect (b, n);
    });
    EXPECT_EQ (std::memcmp (m.data(), l.data(), m.size() * sizeof (float)), 0);
    EXPECT_EQ (mono.getWetGain(), stereo.getWetGain());
    EXPECT_EQ (mono.getState(), BypassState::On);
}

} // namespace
} // namespace lurio
