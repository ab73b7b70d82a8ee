#include "effects/NewAmpIRLoader.h"

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <atomic>
#include <fstream>
#include <limits>
#include <cmath>
#include <thread>
#include <vector>

#include "dsp/WavTestFiles.h"
#include "SignalMeasures.h"

namespace lurio
{
namespace
{
using namespace lurio::testing;

juce::String utf8 (const std::string& s)
{
    return juce::String::fromUTF8 (s.c_str());
}

std::vector<double> decaying (int n, double first, unsigned seed)
{
    std::vector<double> v ((size_t) n);
    unsigned s = seed;
    for (int i = 0; i < n; ++i)
    {
        s = s * 1664525u + 1013904223u;
        v[(size_t) i] = 0.4 * std::exp (-0.003 * i) * ((double) (s >> 8) / (double) (1u << 24) - 0.5);
    }
    v[0] = first;
    return v;
}

std::vector<double> interleave (const std::vector<double>& l, const std::vector<double>& r)
{
    std::vector<double> out;
    for (size_t i = 0; i < l.size(); ++i)
    {
        out.push_back (l[i]);
        out.push_back (r[i]);
    }
    return out;
}

// A loader prepared the way the processor does it: rate and block size, prepare,
// the switch and the path, applyAllParameters.
struct LoaderTest : ::testing::Test
{
    void prepare (float rate, const std::string& path, bool autoResample = false, int block = 256)
    {
        blockSize = block;
        loader.setSampleRate (rate);
        loader.setBlockSize (block, true);
        applyAll (path, autoResample);
    }

    void applyAll (const std::string& path, bool autoResample)
    {
        loader.prepare();
        loader.setParameter (0, autoResample ? 1.0f : 0.0f);
        loader.setTextParameter (0, utf8 (path));
        loader.applyAllParameters();
    }

    // Sets a path and commits it, as the processor does while commits run.
    void commitPath (const std::string& path)
    {
        loader.setTextParameter (0, utf8 (path));
        loader.commitTextParameter (0);
    }

    std::string file (const std::vector<double>& interleaved, int channels, std::uint32_t rate)
    {
        return folder.write ("ir" + std::to_string (counter++) + ".wav", makeWavOf (interleaved, channels, rate));
    }

    std::vector<float> runMono (std::vector<float> x)
    {
        for (size_t pos = 0; pos < x.size(); pos += (size_t) blockSize)
            loader.processMono (x.data() + pos, (int) std::min<size_t> ((size_t) blockSize, x.size() - pos));
        return x;
    }

    void runStereo (std::vector<float>& l, std::vector<float>& r)
    {
        for (size_t pos = 0; pos < l.size(); pos += (size_t) blockSize)
            loader.processStereo (l.data() + pos, r.data() + pos, (int) std::min<size_t> ((size_t) blockSize, l.size() - pos));
    }

    static std::vector<float> impulse (int n)
    {
        std::vector<float> x ((size_t) n, 0.0f);
        x[0] = 1.0f;
        return x;
    }

    // The impulse response must be 0.2 times the built response, from sample 0.
    void expectConvolvesWith (const std::vector<float>& y, const float* response, int length)
    {
        for (int k = 0; k < (int) y.size(); ++k)
            ASSERT_NEAR (y[(size_t) k], k < length ? 0.2f * response[k] : 0.0f, 2.0e-6f) << "sample " << k;
    }

