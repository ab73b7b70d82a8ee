// Speed of the user impulse-response stage:
//   - loading: an 8192-frame stereo 32-bit float file recorded at 96 kHz, read,
//     resampled to 44.1 kHz, cut, windowed and handed to the convolution (what a
//     path change, program change or prepare costs on the committing thread); the
//     build alone (file to response, no engine load) is timed beside it;
//   - the WAV header check on a file with 1 MiB of metadata before its data;
//   - processing: one host block of 128 samples at 48 kHz with a 4096-sample stereo
//     response, stereo and mono (what the audio thread pays per block).
// Counters: rt_factor = how many times faster than real time the stream runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "effects/NewAmpIRLoader.h"

namespace
{
void put16 (std::vector<char>& b, std::uint32_t v)
{
    b.push_back ((char) (v & 0xff));
    b.push_back ((char) ((v >> 8) & 0xff));
}

void put32 (std::vector<char>& b, std::uint32_t v)
{
    put16 (b, v);
    put16 (b, v >> 16);
}

void putTag (std::vector<char>& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back (tag[i]);
}

// A stereo 32-bit float file of decaying noise, written once per run; with
// metadataBytes, a chunk of that size (as a recorder's metadata) before the data.
class ResponseFile
{
public:
    ResponseFile (int frames, std::uint32_t rate, std::uint32_t metadataBytes = 0)
    {
        path = (std::filesystem::temp_directory_path()
                / ("lurio-ir-bench-" + std::to_string ((long) ::getpid()) + "-" + std::to_string (frames) + "-"
                   + std::to_string (metadataBytes) + ".wav"))
                   .string();
        std::vector<char> data;
        std::uint32_t seed = 1;
        for (int i = 0; i < 2 * frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float v = (float) (std::exp (-6.0 * (i / 2) / frames) * ((double) (seed >> 8) / 16777216.0 - 0.5));
            std::uint32_t bits;
            std::memcpy (&bits, &v, sizeof bits);
            put32 (data, bits);
        }
        std::vector<char> file;
        putTag (file, "RIFF");
        put32 (file, (std::uint32_t) (36 + data.size() + (metadataBytes > 0 ? 8 + metadataBytes : 0)));
        putTag (file, "WAVE");
        putTag (file, "fmt ");
        put32 (file, 16);
        put16 (file, 3);
        put16 (file, 2);
        put32 (file, rate);
        put32 (file, rate * 8);
        put16 (file, 8);
        put16 (file, 32);
        if (metadataBytes > 0)
        {
            putTag (file, "bext");
            put32 (file, metadataBytes);
            file.resize (file.size() + metadataBytes, 'x');
        }
        putTag (file, "data");
        put32 (file, (std::uint32_t) data.size());
        file.insert (file.end(), data.begin(), data.end());
        std::ofstream (path, std::ios::binary).write (file.data(), (std::streamsize) file.size());
    }

    ~ResponseFile()
    {
        std::error_code ignored;
        std::filesystem::remove (path, ignored);
    }

    std::string path;
};

void prepareLoader (lurio::NewAmpIRLoader& loader, float rate, int block, const std::string& path, bool autoResample)
{
    loader.setSampleRate (rate);
    loader.setBlockSize (block, true);
    loader.prepare();
    loader.setParameter (0, autoResample ? 1.0f : 0.0f);
    loader.setTextParameter (0, juce::String::fromUTF8 (path.c_str()));
    loader.applyAllParameters();
}

void BM_IrLoadStereo96kTo44k (benchmark::State& state)
{
    const ResponseFile file (8192, 96000);
    lurio::NewAmpIRLoader loader;
    prepareLoader (loader, 44100.0f, 128, file.path, true);
    for (auto _ : state)
        loader.commitParameter (0); // reads, resamples, windows and loads the engines
    if (loader.getLastLoadResult() != lurio::IrLoadResult::loaded || loader.getResponseBuilder().getLength() != 3763)
        state.SkipWithError ("the file did not load as expected");
}
BENCHMARK (BM_IrLoadStereo96kTo44k)->Unit (benchmark::kMicrosecond);

void BM_IrBuildStereo96kTo44k (benchmark::State& state)
{
    const ResponseFile file (8192, 96000);
    lurio::IrFileResponseBuilder builder;
    for (auto _ : state)
        benchmark::DoNotOptimize (builder.build (file.path.c_str(), true, 44100.0f, 4096));
}
BENCHMARK (BM_IrBuildStereo96kTo44k)->Unit (benchmark::kMicrosecond);

// The header check the browser and the panel's arrows make before loading a file, on
// a file with 1 MiB of metadata before its data.
void BM_WavCheckBehind1MiBOfMetadata (benchmark::State& state)
{
    const ResponseFile file (4096, 48000, 1u << 20);
    lurio::WavFileReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize (reader.checkFile (file.path.c_str()));
    if (! reader.checkFile (file.path.c_str()))
        state.SkipWithError ("the file was refused");
}
BENCHMARK (BM_WavCheckBehind1MiBOfMetadata)->Unit (benchmark::kMicrosecond);

void processBlocks (benchmark::State& state, bool stereo)
{
    constexpr int block = 128;
    constexpr float rate = 48000.0f;
    const ResponseFile file (8192, 48000);
    lurio::NewAmpIRLoader loader;
    prepareLoader (loader, rate, block, file.path, false);

    std::vector<float> left (block), right (block);
    std::uint32_t seed = 7;
    for (int i = 0; i < block; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        left[(size_t) i] = (float) ((double) (seed >> 8) / 16777216.0 - 0.5);
        right[(size_t) i] = -left[(size_t) i];
    }
    // Past the fade and the first engine cycles.
    for (int i = 0; i < 64; ++i)
    {
        if (stereo)
            loader.processStereo (left.data(), right.data(), block);
        else
            loader.processMono (left.data(), block);
    }

    for (auto _ : state)
    {
        if (stereo)
            loader.processStereo (left.data(), right.data(), block);
        else
            loader.processMono (left.data(), block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["rt_factor"] = benchmark::Counter ((double) block / rate, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_IrProcessStereo48kBlock128 (benchmark::State& state)
{
    processBlocks (state, true);
}
BENCHMARK (BM_IrProcessStereo48kBlock128)->Unit (benchmark::kMicrosecond);

void BM_IrProcessMono48kBlock128 (benchmark::State& state)
{
    processBlocks (state, false);
}
BENCHMARK (BM_IrProcessMono48kBlock128)->Unit (benchmark::kMicrosecond);
} // namespace
