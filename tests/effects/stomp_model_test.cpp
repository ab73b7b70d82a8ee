// The shared frame of the three pedals: parameters, switch fades, the oversampling
// change, the pre-roll after a fade-out, and the hand-over between threads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>

#include "effects/Stomps.h"
#include "MessageLoop.h"

using namespace lurio;
using namespace std::chrono_literals;

namespace
{
// Maps each stomp type to its bare circuit type and its expected name, so the one typed fixture
// can test all three stomps.
template <class Stomp>
struct StompTraits;

template <>
struct StompTraits<TSStomp>
{
    using Circuit = TSCircuit;
    static constexpr const char* name = "TSStomp";
};

template <>
struct StompTraits<OCStomp>
{
    using Circuit = OCCircuit;
    static constexpr const char* name = "OCStomp";
};

template <>
struct StompTraits<CBStomp>
{
    using Circuit = CBCircuit;
    static constexpr const char* name = "CBStomp";
};

// Returns amplitude × sin(0.031 × (start + i)). Passing start = 256 × b makes block b continue the
// waveform where block b - 1 ended.
std::vector<float> sine (int n, int start = 0, float amplitude = 0.3f)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = amplitude * (float) std::sin (0.031 * (start + i));
    return v;
}

bool bitEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    // Compares sizes first, then bits, so NaNs and signed zeros must match exactly and not just
    // compare equal as floats.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

template <class Stomp>
class StompModelTest : public ::testing::Test
{
protected:
    using Circuit = typename StompTraits<Stomp>::Circuit;

    // As the processor prepares a stomp.
    void prepare (float fs, bool on, int block = 256)
    {
        prepareStomp (stomp, fs, on, block);
    }

    void prepareStomp (Stomp& s, float fs, bool on, int block)
    {
        s.setSampleRate (fs);
        // A block size of 0 or less skips setBlockSize, which leaves the stomp with no buffers
        // allocated, as LongFadingBlocksRunInPiecesOfTheBufferSize uses.
        if (block > 0)
            s.setBlockSize (block, true);
        s.prepare();
        s.setParameter (0, on ? 1.0f : 0.0f);
        s.setParameter (1, drive);
        s.setParameter (2, tone);
        s.setParameter (3, level);
        // Oversampling choice 0 keeps factor index 0, so the circuit runs once per sample.
        s.setParameter (4, 0.0f); // x1, as the processor leaves it
        s.applyAllParameters();
    }

    // A bare circuit in the state applyAllParameters leaves the stomp's circuit in.
    void prepareReference (Circuit& c, float fs)
    {
        c.setSampleRate (fs);
        c.initialise();
        c.setDrive (drive);
        c.setTone (tone);
        c.setLevel (level);
        c.setFactorIndex (0);
        c.design();
        c.preRoll (stompPreRollLength (fs));
    }

    std::vector<float> runMono (std::vector<float> x)
    {
        // The vector is taken by value, so the caller's input stays intact for comparison.
        stomp.processMono (x.data(), (int) x.size());
        return x;
    }

    // A block of no samples: the stomp takes up what was committed.
    void take()
    {
        float unused = 0.0f;
        // The zero-length call still passes a valid pointer, though no sample is read or written.
        stomp.processMono (&unused, 0);
    }

    void commitSwitch (bool on)
    {
        stomp.setParameter (0, on ? 1.0f : 0.0f);
        stomp.commitParameter (0);
    }

    // Runs one-sample blocks until pred() holds; returns how many it took (-1: never).
    template <typename Pred>
    int samplesUntil (Pred pred, int limit = 200000)
    {
        // Each step feeds one sample of 0.1 and counts the sample that made pred true, so a fade
        // that ends on its first sample returns 1.
        for (int i = 1; i <= limit; ++i)
        {
            float x = 0.1f;
            stomp.processMono (&x, 1);
            if (pred())
                return i;
        }
        return -1;
    }