    TempFolder folder;
    NewAmpIRLoader loader;
    int blockSize = 256;
    int counter = 0;
};
} // namespace

TEST_F (LoaderTest, NamesDefaultsAndTheTextParameter)
{
    EXPECT_STREQ (loader.getName(), "IRLoader 3");
    ASSERT_EQ (loader.getNumParameters(), 1);
    EXPECT_STREQ (loader.getParameterName (0), "autoResampleOn");
    EXPECT_STREQ (loader.getParameterName (1), "");
    EXPECT_EQ (loader.getParameterDefault (0), 0.0f);
    EXPECT_EQ (loader.getParameterDefault (5), 0.0f);
    EXPECT_EQ (loader.getNumTextParameters(), 1);
    EXPECT_EQ (loader.getTextParameterName (0), juce::String ("irPathText"));
    EXPECT_EQ (loader.getTextParameterName (1), juce::String());
    EXPECT_EQ (loader.getTextParameterDefault (0), juce::String());
    EXPECT_EQ (loader.getTextParameter (0), juce::String());
    EXPECT_EQ (loader.getNumIrChannels(), 1);
    EXPECT_FALSE (loader.getFade().isSwitchOn());

    // "autoResampleOn" is on above 0.
    loader.setParameter (0, 0.00001f);
    EXPECT_TRUE (loader.isAutoResampleOn());
    loader.setParameter (0, 0.0f);
    EXPECT_FALSE (loader.isAutoResampleOn());

    // The stage is on exactly while the path is not empty; other indices are ignored.
    loader.setTextParameter (0, "/some/file.wav");
    EXPECT_TRUE (loader.getFade().isSwitchOn());
    EXPECT_EQ (loader.getTextParameter (0), juce::String ("/some/file.wav"));
    loader.setTextParameter (1, "");
    EXPECT_TRUE (loader.getFade().isSwitchOn());
    EXPECT_EQ (loader.getTextParameter (1), juce::String());
    loader.setTextParameter (0, "");
    EXPECT_FALSE (loader.getFade().isSwitchOn());
}

TEST_F (LoaderTest, AMonoFileIsHeardWindowedOnBothChannelsWithoutDelay)
{
    std::vector<double> x (100, 0.5);
    x[0] = 1.0;
    prepare (44100.0f, file (x, 1, 44100));
    ASSERT_EQ (loader.getLastLoadResult(), IrLoadResult::loaded);
    EXPECT_EQ (loader.getNumIrChannels(), 1);
    EXPECT_EQ (loader.getFade().getFadeLength(), 2048);

    const auto y = runMono (impulse (1024));
    EXPECT_NEAR (y[0], 0.2f, 1.0e-6f);
    EXPECT_NEAR (y[99], 0.2f * 0.5f * 0.08f, 1.0e-6f);
    expectConvolvesWith (y, loader.getResponseBuilder().getLeft(), 100);

    auto l = impulse (512), r = impulse (512);
    r[0] = -0.5f;
    runStereo (l, r);
    EXPECT_NEAR (l[99], 0.2f * 0.5f * 0.08f, 1.0e-6f);
    EXPECT_NEAR (r[99], -0.5f * 0.2f * 0.5f * 0.08f, 1.0e-6f);
}

TEST_F (LoaderTest, AStereoFileGivesTwoChannelsAndAMonoBlockHearsTheLeftOne)
{
    const auto left = decaying (3000, 0.9, 1);
    const auto right = decaying (3000, -0.7, 2);
    prepare (48000.0f, file (interleave (left, right), 2, 48000));
    EXPECT_EQ (loader.getNumIrChannels(), 2);
    const auto& built = loader.getResponseBuilder();
    ASSERT_EQ (built.getLength(), 3000);

    auto l = impulse (4096), r = impulse (4096);
    runStereo (l, r);
    expectConvolvesWith (l, built.getLeft(), 3000);
    expectConvolvesWith (r, built.getRight(), 3000);

    loader.prepare();
    loader.applyAllParameters();
    expectConvolvesWith (runMono (impulse (4096)), built.getLeft(), 3000);
}

TEST_F (LoaderTest, ResponsesAreCutTo4096BelowAnd8192From68000Hz)
{
    const auto x = decaying (10000, 1.0, 3);
    const std::string path = file (x, 1, 44100);
    struct Case
    {
        float rate;
        int length;
    };
    for (const Case c : { Case { 44100.0f, 4096 }, Case { 67999.0f, 4096 }, Case { 68000.0f, 8192 }, Case { 96000.0f, 8192 } })
    {
        SCOPED_TRACE (c.rate);
        prepare (c.rate, path);
        EXPECT_EQ (loader.getMaxResponseLength(), c.length);
        EXPECT_EQ (loader.getResponseBuilder().getLength(), c.length);
        expectConvolvesWith (runMono (impulse (c.length + 200)), loader.getResponseBuilder().getLeft(), c.length);
    }
}

TEST_F (LoaderTest, SettingAPathFadesTheResponseInAndClearingItFadesItOut)
{
    // A one-sample response of 1: the wet signal is 0.2 times the input.
    const std::string path = file ({ 1.0 }, 1, 48000);
    prepare (48000.0f, "");
    EXPECT_EQ (loader.getFade().getState(), BypassState::Off);
    const std::vector<float> ones (4096, 1.0f);
    EXPECT_EQ (runMono (ones), ones); // off: untouched

    commitPath (path);
    auto y = runMono (ones);
    EXPECT_EQ (y[0], 1.0f);
    EXPECT_NEAR (y[1024], 1.0f - 0.8f * 1024.0f / 2048.0f, 1.0e-4f);
    EXPECT_NEAR (y[2047], 0.2f + 0.8f / 2048.0f, 1.0e-4f);
    EXPECT_NEAR (y[2049], 0.2f, 1.0e-6f);
    EXPECT_EQ (loader.getFade().getState(), BypassState::On);

    commitPath ("");
    y = runMono (ones);
    EXPECT_NEAR (y[0], 0.2f, 1.0e-6f);
    EXPECT_NEAR (y[1024], 0.2f + 0.8f * 1024.0f / 2048.0f, 1.0e-4f);
    EXPECT_EQ (y[2100], 1.0f);
    EXPECT_EQ (loader.getFade().getState(), BypassState::Off);
    EXPECT_EQ (runMono (ones), ones);
}

TEST_F (LoaderTest, ANewPathWhileOnReplacesTheResponseWithoutAFade)
{
    prepare (48000.0f, file ({ 1.0 }, 1, 48000));
    const std::vector<float> ones (512, 1.0f);
    EXPECT_NEAR (runMono (ones)[0], 0.2f, 1.0e-6f);

    commitPath (file ({ -0.5 }, 1, 48000));
    const auto y = runMono (ones);
    for (float v : y)
        ASSERT_NEAR (v, -0.1f, 1.0e-6f);
    EXPECT_EQ (loader.getFade().getState(), BypassState::On);
}

namespace
{
// A sine on the left, another on the right: what the stage passes on must be exactly this.
void fillInput (std::vector<float>& l, std::vector<float>& r, size_t offset)
{
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = (float) std::sin (0.031 * (double) (offset + i));
        r[i] = 0.5f * (float) std::sin (0.017 * (double) (offset + i));
    }
}

struct UnusableCase
{
    const char* what;
    std::string path;
    IrLoadResult result;
    WavResult read;
};

// Files that are not there to be read: passed over, their path kept.
std::vector<UnusableCase> passedOverCases (const TempFolder& folder)
{
    return {
        { "a missing file", (folder.path() / "missing.wav").string(), IrLoadResult::unreadableFile, WavResult::cannotOpen },
        { "a folder of another machine", "/no/such/folder/room.wav", IrLoadResult::unreadableFile, WavResult::cannotOpen },
        { "a folder", folder.path().string(), IrLoadResult::unreadableFile, WavResult::notRegularFile },
    };
}

// Files refused for what they are or hold: never named.
std::vector<UnusableCase> refusedCases (const TempFolder& folder)
{
    const auto floats = [&] (const char* name, std::vector<double> samples) {
        return folder.write (name, makeWavOf (samples, 1, 48000));
    };
    const double inf = std::numeric_limits<double>::infinity();
    return {
        { "not a WAV file", folder.write ("text.wav", Bytes { 'h', 'e', 'l', 'l', 'o' }), IrLoadResult::unreadableFile,
          WavResult::notRiffWave },
        { "an 8-bit file", folder.write ("8bit.wav", [] {
             WavSpec s;
             s.bitsPerSample = 8;
             s.data = Bytes { 200, 50 };
             return makeWav (s);
         }()),
          IrLoadResult::unreadableFile, WavResult::unsupportedBitDepth },
        { "samples far beyond full scale", floats ("huge.wav", { 1.0e7, 0.5 }), IrLoadResult::samplesOutOfRange, WavResult::ok },
        { "float samples of 3e38", floats ("3e38.wav", { 3.0e38, -3.0e38 }), IrLoadResult::samplesOutOfRange, WavResult::ok },
        { "a NaN sample", floats ("nan.wav", { 0.5, std::nan ("") }), IrLoadResult::samplesNotFinite, WavResult::ok },
        { "infinite samples", floats ("inf.wav", { inf, -inf }), IrLoadResult::samplesNotFinite, WavResult::ok },
        { "a path too long for the store", "/" + std::string ((size_t) NewAmpIRLoader::maxPathBytes, 'p') + ".wav",
          IrLoadResult::pathTooLong, WavResult::ok },
    };
}

// A second loader beside the tested one, given what the tested one should end up as:
// both are fed the same input and must give the same output.
struct Reference
{
    Reference (float rate, int blockSize, const std::string& path)
    {
        loader.setSampleRate (rate);
        loader.setBlockSize (blockSize, true);
        loader.prepare();
        loader.setTextParameter (0, utf8 (path));
        loader.applyAllParameters();
    }

