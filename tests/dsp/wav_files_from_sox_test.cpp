// WAV files as a common tool writes them: sox (Debian's package) converts two known
// 16-bit sources into every format the reader takes, in the plain and in the
// extensible form (see SoxWavFiles.cmake, run by the fixture wav_files_from_sox).
// Every file must read as exactly the samples it was made from, also with a LIST/INFO
// chunk put in before its format and data.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "dsp/WavFileReader.h"
#include "dsp/WavTestFiles.h"

using namespace lurio;
using namespace lurio::testing;

namespace
{
struct SoxFile
{
    const char* name;
    const char* source; // the raw 16-bit samples it was made from
    int channels;
    int sampleRate;
    int bits;
    bool isFloat;
    std::uint16_t formatTag; // as sox writes it
};

// clang-format off
const SoxFile soxFiles[] = {
    { "mono-int16.wav",          "mono.raw",   1, 48000, 16, false, 0x0001 },
    { "mono-int24.wav",          "mono.raw",   1, 48000, 24, false, 0xfffe },
    { "mono-int24-plain.wav",    "mono.raw",   1, 48000, 24, false, 0x0001 },
    { "mono-int32.wav",          "mono.raw",   1, 48000, 32, false, 0xfffe },
    { "mono-int32-plain.wav",    "mono.raw",   1, 48000, 32, false, 0x0001 },
    { "mono-float32.wav",        "mono.raw",   1, 48000, 32, true,  0x0003 },
    { "stereo-int16.wav",        "stereo.raw", 2, 44100, 16, false, 0x0001 },
    { "stereo-int24.wav",        "stereo.raw", 2, 44100, 24, false, 0xfffe },
    { "stereo-int24-plain.wav",  "stereo.raw", 2, 44100, 24, false, 0x0001 },
    { "stereo-int32.wav",        "stereo.raw", 2, 44100, 32, false, 0xfffe },
    { "stereo-int32-plain.wav",  "stereo.raw", 2, 44100, 32, false, 0x0001 },
    { "stereo-float32.wav",      "stereo.raw", 2, 44100, 32, true,  0x0003 },
};
// clang-format on

std::string pathOf (const char* name)
{
    return std::string (LURIO_SOX_WAV_DIR) + "/" + name;
}

Bytes bytesOf (const char* name)
{
    std::ifstream in (pathOf (name), std::ios::binary);
    return Bytes (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

std::vector<std::int16_t> sourceCodes (const char* name)
{
    const Bytes raw = bytesOf (name);
    std::vector<std::int16_t> codes;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        codes.push_back ((std::int16_t) (raw[i] | (raw[i + 1] << 8)));
    return codes;
}

// A 16-bit code widened to `bits` as sox widens it (shifted left), read back with the
// reader's scaling; as a float it is code / 32768.
double expectedValue (std::int16_t code, int bits, bool isFloat)
{
    if (isFloat)
        return (double) code / 32768.0;
    const double wide = (double) code * (double) (1LL << (bits - 16));
    const double top = (double) ((1LL << (bits - 1)) - 1);
    return code > 0 ? wide / top : wide / (top + 1.0);
}

void expectReadsAsItsSource (const SoxFile& f, const Bytes& image)
{
    const auto codes = sourceCodes (f.source);
    ASSERT_FALSE (codes.empty()) << "run the test wav_files_from_sox first";

    WavFileReader reader;
    ASSERT_TRUE (reader.checkMemory (image.data(), image.size())) << describeWavResult (reader.getLastResult());
    ASSERT_TRUE (reader.loadFromMemory (image.data(), image.size())) << describeWavResult (reader.getLastResult());
    EXPECT_EQ (reader.getNumChannels(), f.channels);
    EXPECT_EQ (reader.getSampleRate(), f.sampleRate);
    ASSERT_EQ (reader.getNumSamples(), (int) codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        ASSERT_EQ (reader.getSample ((int) i), expectedValue (codes[i], f.bits, f.isFloat)) << "sample " << i;
}
} // namespace

TEST (WavFilesFromSox, EveryFileReadsAsTheSamplesItWasMadeFrom)
{
    for (const auto& f : soxFiles)
    {
        SCOPED_TRACE (f.name);
        const Bytes image = bytesOf (f.name);
        ASSERT_GT (image.size(), 44u) << "run the test wav_files_from_sox first";

        // The form sox chose, so that both forms are really read here.
        WavFileReader reader;
        reader.checkMemory (image.data(), image.size());
        EXPECT_EQ (reader.getHeader().formatTag, f.formatTag);

        expectReadsAsItsSource (f, image);

        // The same from the file itself.
        WavFileReader fromFile;
        ASSERT_TRUE (fromFile.load (pathOf (f.name).c_str()));
        EXPECT_EQ (fromFile.getNumSamples(), reader.getNumFramesInFile() * f.channels);
    }
}

TEST (WavFilesFromSox, TheSoundsOfBothSourcesReachFullScale)
{
    // Otherwise the table above would not check the ends of the range.
    for (const char* source : { "mono.raw", "stereo.raw" })
    {
        const auto codes = sourceCodes (source);
        ASSERT_FALSE (codes.empty()) << "run the test wav_files_from_sox first";
        EXPECT_EQ (*std::min_element (codes.begin(), codes.end()), -32768) << source;
        EXPECT_EQ (*std::max_element (codes.begin(), codes.end()), 32767) << source;
    }
}

TEST (WavFilesFromSox, ALISTChunkBeforeTheFormatAndTheDataChangesNothing)
{
    // Text that names both chunk tags, of odd length (a pad byte follows).
    const Bytes list = infoListChunk ({ { "ISFT", "sox" }, { "ICMT", "fmt and data of a room, take 2" } });
    for (const auto& f : soxFiles)
    {
        SCOPED_TRACE (f.name);
        const Bytes image = withChunkAt (bytesOf (f.name), 12, list);
        expectReadsAsItsSource (f, image);
    }
}