    // The fade the stomp runs: out = wet * circuit + dry * input, weights stepped per
    // frame from (wet, dry) until the fade ends.
    static std::vector<float> expectedFade (const std::vector<float>& circuit, const std::vector<float>& input,
                                            float wet, float dry, float step, bool inwards)
    {
        std::vector<float> out (circuit.size());
        bool done = false;
        for (size_t i = 0; i < circuit.size(); ++i)
        {
            // The output uses the weights from before this frame's step. So with a step of 0.5 a
            // fade-in gives wet weights of 0, 0.5, 1 on frames 0, 1, 2.
            out[i] = wet * circuit[i] + dry * input[i];
            if (done)
                continue;
            float& rising = inwards ? wet : dry;
            float& falling = inwards ? dry : wet;
            // A weight that has reached 1 is clamped on the next frame, which is the extra frame
            // the length checks allow. If float rounding leaves it just under 1 after the length's
            // steps, it takes one more step before clamping.
            if (rising < 1.0f)
            {
                rising += step;
                falling -= step;
            }
            else
            {
                rising = 1.0f;
                falling = 0.0f;
                done = true;
            }
        }
        return out;
    }

    // The same knob values feed both the stomp and the reference circuit, so both are designed
    // alike.
    float drive = 0.7f, tone = 0.4f, level = 0.6f;
    Stomp stomp;
};

using StompTypes = ::testing::Types<TSStomp, OCStomp, CBStomp>;
TYPED_TEST_SUITE (StompModelTest, StompTypes);
} // namespace

//==============================================================================
TYPED_TEST (StompModelTest, ParametersNamesAndDefaults)
{
    auto& s = this->stomp;
    EXPECT_STREQ (StompTraits<TypeParam>::name, s.getName());
    EXPECT_EQ (5, s.getNumParameters());
    const char* names[] = { "OnBypass", "Drive", "Tone", "Level", "Oversampling" };
    const float defaults[] = { 1.0f, 0.5f, 0.5f, 0.5f, 0.0f };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_STREQ (names[i], s.getParameterName (i));
        EXPECT_EQ (defaults[i], s.getParameterDefault (i));
        EXPECT_EQ (defaults[i], s.getParameter (i));
    }
    EXPECT_STREQ ("", s.getParameterName (5));
    EXPECT_STREQ ("", s.getParameterName (-1));
    EXPECT_EQ (0.0f, s.getParameterDefault (5));

    s.setParameter (5, 0.9f);
    s.setParameter (-1, 0.9f);
    // Committing index 5 must do nothing either. Level (index 3) keeps its default of 0.5.
    s.commitParameter (5);
    EXPECT_EQ (0.5f, s.getParameter (3));

    // The requested oversampling choice for each raw value. For example 1/6 gives choice 0, 1/3
    // gives 1, both 0.5 and 0.8 give 2, and 1 gives 3.
    const struct
    {
        float v;
        int choice;
    } choices[] = {
        { 0.0f, 0 },
        { 1.0f / 6.0f, 0 },
        { 0.5f, 2 },
        { 0.33333334f, 1 },
        { 0.8f, 2 },
        { 1.0f, 3 },
    };
    for (auto c : choices)
    {
        s.setParameter (4, c.v);
        EXPECT_EQ (c.choice, s.getRequestedOversampling()) << c.v;
    }
}

TYPED_TEST (StompModelTest, BlocksPassUntouchedBeforeTheFirstApplyAll)
{
    auto& s = this->stomp;
    s.setSampleRate (48000.0f);
    s.setBlockSize (128, true);
    s.prepare();
    s.commitParameter (0);
    s.setParameter (1, 0.9f);
    s.commitParameter (1);
    // Before the first applyAllParameters the stomp is not primed. The commits above leave the
    // audio untouched, in both mono and stereo.
    EXPECT_FALSE (s.isPrimed());

    const auto in = sine (128);
    EXPECT_TRUE (bitEqual (in, this->runMono (in)));
    auto l = in, r = sine (128, 50);
    const auto r0 = r;
    s.processStereo (l.data(), r.data(), 128);
    EXPECT_TRUE (bitEqual (in, l));
    EXPECT_TRUE (bitEqual (r0, r));
}

