// The impulse-response stage as a host drives it: a project state whose irPath names
// a WAV file makes the plug-in convolve with that file.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cmath>
#include <thread>

#include <sys/stat.h>

#include "dsp/PathSwapper.h"
#include "dsp/WavTestFiles.h"
#include "effects/dsp/IrFileResponseBuilder.h"
#include "processor/PluginProcessor.h"
#include "SignalMeasures.h"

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

// A host loading a project: the state before prepareToPlay, or while prepared.
void restoreAndPrepare (TornavelLurioAudioProcessor& p, const juce::MemoryBlock& state, bool restoreFirst, int inputs)
{
    p.setPlayConfigDetails (inputs, 2, 48000.0, 256);
    if (restoreFirst)
        p.setStateInformation (state.getData(), (int) state.getSize());
    p.prepareToPlay (48000.0, 256);
    if (! restoreFirst)
        p.setStateInformation (state.getData(), (int) state.getSize());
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
        restoreAndPrepare (plugin, project, restoreFirst, 1);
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
        // Delayed by the limiter's look-ahead, on or off.
        const auto d = (size_t) plugin.getChainLatency();
        for (size_t k = 0; k < outLeft.size(); ++k)
        {
            const bool inResponse = k >= d && k - d < 1500;
            const float l = inResponse ? 0.2f * expected.getLeft()[k - d] : 0.0f;
            const float r = inResponse ? 0.2f * expected.getRight()[k - d] : 0.0f;
            ASSERT_NEAR (outLeft[k], l, 2.0e-6f) << "sample " << k;
            ASSERT_NEAR (outRight[k], r, 2.0e-6f) << "sample " << k;
        }
    }
}

namespace
{
// A guitar-like input: decaying notes on both channels.
juce::AudioBuffer<float> notes (int numSamples)
{
    juce::AudioBuffer<float> in (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = (double) (i % 12000) / 48000.0;
        const float v = (float) (0.4 * std::exp (-8.0 * t) * std::sin (2.0 * 3.14159265358979 * 196.0 * t));
        in.setSample (0, i, v);
        in.setSample (1, i, 0.8f * v);
    }
    return in;
}

std::vector<std::vector<float>> play (TornavelLurioAudioProcessor& p, const juce::AudioBuffer<float>& input, int block = 256)
{
    std::vector<std::vector<float>> out (2);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int pos = 0; pos + block <= input.getNumSamples(); pos += block)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, pos, block);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
    }
    return out;
}
} // namespace

// A project saved with an impulse response whose file has since gone (moved away, or
// a folder of another machine): everything else is restored, the path is kept, and the
// chain sounds exactly as with no impulse response.
TEST (IrLoaderInProcessor, AStateNamingAMissingFileSoundsAsWithoutOneAndKeepsTheRest)
{
    TempFolder folder;
    const std::string path = folder.write ("room.wav", makeWavOf (decaying (1500, 0.8, 3), 1, 48000));
    const auto pathText = juce::String::fromUTF8 (path.c_str());

    juce::MemoryBlock withFile, withoutFile;
    std::vector<float> savedValues;
    {
        TornavelLurioAudioProcessor saved;
        saved.setPlayConfigDetails (2, 2, 48000.0, 256);
        saved.prepareToPlay (48000.0, 256);
        saved.parameter (param::ampGain).setValueNotifyingHost (0.33333f);
        saved.parameter (param::outputVol).setValueNotifyingHost (0.4f);
        saved.setIrFilePath (pathText);
        saved.getStateInformation (withFile);
        saved.setIrFilePath ({});
        saved.getStateInformation (withoutFile);
        for (int i = 0; i < numHostParameters; ++i)
            savedValues.push_back (saved.parameter (i).getValue());
    }
    ASSERT_TRUE (juce::File (pathText).deleteFile());

    const auto input = notes (48000);
    for (const bool restoreFirst : { true, false })
    {
        SCOPED_TRACE (restoreFirst ? "state restored before prepareToPlay" : "state restored while prepared");
        const auto run = [&] (TornavelLurioAudioProcessor& p, const juce::MemoryBlock& state) {
            restoreAndPrepare (p, state, restoreFirst, 2);
            return play (p, input);
        };
        TornavelLurioAudioProcessor missing, none;
        const auto heard = run (missing, withFile);
        const auto reference = run (none, withoutFile);

        EXPECT_EQ (missing.getTextParameter (0), pathText) << "the path stays as stored";
        for (int i = 0; i < numHostParameters; ++i)
            EXPECT_EQ (missing.parameter (i).getValue(), savedValues[(size_t) i]) << missing.getParameterInfoName (i);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_GT (rmsOf (heard[ch]), 0.01) << "the chain must not fall silent";
            EXPECT_EQ (heard[ch], reference[ch]) << "channel " << ch;
        }

        // Saved again, the state still names the file.
        juce::MemoryBlock again;
        missing.getStateInformation (again);
        const auto document = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
        ASSERT_NE (document, nullptr);
        EXPECT_TRUE (document->toString().contains (pathText));
    }
}