    void commitPath (const std::string& path)
    {
        loader.setTextParameter (0, utf8 (path));
        loader.commitTextParameter (0);
    }

    NewAmpIRLoader loader;
};

// Runs two loaders on the same input, block after block.
struct SideBySide
{
    NewAmpIRLoader& tested;
    NewAmpIRLoader& reference;
    int blockSize;
    size_t position = 0;
    std::vector<float> l, r, l2, r2;

    // True when every block came out the same from both.
    bool run (int blocks)
    {
        bool same = true;
        for (int b = 0; b < blocks; ++b, position += (size_t) blockSize)
        {
            l.resize ((size_t) blockSize);
            r.resize ((size_t) blockSize);
            fillInput (l, r, position);
            l2 = l, r2 = r;
            tested.processStereo (l.data(), r.data(), blockSize);
            reference.processStereo (l2.data(), r2.data(), blockSize);
            same = same && l == l2 && r == r2;
        }
        return same;
    }
};
} // namespace

// A file that is not there while one plays: the old response fades out exactly as
// when the path is cleared (the unload button), then the block passes untouched. The
// path stays as set and the channel count of the last good load is kept.
TEST_F (LoaderTest, AFileNotThereFadesOutLikeClearingThePathThenPasses)
{
    const std::string good = file (interleave (decaying (500, 0.9, 4), decaying (500, 0.8, 5)), 2, 48000);
    for (const auto& c : passedOverCases (folder))
    {
        SCOPED_TRACE (c.what);
        prepare (48000.0f, good);
        Reference cleared (48000.0f, blockSize, good); // the same, for the unload button
        ASSERT_EQ (loader.getNumIrChannels(), 2);
        EXPECT_FALSE (loader.isFileRefused());
        SideBySide both { loader, cleared.loader, blockSize };
        both.run (4);

        const auto refusals = loader.getRefusalCount();
        commitPath (c.path);
        cleared.commitPath ({});
        EXPECT_EQ (loader.getLastLoadResult(), c.result);
        EXPECT_EQ (loader.getLastReadResult(), c.read);
        EXPECT_TRUE (loader.isFileRefused());
        EXPECT_EQ (loader.getRefusalCount(), refusals) << "passed over, not refused";
        EXPECT_FALSE (loader.getFade().isSwitchOn());
        EXPECT_EQ (loader.getTextParameter (0), utf8 (c.path));
        EXPECT_EQ (loader.getNumIrChannels(), 2);

        EXPECT_TRUE (both.run (12)) << "the fade differs from the unload button's";
        EXPECT_EQ (loader.getFade().getState(), BypassState::Off);
        std::vector<float> expectedL ((size_t) blockSize), expectedR ((size_t) blockSize);
        fillInput (expectedL, expectedR, both.position);
        both.run (1);
        EXPECT_EQ (both.l, expectedL);
        EXPECT_EQ (both.r, expectedR);
    }
}

