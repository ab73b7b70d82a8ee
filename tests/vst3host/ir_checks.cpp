// The impulse-response stage through the bundle: a project whose irPath names a file
// that is not there (moved away since, or a folder of another machine) restores
// everything else and sounds as if no impulse response were loaded.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cmath>
#include <functional>

#include "HostedPlugin.h"
#include "SignalMeasures.h"

namespace lurio::vst3host
{
namespace
{
using lurio::testing::rmsOf;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Settings of our own, so that "everything else" is more than the defaults.
struct Setting
{
    int index;
    float value;
};
// clang-format off
const Setting settings[] {
    { 2, 0.61234f },      // inputVol
    { 14, 1.0f },         // ampType: III
    { 16, 0.33333f },     // ampGain
    { 41, 0.4f },         // outputVol
};
// clang-format on

// The host state `hostState` with every stored irPath replaced by `path`.
juce::MemoryBlock withIrPath (const juce::MemoryBlock& hostState, const juce::String& path)
{
    const auto chunk = componentChunk (hostState);
    auto document = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (document == nullptr)
        return {};
    int replaced = 0;
    std::function<void (juce::XmlElement&)> visit = [&] (juce::XmlElement& e) {
        if (e.getStringAttribute ("property") == "irPath")
        {
            e.deleteAllChildElements();
            if (path.isNotEmpty())
                e.addTextElement (path);
            ++replaced;
        }
        for (auto* child : e.getChildIterator())
            visit (*child);
    };
    visit (*document);
    if (replaced == 0)
        return {};
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*document, changed);
    return hostStateAround (changed);
}

juce::String storedText (const juce::MemoryBlock& hostState)
{
    const auto chunk = componentChunk (hostState);
    const auto document = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    return document != nullptr ? document->toString() : juce::String();
}
} // namespace

TEST (HostedImpulseResponse, AProjectNamingAMissingFileSoundsAsWithoutOne)
{
    juce::String error;
    auto source = createInstance (error, rate, blockSize);
    ASSERT_NE (source, nullptr) << error;
    for (const auto& s : settings)
        setParameter (*source, s.index, s.value);
    settle (*source);
    const auto saved = stateOf (*source);
    const auto savedValues = parameterValues (*source);

    const juce::String missing = "/no such folder on this machine/Cabinets/4x12 close.wav";
    const auto projectWithMissingFile = withIrPath (saved, missing);
    const auto projectWithoutFile = withIrPath (saved, {});
    ASSERT_FALSE (projectWithMissingFile.isEmpty());
    ASSERT_FALSE (projectWithoutFile.isEmpty());

    std::vector<std::vector<float>> input;
    for (int ch = 0; ch < 2; ++ch)
        input.push_back (pluckedNotes (rate, (int) rate, ch));

    for (const bool restoreFirst : { true, false })
    {
        SCOPED_TRACE (restoreFirst ? "project loaded before playing" : "project loaded while prepared");
        const auto play = [&] (juce::AudioPluginInstance& instance, const juce::MemoryBlock& project) {
            if (restoreFirst)
                restore (instance, project);
            instance.prepareToPlay (rate, blockSize);
            if (! restoreFirst)
                restore (instance, project);
            settle (instance);
            auto output = runThrough (instance, input, { blockSize });
            instance.releaseResources();
            return output;
        };

        auto withMissing = createInstance (error, rate, blockSize);
        ASSERT_NE (withMissing, nullptr) << error;
        auto without = createInstance (error, rate, blockSize);
        ASSERT_NE (without, nullptr) << error;
        const auto heard = play (*withMissing, projectWithMissingFile);
        const auto reference = play (*without, projectWithoutFile);

        ASSERT_EQ (heard.size(), reference.size());
        for (size_t ch = 0; ch < heard.size(); ++ch)
        {
            SCOPED_TRACE ("output channel " + std::to_string (ch));
            EXPECT_GT (rmsOf (heard[ch]), 0.01) << "the chain must not fall silent";
            EXPECT_EQ (heard[ch], reference[ch]);
        }

        // Everything else came back as without the file (and as saved, within the
        // stored text's precision), and the project still names the file.
        const auto values = parameterValues (*withMissing);
        EXPECT_EQ (values, parameterValues (*without));
        ASSERT_EQ (values.size(), savedValues.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR (values[i], savedValues[i], 1.0e-4f) << "parameter " << i;
        EXPECT_TRUE (storedText (stateOf (*withMissing)).contains (missing));
    }
}

} // namespace lurio::vst3host
