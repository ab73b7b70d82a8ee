#pragma once

// Reads RIFF/WAVE impulse-response files: integer PCM of 16, 24 or 32 bits and 32-bit
// IEEE float, mono or stereo, into interleaved 64-bit floats. Both the plain format
// (tags 1 and 3) and the extensible format (tag 0xFFFE, which most recorders and
// converters write for more than 16 bits) are read; the extensible format's PCM and
// IEEE-float sub-formats read exactly as tags 1 and 3.
//
// Locating the chunks: from offset 12 the chunks are walked one after the other, each
// followed by its pad byte when its size is odd (a writer that left the pad byte out is
// recognised by the next chunk's tag), until "fmt " and "data" have both been found;
// text inside other chunks (a LIST/INFO comment, say) is never taken for a chunk.
// Chunks whose tag lies beyond the first 64 MiB, or past the 65536th chunk, are not
// looked at. A second "fmt " before the data, or a second "data" before the format, is
// refused.
//
// Scaling: integer codes map asymmetrically so that the most negative code is exactly
// -1 and the most positive exactly +1 (s / (2^(b-1) - 1) above zero, s * 2^-(b-1) at
// or below). 16- and 24-bit data is read as integers whatever the format says; 32-bit
// data is integer for PCM and float for IEEE float. Float samples pass exactly
// (widened), except that NaN and infinities become 0 (and are counted, for callers
// that refuse such a file: getNumNonFiniteSamples). In the extensible format a
// sample may have fewer valid bits than its container: it is the container's upper
// bits, and b above is the valid bits (the padding bits below are dropped).
//
// The file is outside input (presets, host projects, the user's disk), so every size
// is computed in 64 bits and checked against what the file holds before anything is
// allocated or read, and each refusal has its own result code:
//   - only regular files are read: the path is opened once without blocking and
//     judged on the open descriptor (RegularFile), so a folder, FIFO or device is
//     refused, even one swapped in under the path at the last moment, and nothing
//     can block;
//   - a chunk before the two that runs past the end of the file ends the walk;
//   - block align must be channels * bytes per sample (so 0 is refused), channels 1
//     or 2, the sample rate representable as a signed 32-bit value;
//   - a data chunk that promises more frames than the file holds is refused;
//   - at most maxFrames frames are read (the caller says how many it can use), and
//     the allocation is made without throwing.
// No operation throws, but explainLastResult, which builds a string.
//
// Used on control threads (file browser, impulse-response loader), never on the
// audio thread. One reader serves one thread at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "dsp/RegularFile.h"

namespace lurio
{

enum class WavResult : int
{
    ok = 0,
    cannotOpen,     // missing, no permission, or the path is unusable
    notRegularFile, // a folder, FIFO, device or other special file
    emptyFile,
    notRiffWave,          // "RIFF" at 0 and "WAVE" at 8 not both present
    chunkMissing,         // the walk ended without "fmt " or "data"
    chunkRepeated,        // "fmt " or "data" twice before the other
    chunkPastEnd,         // a chunk before them runs past the end of the file
    truncatedHeader,      // the format fields or the data size lie past the end
    shortFormatChunk,     // the format chunk is shorter than its 16 bytes of fields
    unsupportedFormat,    // format tag other than 1 (PCM), 3 (float) or 0xFFFE
    badExtensibleFormat,  // the extensible format's 22 bytes of fields are missing
    unsupportedSubFormat, // an extensible sub-format other than PCM or IEEE float
    badValidBits,         // valid bits 0, above the container, or below 32 for a float
    badChannelCount,      // not 1 or 2
    unsupportedBitDepth,  // not 16, 24 or 32
    badBlockAlign,        // not channels * bytes per sample
    badSampleRate,        // does not fit a signed 32-bit value
    noSamples,            // the data chunk holds no whole frame
    truncatedData,        // the data chunk promises more than the file holds
    outOfMemory,
    readError,
};

// A short English description of a result, for logs and messages.
const char* describeWavResult (WavResult result) noexcept;

// The header fields, as found in the file (host byte order): the RIFF header, the
// format chunk (with the extensible format's fields when it has them) and the data
// chunk's tag and size.
struct WavHeader
{
    char riffTag[4] {};
    std::uint32_t riffSize = 0;
    char waveTag[4] {};
    char fmtTag[4] {};
    std::uint32_t fmtSize = 0;
    std::uint16_t formatTag = 0;
    std::uint16_t numChannels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    char dataTag[4] {};
    std::uint32_t dataSize = 0;

    // The extensible format's fields (0 for the plain format).
    std::uint16_t extensionSize = 0;
    std::uint16_t validBitsPerSample = 0;
    std::uint32_t channelMask = 0;
    unsigned char subFormat[16] {};