TYPED_TEST (StompModelTest, OnRunsTheCircuitOncePerSampleAtFactorOne)
{
    this->prepare (48000.0f, true);
    auto& s = this->stomp;
    EXPECT_TRUE (s.isPrimed());
    EXPECT_EQ (StompBypassState::On, s.getBypassState());
    EXPECT_EQ (0, s.getCircuit().getAppliedFactorIndex());
    // Factor index 0 means the circuit runs without oversampling.
    EXPECT_FALSE (s.getCircuit().isOversamplingEnabled());

    typename TestFixture::Circuit reference;
    this->prepareReference (reference, 48000.0f);
    for (int b = 0; b < 8; ++b)
    {
        const auto in = sine (256, 256 * b, 0.5f);
        auto expected = in;
        reference.processOversampledMono (expected.data(), 256);
        const auto out = this->runMono (in);
        ASSERT_TRUE (bitEqual (expected, out)) << "block " << b;
        // The output must also differ from the input, which makes the bit equality above
        // meaningful.
        EXPECT_FALSE (bitEqual (in, out));
    }

    // Stereo, from a fresh preparation.
    this->prepare (48000.0f, true);
    typename TestFixture::Circuit stereoReference;
    this->prepareReference (stereoReference, 48000.0f);
    for (int b = 0; b < 4; ++b)
    {
        auto l = sine (256, 256 * b), r = sine (256, 256 * b + 99, 0.2f);
        auto el = l, er = r;
        stereoReference.processOversampledStereo (el.data(), er.data(), 256);
        s.processStereo (l.data(), r.data(), 256);
        ASSERT_TRUE (bitEqual (el, l)) << b;
        ASSERT_TRUE (bitEqual (er, r)) << b;
    }
}

TYPED_TEST (StompModelTest, SwitchFadeLengthByRate)
{
    const struct
    {
        float fs;
        int length;
    } cases[] = {
        { 44100.0f, 198 },
        { 48000.0f, 215 },
        { 96000.0f, 431 },
        { 1.0f, 1 },
    };
    for (auto c : cases)
    {
        SCOPED_TRACE (c.fs);
        this->prepare (c.fs, true);
        auto& s = this->stomp;
        this->commitSwitch (false);
        this->take();
        EXPECT_EQ (StompBypassState::FadingOut, s.getBypassState());
        EXPECT_EQ (c.length, s.getFadeLength());
        // The step is exactly 1/length, with no rounding slack.
        EXPECT_EQ (1.0f / (float) c.length, s.getFadeStep());
        const int toOff = this->samplesUntil ([&] { return s.getBypassState() == StompBypassState::Off; });
        // The length, plus the clamping frame, plus at most one frame for float rounding.
        EXPECT_GE (toOff, c.length + 1);
        EXPECT_LE (toOff, c.length + 2);

        this->commitSwitch (true);
        this->take();
        EXPECT_EQ (StompBypassState::FadingIn, s.getBypassState());
        EXPECT_EQ (c.length, s.getFadeLength());
        const int toOn = this->samplesUntil ([&] { return s.getBypassState() == StompBypassState::On; });
        EXPECT_GE (toOn, c.length + 1);
        EXPECT_LE (toOn, c.length + 2);
        // At On the clamp leaves the weights exactly at 1 and 0, not just near them.
        EXPECT_EQ (1.0f, s.getWetGain());
        EXPECT_EQ (0.0f, s.getDryGain());
    }
}

TYPED_TEST (StompModelTest, ASwitchReversedMidFadeContinuesFromTheCurrentWeights)
{
    this->prepare (44100.0f, false);
    auto& s = this->stomp;
    this->commitSwitch (true);
    // Runs the fade-in until the wet weight is 0.3 or more, so the reversal below happens well
    // inside the fade.
    ASSERT_GT (this->samplesUntil ([&] { return s.getWetGain() >= 0.3f; }), 0);
    const float wet = s.getWetGain(), dry = s.getDryGain(), step = s.getFadeStep();

    this->commitSwitch (false);
    this->take();
    EXPECT_EQ (StompBypassState::FadingOut, s.getBypassState());
    // The reversal starts from the weights the fade had reached; neither weight jumps.
    EXPECT_EQ (wet, s.getWetGain());
    EXPECT_EQ (dry, s.getDryGain());
    // A predicate that is always true runs exactly one sample.
    this->samplesUntil ([] { return true; });
    // After that sample each weight has moved one step the other way.
    EXPECT_EQ (wet - step, s.getWetGain());
    EXPECT_EQ (dry + step, s.getDryGain());

    // Committing the same switch again changes nothing.
    this->commitSwitch (false);
    this->take();
    EXPECT_EQ (StompBypassState::FadingOut, s.getBypassState());
}