// A new path naming a file refused for what it holds, while another file plays: as if
// it had never been set. The path, the response, the switch and the channel count stay
// those of the file that played; the refusal is recorded for the owner to report.
TEST_F (LoaderTest, ARefusedFileLeavesThePathAndTheSoundThatPlayed)
{
    const std::string good = file (interleave (decaying (500, 0.9, 14), decaying (500, 0.8, 15)), 2, 48000);
    for (const auto& c : refusedCases (folder))
    {
        SCOPED_TRACE (c.what);
        prepare (48000.0f, good);
        Reference playsOn (48000.0f, blockSize, good);
        SideBySide both { loader, playsOn.loader, blockSize };
        both.run (3);

        const auto refusals = loader.getRefusalCount();
        commitPath (c.path);
        EXPECT_EQ (loader.getLastLoadResult(), c.result);
        EXPECT_EQ (loader.getRefusalCount(), refusals + 1);
        const auto refusal = loader.getLastRefusal();
        EXPECT_EQ (refusal.path, utf8 (c.path));
        EXPECT_EQ (refusal.result, c.result);
        EXPECT_EQ (refusal.readResult, c.read);

        EXPECT_EQ (loader.getTextParameter (0), utf8 (good));
        EXPECT_FALSE (loader.isFileRefused());
        EXPECT_TRUE (loader.getFade().isSwitchOn());
        EXPECT_EQ (loader.getNumIrChannels(), 2);
        EXPECT_TRUE (both.run (12)) << "the file that played must play on, unchanged";
        EXPECT_EQ (loader.getFade().getState(), BypassState::On);
        EXPECT_GT (rmsOf (both.l), 0.0);

        // Committed again, the path that played is the same path: no load is refused.
        loader.commitTextParameter (0);
        EXPECT_EQ (loader.getRefusalCount(), refusals + 1);
        EXPECT_TRUE (both.run (2));
    }

    // With no path before, the stage stays off; with a missing file before, that path
    // stays, passed over as before.
    const std::string missing = (folder.path() / "gone.wav").string();
    const std::string nan = refusedCases (folder)[4].path;
    for (const std::string& before : { std::string(), missing })
    {
        SCOPED_TRACE ("before: " + before);
        prepare (48000.0f, before);
        const bool passedOver = loader.isFileRefused();
        commitPath (nan);
        EXPECT_EQ (loader.getTextParameter (0), utf8 (before));
        EXPECT_EQ (loader.isFileRefused(), passedOver);
        EXPECT_FALSE (loader.getFade().isSwitchOn());
        const std::vector<float> x (700, 0.25f);
        EXPECT_EQ (runMono (x), x);
    }
}

