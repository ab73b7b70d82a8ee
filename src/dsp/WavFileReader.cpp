#include "dsp/WavFileReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <vector>

namespace lurio
{

// Where the bytes come from: a file or a memory image. read() succeeds only when all
// `count` bytes at `offset` exist.
class WavFileReader::ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const noexcept = 0;
    virtual bool read (std::uint64_t offset, void* destination, std::size_t count) noexcept = 0;
};

namespace
{
constexpr std::size_t ioChunkBytes = 64 * 1024;

class MemorySource final : public WavFileReader::ByteSource
{
public:
    MemorySource (const void* data, std::size_t size) noexcept
        : bytes (static_cast<const unsigned char*> (data)), length (data != nullptr ? size : 0)
    {
    }

    std::uint64_t size() const noexcept override { return length; }

    bool read (std::uint64_t offset, void* destination, std::size_t count) noexcept override
    {
        if (offset > length || count > length - offset)
            return false;
        if (count > 0)
            std::memcpy (destination, bytes + offset, count);
        return true;
    }

private:
    const unsigned char* bytes;
    std::uint64_t length;
};

class FileSource final : public WavFileReader::ByteSource
{
public:
    // Opens only regular files: opening a FIFO or a device could block the thread or
    // never end.
    WavResult open (const char* pathUtf8) noexcept
    {
        try
        {
            if (pathUtf8 == nullptr || *pathUtf8 == '\0')
                return WavResult::cannotOpen;
            const auto path = std::filesystem::u8path (pathUtf8);
            std::error_code error;
            const auto status = std::filesystem::status (path, error);
            if (error || ! std::filesystem::exists (status))
                return WavResult::cannotOpen;
            if (! std::filesystem::is_regular_file (status))
                return WavResult::notRegularFile;
            const auto fileSize = std::filesystem::file_size (path, error);
            if (error)
                return WavResult::cannotOpen;

            stream.open (path, std::ios::binary | std::ios::in);
            if (! stream.is_open())
                return WavResult::cannotOpen;
            length = (std::uint64_t) fileSize;
            return WavResult::ok;
        }
        catch (...)
        {
            return WavResult::cannotOpen;
        }
    }

    std::uint64_t size() const noexcept override { return length; }

    bool read (std::uint64_t offset, void* destination, std::size_t count) noexcept override
    {
        if (offset > length || count > length - offset)
            return false;
        try
        {
            stream.clear();
            stream.seekg ((std::streamoff) offset, std::ios::beg);
            stream.read (static_cast<char*> (destination), (std::streamsize) count);
            return (std::size_t) stream.gcount() == count;
        }
        catch (...)
        {
            return false;
        }
    }

private:
    std::ifstream stream;
    std::uint64_t length = 0;
};

std::uint16_t le16 (const unsigned char* p) noexcept
{
    return (std::uint16_t) (p[0] | (p[1] << 8));
}

std::uint32_t le32 (const unsigned char* p) noexcept
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16)
           | ((std::uint32_t) p[3] << 24);
}

bool tagIs (const unsigned char* p, const char* tag) noexcept
{
    return std::memcmp (p, tag, 4) == 0;
}

struct TagScan
{
    int matches = 0;
    int fmtMatches = 0;
    int dataMatches = 0;
    std::uint64_t fmtOffset = 0;
    std::uint64_t dataOffset = 0;
    bool readFailed = false;
};

// Compares the four bytes at every offset with "fmt " and "data" until two matches
// are counted, the end of the file, or the scan limit.
TagScan scanTags (WavFileReader::ByteSource& source) noexcept
{
    TagScan scan;
    const std::uint64_t limit = std::min (source.size(), WavFileReader::maxScanBytes);
    std::vector<unsigned char> buffer;
    try
    {
        buffer.resize (ioChunkBytes + 3);
    }
    catch (...)
    {
        scan.readFailed = true;
        return scan;
    }

    // Each window starts at `start` and overlaps the previous one by three bytes, so
    // every offset whose four bytes lie inside the limit is compared exactly once.
    for (std::uint64_t start = 0; start + 4 <= limit && scan.matches < 2;)
    {
        const std::size_t count = (std::size_t) std::min<std::uint64_t> (ioChunkBytes + 3, limit - start);
        if (! source.read (start, buffer.data(), count))
        {
            scan.readFailed = true;
            return scan;
        }
        const std::size_t positions = count - 3;
        for (std::size_t i = 0; i < positions && scan.matches < 2; ++i)
        {
            const unsigned char* p = buffer.data() + i;
            if (tagIs (p, "fmt "))
            {
                scan.fmtOffset = start + i;
                ++scan.fmtMatches;
                ++scan.matches;
            }
            else if (tagIs (p, "data"))
            {
                scan.dataOffset = start + i;
                ++scan.dataMatches;
                ++scan.matches;
            }
        }
        start += positions;
    }
    return scan;
}