TYPED_TEST (StompModelTest, FadesMixTheCircuitWithTheInputAndAFadeOutAsksForAPreRoll)
{
    const float fs = 48000.0f;
    this->prepare (fs, false);
    auto& s = this->stomp;
    typename TestFixture::Circuit reference;
    this->prepareReference (reference, fs); // the circuit does not run while Off

    // Fade in: from wet 0 / dry 1 against the input.
    this->commitSwitch (true);
    auto in = sine (512, 0, 0.4f);
    auto circuit = in;
    reference.processOversampledMono (circuit.data(), 512);
    const float step = 1.0f / (float) stompSwitchFadeLength (fs);
    // 512 samples is more than the 216 or 217 the fade needs at 48000 Hz, so the block ends On.
    // The output must match a fade-in mixing the reference circuit's output against the input.
    EXPECT_TRUE (bitEqual (TestFixture::expectedFade (circuit, in, 0.0f, 1.0f, step, true), this->runMono (in)));
    EXPECT_EQ (StompBypassState::On, s.getBypassState());
    EXPECT_FALSE (s.isReprimeRequested());

    // Fade out: ends Off within the block, which then clears the circuit and asks the
    // timer (started by the commit) for a pre-roll.
    this->commitSwitch (false);
    // The timer starts as soon as a switch is committed, before the audio thread has seen it.
    EXPECT_TRUE (s.isTimerRunningForTest());
    in = sine (512, 512, 0.4f);
    circuit = in;
    reference.processOversampledMono (circuit.data(), 512);
    EXPECT_TRUE (bitEqual (TestFixture::expectedFade (circuit, in, 1.0f, 0.0f, step, false), this->runMono (in)));
    EXPECT_EQ (StompBypassState::Off, s.getBypassState());
    // The pre-roll request is raised inside the block, once the fade has reached Off.
    EXPECT_TRUE (s.isReprimeRequested());
    EXPECT_TRUE (s.isTimerRunningForTest());
    in = sine (100, 3);
    // While Off and waiting for the pre-roll, blocks pass bit-exact.
    EXPECT_TRUE (bitEqual (in, this->runMono (in)));

    // One tick serves the pre-roll, clears the request and stops the timer.
    s.tickTimerForTest();
    EXPECT_FALSE (s.isReprimeRequested());
    EXPECT_FALSE (s.isTimerRunningForTest());
    EXPECT_TRUE (s.isPrimed());

    // Back on: the circuit starts from cleared, settled state, like a fresh one.
    typename TestFixture::Circuit fresh;
    this->prepareReference (fresh, fs);
    this->commitSwitch (true);
    in = sine (512, 7, 0.4f);
    circuit = in;
    fresh.processOversampledMono (circuit.data(), 512);
    // After clearing and pre-rolling, the circuit's output matches a newly prepared reference bit
    // for bit.
    EXPECT_TRUE (bitEqual (TestFixture::expectedFade (circuit, in, 0.0f, 1.0f, step, true), this->runMono (in)));
}

// The real timer on the message thread (this test runs on it) serves the pre-roll.
TYPED_TEST (StompModelTest, TheMessageThreadTimerPreRollsShortlyAfterAFadeOut)
{
    this->prepare (44100.0f, true);
    auto& s = this->stomp;
    this->commitSwitch (false);
    // 512 samples is more than the 198-frame fade at 44100 Hz, so this block ends Off and raises
    // the request.
    this->runMono (std::vector<float> (512, 0.1f));
    ASSERT_EQ (StompBypassState::Off, s.getBypassState());
    ASSERT_TRUE (s.isReprimeRequested());

    EXPECT_TRUE (lurio::testing::runMessageLoopUntil ([&] { return ! s.isReprimeRequested(); }));
    EXPECT_FALSE (s.isTimerRunningForTest());
    EXPECT_TRUE (s.isPrimed());
}

