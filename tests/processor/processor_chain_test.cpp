#include "processor/ProcessorFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace lurio;
using lurio::test::ProcessorFixture;

namespace
{
// These cases follow the signal through the chain's own stages; with both
// microphone slots off the processor does not run the cabinet, and with the stomp
// switched off (before preparing, so without a fade) it passes the signal untouched.
class ChainTest : public ProcessorFixture
{
protected:
    void prepare (int numIn, int numOut, double sampleRate = 44100.0, int blockSize = 512)
    {
        // The modules that colour the sound are switched off: these tests look at the
        // processor's own routing, gains and meters.
        set (8, 0.0f);  // fxOn
        set (13, 0.0f); // ampOn
        ProcessorFixture::prepare (numIn, numOut, sampleRate, blockSize);
        set (22, 0.0f); // cabOn1
        set (31, 0.0f); // cabOn2
    }
};

float peakOf (const juce::AudioBuffer<float>& b, int ch)
{
    return b.getMagnitude (ch, 0, b.getNumSamples());
}
} // namespace

TEST_F (ChainTest, RampLengthAndConstantsByRate)
{
    const struct
    {
        double rate;
        int length;
    } cases[] = {
        { 32000, 1024 },
        { 34050, 2048 },
        { 44100, 2048 },
        { 48000, 2048 },
        { 67999, 2048 },
        { 68000, 4096 },
        { 96000, 4096 },
        { 136000, 8192 },
        { 192000, 8192 },
    };
    for (auto c : cases)
    {
        prepare (2, 2, c.rate, 256);
        EXPECT_EQ (c.length, processor.getRampLength()) << c.rate;
        EXPECT_FLOAT_EQ (std::exp (-1000.0f / ((float) c.rate * 200.0f)), processor.getInputMeterDecay()) << c.rate;
        EXPECT_FLOAT_EQ (256.0f / (float) c.rate, processor.getClipHoldStep()) << c.rate;
    }
}

TEST_F (ChainTest, UnpreparedProcessorLeavesInputAndClearsExtraOutputs)
{
    processor.setPlayConfigDetails (1, 2, 44100, 64);
    channels = 2;
    auto out = runConstant (64, 0.25f, 0.75f);
    EXPECT_EQ (0.25f, out.getSample (0, 10));
    EXPECT_EQ (0.0f, out.getSample (1, 10));
}

TEST_F (ChainTest, DefaultChainIsInputLeftToBothOutputsWithOutputGain)
{
    prepare (2, 2);
    auto out = runConstant (512, 0.5f, -0.3f);
    // Input volume 0.5 -> gain 1, output volume 0.495 -> gain 0.99; Input L feeds both sides.
    EXPECT_FLOAT_EQ (0.5f * 0.99f, out.getSample (0, 500));
    EXPECT_FLOAT_EQ (0.5f * 0.99f, out.getSample (1, 500));
}

TEST_F (ChainTest, InputSelection)
{
    // clang-format off
    const struct { int in; int choice; float left; float right; float expectedLeft; float expectedRight; } cases[] = {
        { 2, 0, 0.4f, 0.2f, 0.4f, 0.4f },  // Input L
        { 2, 1, 0.4f, 0.2f, 0.2f, 0.2f },  // Input R
        { 2, 2, 0.4f, 0.2f, 0.3f, 0.3f },  // Sum: (L + R) / 2
        { 2, 3, 0.4f, 0.2f, 0.4f, 0.2f },  // Stereo
        { 1, 1, 0.4f, 0.0f, 0.0f, 0.0f },  // Input R with one input: silence
        { 1, 2, 0.4f, 0.0f, 0.4f, 0.4f },  // Sum with one input: L as it is
        { 1, 3, 0.4f, 0.0f, 0.4f, 0.4f },  // Stereo with one input: Input L
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.in) + " inputs, choice " + juce::String (c.choice));
        TornavelLurioAudioProcessor fresh;
        fresh.parameter (1).setValueNotifyingHost ((float) c.choice / 3.0f);
        fresh.parameter (8).setValueNotifyingHost (0.0f);  // stomp off
        fresh.parameter (13).setValueNotifyingHost (0.0f); // amplifier off
        fresh.parameter (41).setValueNotifyingHost (0.5f); // output gain 1, applied at once by prepare
        fresh.parameter (22).setValueNotifyingHost (0.0f); // both cabinet slots off: no cabinet
        fresh.parameter (31).setValueNotifyingHost (0.0f);
        fresh.setPlayConfigDetails (c.in, 2, 44100, 256);
        fresh.prepareToPlay (44100, 256);
        juce::AudioBuffer<float> b (2, 256);
        for (int i = 0; i < 256; ++i)
        {
            b.setSample (0, i, c.left);
            b.setSample (1, i, c.in > 1 ? c.right : 0.0f);
        }
        juce::MidiBuffer midi;
        fresh.processBlock (b, midi);
        EXPECT_FLOAT_EQ (c.expectedLeft, b.getSample (0, 255));
        EXPECT_FLOAT_EQ (c.expectedRight, b.getSample (1, 255));
    }
}

