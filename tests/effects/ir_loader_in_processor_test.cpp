// The impulse-response stage as a host drives it: a project state whose irPath names
// a WAV file makes the plug-in convolve with that file.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include "dsp/WavTestFiles.h"
#include "effects/dsp/IrFileResponseBuilder.h"
#include "processor/PluginProcessor.h"

using namespace lurio;
using namespace lurio::testing;

namespace
{
std::vector<double> decaying (int n, double first, unsigned seed)
{
    std::vector<double> v ((size_t) n);
    unsigned s = seed;
    for (int i = 0; i < n; ++i)
    {
        s = s * 1664525u + 1013904223u;
        v[(size_t) i] = 0.4 * std::exp (-0.004 * i) * ((double) (s >> 8) / (double) (1u << 24) - 0.5);
    }
    v[0] = first;
    return v;
}

// Everything but the impulse-response stage passes the signal through at unity gain.
void isolateTheImpulseResponseStage (TornavelLurioAudioProcessor& p)
{
    for (int index : { param::gateOn, param::fxOn, param::ampOn, param::cabOn1, param::cabOn2, param::limiterOn })
        p.parameter (index).setValueNotifyingHost (0.0f);
    p.parameter (param::inputVol).setValueNotifyingHost (0.5f);
    p.parameter (param::outputVol).setValueNotifyingHost (0.5f);
}
} // namespace

TEST (IrLoaderInProcessor, AHostStateNamingAWavFileMakesThePluginConvolveWithIt)
{
    TempFolder folder;
    std::vector<double> stereo;
    const auto left = decaying (1500, 0.8, 1), right = decaying (1500, -0.6, 2);
    for (size_t i = 0; i < left.size(); ++i)
    {
        stereo.push_back (left[i]);
        stereo.push_back (right[i]);
    }
    const std::string path = folder.write ("room.wav", makeWavOf (stereo, 2, 48000));

    // The project as the host saved it.
    juce::MemoryBlock project;
    {
        TornavelLurioAudioProcessor saved;
        saved.setPlayConfigDetails (1, 2, 48000.0, 256);
        saved.prepareToPlay (48000.0, 256);
        isolateTheImpulseResponseStage (saved);
        saved.setIrFilePath (juce::String::fromUTF8 (path.c_str()));
        saved.getStateInformation (project);
    }
    const auto document = juce::AudioProcessor::getXmlFromBinary (project.getData(), (int) project.getSize());
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (document->toString().contains (juce::String::fromUTF8 (path.c_str())));

    IrFileResponseBuilder expected;
    ASSERT_EQ (expected.build (path.c_str(), false, 48000.0f, 4096), IrLoadResult::loaded);

    for (const bool restoreFirst : { true, false })
    {
        SCOPED_TRACE (restoreFirst ? "state restored before prepareToPlay" : "state restored while prepared");
        TornavelLurioAudioProcessor plugin;
        plugin.setPlayConfigDetails (1, 2, 48000.0, 256);
        if (restoreFirst)
            plugin.setStateInformation (project.getData(), (int) project.getSize());
        plugin.prepareToPlay (48000.0, 256);
        if (! restoreFirst)
            plugin.setStateInformation (project.getData(), (int) project.getSize());
        EXPECT_EQ (plugin.getTextParameter (0), juce::String::fromUTF8 (path.c_str()));

        // A mono input with two outputs: the stereo response makes the stage stereo.
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::vector<float> outLeft, outRight;
        for (int block = 0; block < 8; ++block)
        {
            buffer.clear();
            if (block == 0)
                buffer.setSample (0, 0, 1.0f);
            plugin.processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
            {
                outLeft.push_back (buffer.getSample (0, i));
                outRight.push_back (buffer.getSample (1, i));
            }
        }
        for (size_t k = 0; k < outLeft.size(); ++k)
        {
            const float l = k < 1500 ? 0.2f * expected.getLeft()[k] : 0.0f;
            const float r = k < 1500 ? 0.2f * expected.getRight()[k] : 0.0f;
            ASSERT_NEAR (outLeft[k], l, 2.0e-6f) << "sample " << k;
            ASSERT_NEAR (outRight[k], r, 2.0e-6f) << "sample " << k;
        }
    }
}