// Rendering offline, the block after the fade-out pre-rolls the circuit itself.
TYPED_TEST (StompModelTest, OfflineTheNextBlockPreRollsAfterAFadeOut)
{
    this->prepare (44100.0f, true);
    auto& s = this->stomp;
    // With offline rendering the pre-roll does not wait for the timer, as the next lines check
    // without any tick.
    s.setOfflineRendering (true);
    this->commitSwitch (false);
    this->runMono (std::vector<float> (512, 0.1f));
    ASSERT_EQ (StompBypassState::Off, s.getBypassState());
    ASSERT_TRUE (s.isReprimeRequested());

    this->take(); // the next block boundary; no tick
    EXPECT_FALSE (s.isReprimeRequested());
    EXPECT_TRUE (s.isPrimed());
}

TYPED_TEST (StompModelTest, UpdateCommitsTheSwitchThenRedesignsFromSilence)
{
    this->prepare (44100.0f, false);
    auto& s = this->stomp;
    s.setParameter (0, 1.0f);
    // update commits the switch. From Off it starts a fade in from silence, with the silence fade
    // length and not the switch length.
    s.update();
    EXPECT_EQ (StompBypassState::FadingInFromSilence, s.getBypassState());
    EXPECT_EQ (0.0f, s.getWetGain());
    EXPECT_EQ (stompSilenceFadeLength (44100.0f), s.getFadeLength());
    s.setParameter (0, 0.0f);
    // Switched off through update, the stomp goes straight to Off without a fade.
    s.update();
    EXPECT_EQ (StompBypassState::Off, s.getBypassState());
}

TYPED_TEST (StompModelTest, TimerTickWithNothingToServeKeepsRunning)
{
    this->prepare (44100.0f, true);
    auto& s = this->stomp;
    this->commitSwitch (false);
    ASSERT_TRUE (s.isTimerRunningForTest());
    // Ticking before the fade has ended has nothing to serve, yet the timer keeps running for the
    // pre-roll that follows.
    s.tickTimerForTest(); // the fade has not ended yet
    EXPECT_TRUE (s.isTimerRunningForTest());
    this->take();
    EXPECT_EQ (StompBypassState::FadingOut, s.getBypassState());
}

TYPED_TEST (StompModelTest, ResetAsksForAPreRollOnlyAfterABlock)
{
    auto& s = this->stomp;
    // Reset on a stomp that has processed no block asks for no pre-roll and starts no timer.
    s.reset();
    EXPECT_FALSE (s.isReprimeRequested());
    EXPECT_FALSE (s.isTimerRunningForTest());

    this->prepare (44100.0f, true);
    this->runMono (sine (64));
    s.reset();
    // After a block has run, reset asks for a pre-roll and starts the timer. One tick then serves
    // the request and stops the timer.
    EXPECT_TRUE (s.isReprimeRequested());
    EXPECT_TRUE (s.isTimerRunningForTest());
    s.tickTimerForTest();
    EXPECT_FALSE (s.isReprimeRequested());
    EXPECT_FALSE (s.isTimerRunningForTest());
}

