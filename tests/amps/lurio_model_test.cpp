/*
 * Tests LurioModel with three fake stages that scale by 1, 3 and 5, so the output reveals which
 * stage plays and with what weight. Their counters show what the model asked of each. The fixture
 * sets rate and block size, prepares, applies all parameters and runs an empty block. Each test
 * then sets and commits parameters and runs blocks, reading the bypass state, fade lengths, wet
 * and dry gains and stage counters. Committed changes take effect at the next block start, so an
 * empty block after a commit is enough to observe the new state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "amps/LurioModel.h"

using namespace lurio;

namespace
{
// A stage that scales by its own factor and counts what its owner asks of it.
template <int Scale>
struct FakeStage
{
    void setSampleRate (float fs) { rate = fs; }
    void clearState() { ++clears; }
    void initialise() { ++initialises; }
    // Each call counts as one block.
    void processMono (float* s, int n)
    {
        for (int i = 0; i < n; ++i) s[i] *= (float) Scale;
        ++blocks;
    }
    // Runs both channels through processMono, then removes one of the two counts, so a stereo
    // block also counts once.
    void processStereo (float* l, float* r, int n)
    {
        processMono (l, n);
        processMono (r, n);
        --blocks;
    }
    void setGain (float g) { gain = g; }
    void setLow (float) {}
    void setMid (float) {}
    void setHigh (float) {}
    void setMaster (float) {}
    void commitGain() { ++gainCommits; }
    void commitTone() { ++toneCommits; }
    void commitMaster() { ++masterCommits; }
    void setFactorIndex (int i) { requestedFactor = i; }
    // Copies the requested oversampling factor into appliedFactor, so tests can tell a factor
    // asked for from one designed in.
    void design()
    {
        appliedFactor = requestedFactor;
        ++designs;
    }
    // Initialises, designs and counts an activation. The crossfade test checks this count.
    void activate()
    {
        initialise();
        design();
        ++activations;
    }

    float rate = 0.0f, gain = 0.0f;
    int clears = 0, initialises = 0, blocks = 0, gainCommits = 0, toneCommits = 0, masterCommits = 0;
    int requestedFactor = 0, appliedFactor = 0, designs = 0, activations = 0;
};

using TestModel = LurioModel<FakeStage<1>, FakeStage<3>, FakeStage<5>>;

class LurioModelTest : public ::testing::Test
{
protected:
    // The empty block at the end lets the state set by applyAllParameters take effect before a
    // test starts.
    void prepare (float fs, int block = 256)
    {
        model.setSampleRate (fs);
        model.setBlockSize (block, true);
        model.prepare();
        model.applyAllParameters();
        run (0);
    }

    // Runs n samples of a constant mono input; returns the output.
    std::vector<float> run (int n, float x = 1.0f)
    {
        std::vector<float> s ((size_t) n, x);
        model.processMono (s.data(), n);
        return s;
    }

    // Runs one sample at a time until pred holds; returns how many samples it took.
    template <typename Pred>
    int samplesUntil (Pred pred, int limit = 100000)
    {
        // Counting starts at 1, so a condition met after the first sample returns 1. It returns -1
        // if limit samples pass first.
        for (int i = 1; i <= limit; ++i)
        {
            run (1);
            if (pred())
                return i;
        }
        return -1;
    }

    TestModel model;
};
} // namespace

// The model has eight parameters: out-of-range indices give an empty name and a default of 0.
TEST_F (LurioModelTest, ParameterTableAndNames)
{
    EXPECT_STREQ ("Lurio I", model.getName());
    EXPECT_EQ (8, model.getNumParameters());
    const char* names[] = { "OnBypass", "Channel", "Gain", "Low", "Mid", "High", "Master", "Oversampling" };
    const float defaults[] = { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_STREQ (names[i], model.getParameterName (i));
        EXPECT_EQ (defaults[i], model.getParameterDefault (i));
        EXPECT_EQ (defaults[i], model.getParameter (i));
    }
    EXPECT_STREQ ("", model.getParameterName (8));
    EXPECT_EQ (0.0f, model.getParameterDefault (-1));
}

// roundedChoice rounds v·steps with ties to even. 0.25·2 = 0.5 gives 0, 0.75·2 = 1.5 gives 2,
// 0.5·3 = 1.5 gives 2 and (1/6)·3 = 0.5 gives 0. 0.33333322f·3 lies just below 1 and gives 1.
TEST_F (LurioModelTest, ChoicesRoundTiesToEven)
{
    const struct
    {
        float v;
        int steps;
        int expected;
    } cases[] = {
        { 0.25f, 2, 0 },
        { 0.75f, 2, 2 },
        { 0.5f, 2, 1 },
        { 0.5f, 3, 2 },
        { 1.0f / 6.0f, 3, 0 },
        { 0.33333322f, 3, 1 },
        { 1.0f, 3, 3 },
        { 0.0f, 2, 0 },
    };
    for (auto c : cases)
        EXPECT_EQ (c.expected, roundedChoice (c.v, c.steps)) << c.v << " x " << c.steps;

    // Channel 0.75 chooses 2, the boost stage, which prepare both selects and plays with no
    // crossfade.
    model.setParameter (1, 0.75f);
    prepare (44100.0f);
    EXPECT_EQ (2, model.getSelectedStage());
    EXPECT_EQ (2, model.getPlayingStage());
}

// With bypass on, only the playing stage runs. The lead stage scales 0.25 by 3, and the clean
// stage never sees a block.
TEST_F (LurioModelTest, OnDoublesRunsThePlayingStageAndHalves)
{
    model.setParameter (1, 0.5f); // lead, scale 3
    prepare (44100.0f);
    EXPECT_EQ (AmpBypassState::on, model.getBypassState());
    auto out = run (16, 0.25f);
    EXPECT_EQ (0.25f * 3.0f, out[5]);
    EXPECT_EQ (0, model.cleanStage().blocks);
    EXPECT_EQ (1, model.leadStage().blocks);
}

TEST_F (LurioModelTest, FadeLengthsByRate)
{
    // clang-format off
    const struct { float fs; int bypass; int silence; int crossfade; } cases[] = {
        { 32000.0f, 144, 8000, 1024 },   { 44100.0f, 198, 11025, 2048 }, { 48000.0f, 215, 12000, 2048 },
        { 96000.0f, 431, 24000, 4096 }, { 192000.0f, 863, 48000, 8192 },
        { 100.0f, 1, 25, 1024 },         // absurd rate: never a zero-length fade
    };
    // clang-format on
    for (auto c : cases)
    {
        SCOPED_TRACE (c.fs);
        TestModel m;
        m.setSampleRate (c.fs);
        m.setBlockSize (64, true);
        m.prepare();
        m.applyAllParameters();
        std::vector<float> s (1, 0.0f);
        m.processMono (s.data(), 1);

        // Each change is committed and then taken by a one-sample block. getFadeLength reports the
        // most recent fade. In every row the silence fade is a quarter of a second, and at 100 Hz
        // the bypass fade is still 1 sample.
        m.setParameter (0, 0.0f);
        m.commitParameter (0);
        m.processMono (s.data(), 1);
        EXPECT_EQ (c.bypass, m.getFadeLength());

        m.setParameter (1, 1.0f);
        m.commitParameter (1);
        m.processMono (s.data(), 1);
        EXPECT_EQ (c.crossfade, m.getFadeLength());

        // Committing oversampling starts the fade to silence even though its value is unchanged.
        m.commitParameter (7);
        m.processMono (s.data(), 1);
        EXPECT_EQ (c.silence, m.getFadeLength());
    }
}

TEST_F (LurioModelTest, BypassFadeAt44100ReachesOnAfter200Samples)
{
    model.setParameter (0, 0.0f);
    prepare (44100.0f);
    EXPECT_EQ (AmpBypassState::off, model.getBypassState());
    // When off, the input passes through unchanged.
    auto off = run (8, 0.3f);
    EXPECT_EQ (0.3f, off[3]); // untouched

    model.setParameter (0, 1.0f);
    model.commitParameter (0);
    const int samples = samplesUntil ([&] { return model.getBypassState() == AmpBypassState::on; });
    // 198 steps of 1/198, one more for the end test, one where rounding leaves the sum below 1.
    EXPECT_GE (samples, 199);
    EXPECT_LE (samples, 200);
}

TEST_F (LurioModelTest, FadeOutEndsOffAndClearsTheStages)
{
    // 512 samples cover the 198-sample fade out at 44.1 kHz. Reaching off clears each stage once,
    // and the output is then dry.
    prepare (44100.0f);
    const int clearsBefore = model.cleanStage().clears;
    model.setParameter (0, 0.0f);
    model.commitParameter (0);
    run (512, 0.5f);
    EXPECT_EQ (AmpBypassState::off, model.getBypassState());
    EXPECT_EQ (clearsBefore + 1, model.cleanStage().clears);
    EXPECT_EQ (0.5f, run (4, 0.5f)[2]);
}

TEST_F (LurioModelTest, BypassChangeDuringAFadeRestartsFromTheEndValues)
{
    prepare (44100.0f);
    // Reversing at sample 100 restarts the fade in from wet 0 and dry 1, not from the partial
    // gains reached.
    model.setParameter (0, 0.0f);
    model.commitParameter (0);
    run (100);
    EXPECT_EQ (AmpBypassState::fadingOut, model.getBypassState());
    model.setParameter (0, 1.0f);
    model.commitParameter (0);
    run (0);
    EXPECT_EQ (AmpBypassState::fadingIn, model.getBypassState());
    EXPECT_EQ (0.0f, model.getWetGain());
    EXPECT_EQ (1.0f, model.getDryGain());
}

TEST_F (LurioModelTest, ChannelCrossfadeRunsBothStagesForTheBandLength)
{
    // A crossfade from clean (×1) to boost (×5). applyAllParameters had already activated the
    // boost stage once.
    prepare (44100.0f);           // clean, scale 1
    model.setParameter (1, 1.0f); // boost, scale 5
    model.commitParameter (1);
    auto first = run (1, 1.0f);
    EXPECT_EQ (1.0f, first[0]); // outgoing weight 1 on the first sample
    EXPECT_TRUE (model.isCrossfading());
    EXPECT_EQ (1, model.boostStage().activations - 1); // one more than applyAll's

    const int samples = samplesUntil ([&] { return ! model.isCrossfading(); });
    // The crossfade lasts about 2048 samples at 44.1 kHz. The tolerance of 2 covers the first
    // sample and the end test.
    EXPECT_NEAR (2048, samples + 1, 2);
    EXPECT_EQ (2, model.getPlayingStage());
    EXPECT_FLOAT_EQ (5.0f, run (1, 1.0f)[0]);
}

TEST_F (LurioModelTest, SecondChannelCommitKeepsTheOutgoingStage)
{
    // A second commit during a crossfade keeps the clean stage outgoing. The incoming lead stage
    // is replaced by boost, whose share starts again from 0.
    prepare (44100.0f);
    model.setParameter (1, 0.5f);
    model.commitParameter (1);
    run (100);
    model.setParameter (1, 1.0f);
    model.commitParameter (1);
    auto out = run (1, 1.0f);
    // The incoming share restarts at 0: the outgoing clean stage alone is heard.
    EXPECT_FLOAT_EQ (1.0f, out[0]);
    EXPECT_EQ (0, model.getPlayingStage());
    EXPECT_EQ (2, model.getSelectedStage());
}

TEST_F (LurioModelTest, ReselectingThePlayingStageCrossfadesWithItself)
{
    // Reselecting the playing clean stage still crossfades. In one 64-sample block the clean stage
    // runs twice, as outgoing and as incoming.
    prepare (44100.0f);
    const int blocksBefore = model.cleanStage().blocks;
    model.setParameter (1, 0.0f);
    model.commitParameter (1);
    run (64, 1.0f);
    EXPECT_TRUE (model.isCrossfading());
    EXPECT_EQ (blocksBefore + 2, model.cleanStage().blocks);
}

TEST_F (LurioModelTest, OversamplingChangeFadesToSilenceRedesignsAndFadesIn)
{
    // The commit starts the timer at once. The next block begins an 11025-sample fade to silence,
    // and a tick before silence changes nothing.
    prepare (44100.0f);
    model.setParameter (7, 1.0f);
    model.commitParameter (7);
    EXPECT_TRUE (model.isTimerRunningForTest());
    run (0);
    EXPECT_EQ (AmpBypassState::fadingOutToSilence, model.getBypassState());
    EXPECT_EQ (11025, model.getFadeLength());

    model.tickTimerForTest(); // not ready yet: nothing happens
    EXPECT_TRUE (model.isTimerRunningForTest());

    // 50 blocks of 256 samples (12800) exceed the 11025-sample fade.
    for (int b = 0; b < 50 && model.getBypassState() != AmpBypassState::silent; ++b)
        run (256);
    ASSERT_EQ (AmpBypassState::silent, model.getBypassState());
    for (float v : run (64, 0.7f))
        ASSERT_EQ (0.0f, v); // exact zeros
    EXPECT_TRUE (model.isOversamplingReady());

    const int designsBefore = model.cleanStage().designs;
    // The tick redesigns only the playing clean stage, with factor 3 (choice 1.0 of 3 steps). The
    // other stages keep the request until they are next activated. The fade in from silence
    // follows, and 11100 samples cover its 11025.
    model.tickTimerForTest();
    EXPECT_FALSE (model.isTimerRunningForTest());
    run (0);
    EXPECT_EQ (designsBefore + 1, model.cleanStage().designs);
    EXPECT_EQ (3, model.cleanStage().appliedFactor);
    EXPECT_EQ (0, model.leadStage().appliedFactor); // the others take it when next activated
    EXPECT_EQ (3, model.leadStage().requestedFactor);
    EXPECT_EQ (AmpBypassState::fadingInFromSilence, model.getBypassState());
    run (11100);
    EXPECT_EQ (AmpBypassState::on, model.getBypassState());
}

// Rendering offline no timer is waited for: the block after the fade to silence ends
// the change.
TEST_F (LurioModelTest, OfflineTheBlockAfterTheFadeToSilenceEndsTheChange)
{
    prepare (44100.0f);
    // With offline rendering, the block after silence is reached applies the new factor and starts
    // the fade in without waiting for a tick.
    model.setOfflineRendering (true);
    model.setParameter (7, 1.0f);
    model.commitParameter (7);
    for (int b = 0; b < 50 && model.getBypassState() != AmpBypassState::silent; ++b)
        run (256);
    ASSERT_EQ (AmpBypassState::silent, model.getBypassState());
    EXPECT_EQ (0, model.cleanStage().appliedFactor);

    run (0); // the next block boundary; no tick
    EXPECT_EQ (3, model.cleanStage().appliedFactor);
    EXPECT_EQ (AmpBypassState::fadingInFromSilence, model.getBypassState());
    model.tickTimerForTest(); // a timer started anyway finds nothing left to do
    run (11100);
    EXPECT_EQ (AmpBypassState::on, model.getBypassState());
}

TEST_F (LurioModelTest, OversamplingCommitWhileOffRedesignsOnTheFirstTick)
{
    // While off, the commit is ready at once. The first tick redesigns with factor 1 (0.34·3 =
    // 1.02 rounds to 1), the state stays off and the timer stops.
    model.setParameter (0, 0.0f);
    prepare (44100.0f);
    model.setParameter (7, 0.34f);
    model.commitParameter (7);
    run (0);
    EXPECT_TRUE (model.isOversamplingReady());
    EXPECT_EQ (AmpBypassState::off, model.getBypassState());
    model.tickTimerForTest();
    run (0);
    EXPECT_EQ (1, model.cleanStage().appliedFactor);
    EXPECT_EQ (AmpBypassState::off, model.getBypassState());
    EXPECT_FALSE (model.isTimerRunningForTest());
}

TEST_F (LurioModelTest, TurningOffWhileFadingToSilenceNeverReachesSilent)
{
    // Turning off during the fade to silence ends in off, not silent. The timer keeps running and
    // the factor is never applied.
    prepare (44100.0f);
    model.commitParameter (7);
    run (100);
    model.setParameter (0, 0.0f);
    model.commitParameter (0);
    run (0);
    EXPECT_EQ (AmpBypassState::fadingOut, model.getBypassState());
    run (2000);
    EXPECT_EQ (AmpBypassState::off, model.getBypassState());
    model.tickTimerForTest();
    EXPECT_TRUE (model.isTimerRunningForTest()); // keeps ticking: never ready
    EXPECT_EQ (0, model.cleanStage().appliedFactor);
}

TEST_F (LurioModelTest, ApplyAllSwitchesAtOnce)
{
    // applyAllParameters jumps straight to the final state: no bypass fade and no crossfade, so
    // wet gain is 1 and lead (0.5·2 = 1) plays.
    prepare (44100.0f);
    model.setParameter (0, 0.0f);
    model.commitParameter (0);
    model.setParameter (1, 0.5f);
    model.commitParameter (1);
    run (10);
    model.setParameter (0, 1.0f);
    model.applyAllParameters();
    run (0);
    EXPECT_EQ (AmpBypassState::on, model.getBypassState());
    EXPECT_FALSE (model.isCrossfading());
    EXPECT_EQ (1, model.getPlayingStage());
    EXPECT_EQ (1.0f, model.getWetGain());
}

TEST_F (LurioModelTest, CommitsGoToTheSelectedStageOnly)
{
    prepare (44100.0f);
    // setParameter stores the value in every stage without a commit. Commits of gain, mid and
    // master reach only the selected clean stage. Indices 8 and -1 are ignored.
    model.setParameter (2, 0.9f);
    run (0);
    EXPECT_EQ (0.9f, model.leadStage().gain); // every stage stores the value
    EXPECT_EQ (0, model.cleanStage().gainCommits);
    model.commitParameter (2);
    model.commitParameter (4);
    model.commitParameter (6);
    run (0);
    EXPECT_EQ (1, model.cleanStage().gainCommits);
    EXPECT_EQ (1, model.cleanStage().toneCommits);
    EXPECT_EQ (1, model.cleanStage().masterCommits);
    EXPECT_EQ (0, model.leadStage().gainCommits);
    model.commitParameter (8); // out of range: ignored
    model.setParameter (-1, 1.0f);
    run (0);
}

TEST_F (LurioModelTest, StereoSharesOneWeightPerFrame)
{
    // During the fade out, left and right get the same weight each frame, so identical inputs give
    // identical outputs.
    prepare (44100.0f);
    model.setParameter (0, 0.0f);
    model.commitParameter (0);
    std::vector<float> l (300, 0.5f), r (300, 0.5f);
    model.processStereo (l.data(), r.data(), 300);
    EXPECT_EQ (l, r);
}

TEST_F (LurioModelTest, BlocksLongerThanTheBuffersAreSafe)
{
    // A 1000-sample block while fading, with buffers sized for 64. By sample 999 the 198-sample
    // fade has ended and the dry 0.5 passes unchanged.
    prepare (44100.0f, 64);
    model.setParameter (0, 0.0f);
    model.commitParameter (0);
    auto out = run (1000, 0.5f); // fading: the dry copy buffer holds only 64
    EXPECT_EQ (0.5f, out[999]);
}

TEST_F (LurioModelTest, FadingBeforeAnyBufferWasSizedIsSafe)
{
    // No block size is set before fading and crossfading a 300-frame stereo block. Both channels
    // still match and stay finite.
    model.setSampleRate (44100.0f);
    model.prepare();
    model.applyAllParameters();
    model.setParameter (0, 0.0f);
    model.commitParameter (0);
    model.setParameter (1, 1.0f);
    model.commitParameter (1);
    std::vector<float> l (300, 0.5f), r (300, 0.5f);
    model.processStereo (l.data(), r.data(), 300); // fading and crossfading, no buffers yet
    EXPECT_EQ (l, r);
    EXPECT_TRUE (std::isfinite (l[299]));
}