// Choosing a file that cannot be used while another plays sounds exactly like the
// unload button: the old response fades out and the signal passes on.
TEST (IrLoaderInProcessor, AnUnusableFileWhileAnotherPlaysSoundsLikeTheUnloadButton)
{
    TempFolder folder;
    const auto good = juce::String::fromUTF8 (folder.write ("room.wav", makeWavOf (decaying (1500, 0.8, 4), 1, 48000)).c_str());
    const auto gone = juce::String::fromUTF8 ((folder.path() / "gone.wav").string().c_str());

    TornavelLurioAudioProcessor refused, unloaded;
    for (auto* p : { &refused, &unloaded })
    {
        p->setPlayConfigDetails (2, 2, 48000.0, 256);
        p->prepareToPlay (48000.0, 256);
        isolateTheImpulseResponseStage (*p);
        p->setIrFilePath (good);
    }
    const auto input = notes (24000);
    EXPECT_EQ (play (refused, input), play (unloaded, input));

    refused.setIrFilePath (gone);
    unloaded.setIrFilePath ({});
    const auto a = play (refused, input);
    const auto b = play (unloaded, input);
    EXPECT_EQ (a, b);
    EXPECT_GT (rmsOf (a[0]), 0.01);
    // After the fade the stage passes the input untouched (delayed by the limiter's
    // look-ahead, on or off).
    const auto d = (size_t) refused.getChainLatency();
    for (size_t i = 12000; i < a[0].size(); ++i)
        ASSERT_NEAR (a[0][i], input.getSample (0, (int) (i - d)), 2.0e-5f) << i;
}

