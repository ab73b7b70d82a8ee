// Fuzzes the WAV file reader with arbitrary file images (see WavReaderFuzzing.h for
// the invariants; the image sits in a heap block of exactly its size, so reading
// past it is caught by the address sanitizer).
//
// Seeds: when the first corpus folder given on the command line is empty, valid
// files of every supported format are written into it first (mono and stereo,
// 16/24/32-bit integer, 32-bit float, plain and extensible, with extra chunks before
// the format and the data, odd-sized chunks, and fewer valid bits than the container).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dsp/WavReaderFuzzing.h"
#include "dsp/WavTestFiles.h"

namespace
{
void writeSeeds (const std::filesystem::path& folder)
{
    using namespace lurio::testing;
    std::error_code error;
    if (! std::filesystem::is_directory (folder, error) || ! std::filesystem::is_empty (folder, error))
        return;

    const std::vector<double> ramp = { 0.0, 0.5, -0.5, 1.0, -1.0, 0.25, -0.125, 0.75 };
    int n = 0;
    const auto write = [&] (const Bytes& image) {
        std::ofstream out (folder / ("seed-" + std::to_string (n++) + ".wav"), std::ios::binary);
        out.write (reinterpret_cast<const char*> (image.data()), (std::streamsize) image.size());
    };
    for (const auto& [bits, tag] : { std::pair { 16, 1 }, { 24, 1 }, { 32, 1 }, { 32, 3 } })
        for (int channels : { 1, 2 })
        {
            write (makeWavOf (ramp, channels, 48000, bits, tag));
            WavSpec s;
            s.formatTag = tag;
            s.bitsPerSample = bits;
            s.channels = channels;
            s.data = encodeSamples (ramp, bits, tag);
            s.chunksAfterFormat = makeChunk ("fact", Bytes { 8, 0, 0, 0 });
            s.chunksBeforeData = listChunk();
            write (makeWav (s));

            // The extensible format, with a LIST chunk whose text holds the chunk tags
            // before the format and an odd-sized chunk before the data.
            s.extensible = true;
            s.channelMask = channels == 2 ? 3 : 4;
            s.chunksBeforeFormat = infoListChunk ({ { "ICMT", "fmt data" } });
            s.chunksBeforeData = makeChunk ("bext", Bytes { 'd', 'a', 't' });
            write (makeWav (s));
            if (tag == 1 && bits > 16)
            {
                s.validBits = bits - 4;
                write (makeWav (s));
            }
        }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if ((*argv)[i][0] != '-')
        {
            writeSeeds ((*argv)[i]);
            break;
        }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string problem = lurio::testing::checkWavReaderOn (data, size);
    if (! problem.empty())
    {
        std::fprintf (stderr, "\n*** invariant broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