// A stored state (applyAllParameters) naming a file that cannot be used sounds as if
// no file were set, from the first sample. A file not there keeps its path, and is
// heard as soon as the path is committed again once it is back; a refused file's path
// is dropped.
TEST_F (LoaderTest, AStateNamingAnUnusableFilePassesTheSignalFromTheStart)
{
    auto cases = passedOverCases (folder);
    const auto refused = refusedCases (folder);
    cases.insert (cases.end(), refused.begin(), refused.end());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const bool isRefused = isFileRefusal (c.result, c.read);
        prepare (48000.0f, file ({ 1.0 }, 1, 48000));
        runMono (std::vector<float> (300, 0.25f));
        const auto refusals = loader.getRefusalCount();
        applyAll (c.path, false);
        EXPECT_EQ (loader.getLastLoadResult(), c.result);
        EXPECT_EQ (loader.isFileRefused(), ! isRefused);
        EXPECT_EQ (loader.getTextParameter (0), isRefused ? juce::String() : utf8 (c.path));
        EXPECT_EQ (loader.getRefusalCount(), refusals + (isRefused ? 1 : 0));
        const std::vector<float> x (1000, 0.25f);
        EXPECT_EQ (runMono (x), x);
        EXPECT_EQ (loader.getFade().getState(), BypassState::Off);
        std::vector<float> l (700, 0.5f), r (700, -0.5f);
        runStereo (l, r);
        EXPECT_EQ (l, std::vector<float> (700, 0.5f));
        EXPECT_EQ (r, std::vector<float> (700, -0.5f));
    }

    // The missing file appears: committing the same path again fades it in.
    const std::string later = (folder.path() / "later.wav").string();
    applyAll (later, false);
    EXPECT_TRUE (loader.isFileRefused());
    folder.write ("later.wav", makeWavOf ({ -1.0 }, 1, 48000));
    commitPath (later);
    EXPECT_FALSE (loader.isFileRefused());
    EXPECT_EQ (loader.getFade().getState(), BypassState::Off) << "taken at the next block";
    const auto y = runMono (std::vector<float> (4096, 1.0f));
    EXPECT_EQ (y[0], 1.0f);
    EXPECT_NEAR (y[4000], -0.2f, 1.0e-6f);
    EXPECT_EQ (loader.getFade().getState(), BypassState::On);

    // Clearing the path: nothing passed over any more.
    applyAll ((folder.path() / "gone again.wav").string(), false);
    EXPECT_TRUE (loader.isFileRefused());
    commitPath ("");
    EXPECT_FALSE (loader.isFileRefused());
}