TYPED_TEST (StompModelTest, OversamplingChangeWhileOnFadesThroughSilence)
{
    const struct
    {
        float fs;
        float choice;
        int applied;
    } cases[] = {
        { 44100.0f, 1.0f, 3 },
        { 96000.0f, 1.0f, 2 },
        { 48000.0f, 1.0f / 3.0f, 1 },
    };
    for (auto c : cases)
    {
        SCOPED_TRACE (c.fs);
        this->prepare (c.fs, true);
        auto& s = this->stomp;
        s.setParameter (4, c.choice);
        s.commitParameter (4);
        // The commit starts the timer. The change is not ready yet, because a stomp that is On
        // must first fade out to silence.
        EXPECT_TRUE (s.isTimerRunningForTest());
        EXPECT_FALSE (s.isOversamplingReady());
        this->take();
        EXPECT_EQ (StompBypassState::FadingOutToSilence, s.getBypassState());
        EXPECT_EQ (stompSilenceFadeLength (c.fs), s.getFadeLength());
        // The fade to silence starts from full wet and no dry.
        EXPECT_EQ (1.0f, s.getWetGain());
        EXPECT_EQ (0.0f, s.getDryGain());

        int blocks = 0;
        while (s.getBypassState() != StompBypassState::Silent && blocks < 1000)
        {
            auto out = this->runMono (sine (256, 256 * blocks));
            // Every sample of the fade to silence must be finite.
            for (float v : out)
                ASSERT_TRUE (std::isfinite (v));
            ++blocks;
        }
        ASSERT_EQ (StompBypassState::Silent, s.getBypassState());
        // The number of blocks to reach Silent is about the silence fade length divided by 256,
        // within one block.
        EXPECT_NEAR (stompSilenceFadeLength (c.fs) / 256.0, blocks, 1.0);
        EXPECT_FALSE (s.isOversamplingReady()); // raised by the Silent blocks that follow
        // The new factor is not applied yet; the circuit still runs at index 0.
        EXPECT_EQ (0, s.getCircuit().getAppliedFactorIndex());

        const auto silent = this->runMono (sine (256));
        // A Silent block outputs zeros whatever its input, and this block marks the change as
        // ready.
        EXPECT_TRUE (bitEqual (std::vector<float> (256, 0.0f), silent));
        EXPECT_TRUE (s.isOversamplingReady());

        // This tick applies the new factor, redesigns and pre-rolls the circuit, and starts a fade
        // in from silence.
        s.tickTimerForTest();
        EXPECT_FALSE (s.isTimerRunningForTest());
        EXPECT_FALSE (s.isOversamplingReady());
        EXPECT_TRUE (s.isPrimed());
        EXPECT_EQ (StompBypassState::FadingInFromSilence, s.getBypassState());
        EXPECT_EQ (0.0f, s.getWetGain());
        EXPECT_EQ (1.0f, s.getDryGain());
        EXPECT_EQ (c.applied, s.getCircuit().getAppliedFactorIndex());
        // The oversampled rate is fs × 2^applied. For example 44100 × 8 = 352800 for index 3.
        EXPECT_EQ (c.fs * (float) (1 << c.applied), s.getCircuit().getOversampledRate());

        // Fading in against zeros: the first output sample is 0 whatever the input.
        auto out = this->runMono (std::vector<float> (16, 0.5f));
        EXPECT_EQ (0.0f, out[0]);
        blocks = 0;
        // The loop stops after 1000 blocks at most, so a fade that never reaches On fails the
        // check below without hanging the test.
        while (s.getBypassState() != StompBypassState::On && blocks < 1000)
        {
            this->runMono (sine (256));
            ++blocks;
        }
        EXPECT_EQ (StompBypassState::On, s.getBypassState());
    }
}

TYPED_TEST (StompModelTest, OversamplingChangeWhileOffIsReadyAtOnce)
{
    this->prepare (48000.0f, false);
    auto& s = this->stomp;
    s.setParameter (4, 1.0f / 3.0f);
    s.commitParameter (4);
    // While Off no fade to silence is needed, so the change is ready right after the commit.
    EXPECT_TRUE (s.isOversamplingReady());
    EXPECT_TRUE (s.isTimerRunningForTest());
    this->take();
    EXPECT_EQ (StompBypassState::Off, s.getBypassState());
    // The silence fade length is set even though the state stays Off.
    EXPECT_EQ (stompSilenceFadeLength (48000.0f), s.getFadeLength());

    s.tickTimerForTest();
    EXPECT_EQ (StompBypassState::Off, s.getBypassState());
    // The tick applies factor index 1 and leaves the stomp Off. The timer stops, and blocks still
    // pass bit-exact.
    EXPECT_EQ (1, s.getCircuit().getAppliedFactorIndex());
    EXPECT_FALSE (s.isTimerRunningForTest());
    EXPECT_FALSE (s.isOversamplingReady());
    const auto in = sine (128);
    EXPECT_TRUE (bitEqual (in, this->runMono (in)));
}

