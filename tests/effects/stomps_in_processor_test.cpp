// The three pedals in the processor's chain: fxType selects TS, CB, OC (types 0, 1, 2),
// the selected one colours the signal, and fxOn fades it out.

#include "processor/ProcessorFixture.h"

#include <cmath>

using namespace lurio;

namespace
{
struct RunResult
{
    float peakDifference = 0.0f;
    bool finite = true;
};

// Runs blocks of a stereo sine; reports whether the output stayed finite and how far it
// strayed from the input (delayed by the chain's latency, the limiter's look-ahead).
RunResult runBlocks (TornavelLurioAudioProcessor& p, int blocks)
{
    RunResult r;
    juce::MidiBuffer midi;
    const int d = p.getChainLatency();
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, lurio::test::sine (ch, 256 * b + i));
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
            {
                const float v = buffer.getSample (ch, i);
                r.finite = r.finite && std::isfinite (v);
                // Output volume 0.5 gives unity gain: compare with the input itself.
                const int at = 256 * b + i - d;
                r.peakDifference = std::max (r.peakDifference, std::abs (v - (at >= 0 ? lurio::test::sine (0, at) : 0.0f)));
            }
    }
    return r;
}

// A stereo processor at 48 kHz with the amplifier and the cabinet off and unity output gain.
void setUp (TornavelLurioAudioProcessor& p, int type, bool on)
{
    p.parameter (param::fxType).setValueNotifyingHost ((float) type / 2.0f);
    p.parameter (param::fxOn).setValueNotifyingHost (on ? 1.0f : 0.0f);
    p.parameter (param::outputVol).setValueNotifyingHost (0.5f);
    p.parameter (param::ampOn).setValueNotifyingHost (0.0f);
    p.parameter (param::cabOn1).setValueNotifyingHost (0.0f);
    p.parameter (param::cabOn2).setValueNotifyingHost (0.0f);
    p.setPlayConfigDetails (2, 2, 48000.0, 256);
    p.prepareToPlay (48000.0, 256);
}
} // namespace

TEST (StompsInProcessor, FxTypeSelectsTheStompThatRuns)
{
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE (type);
        TornavelLurioAudioProcessor p;
        setUp (p, type, true);
        const RunResult r = runBlocks (p, 20);
        EXPECT_TRUE (r.finite);
        EXPECT_GT (r.peakDifference, 0.01f); // the pedal colours the sound
        EXPECT_EQ (type == 0, p.tsStomp.hasProcessedBlock());
        EXPECT_EQ (type == 1, p.cbStomp.hasProcessedBlock());
        EXPECT_EQ (type == 2, p.ocStomp.hasProcessedBlock());
        EXPECT_EQ (StompBypassState::On, p.tsStomp.getBypassState());
    }
}

TEST (StompsInProcessor, FxOnOffPassesTheSignalAndFadesTheSelectedStomp)
{
    TornavelLurioAudioProcessor off;
    setUp (off, 1, false);
    const RunResult r = runBlocks (off, 10);
    EXPECT_LT (r.peakDifference, 1e-6f);

    TornavelLurioAudioProcessor p;
    setUp (p, 1, true);
    runBlocks (p, 5);
    p.parameter (param::fxOn).setValueNotifyingHost (0.0f);
    runBlocks (p, 2); // 216 samples of fade at 48 kHz
    EXPECT_EQ (StompBypassState::Off, p.cbStomp.getBypassState());
    EXPECT_TRUE (p.cbStomp.isReprimeRequested());
    EXPECT_EQ (StompBypassState::On, p.tsStomp.getBypassState()); // only the selected one is committed
}
