/*
 * Tests for the cabinet effect: how parameter values become mix settings, when the stereo layout
 * is broadcast, what the built response sounds like, what prepare and the bypass fade do, and
 * whether the cabinet stays stable while settings change during audio. The helpers set a cabinet
 * up in the processor's order, feed it an impulse or a repeatable noise stream block by block, and
 * count layout messages. Throughout, setParameter only stores a value; a commit, update or
 * applyAllParameters is what rebuilds the response, and after prepare nothing is heard until the
 * next build.
 */
#include "effects/OldLurioHesperoneCabinet.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>
#include "MessageLoop.h"

namespace lurio
{
namespace
{
using Cabinet = OldLurioHesperoneCabinet;

// The processor's order: rate, block size, prepare, OnBypass on, the parameters,
// MicVolumeAB 0.5, applyAllParameters.
void prepareLikeProcessor (Cabinet& cabinet, float rate, int block, const std::vector<std::pair<int, float>>& values = {})
{
    cabinet.setSampleRate (rate);
    cabinet.setBlockSize (block, true);
    cabinet.prepare();
    // The switch is set before the caller's values, so an entry for index 0 in values overrides
    // it.
    cabinet.setParameter (Cabinet::onBypass, 1.0f);
    for (const auto& [index, value] : values)
        cabinet.setParameter (index, value);
    // Set after the caller's values, so any entry for index 21 is overwritten with 0.5.
    cabinet.setParameter (Cabinet::micVolumeAB, 0.5f);
    // This is the step that turns the stored values into a built response; a test that stops after
    // prepare hears silence.
    cabinet.applyAllParameters();
}

// A deterministic input sample for a stream position and a channel.
float noiseAt (std::int64_t i, int channel)
{
    // Doubling the position and adding the channel gives each position and channel 0 or 1 its own
    // input, so left and right get different noise.
    std::uint64_t z = (std::uint64_t) i * 2 + (std::uint64_t) channel + 0x9E3779B97F4A7C15ull;
    // These mixing steps spread every input bit over the whole word, so neighbouring positions
    // give unrelated samples.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The high bits are scaled to a fraction and shifted down by 0.5, so samples sit around zero;
    // the same position and channel always give the same sample, which lets a second cabinet be
    // fed an identical stream.
    return (float) ((double) ((z ^ (z >> 31)) >> 11) / 9007199254740992.0 - 0.5);
}

struct StereoBlock
{
    std::vector<float> left, right;
};

// Processes a unit impulse at sample 0 in place, in blocks of block with a shorter last block:
// length 9000 with block 128 gives 70 full blocks and one of 40. In mono mode only the left buffer
// is processed and the right keeps its impulse.
StereoBlock runImpulse (Cabinet& cabinet, int length, int block, bool stereo = true)
{
    StereoBlock out { std::vector<float> ((size_t) length, 0.0f), std::vector<float> ((size_t) length, 0.0f) };
    out.left[0] = out.right[0] = 1.0f;
    for (int pos = 0; pos < length; pos += block)
    {
        const int count = std::min (block, length - pos);
        if (stereo)
            cabinet.processStereo (out.left.data() + pos, out.right.data() + pos, count);
        else
            cabinet.processMono (out.left.data() + pos, count);
    }
    return out;
}

// Counts only messages equal to the cabinet's layout message; any other action message is ignored.
// Delivery is asynchronous, so tests run the message loop before reading count.
class MessageCounter : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override
    {
        if (message == Cabinet::layoutMessage)
            ++count;
    }
    int count = 0;
};
} // namespace

// ---- Interface -----------------------------------------------------------------