// The file of a path that plays becomes one that is refused (replaced on disk), and the
// path is loaded again: by a commit of the same path, or of "autoResampleOn". The path
// is dropped and the old response fades out as when the path is cleared.
TEST_F (LoaderTest, APathLoadedAgainWhoseFileIsNowRefusedIsDropped)
{
    for (const bool byAutoResample : { false, true })
    {
        SCOPED_TRACE (byAutoResample ? "autoResampleOn committed" : "the same path committed");
        const std::string path = folder.write ("changing.wav", makeWavOf (decaying (400, 0.9, 16), 1, 48000));
        prepare (48000.0f, path);
        Reference cleared (48000.0f, blockSize, path);
        SideBySide both { loader, cleared.loader, blockSize };
        both.run (2);

        folder.write ("changing.wav", makeWavOf ({ 0.5, std::nan (""), 0.25 }, 1, 48000));
        const auto refusals = loader.getRefusalCount();
        if (byAutoResample)
        {
            loader.setParameter (0, 1.0f);
            loader.commitParameter (0);
        }
        else
        {
            commitPath (path);
        }
        cleared.commitPath ({});
        EXPECT_EQ (loader.getRefusalCount(), refusals + 1);
        EXPECT_EQ (loader.getLastRefusal().result, IrLoadResult::samplesNotFinite);
        EXPECT_EQ (loader.getTextParameter (0), juce::String());
        EXPECT_FALSE (loader.isFileRefused());
        EXPECT_TRUE (both.run (12)) << "fades out as the unload button does";
        EXPECT_EQ (loader.getFade().getState(), BypassState::Off);
    }
}

TEST_F (LoaderTest, AFileIsLoadedAgainResampledForANewRate)
{
    const auto left = decaying (8192, 0.9, 6);
    const auto right = decaying (8192, 0.6, 7);
    const std::string path = file (interleave (left, right), 2, 96000);

    prepare (44100.0f, path, true);
    EXPECT_EQ (loader.getResponseBuilder().getLength(), 3763); // floor(8192 * 44100 / 96000)
    auto l = impulse (4096), r = impulse (4096);
    runStereo (l, r);
    expectConvolvesWith (r, loader.getResponseBuilder().getRight(), 3763);

    // The processor's prepareToPlay at a new rate: rate, block size, apply all.
    prepare (96000.0f, path, true);
    EXPECT_EQ (loader.getResponseBuilder().getLength(), 8192);
    l = impulse (8400), r = impulse (8400);
    runStereo (l, r);
    expectConvolvesWith (l, loader.getResponseBuilder().getLeft(), 8192);

    // Without resampling the 96 kHz file is used sample for sample at 48 kHz.
    prepare (48000.0f, path, false);
    EXPECT_EQ (loader.getResponseBuilder().getLength(), 4096);
    EXPECT_NEAR (loader.getResponseBuilder().getLeft()[0], 0.9f, 1.0e-6f);
}

