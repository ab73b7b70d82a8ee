#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <future>
#include <limits>
#include <string>

#include <sys/stat.h>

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
    Bytes code;
    double expected;
};

Bytes floatBytes (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    Bytes b;
    put32 (b, bits);
    return b;
}

const double inf = std::numeric_limits<double>::infinity();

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
        ASSERT_TRUE (fromMemory.loadFromMemory (file.data(), file.size())) << describeWavResult (fromMemory.getLastResult());
        ASSERT_EQ (fromMemory.getNumSamples(), 1);
        EXPECT_EQ (fromMemory.getSample (0), c.expected);

        // The file path gives the same.
        WavFileReader fromFile;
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
    EXPECT_NEAR (reader.getSample (0), 0.5, 1.0e-4);
    EXPECT_NEAR (reader.getSample (1), -0.25, 1.0e-4);
    EXPECT_NEAR (reader.getSample (2), 0.125, 1.0e-4);
}

TEST (WavFileReader, AccessorsOutsideTheSamplesAnswerNeutrally)
{
    WavFileReader reader;
    EXPECT_FALSE (reader.isLoaded());
    EXPECT_EQ (reader.getNumChannels(), 1);
    EXPECT_EQ (reader.getSampleRate(), 0);
    EXPECT_EQ (reader.getNumSamples(), 0);
    EXPECT_EQ (reader.getSamples(), nullptr);
    EXPECT_EQ (reader.getSample (0), 0.0);

    const Bytes file = makeWavOf ({ 0.5, 0.25 }, 1, 48000);
    ASSERT_TRUE (reader.loadFromMemory (file.data(), file.size()));
    EXPECT_EQ (reader.getSample (-1), 0.0);
    EXPECT_EQ (reader.getSample (2), 0.0);
    EXPECT_EQ (reader.getSample (INT_MAX), 0.0);
    EXPECT_EQ (reader.getSample (INT_MIN), 0.0);
    EXPECT_EQ (reader.getSample (1), 0.25);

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
    const Bytes file = makeWavOf ({ 0.5 }, 1, 0);
    WavFileReader reader;
    ASSERT_TRUE (reader.loadFromMemory (file.data(), file.size()));
    EXPECT_EQ (reader.getSampleRate(), 0);
}