// A project whose impulse-response path names a FIFO (a racing or hostile file system
// can put one there at any moment): the restore returns at once, the loader says the
// file was refused, and the chain sounds exactly as with a missing file. The same
// when the path keeps changing between the WAV file and a FIFO while the host loads
// the project again and again: every restore returns. (The restores run on a
// std::thread of runWhileSwapping's, the swaps on another.)
TEST (IrLoaderInProcessor, APathNamingAFifoNeverHoldsTheRestoreAndSoundsAsAMissingFile)
{
    TempFolder folder;
    const std::string path = folder.write ("room.wav", makeWavOf (decaying (1500, 0.8, 5), 1, 48000));
    const std::string other = (folder.path() / "swap.tmp").string();
    const auto pathText = juce::String::fromUTF8 (path.c_str());

    juce::MemoryBlock withFile, withoutFile;
    {
        TornavelLurioAudioProcessor saved;
        saved.setPlayConfigDetails (2, 2, 48000.0, 256);
        saved.prepareToPlay (48000.0, 256);
        saved.parameter (param::ampGain).setValueNotifyingHost (0.33333f);
        saved.setIrFilePath (pathText);
        saved.getStateInformation (withFile);
        saved.setIrFilePath ({});
        saved.getStateInformation (withoutFile);
    }

    const auto restoreRepeatedly = [&] (TornavelLurioAudioProcessor& p, PathSwapper& swapper, int times) {
        std::vector<IrLoadResult> results;
        const auto run = runWhileSwapping (swapper, times, [&] (int) {
            p.setStateInformation (withFile.getData(), (int) withFile.getSize());
            results.push_back (p.irLoader.getLastLoadResult());
        });
        EXPECT_FALSE (run.blocked) << "a restore waited in the FIFO's open after " << run.completed << " restores";
        EXPECT_EQ (run.completed, times);
        std::printf ("%d restores, %ld swaps, longest restore %.1f ms%s\n", run.completed, swapper.swapCount(),
                     run.longestSeconds * 1000.0, run.blocked ? "; one blocked" : "");
        return results;
    };

    // The path keeps changing under the restores.
    ASSERT_EQ (::mkfifo (other.c_str(), 0600), 0);
    if (! PathSwapper::supported (path, other))
        GTEST_SKIP() << "the file system cannot exchange two names";
    {
        TornavelLurioAudioProcessor plugin;
        plugin.setPlayConfigDetails (2, 2, 48000.0, 256);
        plugin.prepareToPlay (48000.0, 256);
        PathSwapper swapper (path, other);
        for (const auto result : restoreRepeatedly (plugin, swapper, 100))
            EXPECT_TRUE (result == IrLoadResult::loaded || result == IrLoadResult::unreadableFile) << describeIrLoadResult (result);
    }

    // The path names the FIFO for good: as a missing file.
    struct stat info {};
    if (::stat (path.c_str(), &info) == 0 && ! S_ISFIFO (info.st_mode))
        ASSERT_EQ (::renameat2 (AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE), 0);
    TornavelLurioAudioProcessor fifo, none;
    for (auto* p : { &fifo, &none })
    {
        p->setPlayConfigDetails (2, 2, 48000.0, 256);
        p->prepareToPlay (48000.0, 256);
    }
    {
        PathSwapper stillFifo (path, other, false);
        restoreRepeatedly (fifo, stillFifo, 1);
    }
    none.setStateInformation (withoutFile.getData(), (int) withoutFile.getSize());
    EXPECT_EQ (fifo.irLoader.getLastLoadResult(), IrLoadResult::unreadableFile);
    EXPECT_EQ (fifo.irLoader.getLastReadResult(), WavResult::notRegularFile);
    EXPECT_EQ (fifo.getTextParameter (0), pathText) << "the path stays as stored";
    const auto input = notes (24000);
    const auto heard = play (fifo, input);
    EXPECT_GT (rmsOf (heard[0]), 0.01);
    EXPECT_EQ (heard, play (none, input));
}

