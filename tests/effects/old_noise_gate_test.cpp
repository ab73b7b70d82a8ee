/*
 * Tests an old noise gate: its parameter names and defaults, how its knobs map to threshold, link
 * and attack and decay coefficients, its bypass fade between on and off, and how its per-channel
 * gains behave across switches, prepare, linking and long blocks. PreparedGate repeats the
 * processor's setup order (rate, block size, prepare, every parameter, applyAllParameters), so
 * each test starts with the bypass already in its final state and no fade running. Switches made
 * with setParameter plus commitParameter wait until the next processMono or processStereo call,
 * even one of zero frames, and that call starts a fade.
 */
#include "effects/OldNoiseGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace lurio
{
namespace
{

// A gate prepared the way the processor does it: rate, block size, prepare, every
// parameter, applyAllParameters.
struct PreparedGate
{
    // Threshold, attack and decay are knob values from 0 to 1, not stored values. Link is always
    // set off here, so each channel is gated on its own level.
    PreparedGate (float rate, bool on, int block = 512, float threshold = 0.5f, float attack = 0.0f, float decay = 0.0f)
    {
        gate.setSampleRate (rate);
        gate.setBlockSize (block, true);
        gate.prepare();
        gate.setParameter (OldNoiseGate::linkOn, 0.0f);
        gate.setParameter (OldNoiseGate::onBypass, on ? 1.0f : 0.0f);
        gate.setParameter (OldNoiseGate::thresholdKnob, threshold);
        gate.setParameter (OldNoiseGate::attackKnob, attack);
        gate.setParameter (OldNoiseGate::decayKnob, decay);
        // After this call the fade is already in the requested state with no fade running, as
        // ApplyAllSetsTheBandLengthAndJumps checks.
        gate.applyAllParameters();
    }

    void switchTo (bool on)
    {
        gate.setParameter (OldNoiseGate::onBypass, on ? 1.0f : 0.0f);
        // Unlike applyAllParameters, this commit makes the gate fade towards the new state,
        // starting at the next process call.
        gate.commitParameter (OldNoiseGate::onBypass);
    }

    // Frames of `value` processed one at a time until the fade state is `target`.
    int framesUntil (BypassState target, float value)
    {
        float none = 0.0f;
        gate.processMono (&none, 0); // takes pending requests over
        int frames = 0;
        // The cap of 100000 frames keeps a fade that never reaches the target from hanging the
        // test. The returned count then fails the range checks.
        while (gate.getFade().getState() != target && frames < 100000)
        {
            float x = value;
            gate.processMono (&x, 1);
            ++frames;
        }
        return frames;
    }

    OldNoiseGate gate;
};

TEST (OldNoiseGate, NamesDefaultsAndConstruction)
{
    OldNoiseGate gate;
    EXPECT_STREQ (gate.getName(), "Old Noise Gate");
    ASSERT_EQ (gate.getNumParameters(), 5);
    const char* names[] = { "OnBypass", "LinkOn", "Threshold", "Attack", "Decay" };
    const float defaults[] = { 1.0f, 0.0f, 0.0f, 0.1f, 0.1f };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_STREQ (gate.getParameterName (i), names[i]);
        // Checks each parameter's stored value as well as its default, so a fresh gate must start
        // with every parameter at its default.
        EXPECT_EQ (gate.getParameterDefault (i), defaults[i]);
        EXPECT_EQ (gate.getParameter (i), defaults[i]);
    }
    // Index 5 is one past the last parameter: it gives an empty name, and index -1 gives a default
    // of 0.
    EXPECT_STREQ (gate.getParameterName (5), "");
    EXPECT_EQ (gate.getParameterDefault (-1), 0.0f);

    // Coefficients of the defaults at the initial 44100 Hz; gains open.
    EXPECT_EQ (gate.getAttackCoefficient(), gateCoefficient (0.1f, 99.0f, 44100.0f));
    // Attack and decay use the same gateCoefficient function with different second arguments, at
    // the rate a new gate starts with.
    EXPECT_EQ (gate.getDecayCoefficient(), gateCoefficient (0.1f, 999.0f, 44100.0f));
    EXPECT_EQ (gate.getGainLeft(), 1.0f);
    EXPECT_EQ (gate.getGainRight(), 1.0f);
}

TEST (OldNoiseGate, ParametersSetTheirValues)
{
    OldNoiseGate gate;
    gate.setParameter (OldNoiseGate::thresholdKnob, 0.5f);
    // A threshold knob of 0.5 stores 0.125, so the mapping is not linear.
    EXPECT_EQ (gate.getThreshold(), 0.125f);
    gate.setParameter (OldNoiseGate::attackKnob, 0.0f);
    EXPECT_NEAR (gate.getAttackCoefficient(), 0.9491f, 5e-5f);
    gate.setParameter (OldNoiseGate::decayKnob, 1.0f);
    // At 44100 Hz, this coefficient raised to the 44100th power is 0.1, so with the decay knob at
    // 1 the gain falls tenfold over one second.
    EXPECT_NEAR (gate.getDecayCoefficient(), std::pow (10.0, -1.0 / 44100.0), 2e-6);
    gate.setParameter (OldNoiseGate::linkOn, 0.6f);
    EXPECT_TRUE (gate.isLinked());
    gate.setParameter (OldNoiseGate::linkOn, 0.5f);
    // The link switches on only strictly above 0.5: 0.6 links and 0.5 does not.
    EXPECT_FALSE (gate.isLinked());

    // Out of range: nothing stored, nothing changed.
    gate.setParameter (5, 0.9f);
    gate.setParameter (-1, 0.9f);
    EXPECT_EQ (gate.getThreshold(), 0.125f);
    // Parameter 4 (decay) still holds the 1.0 set above, so the out-of-range calls did not write
    // into a neighbouring slot.
    EXPECT_EQ (gate.getParameter (4), 1.0f);
}

TEST (OldNoiseGate, CoefficientsKeepTheirRateUntilSetAgain)
{
    OldNoiseGate gate;
    gate.setParameter (OldNoiseGate::attackKnob, 0.0f);
    const float at44 = gate.getAttackCoefficient();
    gate.setSampleRate (96000.0f);
    // The coefficient is stored when the knob is set, so changing the rate alone leaves it at its
    // 44100 Hz value.
    EXPECT_EQ (gate.getAttackCoefficient(), at44);
    gate.setParameter (OldNoiseGate::attackKnob, 0.0f);
    EXPECT_EQ (gate.getAttackCoefficient(), gateCoefficient (0.0f, 99.0f, 96000.0f));
}

TEST (OldNoiseGate, SwitchFadeUsesTheGatesOwnLength)
{
    const struct
    {
        float rate;
        int frames;
    } cases[] = { { 44100.0f, 198 }, { 48000.0f, 215 }, { 96000.0f, 431 }, { 100.0f, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        // Threshold knob 0, so an input of 0.3 keeps the gate open and only the switch fade shapes
        // the output.
        PreparedGate g (c.rate, true, 512, 0.0f);
        g.switchTo (false);
        // The fade ends after the length plus the clamping frame (one more where
        // float rounding leaves the dry gain just below 1).
        const int frames = g.framesUntil (BypassState::Off, 0.3f);
        EXPECT_GE (frames, c.frames + 1);
        EXPECT_LE (frames, c.frames + 2);
        EXPECT_EQ (g.gate.getFade().getFadeLength(), c.frames);
    }
}

TEST (OldNoiseGate, ApplyAllSetsTheBandLengthAndJumps)
{
    PreparedGate g (48000.0f, true);
    float x = 0.0f;
    g.gate.processMono (&x, 0);
    EXPECT_EQ (g.gate.getFade().getState(), BypassState::On);
    // applyAllParameters sets a fade length of 2048 at 48000 Hz, not the 215-frame switch length,
    // and puts the state straight at On.
    EXPECT_EQ (g.gate.getFade().getFadeLength(), 2048);

    PreparedGate off (48000.0f, false);
    off.gate.processMono (&x, 0);
    EXPECT_EQ (off.gate.getFade().getState(), BypassState::Off);
}

TEST (OldNoiseGate, OffLeavesTheBlockBitExactAndTheGainsStill)
{
    PreparedGate g (44100.0f, true, 256, 0.5f, 0.0f, 0.0f);
    std::vector<float> quiet (256, 0.01f);
    // An input of 0.01 is under the 0.125 threshold, and attack and decay at 0 are the fastest
    // settings, so one block lowers the left gain.
    g.gate.processMono (quiet.data(), 256); // closes the gate a little
    const float gain = g.gate.getGainLeft();
    ASSERT_LT (gain, 1.0f);

    g.gate.setParameter (OldNoiseGate::onBypass, 0.0f);
    g.gate.applyAllParameters(); // off at once

    std::vector<float> l (256), r (256);
    for (int i = 0; i < 256; ++i)
    {
        l[(size_t) i] = 0.001f * (float) i - 0.1f;
        r[(size_t) i] = std::sin ((float) i);
    }
    // The NaN makes the check bit for bit. Comparing with memcmp works even though NaN never
    // equals itself, and the output must hold the same NaN unchanged.
    l[7] = std::numeric_limits<float>::quiet_NaN();
    const auto refL = l, refR = r;
    g.gate.processStereo (l.data(), r.data(), 256);
    // The left buffer goes through a second, mono pass while off, and it must still come out
    // unchanged.
    g.gate.processMono (l.data(), 256);
    EXPECT_EQ (std::memcmp (l.data(), refL.data(), 256 * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (r.data(), refR.data(), 256 * sizeof (float)), 0);
    // While off the gate's gains are neither updated nor reset.
    EXPECT_EQ (g.gate.getGainLeft(), gain);
}

TEST (OldNoiseGate, FinishedSwitchOffReopensTheGate)
{
    // Closed by silence, then switched off: after the 198-frame fade the gains are
    // back at 1, so switching on again starts open.
    PreparedGate g (44100.0f, true, 512, 0.5f, 0.0f, 0.0f);
    std::vector<float> silence (512, 0.0f);
    for (int i = 0; i < 4; ++i)
        g.gate.processMono (silence.data(), 512);
    // Four silent 512-frame blocks with the fastest coefficients drive the left gain all the way
    // to exactly 0.
    ASSERT_EQ (g.gate.getGainLeft(), 0.0f);

    g.switchTo (false);
    std::vector<float> block (300, 0.0f);
    // 100 of the 198 fade frames, so the fade is still running.
    g.gate.processMono (block.data(), 100);
    EXPECT_EQ (g.gate.getFade().getState(), BypassState::FadingOut);
    EXPECT_EQ (g.gate.getGainLeft(), 0.0f); // still fading: gate state kept
    // 300 more frames take the fade past 198 frames plus the clamping frame, so it ends Off.
    // Ending the fade resets both gains to 1.
    g.gate.processMono (block.data(), 300);
    EXPECT_EQ (g.gate.getFade().getState(), BypassState::Off);
    EXPECT_EQ (g.gate.getGainLeft(), 1.0f);
    EXPECT_EQ (g.gate.getGainRight(), 1.0f);

    g.switchTo (true);
    std::vector<float> loud (1, 0.9f);
    g.gate.processMono (loud.data(), 1);
    // A single loud frame gives a gain of exactly 1, which shows the gate starts open after the
    // reset.
    EXPECT_EQ (g.gate.getGainLeft(), 1.0f);
}

TEST (OldNoiseGate, ReversalMidFadeStartsFromTheCurrentGains)
{
    PreparedGate g (44100.0f, true, 512, 0.0f);
    g.switchTo (false);
    std::vector<float> ones (60, 1.0f);
    g.gate.processMono (ones.data(), 60); // 60 of 198 frames towards dry
    const float wet = g.gate.getFade().getWetGain();
    // Each frame lowers the wet gain by 1/198, so after 60 frames it is about 1 - 0.303 = 0.697.
    EXPECT_NEAR (wet, 1.0f - 60.0f / 198.0f, 1e-5f);

    g.switchTo (true);
    // With a threshold of 0 and an input of 1 the gate passes the signal, so the
    // output is 1 whatever the gains; use a silent wet path instead: threshold 1.
    g.gate.setParameter (OldNoiseGate::thresholdKnob, 1.0f);
    g.gate.setParameter (OldNoiseGate::decayKnob, 0.0f);
    std::vector<float> x (1, 0.5f);
    g.gate.processMono (x.data(), 1);
    EXPECT_EQ (g.gate.getFade().getState(), BypassState::FadingIn);
    // Mixed with the gains reached: dry (1 - wet) of 0.5 plus the decayed wet part.
    const float decayedWet = 0.5f * gateCoefficient (0.0f, 999.0f, 44100.0f);
    // Worked example: the dry part is 0.5 × 0.303 ≈ 0.152. The wet part is the gated input times
    // the wet gain, and the gate gain has decayed once by the decay coefficient because 0.5 is
    // under the threshold.
    EXPECT_NEAR (x[0], 0.5f * (1.0f - wet) + decayedWet * wet, 1e-5f);
    // The fade turned around without jumping: the wet gain rose by one 1/198 step from where it
    // had fallen to.
    EXPECT_NEAR (g.gate.getFade().getWetGain(), wet + 1.0f / 198.0f, 1e-5f);
}

TEST (OldNoiseGate, PrepareReopensTheGate)
{
    PreparedGate g (44100.0f, true, 512, 0.5f, 0.0f, 0.0f);
    std::vector<float> quiet (512, 0.0f);
    // The single 512-sample buffer serves as two 256-sample channels, so both gains see silence.
    g.gate.processStereo (quiet.data(), quiet.data() + 256, 256);
    ASSERT_LT (g.gate.getGainLeft(), 1.0f);
    g.gate.prepare();
    float x = 0.0f;
    g.gate.processMono (&x, 0); // the audio thread takes the reset at its next block
    EXPECT_EQ (g.gate.getGainLeft(), 1.0f);
    EXPECT_EQ (g.gate.getGainRight(), 1.0f);
}

TEST (OldNoiseGate, LinkedParameterGatesBothChannelsTogether)
{
    for (const bool linked : { false, true })
    {
        PreparedGate g (44100.0f, true, 512, 0.5f, 0.0f, 0.0f);
        g.gate.setParameter (OldNoiseGate::linkOn, linked ? 1.0f : 0.0f);
        std::vector<float> l (512, 0.01f), r (512, 0.5f);
        g.gate.processStereo (l.data(), r.data(), 512);
        // Unlinked, the quiet left channel (0.01) closes its own gain. Linked, the louder right
        // channel (0.5) keeps both gains at 1, so the left output is unchanged.
        EXPECT_EQ (g.gate.getGainLeft() == 1.0f, linked);
        EXPECT_EQ (g.gate.getGainRight(), 1.0f);
        EXPECT_EQ (l.back() == 0.01f, linked);
    }
}

TEST (OldNoiseGate, MonoBlockLeavesEqualGainsForALaterStereoBlock)
{
    PreparedGate g (44100.0f, true, 512, 0.5f, 0.3f, 0.2f);
    std::vector<float> x (400, 0.05f);
    g.gate.processMono (x.data(), 400);
    EXPECT_LT (g.gate.getGainLeft(), 1.0f);
    // A mono block updates both gains alike, so a later stereo block starts from matching gains.
    EXPECT_EQ (g.gate.getGainRight(), g.gate.getGainLeft());
}

TEST (OldNoiseGate, BlockLongerThanPreparedIsProcessedLikePieces)
{
    // Both gates are prepared for 64-frame blocks. One then receives a single 1000-frame block and
    // the other receives 64-frame pieces.
    PreparedGate big (44100.0f, true, 64, 0.3f, 0.1f, 0.1f), pieces (44100.0f, true, 64, 0.3f, 0.1f, 0.1f);
    for (auto* g : { &big, &pieces })
        g->switchTo (false);

    std::vector<float> l (1000), r (1000);
    for (int i = 0; i < 1000; ++i)
    {
        l[(size_t) i] = 0.4f * std::sin (0.02f * (float) i) * (float) (i % 300) / 300.0f;
        r[(size_t) i] = 0.4f * std::cos (0.03f * (float) i);
    }
    auto l2 = l, r2 = r;
    big.gate.processStereo (l.data(), r.data(), 1000);
    for (int pos = 0; pos < 1000; pos += 64)
        pieces.gate.processStereo (l2.data() + pos, r2.data() + pos, std::min (64, 1000 - pos));
    EXPECT_EQ (l, l2);
    EXPECT_EQ (r, r2);
    // 1000 frames is far more than the 199 or 200 frames the fade needs at 44100 Hz, so the long
    // block ends Off.
    EXPECT_EQ (big.gate.getFade().getState(), BypassState::Off);
}

} // namespace
} // namespace lurio