TYPED_TEST (StompModelTest, OversamplingCommitRepeatingTheAppliedChoiceDoesNothing)
{
    this->prepare (44100.0f, false);
    auto& s = this->stomp;
    // After initialise no choice has been applied: even 0 runs the change.
    EXPECT_EQ (-1, s.getAppliedOversampling());
    // Committing the default choice 0 still runs the change, because the applied value is -1 and
    // does not match it.
    s.commitParameter (4);
    EXPECT_TRUE (s.isOversamplingReady());
    EXPECT_TRUE (s.isTimerRunningForTest());
    s.tickTimerForTest();
    EXPECT_EQ (0, s.getAppliedOversampling());

    // Now that 0 is the applied choice, committing it again neither marks a change as ready nor
    // starts the timer.
    s.commitParameter (4);
    EXPECT_FALSE (s.isOversamplingReady());
    EXPECT_FALSE (s.isTimerRunningForTest());
}

TYPED_TEST (StompModelTest, ApplyAllEndsAFadeAtOnce)
{
    this->prepare (44100.0f, true);
    auto& s = this->stomp;
    this->commitSwitch (false);
    this->take();
    ASSERT_EQ (StompBypassState::FadingOut, s.getBypassState());
    // applyAllParameters ends a running fade at once, with the weights set exactly to Off's
    // values.
    s.applyAllParameters();
    EXPECT_EQ (StompBypassState::Off, s.getBypassState());
    EXPECT_EQ (0.0f, s.getWetGain());
    EXPECT_EQ (1.0f, s.getDryGain());

    s.setParameter (0, 1.0f);
    // The same applies when switching on: the state jumps to On with full wet.
    s.applyAllParameters();
    EXPECT_EQ (StompBypassState::On, s.getBypassState());
    EXPECT_EQ (1.0f, s.getWetGain());
    EXPECT_EQ (0.0f, s.getDryGain());
}

TYPED_TEST (StompModelTest, LongFadingBlocksRunInPiecesOfTheBufferSize)
{
    const auto in = sine (1000, 0, 0.4f);
    for (int capacity : { 64, 0 }) // 0: no buffers allocated, the built-in 64 frames serve
    {
        SCOPED_TRACE (capacity);
        TypeParam longBlocks, shortBlocks;
        // With a capacity of 0, prepareStomp skips setBlockSize, so the stomp has no buffers of
        // its own.
        this->prepareStomp (longBlocks, 44100.0f, false, capacity);
        this->prepareStomp (shortBlocks, 44100.0f, false, 64);
        for (auto* s : { &longBlocks, &shortBlocks })
        {
            s->setParameter (0, 1.0f);
            s->commitParameter (0);
        }
        auto a = in, b = in;
        // A 1000-sample fading block must give exactly the output of 64-sample blocks, whether it
        // is split using the stomp's own 64-frame buffers or the built-in 64 frames.
        longBlocks.processMono (a.data(), 1000);
        for (int offset = 0; offset < 1000; offset += 64)
            shortBlocks.processMono (b.data() + offset, std::min (64, 1000 - offset));
        EXPECT_TRUE (bitEqual (b, a));
        // The reported dry capacity is the block size that was set; with 0 no buffer is allocated.
        EXPECT_EQ (capacity, longBlocks.getDryCapacity());
        EXPECT_EQ (StompBypassState::On, longBlocks.getBypassState());
    }
}