TEST_F (LoaderTest, CommittingAutoResampleReloadsAtOnce)
{
    const std::string path = file (decaying (1000, 0.9, 8), 1, 48000);
    prepare (44100.0f, path, false);
    EXPECT_EQ (loader.getResponseBuilder().getLength(), 1000);

    loader.setParameter (0, 1.0f);
    EXPECT_EQ (loader.getResponseBuilder().getLength(), 1000); // stored only
    loader.commitParameter (0);
    EXPECT_EQ (loader.getResponseBuilder().getLength(), 918); // floor(1000 * 44100 / 48000)

    // With the path empty the commit loads silence; the stage is off and passes.
    commitPath ("");
    loader.commitParameter (0);
    EXPECT_EQ (loader.getLastLoadResult(), IrLoadResult::noPath);
    EXPECT_EQ (loader.getResponseBuilder().getLength(), 0);
    loader.applyAllParameters();
    const std::vector<float> x (300, 0.25f);
    EXPECT_EQ (runMono (x), x);
}

TEST_F (LoaderTest, APathTooLongForTheStoreIsRefusedNeverCut)
{
    // A real file whose path is exactly as long as the store holds, and a path that
    // begins with it but goes on: cutting the second would open the first.
    const std::string base = (folder.path() / "").string();
    const std::string exact = base + std::string ((size_t) NewAmpIRLoader::maxPathBytes - base.size(), 'a');
    ASSERT_EQ (exact.size(), (size_t) NewAmpIRLoader::maxPathBytes);
    {
        std::ofstream out (exact, std::ios::binary);
        const Bytes wav = makeWavOf ({ 1.0 }, 1, 48000);
        out.write (reinterpret_cast<const char*> (wav.data()), (std::streamsize) wav.size());
    }
    prepare (48000.0f, exact);
    EXPECT_EQ (loader.getLastLoadResult(), IrLoadResult::loaded);
    EXPECT_EQ (loader.getTextParameter (0), utf8 (exact));

    commitPath (exact + ".wav");
    EXPECT_EQ (loader.getLastLoadResult(), IrLoadResult::pathTooLong);
    EXPECT_EQ (loader.getLastRefusal().path, utf8 (exact + ".wav"));
    EXPECT_EQ (loader.getTextParameter (0), utf8 (exact)) << "the file that played stays";
    EXPECT_TRUE (loader.getFade().isSwitchOn());
    EXPECT_NEAR (runMono (std::vector<float> (4096, 1.0f)).back(), 0.2f, 1.0e-6f);

    // Multi-byte characters count as their UTF-8 bytes: 130 two-byte letters fit,
    // 131 do not.
    const juce::String fits = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 130);
    const juce::String tooLong = fits + juce::String::fromUTF8 ("\xc3\xa9");
    commitPath (fits.toStdString());
    EXPECT_EQ (loader.getLastLoadResult(), IrLoadResult::unreadableFile);
    EXPECT_EQ (loader.getTextParameter (0), fits);
    commitPath (tooLong.toStdString());
    EXPECT_EQ (loader.getLastLoadResult(), IrLoadResult::pathTooLong);
    EXPECT_EQ (loader.getTextParameter (0), fits);
}

TEST_F (LoaderTest, NonAsciiPathsReachTheFile)
{
    const std::string path = folder.write (u8"Ra\u0308ume \u2013 Halle.wav", makeWavOf ({ 0.5 }, 1, 48000));
    prepare (48000.0f, path);
    EXPECT_EQ (loader.getLastLoadResult(), IrLoadResult::loaded);
    EXPECT_NEAR (runMono (impulse (8))[0], 0.1f, 1.0e-6f);
}

