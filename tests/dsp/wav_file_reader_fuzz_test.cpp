// Thousands of damaged and hostile WAV images, derived deterministically from valid
// ones: every truncation, every header field set to boundary values, random byte
// and tag mutations and chunk sizes. The reader must answer every one without
// crashing, reading past the image or producing a non-finite sample (see
// WavReaderFuzzing.h for the invariants). A build with -DLURIO_SANITIZE=ON runs the
// same cases under the address and undefined-behaviour sanitizers.

#include <gtest/gtest.h>

#include <random>

#include "dsp/WavReaderFuzzing.h"
#include "dsp/WavTestFiles.h"

using namespace lurio;
using namespace lurio::testing;

namespace
{
std::vector<Bytes> seedImages()
{
    std::vector<Bytes> seeds;
    const std::vector<double> ramp = { 0.0, 0.5, -0.5, 1.0, -1.0, 0.25, -0.125, 0.75 };
    for (const auto& [bits, tag] : { std::pair { 16, 1 }, { 24, 1 }, { 32, 1 }, { 32, 3 }, { 16, 3 } })
        for (int channels : { 1, 2 })
            seeds.push_back (makeWavOf (ramp, channels, 48000, bits, tag));

    WavSpec withChunks;
    withChunks.channels = 2;
    withChunks.bitsPerSample = 24;
    withChunks.data = encodeSamples (ramp, 24, 1);
    withChunks.chunksAfterFormat = makeChunk ("fact", Bytes { 4, 0, 0, 0 });
    withChunks.chunksBeforeData = listChunk();
    seeds.push_back (makeWav (withChunks));

    // The extensible format, and chunks laid out for the walk: text holding the tags,
    // odd sizes with and without their pad byte.
    for (const auto& [bits, tag] : { std::pair { 16, 1 }, { 24, 1 }, { 32, 1 }, { 32, 3 } })
    {
        WavSpec ext;
        ext.extensible = true;
        ext.formatTag = tag;
        ext.bitsPerSample = bits;
        ext.channels = 2;
        ext.validBits = tag == 1 && bits > 16 ? bits - 4 : bits;
        ext.data = encodeSamples (ramp, bits, tag);
        ext.chunksBeforeFormat = infoListChunk ({ { "ICMT", "data fmt " } });
        ext.chunksBeforeData = makeChunk ("bext", Bytes { 'd', 'a', 't' });
        seeds.push_back (makeWav (ext));
    }
    Bytes unpadded = makeChunk ("bext", Bytes { 'f', 'm', 't' });
    unpadded.pop_back();
    WavSpec noPad;
    noPad.data = encodeSamples (ramp, 16, 1);
    noPad.chunksBeforeData = unpadded;
    seeds.push_back (makeWav (noPad));
    return seeds;
}

// The offsets of the header fields in the canonical layout, with their widths.
struct Field
{
    size_t offset;
    int width;
};
const Field headerFields[] = { { 4, 4 }, { 16, 4 }, { 20, 2 }, { 22, 2 }, { 24, 4 }, { 28, 4 }, { 32, 2 }, { 34, 2 }, { 40, 4 } };

const std::uint32_t boundaryValues[] = { 0u, 1u, 2u, 3u, 4u, 6u,
                                         8u, 16u, 24u, 32u, 0x7fffu, 0x8000u,
                                         0xfffeu, 0xffffu, 0x10000u, 0x7fffffffu, 0x80000000u, 0xfffffff0u,
                                         0xfffffffeu, 0xffffffffu };

void setField (Bytes& b, const Field& f, std::uint32_t v)
{
    if (f.offset + (size_t) f.width > b.size())
        return;
    for (int i = 0; i < f.width; ++i)
        b[f.offset + (size_t) i] = (std::uint8_t) ((v >> (8 * i)) & 0xff);
}

void expectSurvives (const Bytes& image, const std::string& what)
{
    const std::string problem = checkWavReaderOn (image.data(), image.size());
    ASSERT_TRUE (problem.empty()) << what << ": " << problem;
}

// Each field of the seed set to each boundary value in turn; returns the cases tried.
template <size_t numFields>
int eachFieldAtBoundaryValues (const Bytes& seed, const Field (&fields)[numFields])
{
    int cases = 0;
    for (const Field& f : fields)
        for (std::uint32_t v : boundaryValues)
        {
            Bytes b = seed;
            setField (b, f, v);
            expectSurvives (b, "field at " + std::to_string (f.offset) + " = " + std::to_string (v));
            ++cases;
        }
    return cases;
}
} // namespace