TEST (WavFileReader, ALoadReplacesTheSamplesAndAFailedLoadLeavesNone)
{
    TempFolder folder;
    const std::string good = folder.write ("good.wav", makeWavOf ({ 0.5, 0.25, 0.125 }, 1, 44100));
    const std::string bad = folder.write ("bad.wav", Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' });

    WavFileReader reader;
    ASSERT_TRUE (reader.load (good.c_str()));
    ASSERT_TRUE (reader.load (good.c_str()));
    EXPECT_EQ (reader.getNumSamples(), 3);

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

Bytes withSpec (void (*edit) (WavSpec&))
{
    WavSpec s;
    s.data = encodeSamples ({ 0.5, -0.5, 0.25, -0.25 }, 16, 1);
    edit (s);
    return makeWav (s);
}

Bytes validFile()
{
    return withSpec ([] (WavSpec&) {});
}

Bytes edited (Bytes b, void (*edit) (Bytes&))
{
    edit (b);
    return b;
}

// Offsets in the canonical layout written by makeWav.
constexpr size_t dataSizeOffset = 40;

std::vector<RejectionCase> rejectionCases()
{
    return {
        { "an empty file", {}, WavResult::emptyFile },
        { "a file shorter than the RIFF header", { 'R', 'I', 'F', 'F' }, WavResult::notRiffWave },
        { "no RIFF tag", edited (validFile(), [] (Bytes& b) { b[0] = 'X'; }), WavResult::notRiffWave },
        { "no WAVE tag", edited (validFile(), [] (Bytes& b) { b[8] = 'X'; }), WavResult::notRiffWave },
        { "no format chunk", edited (validFile(), [] (Bytes& b) { b[12] = 'X'; }), WavResult::chunkMissing },
        { "no data chunk", edited (validFile(), [] (Bytes& b) { b[36] = 'X'; }), WavResult::chunkMissing },
        { "the format tag twice before the data tag",
          withSpec ([] (WavSpec& s) { s.chunksBeforeData = makeChunk ("JUNK", Bytes { 'f', 'm', 't', ' ' }); }),
          WavResult::chunkRepeated },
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
        { "the extensible format", withSpec ([] (WavSpec& s) { s.formatTag = 0xfffe; }), WavResult::unsupportedFormat },
        { "format tag 0", withSpec ([] (WavSpec& s) { s.formatTag = 0; }), WavResult::unsupportedFormat },
        { "zero channels",
          withSpec ([] (WavSpec& s) {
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
        EXPECT_FALSE (reader.loadFromMemory (c.file.data(), c.file.size()));
        EXPECT_EQ (reader.getLastResult(), c.expected) << describeWavResult (reader.getLastResult());
        EXPECT_FALSE (reader.isLoaded());
        EXPECT_EQ (reader.getSamples(), nullptr);
        EXPECT_EQ (reader.getNumChannels(), 1);

        EXPECT_FALSE (reader.checkMemory (c.file.data(), c.file.size()));
        EXPECT_EQ (reader.getLastResult(), c.expected);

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
    const Bytes file = validFile();
    WavFileReader reader;
    EXPECT_TRUE (reader.loadFromMemory (file.data(), file.size()));
    EXPECT_EQ (reader.getNumSamples(), 4);
}

TEST (WavFileReader, PathsThatAreNotRegularFilesAreRefusedWithoutBlocking)
{
    TempFolder folder;
    const std::string fifo = (folder.path() / "pipe.wav").string();
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    struct PathCase
    {
        const char* what;
        std::string path;
        WavResult expected;
    };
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
            WavFileReader reader;
            const bool loaded = reader.load (c.path.c_str());
            const bool checked = reader.checkFile (c.path.c_str());
            return std::make_tuple (loaded, checked, reader.getLastResult());
        });
        ASSERT_EQ (outcome.wait_for (std::chrono::seconds (5)), std::future_status::ready);
        const auto [loaded, checked, result] = outcome.get();
        EXPECT_FALSE (loaded);
        EXPECT_FALSE (checked);
        EXPECT_EQ (result, c.expected);
    }

    WavFileReader reader;
    EXPECT_FALSE (reader.load (nullptr));
    EXPECT_EQ (reader.getLastResult(), WavResult::cannotOpen);
}

TEST (WavFileReader, TheTagScanStopsAtItsLimit)
{
    // A valid file whose data chunk lies beyond the scanned part is refused; the same
    // file with the data chunk just inside it is read.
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
    const size_t limit = (size_t) WavFileReader::maxScanBytes;

    WavFileReader reader;
    const Bytes far = fileWithJunk (limit);
    EXPECT_FALSE (reader.loadFromMemory (far.data(), far.size()));
    EXPECT_EQ (reader.getLastResult(), WavResult::chunkMissing);

    const Bytes near = fileWithJunk (limit - 48); // "data" ends exactly at the limit
    EXPECT_TRUE (reader.loadFromMemory (near.data(), near.size())) << describeWavResult (reader.getLastResult());
    const Bytes beyond = fileWithJunk (limit - 47); // its last byte one past the limit
    EXPECT_FALSE (reader.loadFromMemory (beyond.data(), beyond.size()));
}

TEST (WavFileReader, SwapsBytesOfFileValues)
{
    EXPECT_EQ (swapBytes16 (0x1234), 0x3412);
    EXPECT_EQ (swapBytes32 (0x12345678u), 0x78563412u);
    EXPECT_EQ (swapBytesFloat (swapBytesFloat (0.3f)), 0.3f);
    const float one = 1.0f; // 0x3f800000
    std::uint32_t swapped;
    const float s = swapBytesFloat (one);
    std::memcpy (&swapped, &s, sizeof swapped);
    EXPECT_EQ (swapped, 0x0000803fu);
}

TEST (WavFileReader, DescribesEveryResult)
{
    for (int r = (int) WavResult::ok; r <= (int) WavResult::readError; ++r)
        EXPECT_STRNE (describeWavResult ((WavResult) r), "unknown") << r;
}