TEST (OldLurioHesperoneCabinet, NamesDefaultsAndStoredValues)
{
    Cabinet cabinet;
    EXPECT_STREQ ("New Amp Cabinet", cabinet.getName());
    ASSERT_EQ (22, cabinet.getNumParameters());
    // clang-format off
    const struct { int index; const char* name; float def; } table[] = {
        { 0, "OnBypass", 1.0f },      { 1, "StereoOn", 0.0f },      { 2, "CabOnA", 1.0f },     { 3, "CabTypeA", 0.0f },
        { 4, "MicTypeA", 0.0f },      { 5, "MicPhaseOnA", 0.0f },   { 6, "MicAngledOnA", 0.0f }, { 7, "MicAxisA", 0.0f },
        { 8, "MicDistanceA", 0.0f },  { 9, "MicPanningA", 0.5f },   { 10, "MicVolumeA", 0.5f }, { 11, "CabOnB", 1.0f },
        { 12, "CabTypeB", 0.0f },     { 13, "MicTypeB", 0.0f },     { 14, "MicPhaseOnB", 0.0f }, { 15, "MicAngledOnB", 0.0f },
        { 16, "MicAxisB", 0.0f },     { 17, "MicDistanceB", 0.0f }, { 18, "MicPanningB", 0.5f }, { 19, "MicVolumeB", 0.5f },
        { 20, "MicMixAB", 0.5f },     { 21, "MicVolumeAB", 0.5f },
    };
    // clang-format on
    for (const auto& row : table)
    {
        EXPECT_STREQ (row.name, cabinet.getParameterName (row.index));
        EXPECT_EQ (row.def, cabinet.getParameterDefault (row.index));
        EXPECT_EQ (row.def, cabinet.getParameter (row.index));
    }
    // Indices outside 0 to 21 give an empty name and a zero default, and setting them must leave
    // the cabinet usable.
    for (int index : { -1, 22 })
    {
        EXPECT_STREQ ("", cabinet.getParameterName (index));
        EXPECT_EQ (0.0f, cabinet.getParameterDefault (index));
        cabinet.setParameter (index, 0.7f); // ignored
    }
    // Follows StereoOn, whose default is 0.
    EXPECT_FALSE (cabinet.isOutputStereo());
}

TEST (OldLurioHesperoneCabinet, ParametersBecomeSettings)
{
    Cabinet cabinet;
    const struct
    {
        int index;
        float v;
        int cabinetA, micA, cabinetB, micB;
    } choices[] = {
        { 3, 0.125f, 1, 0, 0, 0 }, // 4v = 0.5 goes up
        { 3, 0.1249f, 0, 0, 0, 0 },
        { 3, 0.375f, 2, 0, 0, 0 }, // 1.5 goes up
        { 3, 1.0f, 4, 0, 0, 0 },
        { 4, 1.0f / 6.0f, 0, 1, 0, 0 }, // 3v = 0.5 goes up
        { 4, 0.5f, 0, 2, 0, 0 },
        { 4, 1.0f, 0, 3, 0, 0 },
        { 12, 0.625f, 0, 0, 3, 0 },
        { 13, 0.8f, 0, 0, 0, 2 },
    };
    for (const auto& c : choices)
    {
        // A fresh cabinet for each row, so every other choice stays at its default of 0 and only
        // the named field can differ.
        Cabinet fresh;
        fresh.setParameter (c.index, c.v);
        const auto s = fresh.getMixSettings();
        EXPECT_EQ (c.cabinetA, s.a.cabinet) << c.index << " " << c.v;
        EXPECT_EQ (c.micA, s.a.microphone) << c.index << " " << c.v;
        EXPECT_EQ (c.cabinetB, s.b.cabinet) << c.index << " " << c.v;
        EXPECT_EQ (c.micB, s.b.microphone) << c.index << " " << c.v;
    }

    // Switches are on above 0; the rest are taken as they come.
    const float tiny = 1e-6f;
    // 1e-6 is enough to turn a switch on, since switches are on for any value above 0.
    for (int index : { 1, 5, 6, 14, 15 })
        cabinet.setParameter (index, tiny);
    // Slot A switched off outright; slot B is switched on by the tiny value just below.
    cabinet.setParameter (2, 0.0f);
    cabinet.setParameter (11, tiny);
    const float values[] = { 0.3f, 0.4f, 0.6f, 0.7f, 0.11f, 0.22f, 0.33f, 0.44f, 0.9f, 0.8f };
    const int indices[] = { 7, 8, 9, 10, 16, 17, 18, 19, 20, 21 };
    // Continuous values pass into the settings unchanged, which is why the checks below compare
    // exactly.
    for (int i = 0; i < 10; ++i)
        cabinet.setParameter (indices[i], values[i]);
    const auto s = cabinet.getMixSettings();
    EXPECT_TRUE (s.stereo && s.a.phaseInverted && s.a.angled && s.b.phaseInverted && s.b.angled);
    EXPECT_FALSE (s.a.on);
    EXPECT_TRUE (s.b.on);
    EXPECT_EQ (0.3f, s.a.axis);
    EXPECT_EQ (0.4f, s.a.distance);
    EXPECT_EQ (0.6f, s.a.pan);
    EXPECT_EQ (0.7f, s.a.volume);
    EXPECT_EQ (0.11f, s.b.axis);
    EXPECT_EQ (0.22f, s.b.distance);
    EXPECT_EQ (0.33f, s.b.pan);
    EXPECT_EQ (0.44f, s.b.volume);
    EXPECT_EQ (0.9f, s.mix);
    EXPECT_EQ (0.8f, s.monoVolume);
    EXPECT_TRUE (cabinet.isOutputStereo());
}

