// The cabinet heard through the processor, in each of the plug-in's layouts and at
// sample rates across every band.

#include "processor/ProcessorFixture.h"

#include <cmath>
#include <vector>

namespace lurio
{
namespace
{
class CabinetInChainTest : public test::ProcessorFixture
{
protected:
    // Everything but the cabinet left out of the way: stomp and amplifier switched
    // off before preparing (so without a fade); gate, loader and limiter are off by
    // default.
    void prepareChain (int numIn, int numOut, double rate, bool stereoCabinet)
    {
        set (8, 0.0f);                         // fxOn
        set (13, 0.0f);                        // ampOn
        set (21, stereoCabinet ? 1.0f : 0.0f); // cabIrType
        prepare (numIn, numOut, rate, 256);
        sampleCounter = 0;
    }

    // Output channels for an impulse on every input channel at the stream's start.
    std::vector<std::vector<float>> impulseAnswer (int length)
    {
        std::vector<std::vector<float>> out ((size_t) channels);
        for (int pos = 0; pos < length; pos += 256)
        {
            auto block = run (256, [] (int, int i) { return i == 0 ? 1.0f : 0.0f; });
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 256; ++i)
                    out[(size_t) ch].push_back (block.getSample (ch, i));
        }
        return out;
    }
};
} // namespace

TEST_F (CabinetInChainTest, SoundsInEveryLayoutAtAnyRate)
{
    const double rates[] = { 22050, 32000, 44100, 48000, 88200, 96000, 136100, 176400, 192000, 384000 };
    const struct
    {
        int in, out;
    } layouts[] = { { 1, 1 }, { 1, 2 }, { 2, 2 } };
    for (double rate : rates)
        for (auto layout : layouts)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (layout.in) + " in " + juce::String (layout.out) + " out");
            TornavelLurioAudioProcessor& p = processor;
            prepareChain (layout.in, layout.out, rate, false);
            const int used = p.cabinet.getConvolver().getResponseLength();
            const auto out = impulseAnswer (used + 512);
            const int d = p.getChainLatency(); // the limiter's look-ahead, on or off
            ASSERT_LT (d, 512);

            // Output gain 0.99, convolution gain 0.2, the mono build's response.
            const float* response = p.cabinet.getResponseBuilder().getLeft();
            float peak = 0.0f;
            for (int k = 0; k < used; ++k)
                peak = std::max (peak, std::abs (response[k]));
            ASSERT_GT (peak, 0.1f);
            for (int ch = 0; ch < layout.out; ++ch)
                for (int k = 0; k < used; ++k)
                    ASSERT_NEAR (0.99f * 0.2f * response[k], out[(size_t) ch][(size_t) (k + d)], 1e-5f * peak) << ch << " at " << k;
        }
}

TEST_F (CabinetInChainTest, StereoCabinetPutsSlotAOnTheLeftAndSlotBOnTheRight)
{
    for (double rate : { 44100.0, 96000.0 })
        for (int numIn : { 1, 2 })
        {
            prepareChain (numIn, 2, rate, true);
            const auto out = impulseAnswer (1024 + 256);
            const auto d = (size_t) processor.getChainLatency(); // the limiter's look-ahead, on or off
            const auto& b = processor.cabinet.getResponseBuilder();
            // Defaults: slot A (Metal US) panned left, slot B (Modern British) right,
            // volumes 0.5.
            EXPECT_TRUE (processor.cabinet.isOutputStereo());
            double difference = 0.0;
            for (int k = 0; k < 1024; ++k)
            {
                ASSERT_NEAR (0.99f * 0.2f * b.getLeft()[k], out[0][(size_t) k + d], 1e-5f) << rate << " at " << k;
                ASSERT_NEAR (0.99f * 0.2f * b.getRight()[k], out[1][(size_t) k + d], 1e-5f) << rate << " at " << k;
                difference += std::abs (out[0][(size_t) k + d] - out[1][(size_t) k + d]);
            }
            EXPECT_GT (difference, 0.1) << rate;
        }
}

} // namespace lurio
