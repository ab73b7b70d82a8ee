// The bundle's IAudioProcessor::process called directly, as a host's audio thread
// calls it: blocks longer than the host promised in setupProcessing (a host
// breaking the contract must get a bounded answer, never memory corruption; run
// under AddressSanitizer in the sanitizer build), and steady processing without a
// single heap allocation on the calling thread.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cmath>

#include "DirectVst3.h"
#include "HostedPlugin.h"
#include "MallocCounter.h"

namespace lurio::vst3host
{
namespace
{

constexpr double rate = 48000.0;
constexpr float sampleBound = 2.0f; // as the audio checks: far above what half-scale input gives

std::unique_ptr<juce::AudioPluginInstance> preparedInstance (int preparedBlock)
{
    juce::String error;
    auto instance = createInstance (error, rate, preparedBlock);
    EXPECT_NE (instance, nullptr) << error;
    if (instance != nullptr)
        instance->prepareToPlay (rate, preparedBlock);
    return instance;
}

void fillWithGuitar (DirectProcessing& direct, int numSamples, int offset)
{
    for (int c = 0; c < direct.numInputChannels(); ++c)
    {
        const auto notes = pluckedNotes (rate, offset + numSamples, c);
        std::copy (notes.begin() + offset, notes.end(), direct.input (c));
    }
}

struct LongBlockCase
{
    int prepared;
    int factor;
};

void PrintTo (const LongBlockCase& c, std::ostream* os) { *os << c.factor << " x " << c.prepared; }

class HostedLongBlocks : public ::testing::TestWithParam<LongBlockCase>
{
};

TEST_P (HostedLongBlocks, AreProcessedWithFiniteBoundedOutputAndTheNextBlocksStillSound)
{
    const auto c = GetParam();
    const int longBlock = c.prepared * c.factor;
    auto instance = preparedInstance (c.prepared);
    ASSERT_NE (instance, nullptr);
    DirectProcessing direct (*instance, longBlock);
    ASSERT_TRUE (direct.isValid());

    // Blocks as promised first, then the long ones, then as promised again.
    int played = 0;
    const auto run = [&] (int n, const char* when) {
        fillWithGuitar (direct, n, played);
        played += n;
        EXPECT_EQ (direct.process (n), Steinberg::kResultOk) << when;
        float peak = 0.0f;
        int notFinite = 0;
        for (int ch = 0; ch < direct.numOutputChannels(); ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float v = direct.output (ch)[(size_t) i];
                notFinite += std::isfinite (v) ? 0 : 1;
                peak = std::max (peak, std::abs (v));
            }
        EXPECT_EQ (notFinite, 0) << when;
        EXPECT_LT (peak, sampleBound) << when;
        return peak;
    };

    for (int i = 0; i < 8; ++i)
        run (c.prepared, "before");
    for (int i = 0; i < 3; ++i)
        run (longBlock, "long block");
    float peakAfter = 0.0f;
    for (int i = 0; i < 64; ++i)
        peakAfter = std::max (peakAfter, run (c.prepared, "after"));

    // The plug-in still plays the guitar afterwards.
    EXPECT_GT (peakAfter, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Blocks, HostedLongBlocks,
                          ::testing::Values (LongBlockCase { 64, 2 }, LongBlockCase { 64, 16 }, LongBlockCase { 64, 128 },
                                             LongBlockCase { 512, 2 }, LongBlockCase { 512, 16 }, LongBlockCase { 512, 128 }),
                          [] (const ::testing::TestParamInfo<LongBlockCase>& info) {
                              return std::to_string (info.param.factor) + "xPrepared" + std::to_string (info.param.prepared);
                          });

// A long block played in one call sounds as the same samples played in blocks of the
// prepared length: the pieces are the prepared blocks a host should have sent.
TEST (HostedLongBlocksSound, ALongBlockSoundsAsThePreparedBlocksItStandsFor)
{
    constexpr int prepared = 128, factor = 16;
    std::vector<std::vector<float>> outputs;
    for (const int block : { prepared, prepared * factor })
    {
        auto instance = preparedInstance (prepared);
        ASSERT_NE (instance, nullptr);
        DirectProcessing direct (*instance, prepared * factor);
        ASSERT_TRUE (direct.isValid());
        std::vector<float> out;
        for (int played = 0; played < 4 * prepared * factor; played += block)
        {
            fillWithGuitar (direct, block, played);
            ASSERT_EQ (direct.process (block), Steinberg::kResultOk);
            out.insert (out.end(), direct.output (0).begin(), direct.output (0).begin() + block);
        }
        outputs.push_back (std::move (out));
    }
    ASSERT_EQ (outputs[0].size(), outputs[1].size());
    for (size_t i = 0; i < outputs[0].size(); ++i)
        ASSERT_EQ (outputs[0][i], outputs[1][i]) << "sample " << i;
}

// A process call before the host has prepared the plug-in (no setActive, so the
// processor's prepareToPlay never ran): while its buses are inactive the wrapper
// answers with silence; once the host has activated them the input passes on
// untouched (the processor leaves a block alone until it is prepared), in blocks of
// any length (longer ones than the wrapper's length in its pieces). Only a
// setupProcessing that promised blocks of no samples at all makes the wrapper answer
// every block with silence again.
TEST (HostedProcessCall, BeforeThePluginIsPreparedItPassesTheInputOnOnceItsBusesAreActive)
{
    juce::String error;
    auto instance = createInstance (error, rate, 512);
    ASSERT_NE (instance, nullptr) << error;
    DirectProcessing direct (*instance, 3000);
    ASSERT_TRUE (direct.isValid());
    ASSERT_EQ (direct.numInputChannels(), 2);

    const auto check = [&] (const char* when, int numSamples, bool passesOn) {
        SCOPED_TRACE (std::string (when) + ", " + std::to_string (numSamples) + " samples");
        fillWithGuitar (direct, numSamples, 0);
        EXPECT_EQ (direct.process (numSamples), Steinberg::kResultOk);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                ASSERT_EQ (direct.output (c)[(size_t) i], passesOn ? direct.input (c)[i] : 0.0f)
                    << "channel " << c << ", sample " << i;
    };
    for (const int n : { 256, 3000 })
        check ("buses inactive", n, false);
    ASSERT_TRUE (direct.activateBuses (true));
    for (const int n : { 256, 3000 })
        check ("buses active", n, true);
    ASSERT_EQ (direct.setupProcessing (512), Steinberg::kResultOk);
    for (const int n : { 256, 3000 })
        check ("set up for 512", n, true);
    ASSERT_EQ (direct.setupProcessing (0), Steinberg::kResultOk);
    for (const int n : { 256, 3000 })
        check ("set up for 0", n, false);
}

TEST (HostedProcessCall, SteadyProcessingAllocatesNothingOnTheAudioThread)
{
    for (const int block : { 64, 512 })
    {
        auto instance = preparedInstance (block);
        ASSERT_NE (instance, nullptr);
        DirectProcessing direct (*instance, block);
        ASSERT_TRUE (direct.isValid());
        fillWithGuitar (direct, block, 0);

        // The first blocks may finish what preparing started; then it is steady.
        for (int i = 0; i < 32; ++i)
            direct.process (block);

        const int allocations = mallocsDuring ([&] {
            for (int i = 0; i < 256; ++i)
                direct.process (block);
        });
        EXPECT_EQ (allocations, 0) << "blocks of " << block;
    }
}

TEST (HostedProcessCall, TheCounterSeesTheBundlesAllocations)
{
    // Saving the state allocates inside the bundle (the stream it writes to does not
    // grow): the counter must see that, or a zero above would mean nothing.
    auto instance = preparedInstance (256);
    ASSERT_NE (instance, nullptr);
    juce::MemoryBlock room (4 * 1024 * 1024);
    EXPECT_GT (mallocsDuring ([&] { EXPECT_EQ (componentStateInto (*instance, room), Steinberg::kResultOk); }), 0);
    EXPECT_GT (mallocsDuring ([] {
                   void* volatile p = std::malloc (8); // volatile: the pair may not be left out
                   std::free (p);
               }),
               0);
}

} // namespace
} // namespace lurio::vst3host