TEST (WavFileReaderFuzz, EveryTruncationOfValidFiles)
{
    int cases = 0;
    for (const Bytes& seed : seedImages())
        for (size_t length = 0; length <= seed.size(); ++length, ++cases)
            expectSurvives (Bytes (seed.begin(), seed.begin() + (long) length), "truncated to " + std::to_string (length));
    EXPECT_GT (cases, 500);
}

TEST (WavFileReaderFuzz, HeaderFieldsAtBoundaryValues)
{
    int cases = 0;
    for (const Bytes& seed : seedImages())
    {
        // One field at a time, and pairs of fields (sizes against counts).
        cases += eachFieldAtBoundaryValues (seed, headerFields);
        for (const Field& f : headerFields)
            for (const Field& g : headerFields)
                for (std::uint32_t v : { 0u, 1u, 0xffffffffu, 0x80000000u })
                {
                    Bytes b = seed;
                    setField (b, f, v);
                    setField (b, g, v ^ 0x5a5a5a5au);
                    expectSurvives (b, "fields at " + std::to_string (f.offset) + " and " + std::to_string (g.offset));
                    ++cases;
                }
    }
    EXPECT_GT (cases, 5000);
}

TEST (WavFileReaderFuzz, RandomMutationsOfBytesTagsAndSizes)
{
    std::mt19937 rng (20240611);
    const auto seeds = seedImages();
    const char* tags[] = { "fmt ", "data", "RIFF", "WAVE", "LIST" };
    int accepted = 0, cases = 0;

    for (int round = 0; round < 20000; ++round, ++cases)
    {
        Bytes b = seeds[rng() % seeds.size()];
        const int mutations = 1 + (int) (rng() % 6);
        for (int m = 0; m < mutations && ! b.empty(); ++m)
        {
            switch (rng() % 7)
            {
                case 0: b[rng() % b.size()] = (std::uint8_t) rng(); break;
                case 1: b[rng() % b.size()] ^= (std::uint8_t) (1u << (rng() % 8)); break;
                case 2:
                {
                    // A tag written over any position (duplicates, tags inside chunks).
                    const size_t at = rng() % b.size();
                    const char* tag = tags[rng() % 5];
                    for (size_t i = 0; i < 4 && at + i < b.size(); ++i)
                        b[at + i] = (std::uint8_t) tag[i];
                    break;
                }
                case 3:
                {
                    // One draw per statement, so that every compiler makes the same files.
                    const auto field = headerFields[rng() % 9];
                    setField (b, field, boundaryValues[rng() % 20]);
                    break;
                }
                case 4: b.resize (rng() % (b.size() + 1)); break;
                case 5:
                {
                    // A slice repeated (chunks appearing twice).
                    const size_t from = rng() % b.size();
                    const size_t count = std::min<size_t> (1 + rng() % 24, b.size() - from);
                    const Bytes slice (b.begin() + (long) from, b.begin() + (long) (from + count));
                    b.insert (b.begin() + (long) (rng() % b.size()), slice.begin(), slice.end());
                    break;
                }
                default:
                {
                    // A 32-bit size anywhere.
                    const size_t at = rng() % b.size();
                    const std::uint32_t near = boundaryValues[rng() % 20];
                    const std::uint32_t offset = (std::uint32_t) (rng() % 9);
                    if (at + 4 <= b.size())
                        set32At (b, at, near + offset - 4u);
                    break;
                }
            }
        }
        const std::string problem = checkWavReaderOn (b.data(), b.size());
        ASSERT_TRUE (problem.empty()) << "round " << round << ": " << problem;
        WavFileReader reader;
        accepted += reader.checkMemory (b.data(), b.size()) ? 1 : 0;
    }
    // The mutations must leave a fair share readable, or they test only the first check.
    EXPECT_GT (accepted, cases / 20);
    EXPECT_LT (accepted, cases);
}