TEST_F (LoaderTest, PrepareForgetsTheInputHeardBefore)
{
    const std::string path = file (decaying (2000, 0.9, 9), 1, 44100);
    prepare (44100.0f, path);
    std::vector<float> noise (3000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (float) std::sin (0.37 * (double) i);
    runMono (noise);

    applyAll (path, false);
    expectConvolvesWith (runMono (impulse (3000)), loader.getResponseBuilder().getLeft(), 2000);
}

TEST_F (LoaderTest, ApplyAllEndsAFadeAtOnce)
{
    prepare (48000.0f, "");
    commitPath (file ({ 1.0 }, 1, 48000));
    runMono (std::vector<float> (100, 1.0f));
    EXPECT_EQ (loader.getFade().getState(), BypassState::FadingIn);
    loader.applyAllParameters();
    const auto y = runMono (std::vector<float> (16, 1.0f));
    EXPECT_EQ (loader.getFade().getState(), BypassState::On);
    EXPECT_NEAR (y[0], 0.2f, 1.0e-6f);
}

TEST_F (LoaderTest, BlocksLongerThanPreparedAreConvolvedWhole)
{
    std::vector<double> x (700, 0.0);
    x[0] = 1.0;
    x[650] = 0.5;
    prepare (44100.0f, file (x, 1, 44100), false, 64);
    std::vector<float> y = impulse (1000);
    loader.processMono (y.data(), (int) y.size());
    expectConvolvesWith (y, loader.getResponseBuilder().getLeft(), 700);
}

TEST_F (LoaderTest, LoadsOnAnotherThreadWhileAudioRunsStayFiniteAndEndInTheLastFile)
{
    const std::string a = file (decaying (4000, 0.9, 10), 1, 44100);
    const std::string b = file (interleave (decaying (3000, 0.5, 11), decaying (3000, -0.5, 12)), 2, 96000);
    const std::string broken = folder.write ("broken.wav", Bytes { 'R', 'I', 'F', 'F', 1, 2, 3 });
    prepare (44100.0f, a, true, 128);

    std::atomic<bool> stop { false };
    std::atomic<int> changes { 0 };
    std::thread control ([&] {
        const std::string paths[] = { a, b, "", broken, a };
        for (int n = 0; ! stop.load(); n = ++changes)
        {
            if (n % 7 == 6)
            {
                applyAll (paths[n % 5], n % 2 == 0);
            }
            else
            {
                loader.setParameter (0, (float) (n % 2));
                commitPath (paths[n % 5]);
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    bool finite = true;
    float peak = 0.0f;
    std::vector<float> l (128), r (128);
    // At least 3000 blocks and 100 changes (bounded by the block count).
    for (int block = 0; block < 400000 && (block < 3000 || changes.load() < 100); ++block)
    {
        for (int i = 0; i < 128; ++i)
        {
            l[(size_t) i] = (float) std::sin (0.05 * (block * 128 + i));
            r[(size_t) i] = -l[(size_t) i];
        }
        if (loader.getNumIrChannels() > 1 || block % 2 == 0)
            loader.processStereo (l.data(), r.data(), 128);
        else
            loader.processMono (l.data(), 128);
        for (int i = 0; i < 128; ++i)
        {
            finite = finite && std::isfinite (l[(size_t) i]) && std::isfinite (r[(size_t) i]);
            peak = std::max ({ peak, std::abs (l[(size_t) i]), std::abs (r[(size_t) i]) });
        }
    }
    stop.store (true);
    control.join();
    EXPECT_GE (changes.load(), 100);
    EXPECT_TRUE (finite);
    EXPECT_LT (peak, 50.0f);

    // Settled: the last file committed is the one heard.
    applyAll (a, false);
    expectConvolvesWith (runMono (impulse (4200)), loader.getResponseBuilder().getLeft(), 4000);
}

} // namespace lurio