// Switch, knobs, oversampling and full re-applies from two control threads and timer
// ticks from a third while the audio thread runs: the output stays finite and bounded,
// and the stomp settles to the last setting once the changes stop.
TYPED_TEST (StompModelTest, ChangesFromOtherThreadsWhileAudioRuns)
{
    this->prepare (48000.0f, true, 128);
    auto& s = this->stomp;
    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::atomic<float> peak { 0.0f };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        int n = 0;
        while (! stop)
        {
            // Amplitude 0.9, with the right channel 7 samples ahead, so each block differs from
            // the last.
            auto l = sine (128, 128 * n, 0.9f), r = sine (128, 128 * n + 7, 0.9f);
            s.processStereo (l.data(), r.data(), 128);
            // Only this thread writes peak and finite. The load and store pair is therefore
            // enough, without an atomic read-modify-write.
            float p = peak.load();
            for (int i = 0; i < 128; ++i)
            {
                if (! std::isfinite (l[(size_t) i]) || ! std::isfinite (r[(size_t) i]))
                    finite = false;
                p = std::max (p, std::max (std::abs (l[(size_t) i]), std::abs (r[(size_t) i])));
            }
            peak = p;
            ++n;
            ++blocks;
            std::this_thread::sleep_for (50us);
        }
    });
    std::thread knobs ([&] {
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> v (0.0f, 1.0f);
        while (! stop)
        {
            // v stays below 1, so index runs from 0 to 3. Only the applier thread changes
            // oversampling (index 4).
            const int index = (int) (v (rng) * 4.0f);
            s.setParameter (index, v (rng));
            s.commitParameter (index);
            std::this_thread::sleep_for (200us);
        }
    });
    std::thread applier ([&] {
        std::mt19937 rng (12);
        std::uniform_real_distribution<float> v (0.0f, 1.0f);
        int n = 0;
        while (! stop)
        {
            // Alternates at random between choice 0 and choice 1/3.
            s.setParameter (4, v (rng) < 0.5f ? 0.0f : 1.0f / 3.0f);
            s.commitParameter (4);
            // Every fourth pass re-prepares and re-applies all parameters, about every 60 ms given
            // the 15 ms sleep.
            if (++n % 4 == 0)
            {
                s.prepare();
                s.applyAllParameters();
            }
            std::this_thread::sleep_for (15ms);
        }
    });
    std::thread timer ([&] {
        while (! stop)
        {
            // Stands in for the message thread timer, ticking about every millisecond.
            s.tickTimerForTest();
            std::this_thread::sleep_for (1ms);
        }
    });

    // 700 ms of changes, and on a machine too busy for 200 blocks in that time until
    // there have been 200 (for at most a minute).
    const auto start = std::chrono::steady_clock::now();
    // Waits at least 700 ms. If fewer than 200 blocks have run by then, it keeps waiting for them,
    // up to 60 s in all.
    while (std::chrono::steady_clock::now() - start < 700ms || (blocks.load() < 200 && std::chrono::steady_clock::now() - start < 60s))
        std::this_thread::sleep_for (10ms);
    stop = true;
    for (auto* t : { &audio, &knobs, &applier, &timer })
        t->join();

    EXPECT_TRUE (finite.load());
    // The peak must stay under 4, so no fade or redesign made the 0.9-amplitude input explode.
    EXPECT_LT (peak.load(), 4.0f);
    // More than 100 blocks must have run, so the checks above cover real overlap between the
    // threads.
    EXPECT_GT (blocks.load(), 100);

    // Settles: switched on, it ends On with nothing left for the timer to serve.
    auto settle = [&] (StompBypassState target) {
        // Each pass runs one block and then one tick, as the audio thread and timer would, for up
        // to 4000 blocks.
        for (int i = 0; i < 4000; ++i)
        {
            auto l = sine (128), r = sine (128);
            s.processStereo (l.data(), r.data(), 128);
            s.tickTimerForTest();
            // Settled means in the target state with no oversampling change and no pre-roll still
            // pending.
            if (s.getBypassState() == target && ! s.isOversamplingReady() && ! s.isReprimeRequested())
                return true;
        }
        return false;
    };
    s.setParameter (0, 1.0f);
    s.commitParameter (0);
    EXPECT_TRUE (settle (StompBypassState::On));
    s.setParameter (0, 0.0f);
    s.commitParameter (0);
    EXPECT_TRUE (settle (StompBypassState::Off));
    const auto in = sine (128);
    // Once settled Off, the stomp passes audio bit-exact again.
    EXPECT_TRUE (bitEqual (in, this->runMono (in)));
}