// Out-of-range and NaN choice values must build exactly the response of cabinet 0 and microphone
// 0; the 8192 left samples compared are the length used at 96 kHz.
TEST (OldLurioHesperoneCabinet, ChoiceValuesNoIndexCanComeFromFallBackToCabinetZeroMicrophoneZero)
{
    for (float v : { 1.2f, -0.5f, 1e30f, std::numeric_limits<float>::quiet_NaN() })
    {
        Cabinet odd, plain;
        prepareLikeProcessor (odd, 96000.0f, 256, { { 3, v }, { 13, v }, { 11, 0.0f } });
        prepareLikeProcessor (plain, 96000.0f, 256, { { 11, 0.0f } });
        const auto& a = odd.getResponseBuilder();
        EXPECT_TRUE (std::equal (a.getLeft(), a.getLeft() + 8192, plain.getResponseBuilder().getLeft())) << v;
    }
}

TEST (OldLurioHesperoneCabinet, StereoOnChangesBroadcastTheLayout)
{
    Cabinet cabinet;
    MessageCounter counter;
    cabinet.addActionListener (&counter);
    // Layout messages arrive through the message loop, so each check first runs it for a while to
    // deliver what is queued.
    const auto deliver = [] { lurio::testing::runMessageLoopFor (30); };

    // A message goes out only when the value actually changes.
    cabinet.setParameter (Cabinet::stereoOn, 0.0f); // its current value: nothing
    deliver();
    EXPECT_EQ (0, counter.count);

    cabinet.setParameter (Cabinet::stereoOn, 1.0f);
    cabinet.setParameter (Cabinet::stereoOn, 0.0f); // toggled twice: two messages
    deliver();
    EXPECT_EQ (2, counter.count);
    EXPECT_FALSE (cabinet.isOutputStereo());

    // The first call changes the layout (count 3), the second repeats it and sends nothing; the
    // stored parameter stays 0, so applyAllParameters switches back and sends the fourth.
    cabinet.setStereoOn (true);
    cabinet.setStereoOn (true);
    cabinet.applyAllParameters(); // stored value is 0 again: one more change
    deliver();
    EXPECT_EQ (4, counter.count);
    cabinet.removeActionListener (&counter);
}

// ---- Building and hearing the response --------------------------------------------

TEST (OldLurioHesperoneCabinet, ImpulseHearsTheBuiltResponseWithoutDelay)
{
    // used is the response length heard at each rate: 4096 at 44.1 and 48 kHz, 8192 at 96 and 192
    // kHz.
    const struct
    {
        float rate;
        bool stereo;
        int used;
    } cases[] = {
        { 44100.0f, false, 4096 },
        { 48000.0f, true, 4096 },
        { 96000.0f, true, 8192 },
        { 192000.0f, false, 8192 },
    };
    for (const auto& c : cases)
    {
        Cabinet cabinet;
        prepareLikeProcessor (cabinet, c.rate, 128,
                              { { 1, c.stereo ? 1.0f : 0.0f }, { 3, 0.5f }, { 4, 1.0f }, { 7, 0.3f }, { 8, 0.7f }, { 9, 0.0f }, { 12, 0.75f }, { 13, 0.0f }, { 15, 1.0f }, { 18, 1.0f } });
        const auto& built = cabinet.getResponseBuilder();
        const auto out = runImpulse (cabinet, 9000, 128);
        // The tolerance is taken relative to the response's peak, so rounding in the convolution
        // is judged against the response's own level.
        float scale = 0.0f;
        for (int k = 0; k < c.used; ++k)
            scale = std::max (scale, std::abs (built.getLeft()[k]));
        for (int k = 0; k < 9000; ++k)
        {
            // Output sample k must equal response sample k times 0.2, with no delay, and silence
            // past the used length.
            const float l = k < c.used ? 0.2f * built.getLeft()[k] : 0.0f;
            const float r = k < c.used ? 0.2f * built.getRight()[k] : 0.0f;
            ASSERT_NEAR (l, out.left[(size_t) k], 2e-6f * scale) << c.rate << " at " << k;
            ASSERT_NEAR (r, out.right[(size_t) k], 2e-6f * scale) << c.rate << " at " << k;
        }
        // Guards against passing with an all-zero response, where the comparisons above would hold
        // trivially.
        EXPECT_NE (0.0f, out.left[30]) << c.rate;
    }
}

