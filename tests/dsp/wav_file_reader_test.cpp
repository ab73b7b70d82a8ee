/*
 * Tests for WavFileReader, which reads a WAV image from memory, from a path or from an opened
 * RegularFile into doubles and records a WavResult for every refusal. Each test builds its images
 * with WavSpec and makeWav, sometimes edits single bytes, and then reads them through several
 * entry points. The checks cover exact scaling of every supported depth and tag, interleaving,
 * frame limits, the extensible format with its valid bits, walking chunks rather than searching
 * for tags, and the reason and explanation given for each refusal. Paths that name folders, FIFOs
 * or devices, or that are swapped for a FIFO during the open, must be refused without blocking.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cmath>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "dsp/PathSwapper.h"
#include "dsp/WavFileReader.h"
#include "dsp/WavTestFiles.h"

using namespace lurio;
using namespace lurio::testing;

namespace
{
// One sample's bytes, the format that carries them and the value they must read as.
struct ScalingCase
{
    const char* what;
    int bitsPerSample;
    int formatTag;
    // The sample's bytes in file order, low byte first as WAV stores them: { 0x00, 0x80 } is the
    // 16-bit code -32768.
    Bytes code;
    // Compared with EXPECT_EQ, so the reader must produce exactly this double, not something near
    // it.
    double expected;
};

// Copies the float's bit pattern into an integer and writes it with put32, so a NaN, an infinity
// or a denormal reaches the file unchanged.
Bytes floatBytes (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    Bytes b;
    put32 (b, bits);
    return b;
}

const double inf = std::numeric_limits<double>::infinity();

// The integer cases show an asymmetric scale: negative codes are divided by 2^(bits-1) and
// positive ones by 2^(bits-1)-1, so both ends land exactly on -1 and 1. For 16 bits, 0xffff (-1)
// reads as -1/32768 and 0x0001 as 1/32767. A float above full scale passes unchanged, while NaN
// and both infinities read as 0.
const ScalingCase scalingCases[] = {
    { "16-bit most negative", 16, 1, { 0x00, 0x80 }, -1.0 },
    { "16-bit most positive", 16, 1, { 0xff, 0x7f }, 1.0 },
    { "16-bit zero", 16, 1, { 0x00, 0x00 }, 0.0 },
    { "16-bit minus one code", 16, 1, { 0xff, 0xff }, -1.0 / 32768.0 },
    { "16-bit plus one code", 16, 1, { 0x01, 0x00 }, 1.0 / 32767.0 },
    { "16-bit under a float tag reads as integer", 16, 3, { 0x00, 0x80 }, -1.0 },
    { "24-bit most negative", 24, 1, { 0x00, 0x00, 0x80 }, -1.0 },
    { "24-bit minus one code", 24, 1, { 0xff, 0xff, 0xff }, -1.0 / 8388608.0 },
    { "24-bit most positive", 24, 1, { 0xff, 0xff, 0x7f }, 1.0 },
    { "24-bit mid code", 24, 1, { 0x00, 0x00, 0x40 }, 4194304.0 / 8388607.0 },
    { "24-bit under a float tag reads as integer", 24, 3, { 0xff, 0xff, 0x7f }, 1.0 },
    { "32-bit integer most negative", 32, 1, { 0x00, 0x00, 0x00, 0x80 }, -1.0 },
    { "32-bit integer most positive", 32, 1, { 0xff, 0xff, 0xff, 0x7f }, 1.0 },
    { "32-bit integer minus one code", 32, 1, { 0xff, 0xff, 0xff, 0xff }, -1.0 / 2147483648.0 },
    { "float passes exactly", 32, 3, floatBytes (0.123456789f), (double) 0.123456789f },
    { "float above full scale passes exactly", 32, 3, floatBytes (-3.75f), -3.75 },
    { "float denormal passes exactly", 32, 3, floatBytes (1.0e-40f), (double) 1.0e-40f },
    { "float NaN becomes zero", 32, 3, floatBytes (std::numeric_limits<float>::quiet_NaN()), 0.0 },
    { "float infinity becomes zero", 32, 3, floatBytes ((float) inf), 0.0 },
    { "float minus infinity becomes zero", 32, 3, floatBytes ((float) -inf), 0.0 },
};

// Only depth, tag and data are set. The test expects 48000 Hz and one channel, which therefore
// come from WavSpec's defaults.
Bytes oneSampleFile (const ScalingCase& c)
{
    WavSpec s;
    s.bitsPerSample = c.bitsPerSample;
    s.formatTag = c.formatTag;
    s.data = c.code;
    return makeWav (s);
}
} // namespace

TEST (WavFileReader, ScalesEveryFormatAsSpecified)
{
    TempFolder folder;
    for (const auto& c : scalingCases)
    {
        SCOPED_TRACE (c.what);
        const Bytes file = oneSampleFile (c);

        WavFileReader fromMemory;
        // The result's description is streamed only when the assertion fails, so a refusal prints
        // its reason.
        ASSERT_TRUE (fromMemory.loadFromMemory (file.data(), file.size())) << describeWavResult (fromMemory.getLastResult());
        ASSERT_EQ (fromMemory.getNumSamples(), 1);
        EXPECT_EQ (fromMemory.getSample (0), c.expected);
        // A NaN or an infinity read as 0 is counted, for callers that refuse such files.
        float asFloat = 0.0f;
        // asFloat is only filled for 32-bit float cases and otherwise stays 0, which is finite, so
        // every integer case expects a count of 0.
        if (c.bitsPerSample == 32 && c.formatTag == 3)
            std::memcpy (&asFloat, c.code.data(), sizeof asFloat);
        EXPECT_EQ (fromMemory.getNumNonFiniteSamples(), std::isfinite (asFloat) ? 0 : 1);

        // The file path gives the same.
        WavFileReader fromFile;
        // The same file name is rewritten for every case; write returns the path that load opens.
        ASSERT_TRUE (fromFile.load (folder.write ("one.wav", file).c_str()));
        EXPECT_EQ (fromFile.getSample (0), c.expected);
        EXPECT_EQ (fromFile.getSampleRate(), 48000);
        EXPECT_EQ (fromFile.getNumChannels(), 1);
    }
}

TEST (WavFileReader, StereoFileIsReadInterleavedFrameByFrame)
{
    // 24-bit stereo, data size 600, block align 6: 100 frames, 200 samples.
    std::vector<double> values;
    for (int frame = 0; frame < 100; ++frame)
    {
        // Each frame holds a left and a right value, so the samples must come back interleaved as
        // left, right, left, right.
        values.push_back (frame / 128.0);
        values.push_back (-frame / 256.0);
    }
    WavSpec s;
    s.channels = 2;
    s.bitsPerSample = 24;
    s.sampleRate = 44100;
    s.data = encodeSamples (values, 24, 1);
    ASSERT_EQ (s.data.size(), 600u);
    const Bytes file = makeWav (s);

    WavFileReader reader;
    ASSERT_TRUE (reader.loadFromMemory (file.data(), file.size()));
    EXPECT_EQ (reader.getHeader().blockAlign, 6);
    EXPECT_EQ (reader.getNumSamples(), 200);
    EXPECT_EQ (reader.getNumFramesInFile(), 100);
    EXPECT_EQ (reader.getNumChannels(), 2);
    EXPECT_EQ (reader.getSampleRate(), 44100);
    for (int frame = 0; frame < 100; ++frame)
    {
        // At 24 bits one code step is about 1.2e-7, so 1e-6 allows for the encoder's rounding
        // while still catching a wrong frame or channel.
        EXPECT_NEAR (reader.getSample (2 * frame), frame / 128.0, 1.0e-6);
        EXPECT_NEAR (reader.getSample (2 * frame + 1), -frame / 256.0, 1.0e-6);
    }
}

TEST (WavFileReader, ChunksBeforeTheDataAreSkipped)
{
    WavSpec s;
    s.data = encodeSamples ({ 0.5, -0.25, 0.125 }, 16, 1);
    s.chunksBeforeData = listChunk();
    s.chunksAfterFormat = makeChunk ("fact", Bytes { 3, 0, 0, 0 });
    const Bytes file = makeWav (s);

    WavFileReader reader;
    ASSERT_TRUE (reader.loadFromMemory (file.data(), file.size())) << describeWavResult (reader.getLastResult());
    ASSERT_EQ (reader.getNumSamples(), 3);
    // At 16 bits one code step is about 3.1e-5, well inside 1e-4.
    EXPECT_NEAR (reader.getSample (0), 0.5, 1.0e-4);
    EXPECT_NEAR (reader.getSample (1), -0.25, 1.0e-4);
    EXPECT_NEAR (reader.getSample (2), 0.125, 1.0e-4);
}

TEST (WavFileReader, AccessorsOutsideTheSamplesAnswerNeutrally)
{
    WavFileReader reader;
    EXPECT_FALSE (reader.isLoaded());
    // Before any load the reader reports one channel and a rate of 0, not garbage.
    EXPECT_EQ (reader.getNumChannels(), 1);
    EXPECT_EQ (reader.getSampleRate(), 0);
    EXPECT_EQ (reader.getNumSamples(), 0);
    EXPECT_EQ (reader.getSamples(), nullptr);
    EXPECT_EQ (reader.getSample (0), 0.0);

    const Bytes file = makeWavOf ({ 0.5, 0.25 }, 1, 48000);
    ASSERT_TRUE (reader.loadFromMemory (file.data(), file.size()));
    // The extremes of int must also read as 0, so the bounds check cannot overflow on the index.
    EXPECT_EQ (reader.getSample (-1), 0.0);
    EXPECT_EQ (reader.getSample (2), 0.0);
    EXPECT_EQ (reader.getSample (INT_MAX), 0.0);
    EXPECT_EQ (reader.getSample (INT_MIN), 0.0);
    EXPECT_EQ (reader.getSample (1), 0.25);

    // After freeSamples the samples are gone, but the channel count still answers its neutral 1.
    reader.freeSamples();
    EXPECT_FALSE (reader.isLoaded());
    EXPECT_EQ (reader.getSamples(), nullptr);
    EXPECT_EQ (reader.getSample (1), 0.0);
    EXPECT_EQ (reader.getNumChannels(), 1);
}

TEST (WavFileReader, CheckReadsTheHeaderOnly)
{
    const Bytes file = makeWavOf ({ 0.5, 0.25, 0.0, 1.0 }, 2, 96000);
    WavFileReader reader;
    // checkMemory parses the header and counts frames but allocates no samples: 4 values in stereo
    // make 2 frames.
    EXPECT_TRUE (reader.checkMemory (file.data(), file.size()));
    EXPECT_FALSE (reader.isLoaded());
    EXPECT_EQ (reader.getSamples(), nullptr);
    EXPECT_EQ (reader.getNumFramesInFile(), 2);
    EXPECT_EQ (reader.getHeader().sampleRate, 96000u);
}

TEST (WavFileReader, ReadsNoMoreFramesThanAsked)
{
    std::vector<double> values (2 * 1000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (double) (i % 7) / 8.0;
    const Bytes file = makeWavOf (values, 2, 48000);

    WavFileReader reader;
    // The third argument caps the frames read: 10 stereo frames give 20 samples, while
    // getNumFramesInFile still reports all 1000 frames.
    ASSERT_TRUE (reader.loadFromMemory (file.data(), file.size(), 10));
    EXPECT_EQ (reader.getNumSamples(), 20);
    EXPECT_EQ (reader.getNumFramesInFile(), 1000);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (reader.getSample (i), values[(size_t) i]);

    // A limit of 0 frames reads nothing and says so.
    EXPECT_FALSE (reader.loadFromMemory (file.data(), file.size(), 0));
    EXPECT_EQ (reader.getLastResult(), WavResult::noSamples);
}

TEST (WavFileReader, ASampleRateOfZeroIsLeftToTheCaller)
{
    // A rate of 0 is not a refusal; the reader passes it on for the caller to judge.
    const Bytes file = makeWavOf ({ 0.5 }, 1, 0);
    WavFileReader reader;
    ASSERT_TRUE (reader.loadFromMemory (file.data(), file.size()));
    EXPECT_EQ (reader.getSampleRate(), 0);
}

TEST (WavFileReader, ALoadReplacesTheSamplesAndAFailedLoadLeavesNone)
{
    TempFolder folder;
    const std::string good = folder.write ("good.wav", makeWavOf ({ 0.5, 0.25, 0.125 }, 1, 44100));
    // A bare RIFF/WAVE header with no chunks at all, which the walk refuses as chunkMissing.
    const std::string bad = folder.write ("bad.wav", Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' });

    // One NaN and two infinities among four samples: the count is 3, while the samples themselves
    // read as 0.
    const std::string holes = folder.write ("holes.wav", makeWavOf ({ std::nan (""), 0.5, -inf, inf }, 1, 44100));

    WavFileReader reader;
    ASSERT_TRUE (reader.load (holes.c_str()));
    EXPECT_EQ (reader.getNumNonFiniteSamples(), 3);
    // Loading twice checks that the non-finite count and the samples are replaced on each load,
    // not added to.
    ASSERT_TRUE (reader.load (good.c_str()));
    ASSERT_TRUE (reader.load (good.c_str()));
    EXPECT_EQ (reader.getNumSamples(), 3);
    EXPECT_EQ (reader.getNumNonFiniteSamples(), 0) << "counted per load";

    // A failed load also drops the samples of the earlier good load, so the reader never mixes an
    // old file with a new result.
    EXPECT_FALSE (reader.load (bad.c_str()));
    EXPECT_EQ (reader.getLastResult(), WavResult::chunkMissing);
    EXPECT_FALSE (reader.isLoaded());
    EXPECT_EQ (reader.getSamples(), nullptr);
    EXPECT_EQ (reader.getNumSamples(), 0);
    EXPECT_EQ (reader.getSampleRate(), 0);
}

TEST (WavFileReader, NonAsciiPathsAreTakenAsUtf8)
{
    TempFolder folder;
    // The name holds accented and Japanese characters in UTF-8; both checkFile and load must open
    // it.
    const std::string path = folder.write (u8"r\u00e9ponse \u30ad\u30e3\u30d3.wav", makeWavOf ({ 0.5 }, 1, 44100));
    WavFileReader reader;
    EXPECT_TRUE (reader.checkFile (path.c_str()));
    EXPECT_TRUE (reader.load (path.c_str()));
}

namespace
{
struct RejectionCase
{
    const char* what;
    Bytes file;
    WavResult expected;
};

// The base every rejection edits: four 16-bit mono samples. A plain function pointer is taken, so
// only lambdas without captures can be passed.
Bytes withSpec (void (*edit) (WavSpec&))
{
    WavSpec s;
    s.data = encodeSamples ({ 0.5, -0.5, 0.25, -0.25 }, 16, 1);
    edit (s);
    return makeWav (s);
}

Bytes validFile()
{
    // The unedited base, whose layout puts the format tag at 12, the data tag at 36 and the data
    // size at 40.
    return withSpec ([] (WavSpec&) {});
}

// Takes its bytes by value, so each case edits its own copy of the valid file.
Bytes edited (Bytes b, void (*edit) (Bytes&))
{
    edit (b);
    return b;
}

// Offsets in the canonical layout written by makeWav.
constexpr size_t dataSizeOffset = 40;

// Each case changes one thing in a valid file and names the WavResult that thing must produce.
std::vector<RejectionCase> rejectionCases()
{
    return {
        { "an empty file", {}, WavResult::emptyFile },
        { "a file shorter than the RIFF header", { 'R', 'I', 'F', 'F' }, WavResult::notRiffWave },
        { "no RIFF tag", edited (validFile(), [] (Bytes& b) { b[0] = 'X'; }), WavResult::notRiffWave },
        { "no WAVE tag", edited (validFile(), [] (Bytes& b) { b[8] = 'X'; }), WavResult::notRiffWave },
        { "no format chunk", edited (validFile(), [] (Bytes& b) { b[12] = 'X'; }), WavResult::chunkMissing },
        { "no data chunk", edited (validFile(), [] (Bytes& b) { b[36] = 'X'; }), WavResult::chunkMissing },
        { "two format chunks",
          withSpec ([] (WavSpec& s) { s.chunksBeforeData = makeChunk ("fmt ", Bytes (16, 1)); }),
          WavResult::chunkRepeated },
        { "a chunk before the data that runs past the end",
          withSpec ([] (WavSpec& s) {
              // An 8-byte JUNK chunk whose size byte is then raised far beyond what the file
              // holds.
              s.chunksBeforeData = makeChunk ("JUNK", Bytes (8, 0));
              s.chunksBeforeData[4] = 0xff; // its size: 255 bytes
          }),
          WavResult::chunkPastEnd },
        { "a chunk before the format that runs past the end",
          withSpec ([] (WavSpec& s) {
              s.chunksBeforeFormat = makeChunk ("JUNK", Bytes (8, 0));
              // A size close to 2^32, so an offset computed in 32 bits would wrap around; it must
              // be reported as past the end.
              set32At (s.chunksBeforeFormat, 4, 0xfffffff0u);
          }),
          WavResult::chunkPastEnd },
        { "the data tag twice before the format tag",
          edited (validFile(),
                  [] (Bytes& b) {
                      // The format tag overwritten by a second "data".
                      b[12] = 'd', b[13] = 'a', b[14] = 't', b[15] = 'a';
                  }),
          WavResult::chunkRepeated },
        { "a file that ends inside the format fields",
          Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0, 'f', 'm', 't', ' ', 16, 0 },
          WavResult::truncatedHeader },
        { "a file that ends inside the data size",
          edited (validFile(), [] (Bytes& b) { b.resize (dataSizeOffset + 2); }), WavResult::truncatedHeader },
        { "the extensible tag without its fields", withSpec ([] (WavSpec& s) { s.formatTag = 0xfffe; }),
          WavResult::badExtensibleFormat },
        { "a format chunk shorter than its fields", withSpec ([] (WavSpec& s) { s.formatChunkSizeOverride = 14; }),
          WavResult::shortFormatChunk },
        { "format tag 0", withSpec ([] (WavSpec& s) { s.formatTag = 0; }), WavResult::unsupportedFormat },
        { "zero channels",
          withSpec ([] (WavSpec& s) {
              // Block align stays nonzero, so the refusal must come from the channel count rather
              // than from a zero block align.
              s.channels = 0;
              s.blockAlign = 2;
          }),
          WavResult::badChannelCount },
        { "three channels", withSpec ([] (WavSpec& s) { s.channels = 3; }), WavResult::badChannelCount },
        { "8-bit samples", withSpec ([] (WavSpec& s) { s.bitsPerSample = 8; }), WavResult::unsupportedBitDepth },
        { "12-bit samples", withSpec ([] (WavSpec& s) { s.bitsPerSample = 12; }), WavResult::unsupportedBitDepth },
        { "64-bit float samples",
          withSpec ([] (WavSpec& s) {
              s.formatTag = 3;
              s.bitsPerSample = 64;
          }),
          WavResult::unsupportedBitDepth },
        { "block align 0", withSpec ([] (WavSpec& s) { s.blockAlign = 0; }), WavResult::badBlockAlign },
        { "block align larger than a frame", withSpec ([] (WavSpec& s) { s.blockAlign = 4; }), WavResult::badBlockAlign },
        { "block align smaller than a frame", withSpec ([] (WavSpec& s) { s.blockAlign = 1; }), WavResult::badBlockAlign },
        { "a sample rate beyond 32-bit signed",
          withSpec ([] (WavSpec& s) { s.sampleRate = 0x80000000u; }), WavResult::badSampleRate },
        { "a data size of 0", withSpec ([] (WavSpec& s) { s.dataSizeOverride = 0; }), WavResult::noSamples },
        { "a data size below one frame",
          withSpec ([] (WavSpec& s) {
              // A 16-bit stereo frame takes 4 bytes, so 3 bytes of data hold no whole frame.
              s.channels = 2;
              s.dataSizeOverride = 3;
          }),
          WavResult::noSamples },
        { "more data announced than the file holds",
          withSpec ([] (WavSpec& s) { s.dataSizeOverride = 10; }), WavResult::truncatedData },
        { "a data size of 4 GiB",
          withSpec ([] (WavSpec& s) { s.dataSizeOverride = 0xffffffffLL; }), WavResult::truncatedData },
        { "samples cut off by the end of the file",
          edited (validFile(), [] (Bytes& b) { b.pop_back(); }), WavResult::truncatedData },
    };
}
} // namespace

TEST (WavFileReader, RefusesDamagedFilesWithTheirReason)
{
    TempFolder folder;
    for (const auto& c : rejectionCases())
    {
        SCOPED_TRACE (c.what);
        WavFileReader reader;
        // The same reader object is reused for all four entry points; each call sets its own
        // result.
        EXPECT_FALSE (reader.loadFromMemory (c.file.data(), c.file.size()));
        EXPECT_EQ (reader.getLastResult(), c.expected) << describeWavResult (reader.getLastResult());
        EXPECT_FALSE (reader.isLoaded());
        EXPECT_EQ (reader.getSamples(), nullptr);
        // Even after a refusal the reader answers its neutral single channel.
        EXPECT_EQ (reader.getNumChannels(), 1);

        // Checking alone must find the same fault as a full load.
        EXPECT_FALSE (reader.checkMemory (c.file.data(), c.file.size()));
        EXPECT_EQ (reader.getLastResult(), c.expected);

        // The same bytes go through the path-based check and load, which must agree with the
        // in-memory answers.
        const std::string path = folder.write ("case.wav", c.file);
        EXPECT_FALSE (reader.checkFile (path.c_str()));
        EXPECT_EQ (reader.getLastResult(), c.expected);
        EXPECT_FALSE (reader.load (path.c_str()));
        EXPECT_EQ (reader.getLastResult(), c.expected);
        EXPECT_EQ (reader.getSamples(), nullptr);
    }
}

TEST (WavFileReader, TheValidBaseOfTheRejectionsLoads)
{
    // Confirms that the base loads, so each rejection above is caused by its own edit and nothing
    // else.
    const Bytes file = validFile();
    WavFileReader reader;
    EXPECT_TRUE (reader.loadFromMemory (file.data(), file.size()));
    EXPECT_EQ (reader.getNumSamples(), 4);
}

TEST (WavFileReader, PathsThatAreNotRegularFilesAreRefusedWithoutBlocking)
{
    TempFolder folder;
    const std::string fifo = (folder.path() / "pipe.wav").string();
    // A FIFO with no writer: opening it for reading in the usual blocking way waits until a writer
    // appears.
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    struct PathCase
    {
        const char* what;
        std::string path;
        WavResult expected;
    };
    // A folder, a FIFO and a device are refused as not regular files; /dev/zero would otherwise
    // never reach an end. A missing or empty path cannot be opened, and an empty regular file
    // opens but is refused as empty.
    const PathCase cases[] = {
        { "a folder", folder.path().string(), WavResult::notRegularFile },
        { "a FIFO without a writer", fifo, WavResult::notRegularFile },
        { "a character device", "/dev/zero", WavResult::notRegularFile },
        { "a missing file", (folder.path() / "missing.wav").string(), WavResult::cannotOpen },
        { "an empty path", "", WavResult::cannotOpen },
        { "an empty regular file", folder.write ("empty.wav", {}), WavResult::emptyFile },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Run on another thread so that a blocking open fails the test instead of
        // hanging it.
        auto outcome = std::async (std::launch::async, [&] {
            // The reader lives on the async thread, and both load and checkFile are tried against
            // the same path.
            WavFileReader reader;
            const bool loaded = reader.load (c.path.c_str());
            const bool checked = reader.checkFile (c.path.c_str());
            return std::make_tuple (loaded, checked, reader.getLastResult());
        });
        // A load that hung in open would leave the future pending, and the test fails here instead
        // of waiting forever.
        ASSERT_EQ (outcome.wait_for (std::chrono::seconds (5)), std::future_status::ready);
        const auto [loaded, checked, result] = outcome.get();
        EXPECT_FALSE (loaded);
        EXPECT_FALSE (checked);
        EXPECT_EQ (result, c.expected);
    }

    WavFileReader reader;
    // A null path is answered as cannotOpen, not dereferenced.
    EXPECT_FALSE (reader.load (nullptr));
    EXPECT_EQ (reader.getLastResult(), WavResult::cannotOpen);
}

// The path changes between a regular file and a FIFO while the reader opens it, as
// only a racing or hostile file system makes it: every load returns at once, with
// the file's samples or refusing the FIFO, and never waits for a writer.
TEST (WavFileReader, APathSwappedForAFifoWhileItIsOpenedNeverBlocks)
{
    TempFolder folder;
    const std::vector<double> values { 0.5, -0.25, 0.125 };
    const std::string path = folder.write ("ir.wav", makeWavOf (values, 1, 48000));
    const std::string fifo = (folder.path() / "swap.tmp").string();
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
    // Some file systems cannot exchange two names, and then the test is skipped instead of failed.
    if (! PathSwapper::supported (path, fifo))
        GTEST_SKIP() << "the file system cannot exchange two names";

    constexpr int attempts = 3000;
    int loaded = 0, refused = 0;
    std::vector<std::string> unexpected;
    // Keeps swapping the WAV file's name with the FIFO's while the loads below run.
    PathSwapper swapper (path, fifo);
    // Runs the loads while the swapper works and records whether any of them blocked, how many
    // finished and the longest one.
    const auto run = runWhileSwapping (swapper, attempts, [&] (int) {
        WavFileReader reader;
        if (reader.load (path.c_str()))
        {
            const bool same = reader.getNumSamples() == (int) values.size() && reader.getSample (0) == values[0]
                              && reader.getSample (1) == values[1] && reader.getSample (2) == values[2];
            // The conditional needs both arms to be int, so the push_back is joined with 0 through
            // the comma operator.
            same ? ++loaded : (unexpected.push_back ("other samples"), 0);
        }
        else if (reader.getLastResult() == WavResult::notRegularFile)
        {
            ++refused;
        }
        else
        {
            unexpected.push_back (describeWavResult (reader.getLastResult()));
        }
    });

    // A load that blocked would mean the open ran into the FIFO and waited for a writer.
    EXPECT_FALSE (run.blocked) << "a load waited in the FIFO's open after " << run.completed << " loads";
    EXPECT_EQ (run.completed, attempts);
    EXPECT_GT (swapper.swapCount(), 0);
    // gtest streams the message only when the expectation fails, so front() is called only when
    // the vector has an entry.
    EXPECT_TRUE (unexpected.empty()) << unexpected.size() << " loads ended otherwise, the first: " << unexpected.front();
    // The counts are printed to show how often each side of the race was hit; they are not
    // asserted.
    std::printf ("%d loads read the file, %d refused the FIFO, %ld swaps; longest load %.3f ms%s\n", loaded, refused,
                 swapper.swapCount(), run.longestSeconds * 1000.0, run.blocked ? "; one blocked" : "");
}

// A check and a load on one opened file read that file, whatever the path names by
// then: here a FIFO, which a second open by name would wait on.
TEST (WavFileReader, ACheckAndALoadOnOneOpenedFileReadThatFileAfterThePathChanged)
{
    TempFolder folder;
    const std::vector<double> values { 0.5, -0.25 };
    const std::string path = folder.write ("ir.wav", makeWavOf (values, 2, 44100));
    const std::string fifo = (folder.path() / "swap.tmp").string();
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    // Opens the WAV by name once; everything below reads through this handle.
    RegularFile file (path.c_str());
    ASSERT_TRUE (file.isOpen());
    // Swaps the two names in one step, so the path now names the FIFO while the open handle still
    // refers to the WAV file.
    ASSERT_EQ (::renameat2 (AT_FDCWD, path.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE), 0)
        << "the file system cannot exchange two names";

    WavFileReader reader;
    // Both the check and the load read the handle's file: its rate of 44100 and its stereo
    // samples, not the FIFO.
    EXPECT_TRUE (reader.checkFile (file));
    EXPECT_EQ (reader.getHeader().sampleRate, 44100u);
    ASSERT_TRUE (reader.load (file));
    EXPECT_EQ (reader.getNumChannels(), 2);
    EXPECT_EQ (reader.getSample (0), values[0]);
    EXPECT_EQ (reader.getSample (1), values[1]);

    // By name, the path is the FIFO now.
    EXPECT_FALSE (reader.load (path.c_str()));
    EXPECT_EQ (reader.getLastResult(), WavResult::notRegularFile);

    // A file that did not open answers with why.
    RegularFile missing ((folder.path() / "missing.wav").string().c_str());
    EXPECT_FALSE (reader.checkFile (missing));
    EXPECT_EQ (reader.getLastResult(), WavResult::cannotOpen);
    // The path now names the FIFO, so this RegularFile is refused as notRegularFile instead of
    // waiting for a writer.
    RegularFile pipe (path.c_str());
    EXPECT_FALSE (reader.load (pipe));
    EXPECT_EQ (reader.getLastResult(), WavResult::notRegularFile);
}

TEST (WavFileReader, TheChunkWalkStopsAtItsLimit)
{
    // A valid file whose data chunk's tag lies beyond the part looked at is refused;
    // the same file with the tag just inside it is read.
    const auto fileWithJunk = [] (size_t junkBytes) {
        WavSpec s;
        s.data = encodeSamples ({ 0.5 }, 16, 1);
        Bytes file = makeWav (s); // ..., "data" at 36
        Bytes junk;
        junk.reserve (junkBytes + 8);
        putTag (junk, "JUNK");
        put32 (junk, (std::uint32_t) junkBytes);
        junk.resize (junkBytes + 8, 0);
        file.insert (file.begin() + 36, junk.begin(), junk.end());
        return file;
    };
    // The reader's bound on how many bytes its chunk walk looks at.
    const size_t limit = (size_t) WavFileReader::maxScanBytes;

    WavFileReader reader;
    // With junkBytes equal to the limit, the data tag starts 44 bytes past it, so the walk ends
    // before finding any data chunk.
    const Bytes far = fileWithJunk (limit);
    EXPECT_FALSE (reader.loadFromMemory (far.data(), far.size()));
    EXPECT_EQ (reader.getLastResult(), WavResult::chunkMissing);

    // With limit - 48, the tag's four bytes end at 48 + limit - 48, exactly at the limit. With
    // limit - 47 they end one byte past it, and that file is refused.
    const Bytes near = fileWithJunk (limit - 48); // "data" ends exactly at the limit
    EXPECT_TRUE (reader.loadFromMemory (near.data(), near.size())) << describeWavResult (reader.getLastResult());
    const Bytes beyond = fileWithJunk (limit - 47); // its last byte one past the limit
    EXPECT_FALSE (reader.loadFromMemory (beyond.data(), beyond.size()));
}

TEST (WavFileReader, SwapsBytesOfFileValues)
{
    // Byte order is reversed within the value: 0x1234 becomes 0x3412.
    EXPECT_EQ (swapBytes16 (0x1234), 0x3412);
    EXPECT_EQ (swapBytes32 (0x12345678u), 0x78563412u);
    EXPECT_EQ (swapBytesFloat (swapBytesFloat (0.3f)), 0.3f);
    // Swapping works on the float's bit pattern, not its value, so the result is read back through
    // memcpy.
    const float one = 1.0f; // 0x3f800000
    std::uint32_t swapped;
    const float s = swapBytesFloat (one);
    std::memcpy (&swapped, &s, sizeof swapped);
    EXPECT_EQ (swapped, 0x0000803fu);
}

TEST (WavFileReader, DescribesEveryResult)
{
    // Casts every value from ok to readError. This assumes the results are numbered one after
    // another, and any result placed after readError is outside the loop.
    for (int r = (int) WavResult::ok; r <= (int) WavResult::readError; ++r)
        EXPECT_STRNE (describeWavResult ((WavResult) r), "unknown") << r;
}

namespace
{
// Samples that use the whole range, both ends included.
std::vector<double> rangeValues (int channels)
{
    // Includes both -1 and 1, so the extreme codes of each depth are exercised. Stereo adds two
    // values, giving 7 frames.
    std::vector<double> v = { 0.0, 1.0, -1.0, 0.5, -0.5, 0.25, -0.999, 0.001, 0.75, -0.125, 0.3, -0.7 };
    if (channels == 2)
        v.insert (v.end(), { -0.2, 0.9 });
    return v;
}

WavSpec specOf (int bits, int tag, int channels)
{
    WavSpec s;
    s.formatTag = tag;
    s.bitsPerSample = bits;
    s.channels = channels;
    s.sampleRate = 44100;
    s.data = encodeSamples (rangeValues (channels), bits, tag);
    return s;
}

std::vector<double> samplesOf (const WavFileReader& reader)
{
    // Copies the samples into a vector so that two readers can be compared whole with EXPECT_EQ.
    return std::vector<double> (reader.getSamples(), reader.getSamples() + reader.getNumSamples());
}

struct FormatCase
{
    int bits, tag, channels;
};

// Each entry is bits, tag and channels. The float tag on 16 and 24 bits reads as integers, plain
// or extensible.
const FormatCase formatCases[] = {
    { 16, 1, 1 },
    { 16, 1, 2 },
    { 24, 1, 1 },
    { 24, 1, 2 },
    { 32, 1, 1 },
    { 32, 1, 2 },
    { 32, 3, 1 },
    { 32, 3, 2 },
    // The float tag on 16 and 24 bits reads integers, in either form.
    { 16, 3, 1 },
    { 24, 3, 2 },
};
} // namespace

// The extensible format (tag 0xFFFE), as recorders and converters write it for 24
// bits and more: its PCM and IEEE-float sub-formats read exactly as the plain tags.
TEST (WavFileReader, TheExtensibleFormatReadsExactlyAsThePlainTags)
{
    for (const auto& c : formatCases)
    {
        SCOPED_TRACE (std::to_string (c.bits) + " bits, tag " + std::to_string (c.tag) + ", "
                      + std::to_string (c.channels) + " channel(s)");
        const Bytes plainFile = makeWav (specOf (c.bits, c.tag, c.channels));
        WavSpec ext = specOf (c.bits, c.tag, c.channels);
        ext.extensible = true;
        // The mask is set from the channel count only; the samples must not depend on it.
        ext.channelMask = c.channels == 2 ? 3 : 4;
        const Bytes extensibleFile = makeWav (ext);

        WavFileReader plain, extensible;
        EXPECT_TRUE (extensible.checkMemory (extensibleFile.data(), extensibleFile.size()));
        ASSERT_TRUE (plain.loadFromMemory (plainFile.data(), plainFile.size()));
        ASSERT_TRUE (extensible.loadFromMemory (extensibleFile.data(), extensibleFile.size()))
            << describeWavResult (extensible.getLastResult());
        EXPECT_EQ (extensible.getHeader().formatTag, 0xfffe);
        EXPECT_EQ (extensible.getNumChannels(), c.channels);
        EXPECT_EQ (extensible.getSampleRate(), 44100);
        // Exact equality: the extensible wrapping must not change a single sample of the plain
        // file.
        EXPECT_EQ (samplesOf (extensible), samplesOf (plain));
    }
}

namespace
{
struct LayoutCase
{
    const char* what;
    Bytes file;
    int numSamples = 3;
};

// The same three samples in files whose chunks are laid out in other ways.
std::vector<LayoutCase> layoutCases()
{
    // The same three 16-bit mono samples in every layout, with only the chunks around them
    // changed.
    const auto with = [] (void (*edit) (WavSpec&)) {
        WavSpec s;
        s.data = encodeSamples ({ 0.5, -0.25, 0.125 }, 16, 1);
        edit (s);
        return makeWav (s);
    };
    // makeChunk appends a pad byte after the odd 3-byte body; the body also spells part of a tag,
    // which the walk must never take for one.
    const Bytes oddChunk = makeChunk ("bext", Bytes { 'd', 'a', 't' }); // 3 bytes and the pad byte
    Bytes oddChunkUnpadded = oddChunk;
    oddChunkUnpadded.pop_back();
    // The pad byte is dropped while the size field stays 3, as a writer that omits padding would
    // leave it.
    set32At (oddChunkUnpadded, 4, 3);

    return {
        { "a LIST chunk before the data whose text holds \"data\"",
          with ([] (WavSpec& s) { s.chunksBeforeData = infoListChunk ({ { "ICMT", "data from the left mic" }, { "ISFT", "rec" } }); }) },
        { "a LIST chunk before the format whose text holds \"fmt \" and \"data\"",
          with ([] (WavSpec& s) { s.chunksBeforeFormat = infoListChunk ({ { "INAM", "fmt data" } }); }) },
        { "a JUNK chunk holding the format tag",
          with ([] (WavSpec& s) { s.chunksBeforeData = makeChunk ("JUNK", Bytes { 'f', 'm', 't', ' ', 16, 0, 0, 0 }); }) },
        { "a chunk of odd size with its pad byte",
          with ([] (WavSpec& s) { s.chunksBeforeData = makeChunk ("bext", Bytes { 'd', 'a', 't' }); }) },
        { "a chunk of odd size whose writer left the pad byte out", [&] {
             WavSpec s;
             s.data = encodeSamples ({ 0.5, -0.25, 0.125 }, 16, 1);
             s.chunksBeforeData = oddChunkUnpadded;
             return makeWav (s);
         }() },
        { "the pad byte left out before a data size that reads as text", [&] {
             // 3 samples and 59 zero bytes: 65 bytes, "A" the size's first byte.
             WavSpec s;
             s.data = encodeSamples ({ 0.5, -0.25, 0.125 }, 16, 1);
             // 6 bytes of samples plus 59 zero bytes make 65. That odd size is 32 whole frames at
             // 2 bytes a frame, which is why the case expects 32 samples.
             s.data.resize (65, 0);
             s.chunksBeforeData = oddChunkUnpadded;
             Bytes file = makeWav (s);
             // The pad byte after the odd 65-byte data chunk.
             file.push_back (0);
             return file;
         }(),
          32 },
        { "a format chunk with an empty extension", with ([] (WavSpec& s) { s.formatChunkSizeOverride = 18; }) },
        { "chunks after the data", [&] {
             WavSpec s;
             s.data = encodeSamples ({ 0.5, -0.25, 0.125 }, 16, 1);
             Bytes file = makeWav (s);
             file.push_back (0); // the data chunk's pad byte
             append (file, infoListChunk ({ { "ICMT", "data" } }));
             // Rewrites the RIFF size at 4 so that it covers the chunks appended after the data.
             set32At (file, 4, (std::uint32_t) (file.size() - 8));
             return file;
         }() },
    };
}
} // namespace

// The chunks are walked one after the other: text inside a chunk is never taken for a
// chunk, and an odd-sized chunk is followed by its pad byte.
TEST (WavFileReader, ChunksAreWalkedNotSearched)
{
    for (const auto& c : layoutCases())
    {
        SCOPED_TRACE (c.what);
        WavFileReader reader;
        ASSERT_TRUE (reader.loadFromMemory (c.file.data(), c.file.size())) << describeWavResult (reader.getLastResult());
        ASSERT_EQ (reader.getNumSamples(), c.numSamples);
        // 0.5 reads as 16384/32767 and 0.125 as 4096/32767, because positive codes are divided by
        // 32767. -0.25 reads exactly, as -8192/32768.
        EXPECT_EQ (reader.getSample (0), 16384.0 / 32767.0);
        EXPECT_EQ (reader.getSample (1), -0.25);
        EXPECT_EQ (reader.getSample (2), 4096.0 / 32767.0);
    }
}

// Fewer valid bits than the container holds: the samples are the container's upper
// bits, scaled by the valid bits as a plain file of that depth would be; the padding
// bits below them are not part of the sample.
TEST (WavFileReader, ValidBitsBelowTheContainerScaleByTheValidBits)
{
    struct Case
    {
        const char* what;
        int container, valid;
        Bytes code; // one sample
        double expected;
    };
    // The sample sits in the container's top bits. For 24 of 32, { 0x00, 0x01, 0x00, 0x00 } is
    // 0x00000100, whose upper 24 bits are 1, giving 1/8388607; setting the low byte to 0xff
    // changes nothing. For 12 of 16, 0x4000 has upper 12 bits 0x400 = 1024, giving 1024/2047.
    const Case cases[] = {
        { "24 of 32, most positive", 32, 24, { 0x00, 0xff, 0xff, 0x7f }, 1.0 },
        { "24 of 32, most negative", 32, 24, { 0x00, 0x00, 0x00, 0x80 }, -1.0 },
        { "24 of 32, one code", 32, 24, { 0x00, 0x01, 0x00, 0x00 }, 1.0 / 8388607.0 },
        { "24 of 32, padding bits set", 32, 24, { 0xff, 0x01, 0x00, 0x00 }, 1.0 / 8388607.0 },
        { "20 of 24, most positive", 24, 20, { 0xf0, 0xff, 0x7f }, 1.0 },
        { "20 of 24, minus one code", 24, 20, { 0xf0, 0xff, 0xff }, -1.0 / 524288.0 },
        { "12 of 16, half scale", 16, 12, { 0x00, 0x40 }, 1024.0 / 2047.0 },
        { "12 of 16, most negative", 16, 12, { 0x00, 0x80 }, -1.0 },
        { "all 24 of 24", 24, 24, { 0x01, 0x00, 0x00 }, 1.0 / 8388607.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WavSpec s;
        s.extensible = true;
        s.bitsPerSample = c.container;
        s.validBits = c.valid;
        s.data = c.code;
        const Bytes file = makeWav (s);
        WavFileReader reader;
        ASSERT_TRUE (reader.loadFromMemory (file.data(), file.size())) << describeWavResult (reader.getLastResult());
        EXPECT_EQ (reader.getHeader().validBitsPerSample, c.valid);
        EXPECT_EQ (reader.getSample (0), c.expected);
    }

    // 24 valid bits in a 32-bit container read exactly as the plain 24-bit file.
    WavSpec plain = specOf (24, 1, 2);
    WavSpec wide = plain;
    wide.extensible = true;
    wide.bitsPerSample = 32;
    wide.validBits = 24;
    wide.data.clear();
    // Each 3-byte sample gets a zero byte in front, which puts it into the upper 24 bits of a
    // 4-byte container.
    for (size_t i = 0; i < plain.data.size(); i += 3)
        append (wide.data, Bytes { 0, plain.data[i], plain.data[i + 1], plain.data[i + 2] });
    const Bytes plainFile = makeWav (plain), wideFile = makeWav (wide);
    WavFileReader a, b;
    ASSERT_TRUE (a.loadFromMemory (plainFile.data(), plainFile.size()));
    ASSERT_TRUE (b.loadFromMemory (wideFile.data(), wideFile.size()));
    EXPECT_EQ (samplesOf (b), samplesOf (a));
}

namespace
{
// A valid extensible 24-bit file of two samples, changed by the given edit.
Bytes extensibleWith (void (*edit) (WavSpec&))
{
    WavSpec s;
    s.extensible = true;
    s.bitsPerSample = 24;
    s.data = encodeSamples ({ 0.5, -0.5 }, 24, 1);
    edit (s);
    return makeWav (s);
}

// The ambisonic B-format GUID that some converters write in the extensible format.
Bytes bFormatGuid()
{
    // Sixteen bytes used as the sub-format; the reader must refuse them and print them in the
    // explanation.
    return Bytes { 0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };
}

struct ExtensionRefusal
{
    const char* what;
    Bytes file;
    WavResult expected;
    // Compared in full, so any change to the wording of an explanation fails the test.
    const char* explanation; // what the reader says it did not understand
};

std::vector<ExtensionRefusal> extensionRefusals()
{
    return {
        { "an ADPCM sub-format", extensibleWith ([] (WavSpec& s) { s.subFormat = subFormatGuid (2); }),
          WavResult::unsupportedSubFormat,
          "the extensible format's sub-format {00000002-0000-0010-8000-00AA00389B71} is neither PCM nor IEEE float" },
        { "the ambisonic B-format sub-format", extensibleWith ([] (WavSpec& s) { s.subFormat = bFormatGuid(); }),
          WavResult::unsupportedSubFormat,
          "the extensible format's sub-format {00000001-0721-11D3-8644-C8C1CA000000} is neither PCM nor IEEE float" },
        { "no extension at all", extensibleWith ([] (WavSpec& s) { s.formatChunkSizeOverride = 16; }),
          WavResult::badExtensibleFormat, "the extensible format's fields are incomplete" },
        { "an extension shorter than its fields", extensibleWith ([] (WavSpec& s) { s.extensionSize = 10; }),
          WavResult::badExtensibleFormat, "the extensible format's fields are incomplete" },
        { "a format chunk cut inside the GUID", extensibleWith ([] (WavSpec& s) { s.formatChunkSizeOverride = 30; }),
          WavResult::badExtensibleFormat, "the extensible format's fields are incomplete" },
        { "0 valid bits", extensibleWith ([] (WavSpec& s) { s.validBits = 0; }), WavResult::badValidBits,
          "0 valid bits do not fit a 24-bit sample" },
        { "more valid bits than the container", extensibleWith ([] (WavSpec& s) { s.validBits = 25; }),
          WavResult::badValidBits, "25 valid bits do not fit a 24-bit sample" },
        { "a float with 24 valid bits", extensibleWith ([] (WavSpec& s) {
              // A float sample has to use its whole 32-bit container, so 24 valid bits are
              // refused.
              s.formatTag = 3;
              s.bitsPerSample = 32;
              s.validBits = 24;
              s.data = encodeSamples ({ 0.5 }, 32, 3);
          }),
          WavResult::badValidBits, "24 valid bits do not fit a 32-bit float sample" },
        { "an 8-bit container", extensibleWith ([] (WavSpec& s) {
              s.bitsPerSample = 8;
              s.data = Bytes { 1, 2 };
          }),
          WavResult::unsupportedBitDepth, "only 16-, 24- and 32-bit samples are supported" },
    };
}
} // namespace

// What the reader does not understand in the extensible format it refuses, and its
// explanation says what it was.
TEST (WavFileReader, RefusesWhatItDoesNotUnderstandInTheExtensibleFormatAndSaysWhat)
{
    for (const auto& c : extensionRefusals())
    {
        SCOPED_TRACE (c.what);
        WavFileReader reader;
        EXPECT_FALSE (reader.loadFromMemory (c.file.data(), c.file.size()));
        EXPECT_EQ (reader.getLastResult(), c.expected) << describeWavResult (reader.getLastResult());
        // The explanation is checked only after the load; checkMemory below must give the same
        // result.
        EXPECT_EQ (reader.explainLastResult(), c.explanation);
        EXPECT_FALSE (reader.checkMemory (c.file.data(), c.file.size()));
        EXPECT_EQ (reader.getLastResult(), c.expected);
    }

    // A plain file refused for its tag names the tag.
    WavSpec adpcm;
    // Tag 2 in a plain format chunk: the explanation names the tag in four hex digits.
    adpcm.formatTag = 2;
    adpcm.data = Bytes { 0, 0 };
    const Bytes file = makeWav (adpcm);
    WavFileReader reader;
    EXPECT_FALSE (reader.checkMemory (file.data(), file.size()));
    EXPECT_EQ (reader.explainLastResult(), "format tag 0x0002 is neither PCM nor IEEE float");
}
