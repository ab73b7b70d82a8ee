/*
 * Tests how IrFileResponseBuilder turns a WAV file into a left/right response: it finds the peak
 * over both channels, applies a Hamming tail window from that peak to the last sample, can
 * resample to the running rate, cuts to the requested length, and refuses bad input by leaving the
 * buffers silent. The helpers make deterministic signals, and the fixture writes each one to its
 * own file in a temporary folder for build to read back. Expected buffers come from the same
 * window formula, or from a whole-channel resampler, and are compared sample for sample.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/LagrangeResampler.h"
#include "dsp/WavTestFiles.h"
#include "effects/dsp/IrFileResponseBuilder.h"

using namespace lurio;
using namespace lurio::testing;

namespace
{
// Reference weight for sample k: a Hamming window of T = 2 * (length - peak) - 1 points, placed so
// its centre is on the peak and its last point is the last sample. Example: length 64, peak 20
// gives T = 87, so k = 20 maps to cos(pi) and weight 1, and k = 63 maps to cos(2 pi) and weight
// 0.08.
double hammingTail (int k, int length, int peak)
{
    // With peak = length - 1, t is 1 and the divisor t - 1 is zero, so these tests only call this
    // with the peak before the last sample.
    const double t = 2.0 * (length - peak) - 1.0;
    return 0.54 - 0.46 * std::cos (6.283185307179586476925286766559 * (k - length + t) / (t - 1.0));
}

// Reproducible noise in [-scale, scale) from a fixed seed, so every run writes the same files.
std::vector<double> noise (int n, unsigned seed, double scale = 0.5)
{
    std::vector<double> v ((size_t) n);
    unsigned s = seed;
    for (auto& x : v)
    {
        // Linear congruential step; unsigned wrap-around is the intended modulo 2^32.
        s = s * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give [0, 1), which is mapped to [-1, 1) and then scaled.
        x = scale * ((double) (s >> 8) / (double) (1u << 24) * 2.0 - 1.0);
    }
    return v;
}

// A decaying response with its largest sample at `peak`.
std::vector<double> decayingResponse (int n, int peak, unsigned seed)
{
    // The noise (at most 0.5) is multiplied by an exponential decay and by 0.5, so every other
    // sample stays below 0.25.
    auto v = noise (n, seed);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] *= std::exp (-0.002 * i) * 0.5;
    // This makes the peak 0.9 at a known index, well above any noise sample.
    v[(size_t) peak] = 0.9;
    return v;
}

// Gives frames as L, R pairs; r must be at least as long as l.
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

struct IrFileBuild : ::testing::Test
{
    // The counter gives each call a new file name, so paths written earlier in a test stay valid
    // and unchanged.
    std::string write (const std::vector<double>& interleaved, int channels, std::uint32_t rate)
    {
        return folder.write ("ir" + std::to_string (counter++) + ".wav", makeWavOf (interleaved, channels, rate));
    }

    TempFolder folder;
    // One builder serves every build in a test, so each build must fully replace what the last one
    // left.
    IrFileResponseBuilder builder;
    int counter = 0;
};
} // namespace

// Tests applyTailWindow directly: the weight is exactly 1 on the peak, falls to 0.08 at the end,
// and matches hammingTail everywhere.
TEST (IrTailWindow, FallsFromOneAtThePeakToPointZeroEightAtTheEnd)
{
    // Peak at 0 in 100 samples: T = 199.
    std::vector<float> ones (100, 1.0f);
    applyTailWindow (ones.data(), 100, 0);
    EXPECT_EQ (ones[0], 1.0f);
    EXPECT_FLOAT_EQ (ones[99], 0.08f);
    // With the peak at 0 the whole response is the falling half, so every weight is strictly below
    // the one before.
    for (int k = 1; k < 100; ++k)
        EXPECT_LT (ones[(size_t) k], ones[(size_t) k - 1]) << k;

    // Peak in the middle: the weight is 1 on the peak, the rising half before it.
    std::vector<float> mid (64, 1.0f);
    applyTailWindow (mid.data(), 64, 20);
    EXPECT_FLOAT_EQ (mid[20], 1.0f);
    EXPECT_FLOAT_EQ (mid[63], 0.08f);
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ (mid[(size_t) k], (float) hammingTail (k, 64, 20)) << k;
}

TEST (IrTailWindow, APeakOnTheLastSampleLeavesTheResponseAsItIs)
{
    for (int length : { 1, 2, 50 })
    {
        std::vector<float> v ((size_t) length);
        for (int k = 0; k < length; ++k)
            v[(size_t) k] = 0.01f * (float) (k + 1);
        const auto before = v;
        // A peak on the last sample leaves nothing to taper, so the values are unchanged, even for
        // a single sample.
        applyTailWindow (v.data(), length, length - 1);
        EXPECT_EQ (v, before) << length;
    }
    // A peak one before the end: T = 3, the last sample gets 0.08, no division by zero.
    std::vector<float> two { 1.0f, 1.0f };
    // Peak 0, length 2: T = 3, so k = 0 maps to cos(pi) (weight 1) and k = 1 maps to cos(2 pi)
    // (weight 0.08).
    applyTailWindow (two.data(), 2, 0);
    EXPECT_EQ (two[0], 1.0f);
    EXPECT_FLOAT_EQ (two[1], 0.08f);
}

TEST (IrResponsePeak, IsTheFirstIndexOfTheLargestMagnitudeOverBothChannels)
{
    const float left[] = { 0.1f, -0.9f, 0.3f, 0.9f, 0.0f };
    const float right[] = { 0.0f, 0.2f, 0.0f, 0.0f, -0.95f };
    // Left only: -0.9 at 1 and 0.9 at 3 tie in magnitude, and the first index wins.
    EXPECT_EQ (findResponsePeak (left, nullptr, 5), 1);
    // With both channels, -0.95 on the right at 4 is the largest magnitude.
    EXPECT_EQ (findResponsePeak (left, right, 5), 4);
    const float zeros[] = { 0.0f, 0.0f, 0.0f };
    // All-zero and empty inputs both give index 0.
    EXPECT_EQ (findResponsePeak (zeros, zeros, 3), 0);
    EXPECT_EQ (findResponsePeak (left, right, 0), 0);
}

TEST_F (IrFileBuild, AMonoFileAtTheRunningRateIsWindowedAndCopiedToBothChannels)
{
    std::vector<double> x (100, 0.5);
    x[0] = 1.0;
    // No resampling and equal rates, so the 100 file samples pass through as they are, apart from
    // the window.
    ASSERT_EQ (builder.build (write (x, 1, 44100).c_str(), false, 44100.0f, 4096), IrLoadResult::loaded);
    EXPECT_EQ (builder.getLength(), 100);
    // The file's channel count is reported as 1, though the mono samples fill both outputs.
    EXPECT_EQ (builder.getNumChannels(), 1);
    EXPECT_EQ (builder.getPeakIndex(), 0);
    EXPECT_EQ (builder.getLeft()[0], 1.0f);
    EXPECT_FLOAT_EQ (builder.getLeft()[99], 0.5f * 0.08f);
    for (int k = 0; k < 100; ++k)
    {
        // The input is 0.5 everywhere except 1.0 at k = 0, hence the factor 2 there.
        EXPECT_EQ (builder.getLeft()[k], 0.5f * (k == 0 ? 2.0f : 1.0f) * (float) hammingTail (k, 100, 0)) << k;
        EXPECT_EQ (builder.getRight()[k], builder.getLeft()[k]) << k;
    }
    // Beyond the loaded length, the fixed buffer of maxLength samples holds zeros.
    for (int k = 100; k < IrFileResponseBuilder::maxLength; ++k)
        ASSERT_EQ (builder.getLeft()[k], 0.0f);
}

TEST_F (IrFileBuild, TheEarlierOfTwoEqualPeaksIsThePeak)
{
    std::vector<double> x (40, 0.1);
    x[10] = -0.75;
    x[25] = 0.75;
    ASSERT_EQ (builder.build (write (x, 1, 48000).c_str(), false, 48000.0f, 4096), IrLoadResult::loaded);
    // -0.75 and 0.75 tie in magnitude; the earlier index is the peak, and the peak keeps its sign
    // and weight 1.
    EXPECT_EQ (builder.getPeakIndex(), 10);
    EXPECT_EQ (builder.getLeft()[10], -0.75f);
}

TEST_F (IrFileBuild, AStereoFileTakesItsPeakFromEitherChannelAndWindowsBothAlike)
{
    const std::vector<double> silent (300, 0.0);
    const auto right = decayingResponse (300, 37, 3);
    // A silent left channel with the peak on the right: the peak search spans both channels.
    ASSERT_EQ (builder.build (write (interleave (silent, right), 2, 48000).c_str(), false, 48000.0f, 4096),
               IrLoadResult::loaded);
    EXPECT_EQ (builder.getNumChannels(), 2);
    EXPECT_EQ (builder.getPeakIndex(), 37);
    for (int k = 0; k < 300; ++k)
    {
        EXPECT_EQ (builder.getLeft()[k], 0.0f);
        // The silent left channel stays zero, and the right channel gets the window placed at the
        // right channel's peak.
        EXPECT_EQ (builder.getRight()[k], (float) right[(size_t) k] * (float) hammingTail (k, 300, 37)) << k;
    }

    const auto left = decayingResponse (300, 5, 4);
    ASSERT_EQ (builder.build (write (interleave (left, right), 2, 48000).c_str(), false, 48000.0f, 4096),
               IrLoadResult::loaded);
    EXPECT_EQ (builder.getPeakIndex(), 5); // 0.9 at 5 comes before 0.9 at 37
    for (int k = 0; k < 300; ++k)
    {
        // One window, placed at the shared peak, weights both channels.
        const float w = (float) hammingTail (k, 300, 5);
        EXPECT_EQ (builder.getLeft()[k], (float) left[(size_t) k] * w) << k;
        EXPECT_EQ (builder.getRight()[k], (float) right[(size_t) k] * w) << k;
    }
}

TEST_F (IrFileBuild, WithoutResamplingTheFileIsUsedSampleForSample)
{
    // A 48 kHz file at 44100 Hz plays at 44100 Hz: the samples are not converted.
    const auto x = decayingResponse (3000, 0, 5);
    // The 48 kHz file differs from the 44100 Hz running rate, but with resampling off its length
    // and samples are kept.
    ASSERT_EQ (builder.build (write (x, 1, 48000).c_str(), false, 44100.0f, 4096), IrLoadResult::loaded);
    EXPECT_EQ (builder.getLength(), 3000);
    for (int k = 0; k < 3000; ++k)
        EXPECT_EQ (builder.getLeft()[k], (float) x[(size_t) k] * (float) hammingTail (k, 3000, 0)) << k;
}

TEST_F (IrFileBuild, ALongFileIsCutToTheConvolutionLength)
{
    const auto x = decayingResponse (10000, 3, 6);
    const std::string path = write (x, 1, 44100);
    for (const int maxLength : { 4096, 8192 })
    {
        SCOPED_TRACE (maxLength);
        ASSERT_EQ (builder.build (path.c_str(), false, 44100.0f, maxLength), IrLoadResult::loaded);
        EXPECT_EQ (builder.getLength(), maxLength);
        // The window is placed over the cut length, so the last kept sample gets 0.08 whatever
        // followed it in the file.
        EXPECT_FLOAT_EQ (builder.getLeft()[maxLength - 1], (float) x[(size_t) maxLength - 1] * 0.08f);
        // The sample after the cut is checked only when it still lies inside the fixed buffer.
        if (maxLength < IrFileResponseBuilder::maxLength)
        {
            EXPECT_EQ (builder.getLeft()[maxLength], 0.0f);
        }
    }
}

namespace
{
// expectedLength is the converted length floor(frames * runningRate / fileRate), limited to
// maxLength.
struct ResampleCase
{
    int frames;
    std::uint32_t fileRate;
    float runningRate;
    int maxLength;
    int expectedLength;
};

// The rows cover down- and up-conversion, cuts, equal rates and a fractional running rate.
const ResampleCase resampleCases[] = {
    { 8192, 96000, 44100.0f, 4096, 3763 }, // floor(8192 * 44100 / 96000)
    { 8192, 96000, 48000.0f, 4096, 4096 },
    { 20000, 96000, 44100.0f, 4096, 4096 }, // 9187 outputs, cut
    { 8192, 96000, 96000.0f, 8192, 8192 },  // equal rates: low-passed only
    { 3000, 44100, 96000.0f, 8192, 6530 },  // floor(3000 * 96000 / 44100)
    { 5000, 44100, 192000.0f, 8192, 8192 },
    { 1000, 48000, 44100.9f, 4096, 918 }, // the running rate is truncated to 44100
};
} // namespace

TEST_F (IrFileBuild, ResamplingGivesTheConvertedLengthCutAndTheSameSamplesAsAFullConversion)
{
    for (const auto& c : resampleCases)
    {
        SCOPED_TRACE (std::to_string (c.frames) + " frames at " + std::to_string (c.fileRate) + " Hz to "
                      + std::to_string (c.runningRate));
        const auto l = decayingResponse (c.frames, 2, 7);
        const auto r = decayingResponse (c.frames, 9, 8);
        ASSERT_EQ (builder.build (write (interleave (l, r), 2, c.fileRate).c_str(), true, c.runningRate, c.maxLength),
                   IrLoadResult::loaded);
        ASSERT_EQ (builder.getLength(), c.expectedLength);

        // Reference: each whole channel through the resampler, as float, windowed.
        std::vector<float> expected[2];
        const std::vector<double>* sources[2] = { &l, &r };
        for (int ch = 0; ch < 2; ++ch)
        {
            // Samples are rounded through float first, so the reference starts from the same
            // values as the builder.
            std::vector<double> asRead (c.frames);
            for (int i = 0; i < c.frames; ++i)
                asRead[(size_t) i] = (double) (float) (*sources[ch])[(size_t) i];
            // The whole channel is converted without a length limit, so matching its first samples
            // shows the cut takes the same samples as a full conversion.
            LagrangeResampler full (asRead.data(), c.frames, (int) c.fileRate, (int) c.runningRate,
                                    LagrangeResampler::unbounded);
            const double* out = full.resample();
            for (int k = 0; k < c.expectedLength; ++k)
                expected[ch].push_back ((float) out[k]);
        }
        // The peak is looked for in the resampled data, not in the file; both channels share it.
        const int peak = findResponsePeak (expected[0].data(), expected[1].data(), c.expectedLength);
        EXPECT_EQ (builder.getPeakIndex(), peak);
        applyTailWindow (expected[0].data(), c.expectedLength, peak);
        applyTailWindow (expected[1].data(), c.expectedLength, peak);
        for (int k = 0; k < c.expectedLength; ++k)
        {
            ASSERT_EQ (builder.getLeft()[k], expected[0][(size_t) k]) << k;
            ASSERT_EQ (builder.getRight()[k], expected[1][(size_t) k]) << k;
        }
        if (c.expectedLength < IrFileResponseBuilder::maxLength)
        {
            // Nothing is written past the converted length.
            EXPECT_EQ (builder.getLeft()[c.expectedLength], 0.0f);
        }
    }
}

TEST_F (IrFileBuild, ExtremeFileRatesStayBounded)
{
    // 1 Hz to 44100 Hz: every input sample spreads over 44100 outputs; the response is
    // cut to its length like any other.
    ASSERT_EQ (builder.build (write (noise (10, 1), 1, 1).c_str(), true, 44100.0f, 4096), IrLoadResult::loaded);
    // 10 frames at 1 Hz convert to 441000 samples, of which 4096 are kept.
    EXPECT_EQ (builder.getLength(), 4096);

    // The highest rate a header can carry: 100 frames convert to no output at all.
    ASSERT_EQ (builder.build (write (noise (100, 2), 1, 0x7fffffff).c_str(), true, 44100.0f, 4096),
               IrLoadResult::loaded);
    // 100 * 44100 / 2147483647 floors to zero frames, which is a successful, empty build.
    EXPECT_EQ (builder.getLength(), 0);
    for (int k = 0; k < IrFileResponseBuilder::maxLength; ++k)
        ASSERT_EQ (builder.getLeft()[k], 0.0f);

    // The same buffer after the empty build: only finite values.
    for (int k = 0; k < 4096; ++k)
        ASSERT_TRUE (std::isfinite (builder.getLeft()[k]));
}

TEST_F (IrFileBuild, RefusalsLeaveSilenceAndSayWhy)
{
    // A good build first, so that a refusal visibly clears it.
    const std::string good = write (decayingResponse (500, 0, 9), 1, 44100);
    // 1e7 is far beyond full scale and must be refused.
    std::vector<double> huge (50, 0.1);
    huge[7] = 1.0e7;

    // Each row gives the builder result and the WAV read result expected for the refusal.
    struct Case
    {
        const char* what;
        std::string path;
        bool resample;
        float runningRate;
        IrLoadResult expected;
        WavResult read;
    };
    const Case cases[] = {
        { "no path", "", false, 44100.0f, IrLoadResult::noPath, WavResult::ok },
        { "a missing file", (folder.path() / "missing.wav").string(), false, 44100.0f, IrLoadResult::unreadableFile,
          WavResult::cannotOpen },
        { "a folder", folder.path().string(), false, 44100.0f, IrLoadResult::unreadableFile, WavResult::notRegularFile },
        { "a damaged file", folder.write ("bad.wav", Bytes { 'R', 'I', 'F', 'F' }), false, 44100.0f,
          IrLoadResult::unreadableFile, WavResult::notRiffWave },
        { "a 0 Hz file with resampling", write ({ 0.5, 0.25 }, 1, 0), true, 44100.0f, IrLoadResult::badSampleRate,
          WavResult::ok },
        { "a running rate of 0 Hz with resampling", good, true, 0.0f, IrLoadResult::badSampleRate, WavResult::ok },
        { "a running rate below 1 Hz with resampling", good, true, 0.5f, IrLoadResult::badSampleRate, WavResult::ok },
        { "a NaN running rate with resampling", good, true, std::numeric_limits<float>::quiet_NaN(),
          IrLoadResult::badSampleRate, WavResult::ok },
        { "samples far beyond full scale", write (huge, 1, 44100), false, 44100.0f, IrLoadResult::samplesOutOfRange,
          WavResult::ok },
        { "float samples of 3e38", write ({ 0.5, 3.0e38, -3.0e38 }, 1, 44100), false, 44100.0f,
          IrLoadResult::samplesOutOfRange, WavResult::ok },
        { "a NaN sample", write ({ 0.5, std::numeric_limits<double>::quiet_NaN(), 0.25 }, 1, 44100), false, 44100.0f,
          IrLoadResult::samplesNotFinite, WavResult::ok },
        { "an infinite sample", write ({ 0.5, 0.25, std::numeric_limits<double>::infinity() }, 1, 44100), false,
          44100.0f, IrLoadResult::samplesNotFinite, WavResult::ok },
        { "only minus infinity, resampled", write ({ -std::numeric_limits<double>::infinity() }, 1, 48000), true,
          44100.0f, IrLoadResult::samplesNotFinite, WavResult::ok },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A good build before each case, so the checks below show that the refusal cleared the
        // previous response.
        ASSERT_EQ (builder.build (good.c_str(), false, 44100.0f, 4096), IrLoadResult::loaded);
        EXPECT_EQ (builder.build (c.path.c_str(), c.resample, c.runningRate, 4096), c.expected);
        EXPECT_EQ (builder.getReadResult(), c.read);
        // Every refusal leaves length and channel count at zero and both buffers silent.
        EXPECT_EQ (builder.getLength(), 0);
        EXPECT_EQ (builder.getNumChannels(), 0);
        for (int k = 0; k < IrFileResponseBuilder::maxLength; ++k)
        {
            ASSERT_EQ (builder.getLeft()[k], 0.0f);
            ASSERT_EQ (builder.getRight()[k], 0.0f);
        }
    }
    // A null path is reported like an empty one.
    EXPECT_EQ (builder.build (nullptr, false, 44100.0f, 4096), IrLoadResult::noPath);
}

// A 0 Hz header is refused only when resampling needs the rate; without it the samples play as
// they are.
TEST_F (IrFileBuild, ZeroHertzFilesPlayWithoutResampling)
{
    std::vector<double> x = { 0.5, -0.125, 0.0625, 0.25 };
    ASSERT_EQ (builder.build (write (x, 1, 0).c_str(), false, 44100.0f, 4096), IrLoadResult::loaded);
    EXPECT_EQ (builder.getLength(), 4);
    EXPECT_EQ (builder.getLeft()[0], 0.5f);
}

// What a refusal means for a file: refused for what it is or holds (it never plays as
// it is), or passed over for now (it may be there, readable, another time).
TEST (IrLoadResults, TheFileIsRefusedForWhatItHoldsNotForBeingAbsent)
{
    // Each row pairs a builder result with a WAV read result and says whether the file is refused
    // for its content.
    struct Case
    {
        IrLoadResult result;
        WavResult read;
        bool refused;
    };
    const Case cases[] = {
        { IrLoadResult::loaded, WavResult::ok, false },
        { IrLoadResult::noPath, WavResult::ok, false },
        { IrLoadResult::unreadableFile, WavResult::cannotOpen, false },
        { IrLoadResult::unreadableFile, WavResult::notRegularFile, false },
        { IrLoadResult::unreadableFile, WavResult::readError, false },
        { IrLoadResult::unreadableFile, WavResult::outOfMemory, false },
        { IrLoadResult::outOfMemory, WavResult::ok, false },
        { IrLoadResult::pathTooLong, WavResult::ok, true },
        { IrLoadResult::unreadableFile, WavResult::emptyFile, true },
        { IrLoadResult::unreadableFile, WavResult::notRiffWave, true },
        { IrLoadResult::unreadableFile, WavResult::unsupportedBitDepth, true },
        { IrLoadResult::unreadableFile, WavResult::unsupportedSubFormat, true },
        { IrLoadResult::unreadableFile, WavResult::truncatedData, true },
        { IrLoadResult::badSampleRate, WavResult::ok, true },
        { IrLoadResult::samplesOutOfRange, WavResult::ok, true },
        { IrLoadResult::samplesNotFinite, WavResult::ok, true },
    };
    // The described names go into the failure message, so a wrong row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ (isFileRefusal (c.result, c.read), c.refused)
            << describeIrLoadResult (c.result) << " / " << describeWavResult (c.read);
}