TEST (OldLurioHesperoneCabinet, DefaultStereoBuildPutsOneSlotOnEachSide)
{
    // The processor's defaults: slot A panned left, slot B right, volumes 0.5.
    Cabinet cabinet;
    prepareLikeProcessor (cabinet, 96000.0f, 256, { { 1, 1.0f }, { 9, 0.0f }, { 18, 1.0f }, { 12, 0.5f }, { 16, 1.0f } });
    const auto& b = cabinet.getResponseBuilder();
    for (int k = 0; k < 8192; ++k)
    {
        // With the defaults each side is exactly half of one slot's interpolated response: slot 0
        // on the left, slot 1 on the right.
        ASSERT_EQ (0.5f * b.getInterpolated (0)[k], b.getLeft()[k]) << k;
        ASSERT_EQ (0.5f * b.getInterpolated (1)[k], b.getRight()[k]) << k;
    }
}

TEST (OldLurioHesperoneCabinet, MonoBlocksHearTheLeftResponse)
{
    Cabinet stereoCabinet;
    prepareLikeProcessor (stereoCabinet, 48000.0f, 64, { { 1, 1.0f }, { 9, 0.0f }, { 18, 1.0f }, { 12, 1.0f } });
    // Mono blocks on a stereo layout; only the first 4096 samples, the used length at 48 kHz, are
    // compared.
    const auto out = runImpulse (stereoCabinet, 4200, 64, false);
    const float* left = stereoCabinet.getResponseBuilder().getLeft();
    for (int k = 0; k < 4096; ++k)
        ASSERT_NEAR (0.2f * left[k], out.left[(size_t) k], 2e-6f) << k;
}

TEST (OldLurioHesperoneCabinet, CommitsRebuildAndSettersOnlyStore)
{
    Cabinet cabinet;
    prepareLikeProcessor (cabinet, 48000.0f, 128);
    const std::vector<float> before (cabinet.getResponseBuilder().getLeft(), cabinet.getResponseBuilder().getLeft() + 8192);
    const auto left = [&] { return std::vector<float> (cabinet.getResponseBuilder().getLeft(),
                                                       cabinet.getResponseBuilder().getLeft() + 8192); };

    // Storing alone must not touch the built response.
    cabinet.setParameter (7, 1.0f); // axis A to the edge: stored only
    EXPECT_EQ (before, left());
    cabinet.commitParameter (7);
    const auto moved = left();
    EXPECT_NE (before, moved);

    // The pad sets axis and distance with commits paused and then calls update once.
    cabinet.setParameter (7, 0.0f);
    cabinet.setParameter (8, 0.0f);
    EXPECT_EQ (moved, left());
    // update rebuilds from all stored values; back at axis 0 and distance 0 the build must match
    // the first one exactly, so building is repeatable.
    cabinet.update();
    EXPECT_EQ (before, left());

    // Committing the switch does not rebuild.
    cabinet.setParameter (7, 1.0f);
    // Even with a changed axis stored, committing the switch leaves the response as it was.
    cabinet.commitParameter (Cabinet::onBypass);
    EXPECT_EQ (before, left());
}