double scaleInteger (std::int32_t s, double positiveDivisor, double negativeScale) noexcept
{
    return s > 0 ? (double) s / positiveDivisor : (double) s * negativeScale;
}

// Converts `count` samples of `bytesPerSample` bytes each.
void convertSamples (const unsigned char* in, double* out, std::size_t count, int bitsPerSample, int formatTag) noexcept
{
    switch (bitsPerSample)
    {
        case 16:
            for (std::size_t i = 0; i < count; ++i, in += 2)
                out[i] = scaleInteger ((std::int16_t) le16 (in), 32767.0, 1.0 / 32768.0);
            break;
        case 24:
            for (std::size_t i = 0; i < count; ++i, in += 3)
            {
                std::int32_t s = (std::int32_t) (in[0] | (in[1] << 8) | (in[2] << 16));
                if ((s & 0x800000) != 0)
                    s -= 0x1000000;
                out[i] = scaleInteger (s, 8388607.0, 1.0 / 8388608.0);
            }
            break;
        case 32:
            if (formatTag == 3)
            {
                for (std::size_t i = 0; i < count; ++i, in += 4)
                {
                    const std::uint32_t bits = le32 (in);
                    float f;
                    std::memcpy (&f, &bits, sizeof f);
                    out[i] = std::isfinite (f) ? (double) f : 0.0;
                }
            }
            else
            {
                for (std::size_t i = 0; i < count; ++i, in += 4)
                    out[i] = scaleInteger ((std::int32_t) le32 (in), 2147483647.0, 1.0 / 2147483648.0);
            }
            break;
        default:
            break;
    }
}
} // namespace

const char* describeWavResult (WavResult result) noexcept
{
    switch (result)
    {
        case WavResult::ok: return "ok";
        case WavResult::cannotOpen: return "the file cannot be opened";
        case WavResult::notRegularFile: return "not a regular file";
        case WavResult::emptyFile: return "the file is empty";
        case WavResult::notRiffWave: return "not a RIFF/WAVE file";
        case WavResult::chunkMissing: return "no format or data chunk found";
        case WavResult::chunkRepeated: return "the format or data chunk tag appears twice";
        case WavResult::truncatedHeader: return "the file ends inside its header";
        case WavResult::unsupportedFormat: return "not integer PCM or 32-bit float";
        case WavResult::badChannelCount: return "only mono and stereo files are supported";
        case WavResult::unsupportedBitDepth: return "only 16-, 24- and 32-bit samples are supported";
        case WavResult::badBlockAlign: return "the frame size does not match the format";
        case WavResult::badSampleRate: return "the sample rate is out of range";
        case WavResult::noSamples: return "the file holds no samples";
        case WavResult::truncatedData: return "the file holds fewer samples than its header announces";
        case WavResult::outOfMemory: return "not enough memory";
        case WavResult::readError: return "the file could not be read";
    }
    return "unknown";
}

void WavFileReader::forget() noexcept
{
    samples.reset();
    loaded = false;
    numSamples = 0;
    sampleRate = 0;
    framesInFile = 0;
    dataOffset = 0;
    header = WavHeader {};
}

void WavFileReader::freeSamples() noexcept
{
    samples.reset();
    loaded = false;
    numSamples = 0;
}

double WavFileReader::getSample (int index) const noexcept
{
    return loaded && index >= 0 && index < numSamples ? samples[(std::size_t) index] : 0.0;
}

bool WavFileReader::checkFile (const char* pathUtf8) noexcept
{
    forget();
    FileSource source;
    lastResult = source.open (pathUtf8);
    if (lastResult == WavResult::ok)
        lastResult = run (source, false, 0);
    return lastResult == WavResult::ok;
}

bool WavFileReader::load (const char* pathUtf8, std::int64_t maxFrames) noexcept
{
    forget();
    FileSource source;
    lastResult = source.open (pathUtf8);
    if (lastResult == WavResult::ok)
        lastResult = run (source, true, maxFrames);
    return lastResult == WavResult::ok;
}

bool WavFileReader::checkMemory (const void* data, std::size_t size) noexcept
{
    forget();
    MemorySource source (data, size);
    lastResult = run (source, false, 0);
    return lastResult == WavResult::ok;
}

bool WavFileReader::loadFromMemory (const void* data, std::size_t size, std::int64_t maxFrames) noexcept
{
    forget();
    MemorySource source (data, size);
    lastResult = run (source, true, maxFrames);
    return lastResult == WavResult::ok;
}

WavResult WavFileReader::run (ByteSource& source, bool readSamplesToo, std::int64_t maxFrames) noexcept
{
    WavResult result = parseHeader (source);
    if (result == WavResult::ok && readSamplesToo)
        result = readSamples (source, maxFrames);
    if (result != WavResult::ok)
    {
        samples.reset();
        loaded = false;
        numSamples = 0;
    }
    return result;
}