TEST_F (ChainTest, BypassFadesToDryThenPassesStereoBitExactly)
{
    prepare (2, 2, 44100, 512);
    set (1, 1.0f); // Stereo input
    runConstant (512, 0.5f, -0.25f);
    set (0, 0.0f); // bypass: the chain fades out over N = 2048 samples

    auto first = runConstant (512, 0.5f, -0.25f);
    const float wet = 0.5f * 0.99f;
    EXPECT_NEAR (wet, first.getSample (0, 0), 1e-3f);
    EXPECT_GT (first.getSample (0, 511), wet); // moving towards the dry 0.5
    for (int b = 0; b < 3; ++b)
        runConstant (512, 0.5f, -0.25f);

    // Faded out: every sample passes untouched, whatever it is, delayed by the chain's
    // latency (the limiter's look-ahead, on or off).
    auto out = run (512, lurio::test::sine);
    const int d = processor.getChainLatency();
    ASSERT_EQ (d, 21);
    for (int i = 0; i < 512; ++i)
    {
        const int at = sampleCounter - 512 + i - d;
        ASSERT_EQ (i < d ? 0.5f : lurio::test::sine (0, at), out.getSample (0, i)) << i;
        ASSERT_EQ (i < d ? -0.25f : lurio::test::sine (1, at), out.getSample (1, i)) << i;
    }
    EXPECT_EQ (0.0f, processor.getInputMeterLevel());
    EXPECT_EQ (0.0f, processor.getOutputClipLevel());
}

TEST_F (ChainTest, BypassedMonoInputIsCopiedToBothOutputs)
{
    prepare (1, 2, 44100, 512);
    set (0, 0.0f);
    for (int b = 0; b < 5; ++b)
        runConstant (512, 0.3f, 0.0f);
    auto out = run (512, [] (int ch, int i) { return ch == 0 ? 0.001f * (float) (i % 100) : 0.0f; });
    const int d = processor.getChainLatency();
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (i < d ? 0.3f : 0.001f * (float) ((sampleCounter - 512 + i - d) % 100), out.getSample (0, i)) << i;
        ASSERT_EQ (out.getSample (0, i), out.getSample (1, i));
    }
}