    // How the samples are read: 1 integer PCM or 3 IEEE float (the tag, or the
    // extensible format's sub-format), and the bits of each sample that count.
    std::uint16_t sampleFormat = 0;
    std::uint16_t sampleBits = 0;
};

// Byte reversal of file values; only a big-endian host would need them (the reader
// assembles values from bytes, so it needs none itself).
constexpr std::uint16_t swapBytes16 (std::uint16_t v) noexcept
{
    return (std::uint16_t) ((v >> 8) | (v << 8));
}

constexpr std::uint32_t swapBytes32 (std::uint32_t v) noexcept
{
    return (v >> 24) | ((v >> 8) & 0x0000ff00u) | ((v << 8) & 0x00ff0000u) | (v << 24);
}

inline float swapBytesFloat (float v) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    bits = swapBytes32 (bits);
    std::memcpy (&v, &bits, sizeof v);
    return v;
}

class WavFileReader
{
public:
    // Frames read when the caller sets no limit (32 MiB of stereo samples).
    static constexpr std::int64_t defaultMaxFrames = std::int64_t (1) << 21;
    // Chunks are looked for while their tag lies within this many bytes from offset 0,
    // and at most maxChunks of them.
    static constexpr std::uint64_t maxScanBytes = std::uint64_t (64) << 20;
    static constexpr int maxChunks = 65536;

    WavFileReader() noexcept = default;
    WavFileReader (const WavFileReader&) = delete;
    WavFileReader& operator= (const WavFileReader&) = delete;

    // Header tests only; reads no samples and leaves the reader not loaded.
    // pathUtf8: a file-system path in UTF-8.
    bool checkFile (const char* pathUtf8) noexcept;
    // Header tests, then reads up to maxFrames frames (fewer when the file holds
    // fewer). True and loaded on success; on failure not loaded, no samples.
    bool load (const char* pathUtf8, std::int64_t maxFrames = defaultMaxFrames) noexcept;

    // The same on a file opened beforehand: a check and a load on one RegularFile
    // read the same file, whatever its path names in between. A file that did not
    // open gives its open result (cannotOpen or notRegularFile).
    bool checkFile (RegularFile& file) noexcept;
    bool load (RegularFile& file, std::int64_t maxFrames = defaultMaxFrames) noexcept;

    // The same on a file image in memory (the bytes are not kept).
    bool checkMemory (const void* data, std::size_t size) noexcept;
    bool loadFromMemory (const void* data, std::size_t size, std::int64_t maxFrames = defaultMaxFrames) noexcept;

    // Why the last check or load ended as it did.
    WavResult getLastResult() const noexcept { return lastResult; }
    // The same in words, naming what was not understood where the file says it (the
    // format tag, the sub-format's GUID, the valid bits): "format tag 0x0002 is
    // neither PCM nor IEEE float". "ok" after a success.
    std::string explainLastResult() const;

    // Frees the samples; the reader is not loaded afterwards.
    void freeSamples() noexcept;

    bool isLoaded() const noexcept { return loaded; }
    // Sample `index` of the interleaved samples read; 0 when out of range or not loaded.
    double getSample (int index) const noexcept;
    // The interleaved samples read, or null when not loaded.
    const double* getSamples() const noexcept { return loaded ? samples.get() : nullptr; }
    // Samples read (all channels together) when loaded, else 0.
    int getNumSamples() const noexcept { return loaded ? numSamples : 0; }
    // Float samples among those read that were NaN or infinite (read as 0), when
    // loaded, else 0.
    std::int64_t getNumNonFiniteSamples() const noexcept { return loaded ? nonFiniteSamples : 0; }
    // Channels when loaded, else 1.
    int getNumChannels() const noexcept { return loaded ? (int) header.numChannels : 1; }
    // Sample rate from the header when loaded (may be 0), else 0.
    int getSampleRate() const noexcept { return loaded ? sampleRate : 0; }
    // Whole frames the data chunk holds (after the last check or load that got that
    // far); may exceed the frames read.
    std::int64_t getNumFramesInFile() const noexcept { return framesInFile; }
    // The header fields of the last check or load, as far as it got.
    const WavHeader& getHeader() const noexcept { return header; }

    class ByteSource;

private:
    bool readFile (RegularFile& file, bool readSamples, std::int64_t maxFrames) noexcept;
    WavResult run (ByteSource& source, bool readSamples, std::int64_t maxFrames) noexcept;
    WavResult parseHeader (ByteSource& source) noexcept;
    WavResult parseFormat (ByteSource& source, std::uint64_t offset, std::uint32_t size) noexcept;
    WavResult readSamples (ByteSource& source, std::int64_t maxFrames) noexcept;
    void forget() noexcept;

    WavHeader header;
    bool loaded = false;
    int numSamples = 0;
    std::int64_t nonFiniteSamples = 0;
    std::unique_ptr<double[]> samples;
    int sampleRate = 0;
    std::int64_t framesInFile = 0;
    std::uint64_t dataOffset = 0;
    WavResult lastResult = WavResult::ok;
};

} // namespace lurio