namespace
{
// WAV files the stage refuses for their samples (their headers are good).
struct RefusedFile
{
    const char* what;
    std::vector<double> samples;
};

const RefusedFile refusedFiles[] = {
    { "float samples of 3e38", { 0.5, 3.0e38, -3.0e38, 0.25 } },
    { "a NaN sample", { 0.5, std::numeric_limits<double>::quiet_NaN(), 0.25 } },
    { "infinite samples", { 0.5, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() } },
};

void prepareIsolated (TornavelLurioAudioProcessor& p)
{
    p.setPlayConfigDetails (2, 2, 48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    isolateTheImpulseResponseStage (p);
}

juce::String savedIrPath (TornavelLurioAudioProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    const auto document = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return document != nullptr ? document->toString() : juce::String();
}
} // namespace

// A file whose header passes but whose samples the stage refuses, offered while another
// file plays (the panel's choice, or the host's text parameter): the file that played
// plays on, unchanged, and stays the path of the processor and of its saved state.
TEST (IrLoaderInProcessor, AFileRefusedForItsSamplesLeavesTheFileThatPlayed)
{
    TempFolder folder;
    const auto good = juce::String::fromUTF8 (folder.write ("room.wav", makeWavOf (decaying (1500, 0.8, 6), 1, 48000)).c_str());
    const auto input = notes (24000);

    TornavelLurioAudioProcessor none;
    prepareIsolated (none);
    const auto withoutIr = play (none, input);

    for (const auto& f : refusedFiles)
    {
        const auto bad = juce::String::fromUTF8 (folder.write (std::string (f.what) + ".wav", makeWavOf (f.samples, 1, 48000)).c_str());
        for (const bool byHost : { false, true })
        {
            SCOPED_TRACE (juce::String (f.what) + (byHost ? ", the host's text parameter" : ", the panel's choice"));
            TornavelLurioAudioProcessor offered, playsOn;
            for (auto* p : { &offered, &playsOn })
            {
                prepareIsolated (*p);
                p->setIrFilePath (good);
                play (*p, input);
            }

            if (byHost)
                offered.setTextParameter (0, bad);
            else
                offered.setIrFilePath (bad);

            const auto heard = play (offered, input);
            EXPECT_EQ (heard, play (playsOn, input)) << "the file that played must play on";
            EXPECT_NE (heard, withoutIr);
            EXPECT_EQ (offered.getTextParameter (0), good);
            EXPECT_EQ (offered.getIrFilePath(), good);
            const auto saved = savedIrPath (offered);
            EXPECT_TRUE (saved.contains (good));
            EXPECT_FALSE (saved.contains (bad)) << "the saved state names the refused file";
        }
    }
}

// A state, a preset or a program naming a file that the stage now refuses (it was
// good when it was saved): everything else loads, the path is dropped, the chain
// sounds as with no impulse response, and the state saved again names no file.
TEST (IrLoaderInProcessor, AStatePresetOrProgramNamingARefusedFileLoadsWithoutIt)
{
    TempFolder folder;
    const std::string path = folder.write ("room.wav", makeWavOf (decaying (1500, 0.8, 7), 1, 48000));
    const auto pathText = juce::String::fromUTF8 (path.c_str());
    const auto presetFile = juce::File (juce::String::fromUTF8 ((folder.path() / "with room.blp").string().c_str()));
    const auto presetWithout = presetFile.getSiblingFile ("without.blp");

    juce::MemoryBlock withFile, withoutFile;
    {
        TornavelLurioAudioProcessor saved;
        prepareIsolated (saved);
        saved.parameter (param::ampGain).setValueNotifyingHost (0.33333f);
        saved.setIrFilePath (pathText);
        saved.getStateInformation (withFile);
        ASSERT_TRUE (saved.createPatchXml (true)->writeTo (presetFile));
        saved.setIrFilePath ({});
        saved.getStateInformation (withoutFile);
        ASSERT_TRUE (saved.createPatchXml (true)->writeTo (presetWithout));
    }
    const auto input = notes (24000);

    for (const auto& f : refusedFiles)
    {
        folder.write ("room.wav", makeWavOf (f.samples, 1, 48000));
        for (const auto* way : { "state restored before prepareToPlay", "state restored while prepared", "preset",
                                 "program change" })
        {
            SCOPED_TRACE (juce::String (f.what) + ", " + way);
            const juce::String w (way);
            TornavelLurioAudioProcessor loaded, none;
            if (w.startsWith ("state"))
            {
                restoreAndPrepare (loaded, withFile, w.contains ("before"), 2);
                restoreAndPrepare (none, withoutFile, w.contains ("before"), 2);
                EXPECT_EQ (loaded.parameter (param::ampGain).getValue(), 0.33333f) << "the rest is restored";
            }
            else
            {
                for (auto* p : { &loaded, &none })
                    prepareIsolated (*p);
                if (w == "preset")
                {
                    EXPECT_EQ (loaded.loadPresetFile (presetFile.getFullPathName()), TornavelLurioAudioProcessor::presetLoaded);
                    none.loadPresetFile (presetWithout.getFullPathName());
                }
                else
                {
                    // Program 2's channel names the file (stored while it was good).
                    loaded.getProgram (2).channel[0].texts[0] = pathText;
                    loaded.setCurrentProgram (2);
                    none.setCurrentProgram (2);
                    for (auto* p : { &loaded, &none })
                        isolateTheImpulseResponseStage (*p);
                }
            }

            EXPECT_EQ (loaded.getTextParameter (0), juce::String());
            EXPECT_EQ (loaded.getIrFilePath(), juce::String());
            EXPECT_FALSE (savedIrPath (loaded).contains (pathText)) << "the state saved again names the refused file";
            const auto heard = play (loaded, input);
            EXPECT_GT (rmsOf (heard[0]), 0.01);
            EXPECT_EQ (heard, play (none, input));
        }
    }
}