TEST (WavFileReaderFuzz, RandomGarbageAfterAValidPrefix)
{
    std::mt19937 rng (77);
    for (int round = 0; round < 3000; ++round)
    {
        Bytes b;
        putTag (b, "RIFF");
        put32 (b, (std::uint32_t) rng());
        putTag (b, "WAVE");
        const size_t length = rng() % 200;
        for (size_t i = 0; i < length; ++i)
            b.push_back ((std::uint8_t) (rng() % 4 == 0 ? "fmt data"[rng() % 8] : rng()));
        const std::string problem = checkWavReaderOn (b.data(), b.size());
        ASSERT_TRUE (problem.empty()) << "round " << round << ": " << problem;
    }
}

TEST (WavFileReaderFuzz, DamagedFilesOnDiskGiveTheSameAnswersAsInMemory)
{
    std::mt19937 rng (5);
    const auto seeds = seedImages();
    TempFolder folder;
    for (int round = 0; round < 300; ++round)
    {
        Bytes b = seeds[rng() % seeds.size()];
        if (rng() % 2 == 0)
            b.resize (rng() % (b.size() + 1));
        else
        {
            const auto field = headerFields[rng() % 9];
            setField (b, field, boundaryValues[rng() % 20]);
        }

        WavFileReader memory, file;
        const bool fromMemory = memory.loadFromMemory (b.data(), b.size());
        const std::string path = folder.write ("case.wav", b);
        const bool fromFile = file.load (path.c_str());
        ASSERT_EQ (fromMemory, fromFile) << "round " << round;
        ASSERT_EQ (memory.getLastResult(), file.getLastResult()) << "round " << round;
        ASSERT_EQ (memory.getNumSamples(), file.getNumSamples());
        for (int i = 0; i < memory.getNumSamples(); ++i)
            ASSERT_EQ (memory.getSample (i), file.getSample (i));
    }
}

TEST (WavFileReaderFuzz, ExtensibleFieldsAtBoundaryValues)
{
    // The extensible format's fields in its canonical layout (format chunk of 40 bytes
    // at 12): cbSize, valid bits, channel mask, the GUID's four parts, the data size.
    const Field extensibleFields[] = { { 16, 4 }, { 20, 2 }, { 34, 2 }, { 36, 2 }, { 38, 2 }, { 40, 4 }, { 44, 4 }, { 48, 2 }, { 50, 2 }, { 52, 4 }, { 60, 4 }, { 64, 4 } };
    const std::vector<double> ramp = { 0.0, 0.5, -0.5, 1.0, -1.0, 0.25, -0.125, 0.75 };
    int cases = 0;
    for (const auto& [bits, tag] : { std::pair { 16, 1 }, { 24, 1 }, { 32, 1 }, { 32, 3 } })
    {
        WavSpec s;
        s.extensible = true;
        s.formatTag = tag;
        s.bitsPerSample = bits;
        s.data = encodeSamples (ramp, bits, tag);
        const Bytes seed = makeWav (s);
        expectSurvives (seed, "the seed");
        cases += eachFieldAtBoundaryValues (seed, extensibleFields);
        for (size_t length = 0; length <= seed.size(); ++length, ++cases)
            expectSurvives (Bytes (seed.begin(), seed.begin() + (long) length), "truncated to " + std::to_string (length));
    }
    EXPECT_GT (cases, 1000);
}