TEST (OldLurioHesperoneCabinet, PrepareSilencesUntilTheNextBuild)
{
    Cabinet cabinet;
    prepareLikeProcessor (cabinet, 44100.0f, 256);
    std::vector<float> l (256), r (256);
    for (int i = 0; i < 256; ++i)
        l[(size_t) i] = r[(size_t) i] = noiseAt (i, 0);
    cabinet.processStereo (l.data(), r.data(), 256);
    EXPECT_NE (0.0f, l[100]);

    // After prepare the response is empty, so even an impulse gives 6000 exact zeros.
    cabinet.prepare(); // between blocks: histories and response cleared
    const auto silent = runImpulse (cabinet, 6000, 256);
    for (int k = 0; k < 6000; ++k)
        ASSERT_EQ (0.0f, silent.left[(size_t) k]) << k;

    cabinet.applyAllParameters();
    const auto heard = runImpulse (cabinet, 4096, 256);
    const float* built = cabinet.getResponseBuilder().getLeft();
    for (int k = 0; k < 4096; ++k)
        ASSERT_NEAR (0.2f * built[k], heard.left[(size_t) k], 2e-6f) << k;
}

TEST (OldLurioHesperoneCabinet, SwitchFadesThroughTheBypassCrossfade)
{
    Cabinet cabinet;
    prepareLikeProcessor (cabinet, 44100.0f, 512);
    float none = 0.0f;
    // A zero-length block is enough for the audio side to pick up the settled state; the fade
    // length is 2048 at 44.1 kHz.
    cabinet.processStereo (&none, &none, 0); // the audio side takes the settled state over
    EXPECT_EQ (BypassState::On, cabinet.getFade().getState());
    EXPECT_EQ (2048, cabinet.getFade().getFadeLength());

    cabinet.setParameter (Cabinet::onBypass, 0.0f);
    cabinet.commitParameter (Cabinet::onBypass);
    std::vector<float> l (512, 0.25f), r (512, 0.25f);
    // Five blocks of 512 make 2560 samples, more than the 2048-sample fade, so the fade out
    // completes.
    for (int block = 0; block < 5; ++block)
    {
        std::fill (l.begin(), l.end(), 0.25f);
        std::fill (r.begin(), r.end(), 0.25f);
        cabinet.processStereo (l.data(), r.data(), 512);
    }
    EXPECT_EQ (BypassState::Off, cabinet.getFade().getState());
    std::fill (l.begin(), l.end(), 0.25f);
    cabinet.processStereo (l.data(), r.data(), 512);
    // Off, the input passes through unchanged, so every sample is exactly 0.25 again.
    EXPECT_TRUE (std::all_of (l.begin(), l.end(), [] (float v) { return v == 0.25f; }));

    // A switch to 1e-6 counts as on (on above 0).
    cabinet.setParameter (Cabinet::onBypass, 1e-6f);
    cabinet.commitParameter (Cabinet::onBypass);
    // One 512-sample block is shorter than the 2048-sample fade, so the state is still fading in.
    cabinet.processStereo (l.data(), r.data(), 512);
    EXPECT_EQ (BypassState::FadingIn, cabinet.getFade().getState());
}

// ---- While audio runs ---------------------------------------------------------------