WavResult WavFileReader::parseHeader (ByteSource& source) noexcept
{
    const std::uint64_t fileSize = source.size();
    if (fileSize == 0)
        return WavResult::emptyFile;

    unsigned char riff[12];
    if (fileSize < sizeof riff)
        return WavResult::notRiffWave;
    if (! source.read (0, riff, sizeof riff))
        return WavResult::readError;
    if (! tagIs (riff, "RIFF") || ! tagIs (riff + 8, "WAVE"))
        return WavResult::notRiffWave;
    std::memcpy (header.riffTag, riff, 4);
    header.riffSize = le32 (riff + 4);
    std::memcpy (header.waveTag, riff + 8, 4);

    const TagScan scan = scanTags (source);
    if (scan.readFailed)
        return WavResult::readError;
    if (scan.matches < 2)
        return WavResult::chunkMissing;
    if (scan.fmtMatches != 1 || scan.dataMatches != 1)
        return WavResult::chunkRepeated;

    // "fmt ", its size and 16 bytes of format fields.
    unsigned char fmt[24];
    if (scan.fmtOffset + sizeof fmt > fileSize)
        return WavResult::truncatedHeader;
    if (! source.read (scan.fmtOffset, fmt, sizeof fmt))
        return WavResult::readError;
    std::memcpy (header.fmtTag, fmt, 4);
    header.fmtSize = le32 (fmt + 4);
    header.formatTag = le16 (fmt + 8);
    header.numChannels = le16 (fmt + 10);
    header.sampleRate = le32 (fmt + 12);
    header.byteRate = le32 (fmt + 16);
    header.blockAlign = le16 (fmt + 20);
    header.bitsPerSample = le16 (fmt + 22);

    if (header.formatTag != 1 && header.formatTag != 3)
        return WavResult::unsupportedFormat;
    if (header.numChannels < 1 || header.numChannels > 2)
        return WavResult::badChannelCount;
    if (header.bitsPerSample != 16 && header.bitsPerSample != 24 && header.bitsPerSample != 32)
        return WavResult::unsupportedBitDepth;
    // Samples are read one after the other, so a frame must be exactly one sample
    // per channel: anything else would read misplaced bytes (and 0 would divide).
    if (header.blockAlign != header.numChannels * (header.bitsPerSample / 8))
        return WavResult::badBlockAlign;
    if (header.sampleRate > (std::uint32_t) INT_MAX)
        return WavResult::badSampleRate;
    sampleRate = (int) header.sampleRate;

    unsigned char data[8];
    if (scan.dataOffset + sizeof data > fileSize)
        return WavResult::truncatedHeader;
    if (! source.read (scan.dataOffset, data, sizeof data))
        return WavResult::readError;
    std::memcpy (header.dataTag, data, 4);
    header.dataSize = le32 (data + 4);
    dataOffset = scan.dataOffset + sizeof data;

    framesInFile = (std::int64_t) (header.dataSize / header.blockAlign);
    if (framesInFile == 0)
        return WavResult::noSamples;
    const std::uint64_t bytesNeeded = (std::uint64_t) framesInFile * header.blockAlign;
    if (dataOffset > fileSize || bytesNeeded > fileSize - dataOffset)
        return WavResult::truncatedData;
    return WavResult::ok;
}

WavResult WavFileReader::readSamples (ByteSource& source, std::int64_t maxFrames) noexcept
{
    const int channels = header.numChannels;
    const std::int64_t frameLimit = std::clamp<std::int64_t> (maxFrames, 0, INT_MAX / 2);
    const std::int64_t frames = std::min (framesInFile, frameLimit);
    if (frames == 0)
        return WavResult::noSamples;

    const std::size_t count = (std::size_t) frames * (std::size_t) channels;
    samples.reset (new (std::nothrow) double[count]());
    if (samples == nullptr)
        return WavResult::outOfMemory;

    std::vector<unsigned char> buffer;
    try
    {
        buffer.resize (ioChunkBytes);
    }
    catch (...)
    {
        return WavResult::outOfMemory;
    }

    const int bytesPerSample = header.bitsPerSample / 8;
    const std::size_t samplesPerChunk = ioChunkBytes / (std::size_t) bytesPerSample;
    for (std::size_t done = 0; done < count;)
    {
        const std::size_t n = std::min (samplesPerChunk, count - done);
        const std::size_t bytes = n * (std::size_t) bytesPerSample;
        if (! source.read (dataOffset + done * (std::size_t) bytesPerSample, buffer.data(), bytes))
            return WavResult::readError;
        convertSamples (buffer.data(), samples.get() + done, n, header.bitsPerSample, header.formatTag);
        done += n;
    }

    numSamples = (int) count;
    loaded = true;
    return WavResult::ok;
}

} // namespace lurio
