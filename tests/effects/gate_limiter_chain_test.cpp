// The gate and the limiter inside the processor: parameters reach them, and they
// act on the audio of the chain.

#include "processor/ProcessorFixture.h"
#include "processor/Parameters.h"

#include <cmath>

using namespace lurio;
using lurio::test::ProcessorFixture;

namespace
{
// An empty subclass, so these tests run as their own suite on the shared processor fixture.
class GateLimiterChainTest : public ProcessorFixture
{};

// Returns the largest absolute sample over every channel and the whole buffer; it starts at zero,
// so a buffer with no channels or samples gives 0.
float peakOf (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = std::max (peak, b.getMagnitude (ch, 0, b.getNumSamples()));
    return peak;
}
} // namespace

TEST_F (GateLimiterChainTest, BothStartSwitchedOffAndUnlinked)
{
    prepare (2, 2, 48000.0, 256);
    runConstant (256, 0.1f, 0.1f);
    EXPECT_EQ (processor.gate.getFade().getState(), BypassState::Off);
    EXPECT_EQ (processor.limiter.getFade().getState(), BypassState::Off);
    EXPECT_FALSE (processor.gate.isLinked());
    EXPECT_EQ (processor.limiter.getWindowLength(), 24);
}

TEST_F (GateLimiterChainTest, GateSwitchFadesInAndCloses)
{
    prepare (2, 2, 44100.0, 512);
    set (param::gateThr, 0.8f); // T = 0.512
    set (param::gateDec, 0.0f); // 1 ms
    set (param::gateOn, 1.0f);
    runConstant (512, 0.01f, 0.01f);
    // One block of 512 frames is enough here, because the 198-frame switch fade ends inside it.
    EXPECT_EQ (processor.gate.getFade().getState(), BypassState::On); // 198-frame fade done
    EXPECT_EQ (processor.gate.getFade().getFadeLength(), 198);
    // With the input at 0.01, under the threshold, and a 1 ms decay, a further block lets the
    // gate's left gain fall to almost nothing.
    runConstant (512, 0.01f, 0.01f);
    EXPECT_LT (processor.gate.getGainLeft(), 1e-6f);

    set (param::gateOn, 0.0f);
    runConstant (512, 0.01f, 0.01f);
    // Switching off again also finishes within one 512-frame block, and the gain then reads
    // exactly 1.
    EXPECT_EQ (processor.gate.getFade().getState(), BypassState::Off);
    EXPECT_EQ (processor.gate.getGainLeft(), 1.0f);
}

TEST_F (GateLimiterChainTest, LimiterKeepsLoudOutputBelowFullScale)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        prepare (2, 2, rate, 512);
        set (param::inChannel, 1.0f); // Stereo
        set (param::outputVol, 1.0f);
        set (param::limiterOn, 1.0f);
        float peak = 0.0f;
        for (int block = 0; block < 40; ++block)
        {
            // Left and right swing to 4 and 3, well past full scale, so the limiter must act.
            const auto out = run (512, [] (int ch, int i) { return (ch == 0 ? 4.0f : -3.0f) * (float) std::sin (0.05 * i); });
            if (block >= 20) // the switch fade is over
                peak = std::max (peak, peakOf (out));
        }
        EXPECT_EQ (processor.limiter.getFade().getState(), BypassState::On);
        EXPECT_LT (peak, 1.0f);
        // A peak above zero shows the limiter lowered the signal rather than silencing it.
        EXPECT_GT (peak, 0.0f);
    }
}