TEST (OldLurioHesperoneCabinet, ChangesWhileAudioRunsNeverGlitchAndSettleToTheNewResponse)
{
    // An audio thread processes noise while the main thread makes 250 changes; afterwards the
    // cabinet must match one built with the final settings from the start.
    for (float rate : { 48000.0f, 96000.0f })
    {
        constexpr int block = 128;
        Cabinet cabinet;
        prepareLikeProcessor (cabinet, rate, block, { { 1, 1.0f }, { 18, 1.0f }, { 9, 0.0f } });

        std::atomic<bool> stop { false };
        std::atomic<std::int64_t> position { 0 };
        std::atomic<bool> glitch { false };
        std::atomic<float> loudest { 0.0f };
        std::thread audio ([&] {
            std::vector<float> l (block), r (block);
            std::int64_t pos = 0;
            while (! stop.load())
            {
                for (int i = 0; i < block; ++i)
                {
                    l[(size_t) i] = noiseAt (pos + i, 0);
                    r[(size_t) i] = noiseAt (pos + i, 1);
                }
                // Every fifth block goes through processMono, so layout changes between blocks are
                // exercised too.
                if ((pos / block) % 5 == 4)
                    cabinet.processMono (l.data(), block); // the processor may switch layout per block
                else
                    cabinet.processStereo (l.data(), r.data(), block);
                for (int i = 0; i < block; ++i)
                {
                    if (! std::isfinite (l[(size_t) i]) || ! std::isfinite (r[(size_t) i]))
                        glitch = true;
                    // Only the audio thread writes loudest, so this load then store cannot lose an
                    // update.
                    loudest = std::max (loudest.load(), std::max (std::abs (l[(size_t) i]), std::abs (r[(size_t) i])));
                }
                pos += block;
                position = pos;
            }
        });

        std::mt19937 random (1234u);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (int change = 0; change < 250; ++change)
        {
            const int kind = change % 5;
            if (kind == 0) // pad move, as the editor does it
            {
                cabinet.setParameter (7, unit (random));
                cabinet.setParameter (8, unit (random));
                cabinet.update();
            }
            else if (kind == 1) // cabinet or microphone change
            {
                const int index = (change / 5) % 2 == 0 ? 3 : 13;
                cabinet.setParameter (index, unit (random));
                cabinet.commitParameter (index);
            }
            else if (kind == 2) // placement, phase, layout
            {
                const int index = std::array<int, 4> { 6, 14, 1, 15 }[(size_t) (change / 5) % 4];
                cabinet.setParameter (index, unit (random) > 0.5f ? 1.0f : 0.0f);
                cabinet.commitParameter (index);
            }
            else if (kind == 3) // slot B pad
            {
                cabinet.setParameter (16, unit (random));
                cabinet.setParameter (17, unit (random));
                cabinet.update();
            }
            else if (change % 25 == 4) // an A/B switch: everything prepared and applied again
            {
                cabinet.prepare();
                cabinet.setParameter (Cabinet::onBypass, 1.0f);
                cabinet.setParameter (12, unit (random));
                cabinet.applyAllParameters();
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200 + (change % 7) * 150));
        }
        // Makes sure the audio thread has run at least 20 blocks before it is stopped.
        while (position.load() < 20 * block)
            std::this_thread::yield();
        stop = true;
        audio.join();
        EXPECT_FALSE (glitch.load()) << rate;
        EXPECT_LT (loudest.load(), 10.0f) << rate;

        // After the last build: the output is the convolution with the final response,
        // as a cabinet built with the final settings from the start hears it.
        Cabinet reference;
        std::vector<std::pair<int, float>> finalValues;
        // Values 1 to 20 are copied; prepareLikeProcessor sets 0 and 21 itself, to the same values
        // the cabinet was given.
        for (int i = 1; i < 21; ++i)
            finalValues.emplace_back (i, cabinet.getParameter (i));
        prepareLikeProcessor (reference, rate, block, finalValues);

        const std::int64_t start = position.load();
        // The settle length gives any rebuild or crossfade still under way time to finish and
        // pushes the earlier input, which the reference never heard, out of the response window,
        // at most 8192 samples; only the next 2048 samples are compared.
        const int settle = 16384, compare = 2048;
        std::vector<float> l (block), r (block), rl (block), rr (block);
        float worst = 0.0f, level = 0.0f;
        for (int done = 0; done < settle + compare; done += block)
        {
            for (int i = 0; i < block; ++i)
            {
                rl[(size_t) i] = l[(size_t) i] = noiseAt (start + done + i, 0);
                rr[(size_t) i] = r[(size_t) i] = noiseAt (start + done + i, 1);
            }
            // The audio thread has joined, so the main thread can now process the cabinet
            // directly.
            cabinet.processStereo (l.data(), r.data(), block);
            reference.processStereo (rl.data(), rr.data(), block);
            if (done >= settle)
                for (int i = 0; i < block; ++i)
                {
                    worst = std::max ({ worst, std::abs (l[(size_t) i] - rl[(size_t) i]), std::abs (r[(size_t) i] - rr[(size_t) i]) });
                    level = std::max ({ level, std::abs (rl[(size_t) i]), std::abs (rr[(size_t) i]) });
                }
        }
        EXPECT_GT (level, 0.01f) << rate;
        // The error bound scales with the output level once it passes 1, so loud output is judged
        // relative to its size.
        EXPECT_LT (worst, 1e-5f * std::max (1.0f, level)) << rate;
    }
}

} // namespace lurio