TEST_F (ChainTest, BypassThenOnFadesBackIn)
{
    prepare (2, 2, 44100, 512);
    set (0, 0.0f);
    for (int b = 0; b < 5; ++b)
        runConstant (512, 0.5f, 0.5f);
    set (0, 1.0f);
    for (int b = 0; b < 5; ++b)
        runConstant (512, 0.5f, 0.5f);
    auto out = runConstant (512, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ (0.5f * 0.99f, out.getSample (0, 100));
}

TEST_F (ChainTest, InputMeterPeakDecayAndFloor)
{
    prepare (2, 2, 44100, 512);
    run (512, [] (int, int i) { return i == 511 ? 0.8f : 0.0f; });
    EXPECT_FLOAT_EQ (0.8f, processor.getInputMeterLevel());

    auto silent = [] (int, int) { return 0.0f; };
    run (1, silent);
    EXPECT_FLOAT_EQ (0.8f * processor.getInputMeterDecay(), processor.getInputMeterLevel());

    // exp(-1/(0.2 fs)) per sample: from 0.8 to below 2e-8 takes about 3.5 s.
    for (int b = 0; b < 400 && processor.getInputMeterLevel() > 0.0f; ++b)
        run (512, silent);
    EXPECT_EQ (0.0f, processor.getInputMeterLevel());
}

TEST_F (ChainTest, InputMeterIsLimitedToOne)
{
    prepare (2, 2);
    run (64, [] (int, int i) { return i == 63 ? 4.0f : 0.0f; });
    EXPECT_EQ (1.0f, processor.getInputMeterLevel());
}

TEST_F (ChainTest, ClipIndicatorHoldsForAboutOneSecond)
{
    prepare (2, 2, 44100, 512);
    runConstant (512, 0.1f, 0.1f);
    EXPECT_EQ (0.0f, processor.getOutputClipLevel());

    run (512, [] (int, int i) { return i == 512 + 100 ? 1.5f : 0.1f; });
    EXPECT_EQ (1.0f, processor.getOutputClipLevel());

    int litBlocks = 1;
    for (int b = 0; b < 200 && processor.getOutputClipLevel() > 0.0f; ++b)
    {
        runConstant (512, 0.1f, 0.1f);
        if (processor.getOutputClipLevel() > 0.0f)
            ++litBlocks;
    }
    // 512 / 44100 per block: the hold ends after ceil(44100 / 512) = 87 blocks.
    EXPECT_NEAR (87, litBlocks, 1);
}

TEST_F (ChainTest, ClipIndicatorNeverLitWithLimiter)
{
    prepare (2, 2, 44100, 512);
    set (42, 1.0f);
    runConstant (512, 1.5f, 1.5f);
    EXPECT_EQ (0.0f, processor.getOutputClipLevel());
}

TEST_F (ChainTest, BlockLongerThanPreparedIsProcessedCompletely)
{
    prepare (2, 2, 44100, 512);
    set (1, 1.0f); // Stereo
    runConstant (512, 0.0f, 0.0f);
    auto out = run (1500, lurio::test::sine);
    const int d = processor.getChainLatency();
    for (int i = 0; i < 1500; ++i)
    {
        ASSERT_FLOAT_EQ (i < d ? 0.0f : lurio::test::sine (0, 512 + i - d) * 0.99f, out.getSample (0, i)) << i;
        ASSERT_FLOAT_EQ (i < d ? 0.0f : lurio::test::sine (1, 512 + i - d) * 0.99f, out.getSample (1, i)) << i;
    }
}

TEST_F (ChainTest, MonoToMono)
{
    prepare (1, 1, 48000, 128);
    auto out = runConstant (128, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ (0.5f * 0.99f, out.getSample (0, 64));
}

TEST_F (ChainTest, DegenerateBlocksDoNotCrash)
{
    prepare (2, 2, 44100, 256);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    juce::AudioBuffer<float> noChannels (0, 64);
    processor.processBlock (noChannels, midi);
    juce::AudioBuffer<float> one (1, 64); // fewer channels than the layout claims
    one.clear();
    processor.processBlock (one, midi);

    auto out = run (256, [] (int, int i) { return i == 3 ? std::numeric_limits<float>::quiet_NaN() : 0.1f; });
    EXPECT_TRUE (std::isnan (out.getSample (0, 3)) || std::isfinite (out.getSample (0, 3)));
}

TEST_F (ChainTest, SuspendedProcessorOutputsSilence)
{
    prepare (2, 2);
    processor.suspendProcessing (true);
    auto out = runConstant (64, 0.5f, 0.5f);
    EXPECT_EQ (0.0f, peakOf (out, 0));
    EXPECT_EQ (0.0f, peakOf (out, 1));
    processor.suspendProcessing (false);
}

TEST_F (ChainTest, InputVolumeRampsOverN)
{
    prepare (2, 2, 44100, 512);
    set (41, 0.5f);
    runConstant (2048, 0.5f, 0.5f); // settle the output ramp
    set (2, 1.0f);                  // input gain 1 -> 2 over 2048 samples
    auto out = runConstant (2048, 0.5f, 0.5f);
    // Heard d samples later (the limiter's look-ahead, on or off).
    const int d = processor.getChainLatency();
    EXPECT_NEAR (0.5f, out.getSample (0, d - 1), 1e-5f);
    EXPECT_NEAR (0.5f * (1.0f + 1.0f / 2048.0f), out.getSample (0, d), 1e-5f);
    EXPECT_NEAR (0.5f * 1.5f, out.getSample (0, 1023 + d), 1e-4f);
    auto after = runConstant (64, 0.5f, 0.5f);
    EXPECT_NEAR (1.0f, after.getSample (0, d - 1), 1e-4f);
    EXPECT_NEAR (1.0f, after.getSample (0, d), 1e-4f);
}

// The host's bypass (the wrapper's own parameter, which has the wrapper call
// processBlockBypassed) sounds exactly as the chain's own switch (`bypass` off): the
// same fade out over the ramp length, the input then passed on delayed by the told
// latency, the same fade back in when released; reversed from where it is when toggled
// quickly; set at once when on from the first block (as the chain's own switch is when
// prepared); and nothing at all while the chain's own switch is already off. One
// processor is switched by its `bypass` parameter, the other by the host's calls, at
// the same blocks: their outputs are the same, bit for bit.
TEST (HostBypass, SoundsExactlyAsTheChainsOwnSwitch)
{
    struct Case
    {
        const char* what;
        double rate;
        bool fromTheFirstBlock;
        bool chainAlreadyOff;
        std::vector<int> flips; // the blocks at which the switch changes
    };
    const Case cases[] = {
        { "engaged, then released, 44.1 kHz", 44100.0, false, false, { 10, 40 } },
        { "engaged, then released, 96 kHz", 96000.0, false, false, { 10, 60 } },
        { "toggled quickly, 48 kHz", 48000.0, false, false, { 10, 11, 13, 14, 15, 50 } },
        { "on from the first block, then released", 44100.0, true, false, { 20 } },
        { "the chain's own switch already off", 44100.0, false, true, { 10, 40 } },
    };
    constexpr int block = 256;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TornavelLurioAudioProcessor own, host;
        own.parameter (param::bypass).setValueNotifyingHost (c.chainAlreadyOff || c.fromTheFirstBlock ? 0.0f : 1.0f);
        host.parameter (param::bypass).setValueNotifyingHost (c.chainAlreadyOff ? 0.0f : 1.0f);
        for (auto* p : { &own, &host })
        {
            p->parameter (param::inChannel).setValueNotifyingHost (1.0f); // stereo
            p->setPlayConfigDetails (2, 2, c.rate, block);
            p->prepareToPlay (c.rate, block);
        }

        bool engaged = c.fromTheFirstBlock;
        const int blocks = c.flips.back() + 60;
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            if (std::find (c.flips.begin(), c.flips.end(), b) != c.flips.end())
            {
                engaged = ! engaged;
                if (! c.chainAlreadyOff)
                    own.parameter (param::bypass).setValueNotifyingHost (engaged ? 0.0f : 1.0f);
            }
            juce::AudioBuffer<float> a (2, block), h (2, block);
            for (int i = 0; i < block; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = 0.25f * (float) std::sin (2.0 * 3.141592653589793 * 250.0 * (b * block + i) / c.rate + ch);
                    a.setSample (ch, i, x);
                    h.setSample (ch, i, x);
                }
            own.processBlock (a, midi);
            if (engaged)
                host.processBlockBypassed (h, midi);
            else
                host.processBlock (h, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    ASSERT_EQ (a.getSample (ch, i), h.getSample (ch, i)) << "block " << b << ", channel " << ch << ", sample " << i;
        }
        EXPECT_EQ (host.getLatencySamples(), own.getLatencySamples());
    }
}
