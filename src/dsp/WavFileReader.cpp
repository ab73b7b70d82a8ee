/*
 * Parses RIFF/WAVE data from a file or a memory image and, when asked, loads its samples as
 * doubles. Each public entry point clears earlier results with forget(), wraps its input in a
 * ByteSource and calls run(). run() walks the chunks in parseHeader, which hands the format chunk
 * to parseFormat, and then for loads converts the data chunk in 64 KiB pieces in readSamples.
 * Every outcome is kept in lastResult. After a failure the parsed header fields stay readable for
 * explainLastResult, while the samples are dropped.
 */
#include "dsp/WavFileReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>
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
    // A null pointer is treated as an empty image whatever size is passed, so every read of one or
    // more bytes from it fails.
    MemorySource (const void* data, std::size_t size) noexcept
        : bytes (static_cast<const unsigned char*> (data)), length (data != nullptr ? size : 0)
    {
    }

    std::uint64_t size() const noexcept override { return length; }

    bool read (std::uint64_t offset, void* destination, std::size_t count) noexcept override
    {
        // Written as count > length - offset rather than offset + count > length, so the sum
        // cannot wrap: with length 100, offset 98 and count 4, the test 4 > 2 rejects the read.
        if (offset > length || count > length - offset)
            return false;
        // memcpy is skipped for an empty read, which succeeds at any offset up to length even when
        // bytes is null.
        if (count > 0)
            std::memcpy (destination, bytes + offset, count);
        return true;
    }

private:
    const unsigned char* bytes;
    std::uint64_t length;
};

// Reads an opened RegularFile (which is known to be a regular file).
class FileSource final : public WavFileReader::ByteSource
{
public:
    // The file is borrowed, not owned; readFile keeps both on its stack, so the source never
    // outlives the file.
    explicit FileSource (RegularFile& fileIn) noexcept : file (fileIn) {}

    std::uint64_t size() const noexcept override { return file.size(); }

    bool read (std::uint64_t offset, void* destination, std::size_t count) noexcept override
    {
        return file.read (offset, destination, count);
    }

private:
    RegularFile& file;
};

WavResult openResultOf (const RegularFile& file) noexcept
{
    // Any open result other than ok and notRegularFile, cannotOpen included, becomes
    // WavResult::cannotOpen.
    switch (file.getOpenResult())
    {
        case RegularFile::OpenResult::ok: return WavResult::ok;
        case RegularFile::OpenResult::notRegularFile: return WavResult::notRegularFile;
        case RegularFile::OpenResult::cannotOpen: break;
    }
    return WavResult::cannotOpen;
}

std::uint16_t le16 (const unsigned char* p) noexcept
{
    // Little-endian assembly that does not depend on the host's byte order: the bytes 0x34 0x12
    // give 0x1234.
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

// A chunk tag is four printable ASCII characters.
bool isPlausibleTag (const unsigned char* p) noexcept
{
    for (int i = 0; i < 4; ++i)
        if (p[i] < 0x20 || p[i] > 0x7e)
            return false;
    return true;
}

// The fixed tail of the sub-format GUIDs whose first field is a plain format tag
// ({xxxxxxxx-0000-0010-8000-00AA00389B71}).
constexpr unsigned char plainSubFormatTail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

// Where the chunk after one of odd size begins: after its pad byte, unless the writer
// left the pad byte out, which shows as a tag right at the end of the chunk and none
// after the pad byte ("fmt " and "data" counting before any other tag).
std::uint64_t chunkAfterOddSize (WavFileReader::ByteSource& source, std::uint64_t end) noexcept
{
    unsigned char padded[4], unpadded[4];
    const bool paddedRead = source.read (end + 1, padded, sizeof padded);
    const bool unpaddedRead = source.read (end, unpadded, sizeof unpadded);
    const auto wanted = [] (const unsigned char* tag) { return tagIs (tag, "fmt ") || tagIs (tag, "data"); };
    // Both positions are probed. For a 5-byte chunk ending at 25, padded reads bytes 26 to 29 and
    // unpadded reads bytes 25 to 28. A fmt or data tag after the pad byte wins first, then one
    // found without it.
    if (paddedRead && wanted (padded))
        return end + 1;
    if (unpaddedRead && wanted (unpadded))
        return end;
    // Otherwise the unpadded position is chosen only when it shows a plausible tag and the padded
    // one does not, or cannot be read; every remaining case keeps the padded offset.
    if (! (paddedRead && isPlausibleTag (padded)) && unpaddedRead && isPlausibleTag (unpadded))
        return end;
    return end + 1;
}

double scaleInteger (std::int32_t s, double positiveDivisor, double negativeScale) noexcept
{
    // A positive code is divided by the largest positive code, and any other code is multiplied by
    // one over the most negative code's magnitude. For 16 bits, 32767 gives +1, -32768 gives -1
    // and 0 stays 0.
    return s > 0 ? (double) s / positiveDivisor : (double) s * negativeScale;
}

// How integer codes become values: the code's upper validBits bits (shifted down by
// `shift`), scaled so that both ends of the range are exactly -1 and +1.
struct IntegerScale
{
    int shift;
    double positiveDivisor;
    double negativeScale;

    // Example: 20 valid bits in a 24-bit container give shift 4, positiveDivisor 524287 (2^19 - 1)
    // and negativeScale 2^-19.
    explicit IntegerScale (int containerBits, int validBits) noexcept
        : shift (containerBits - validBits),
          positiveDivisor ((double) ((std::int64_t (1) << (validBits - 1)) - 1)),
          negativeScale (std::ldexp (1.0, 1 - validBits))
    {
    }

    double operator() (std::int32_t code) const noexcept
    {
        // The right shift on the signed code drops the container's low padding bits and keeps the
        // sign, so only the valid part is scaled.
        return scaleInteger (code >> shift, positiveDivisor, negativeScale);
    }
};

// Converts `count` samples of `bitsPerSample` bytes each (the container); floats when
// the sample format is 3 and the container 32 bits, else integers of `validBits`.
// Returns how many floats were NaN or infinite (read as 0).
std::size_t convertSamples (const unsigned char* in, double* out, std::size_t count, int bitsPerSample,
                            int sampleFormat, int validBits) noexcept
{
    // Only a 32-bit container with sample format 3 is decoded as IEEE float; every other
    // combination that reaches here goes through the integer paths.
    if (bitsPerSample == 32 && sampleFormat == 3)
    {
        std::size_t nonFinite = 0;
        for (std::size_t i = 0; i < count; ++i, in += 4)
        {
            // The little-endian word is rebuilt before memcpy reinterprets its bits, so the float
            // reads the same on any host. NaN and infinities become 0 and are counted.
            const std::uint32_t bits = le32 (in);
            float f;
            std::memcpy (&f, &bits, sizeof f);
            const bool finite = std::isfinite (f);
            out[i] = finite ? (double) f : 0.0;
            nonFinite += finite ? 0 : 1;
        }
        return nonFinite;
    }

    const IntegerScale scale (bitsPerSample, validBits);
    switch (bitsPerSample)
    {
        case 16:
            for (std::size_t i = 0; i < count; ++i, in += 2)
                out[i] = scale ((std::int16_t) le16 (in));
            break;
        case 24:
            for (std::size_t i = 0; i < count; ++i, in += 3)
            {
                // The three bytes fill the low 24 bits and are then sign-extended by hand: ff ff
                // ff gives 0xffffff, bit 23 is set, and subtracting 0x1000000 yields -1.
                std::int32_t s = (std::int32_t) (in[0] | (in[1] << 8) | (in[2] << 16));
                if ((s & 0x800000) != 0)
                    s -= 0x1000000;
                out[i] = scale (s);
            }
            break;
        case 32:
            for (std::size_t i = 0; i < count; ++i, in += 4)
                out[i] = scale ((std::int32_t) le32 (in));
            break;
        default:
            break;
    }
    return 0;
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
        case WavResult::chunkRepeated: return "the format or data chunk appears twice";
        case WavResult::chunkPastEnd: return "a chunk runs past the end of the file";
        case WavResult::truncatedHeader: return "the file ends inside its header";
        case WavResult::shortFormatChunk: return "the format chunk is too short";
        case WavResult::unsupportedFormat: return "the format is neither PCM nor IEEE float";
        case WavResult::badExtensibleFormat: return "the extensible format's fields are incomplete";
        case WavResult::unsupportedSubFormat: return "the extensible format's sub-format is neither PCM nor IEEE float";
        case WavResult::badValidBits: return "the valid bits do not fit the sample size";
        case WavResult::badChannelCount: return "only mono and stereo files are supported";
        case WavResult::unsupportedBitDepth: return "only 16-, 24- and 32-bit samples are supported";
        case WavResult::badBlockAlign: return "the frame size does not match the format";
        case WavResult::badSampleRate: return "the sample rate is out of range";
        case WavResult::noSamples: return "the file holds no samples";
        case WavResult::truncatedData: return "the file holds fewer samples than its header announces";
        case WavResult::outOfMemory: return "not enough memory";
        case WavResult::readError: return "the file could not be read";
    }
    // This fallback covers values outside the listed enumerators.
    return "unknown";
}

std::string WavFileReader::explainLastResult() const
{
    // snprintf truncates any message longer than 159 characters. Each return turns the buffer into
    // a std::string before the buffer goes out of scope.
    char text[160];
    const auto& h = header;
    switch (lastResult)
    {
        case WavResult::unsupportedFormat:
            std::snprintf (text, sizeof text, "format tag 0x%04X is neither PCM nor IEEE float", (unsigned) h.formatTag);
            return text;
        case WavResult::unsupportedSubFormat:
        {
            const unsigned char* g = h.subFormat;
            // The GUID is printed in its usual textual form: the first field as a little-endian
            // 32-bit value, the next two as little-endian 16-bit values, and the last eight bytes
            // in stored order.
            std::snprintf (text, sizeof text,
                           "the extensible format's sub-format {%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X} is "
                           "neither PCM nor IEEE float",
                           (unsigned) le32 (g), (unsigned) le16 (g + 4), (unsigned) le16 (g + 6), g[8], g[9], g[10], g[11],
                           g[12], g[13], g[14], g[15]);
            return text;
        }
        case WavResult::badValidBits:
            // The float suffix follows the isFloat rule in parseFormat, under which a 32-bit float
            // sample must declare all 32 valid bits.
            std::snprintf (text, sizeof text, "%u valid bits do not fit a %u-bit%s sample", (unsigned) h.validBitsPerSample,
                           (unsigned) h.bitsPerSample, h.sampleFormat == 3 && h.bitsPerSample == 32 ? " float" : "");
            return text;
        default:
            return describeWavResult (lastResult);
    }
}

void WavFileReader::forget() noexcept
{
    // Resets everything an earlier parse or load left, the header included, so each entry point
    // starts from a blank state.
    samples.reset();
    loaded = false;
    numSamples = 0;
    nonFiniteSamples = 0;
    sampleRate = 0;
    framesInFile = 0;
    dataOffset = 0;
    header = WavHeader {};
}

void WavFileReader::freeSamples() noexcept
{
    // Unlike forget, this keeps the parsed header, sampleRate, framesInFile and dataOffset, so the
    // file's description stays available after the samples are released.
    samples.reset();
    loaded = false;
    numSamples = 0;
    nonFiniteSamples = 0;
}

double WavFileReader::getSample (int index) const noexcept
{
    // Samples are stored interleaved in file order, so for stereo, index 2k is the left sample and
    // 2k + 1 the right sample of frame k. Any index outside the loaded range, or any call before a
    // load, yields 0.
    return loaded && index >= 0 && index < numSamples ? samples[(std::size_t) index] : 0.0;
}

bool WavFileReader::checkFile (const char* pathUtf8) noexcept
{
    // The path overloads open a RegularFile on the stack and pass it to the RegularFile overloads,
    // which differ only in whether samples are read.
    RegularFile file (pathUtf8);
    return checkFile (file);
}

bool WavFileReader::load (const char* pathUtf8, std::int64_t maxFrames) noexcept
{
    RegularFile file (pathUtf8);
    return load (file, maxFrames);
}

bool WavFileReader::checkFile (RegularFile& file) noexcept
{
    return readFile (file, false, 0);
}

bool WavFileReader::load (RegularFile& file, std::int64_t maxFrames) noexcept
{
    return readFile (file, true, maxFrames);
}

bool WavFileReader::readFile (RegularFile& file, bool readSamplesToo, std::int64_t maxFrames) noexcept
{
    // forget runs before the open check, so a file that fails to open still leaves no stale header
    // or samples behind.
    forget();
    lastResult = openResultOf (file);
    if (lastResult == WavResult::ok)
    {
        FileSource source (file);
        lastResult = run (source, readSamplesToo, maxFrames);
    }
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
    // The header must parse first, because readSamples relies on dataOffset, framesInFile and the
    // format fields that parseHeader sets.
    WavResult result = parseHeader (source);
    if (result == WavResult::ok && readSamplesToo)
        result = readSamples (source, maxFrames);
    // On failure only the sample buffer and its flag and count are cleared. The header fields
    // stay, so explainLastResult can name the rejected format tag or bit depth.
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
    // An empty source fails before any read; this also covers a null memory image, whose size
    // reads as 0.
    if (fileSize == 0)
        return WavResult::emptyFile;

    unsigned char riff[12];
    // Twelve bytes hold the RIFF tag, its size field and the WAVE tag; anything shorter cannot be
    // a RIFF/WAVE file.
    if (fileSize < sizeof riff)
        return WavResult::notRiffWave;
    if (! source.read (0, riff, sizeof riff))
        return WavResult::readError;
    if (! tagIs (riff, "RIFF") || ! tagIs (riff + 8, "WAVE"))
        return WavResult::notRiffWave;
    std::memcpy (header.riffTag, riff, 4);
    header.riffSize = le32 (riff + 4);
    std::memcpy (header.waveTag, riff + 8, 4);

    // The chunk walk. The RIFF size is not trusted (writers that stream leave it
    // wrong); the file's own size bounds the walk.
    const std::uint64_t limit = std::min (fileSize, maxScanBytes);
    bool haveFormat = false, haveData = false;
    std::uint64_t offset = sizeof riff;
    // The walk is bounded both by maxChunks and by limit, so a long run of tiny chunks cannot keep
    // it going. offset + 4 <= limit guarantees that at least a tag can be read.
    for (int chunks = 0; chunks < maxChunks && offset + 4 <= limit; ++chunks)
    {
        unsigned char chunk[8];
        // When fewer than 8 bytes remain, only the tag is read. A cut-off fmt or data header is an
        // error; any other partial chunk ends the walk, which then reports chunkMissing, since
        // both chunks would already have stopped the loop.
        if (fileSize - offset < sizeof chunk)
        {
            // The file ends inside this chunk's header.
            if (! source.read (offset, chunk, 4))
                return WavResult::readError;
            if (tagIs (chunk, "fmt ") || tagIs (chunk, "data"))
                return WavResult::truncatedHeader;
            break;
        }
        if (! source.read (offset, chunk, sizeof chunk))
            return WavResult::readError;
        const std::uint32_t size = le32 (chunk + 4);
        // body is the offset of the chunk's payload, 8 bytes past its header.
        const std::uint64_t body = offset + sizeof chunk;

        if (tagIs (chunk, "fmt "))
        {
            if (haveFormat)
                return WavResult::chunkRepeated;
            haveFormat = true;
            const WavResult format = parseFormat (source, body, size);
            if (format != WavResult::ok)
                return format;
        }
        else if (tagIs (chunk, "data"))
        {
            if (haveData)
                return WavResult::chunkRepeated;
            haveData = true;
            std::memcpy (header.dataTag, chunk, 4);
            header.dataSize = size;
            // Only where the data starts and its declared size are recorded here; readSamples
            // reads the bytes themselves later.
            dataOffset = body;
        }
        // The walk stops as soon as both chunks are known, before the size of the chunk just seen
        // is checked. An overlong data chunk that comes last is therefore judged by the
        // truncatedData test below, while one followed by fmt fails here as chunkPastEnd.
        if (haveFormat && haveData)
            break;

        const std::uint64_t end = body + size;
        if (end > fileSize)
            return WavResult::chunkPastEnd;
        // An odd size normally means a pad byte follows; chunkAfterOddSize decides whether it is
        // really there.
        offset = (size & 1) != 0 ? chunkAfterOddSize (source, end) : end;
    }
    if (! haveFormat || ! haveData)
        return WavResult::chunkMissing;

    // blockAlign is nonzero here because parseFormat required it to equal channels times bytes per
    // sample. A trailing partial frame is dropped: 1000 data bytes at blockAlign 6 give 166
    // frames.
    framesInFile = (std::int64_t) (header.dataSize / header.blockAlign);
    if (framesInFile == 0)
        return WavResult::noSamples;
    const std::uint64_t bytesNeeded = (std::uint64_t) framesInFile * header.blockAlign;
    // bytesNeeded leaves out that partial frame, so a data chunk whose last few bytes (fewer than
    // one frame) lie past the end still passes; any missing whole frame gives truncatedData.
    if (dataOffset > fileSize || bytesNeeded > fileSize - dataOffset)
        return WavResult::truncatedData;
    return WavResult::ok;
}

WavResult WavFileReader::parseFormat (ByteSource& source, std::uint64_t offset, std::uint32_t size) noexcept
{
    const std::uint64_t fileSize = source.size();
    // The tag and size are stored before any check, so they are in the header even when the chunk
    // is rejected.
    std::memcpy (header.fmtTag, "fmt ", 4);
    header.fmtSize = size;
    if (size < 16)
        return WavResult::shortFormatChunk;

    // The buffer holds 16 basic bytes plus 24 extension bytes; the extension is read only when the
    // format tag is extensible.
    unsigned char fields[40];
    // The chunk's declared size may exceed the file, so the 16 basic fields are checked against
    // the real file size before reading.
    if (offset + 16 > fileSize)
        return WavResult::truncatedHeader;
    if (! source.read (offset, fields, 16))
        return WavResult::readError;
    header.formatTag = le16 (fields);
    header.numChannels = le16 (fields + 2);
    header.sampleRate = le32 (fields + 4);
    header.byteRate = le32 (fields + 8);
    header.blockAlign = le16 (fields + 12);
    header.bitsPerSample = le16 (fields + 14);

    const bool extensible = header.formatTag == 0xfffe;
    if (extensible)
    {
        // cbSize, valid bits, channel mask and the sub-format GUID.
        if (size < sizeof fields)
            return WavResult::badExtensibleFormat;
        if (offset + sizeof fields > fileSize)
            return WavResult::truncatedHeader;
        if (! source.read (offset + 16, fields + 16, sizeof fields - 16))
            return WavResult::readError;
        header.extensionSize = le16 (fields + 16);
        header.validBitsPerSample = le16 (fields + 18);
        header.channelMask = le32 (fields + 20);
        std::memcpy (header.subFormat, fields + 24, sizeof header.subFormat);
        // An extension shorter than 22 bytes is rejected, even though the valid bits, mask and
        // GUID were just read from the chunk.
        if (header.extensionSize < 22)
            return WavResult::badExtensibleFormat;

        const std::uint32_t code = le32 (header.subFormat);
        // The sub-format must be PCM (1) or float (3) with the standard GUID tail; its first field
        // then becomes sampleFormat, just as a plain format tag would.
        if ((code != 1 && code != 3) || std::memcmp (header.subFormat + 4, plainSubFormatTail, sizeof plainSubFormatTail) != 0)
            return WavResult::unsupportedSubFormat;
        header.sampleFormat = (std::uint16_t) code;
    }
    else if (header.formatTag == 1 || header.formatTag == 3)
    {
        header.sampleFormat = header.formatTag;
    }
    else
    {
        return WavResult::unsupportedFormat;
    }

    if (header.numChannels < 1 || header.numChannels > 2)
        return WavResult::badChannelCount;
    if (header.bitsPerSample != 16 && header.bitsPerSample != 24 && header.bitsPerSample != 32)
        return WavResult::unsupportedBitDepth;
    // sampleBits is the precision used for scaling: the container width for plain formats and the
    // valid bits for extensible ones, for example 20 in a 24-bit container.
    header.sampleBits = header.bitsPerSample;
    if (extensible)
    {
        const int valid = header.validBitsPerSample;
        const bool isFloat = header.sampleFormat == 3 && header.bitsPerSample == 32;
        // Valid bits must lie between 1 and the container width, and a 32-bit float must declare
        // all 32.
        if (valid == 0 || valid > header.bitsPerSample || (isFloat && valid != 32))
            return WavResult::badValidBits;
        header.sampleBits = header.validBitsPerSample;
    }
    // Samples are read one after the other, so a frame must be exactly one sample
    // per channel: anything else would read misplaced bytes (and 0 would divide).
    if (header.blockAlign != header.numChannels * (header.bitsPerSample / 8))
        return WavResult::badBlockAlign;
    // The header field is unsigned; only rates that fit in an int are accepted, so sampleRate can
    // be stored as int.
    if (header.sampleRate > (std::uint32_t) INT_MAX)
        return WavResult::badSampleRate;
    sampleRate = (int) header.sampleRate;
    return WavResult::ok;
}

WavResult WavFileReader::readSamples (ByteSource& source, std::int64_t maxFrames) noexcept
{
    const int channels = header.numChannels;
    // maxFrames is clamped to 0..INT_MAX/2, so frames times at most two channels still fits the
    // int numSamples. A zero or negative maxFrames makes frames 0, and the load fails as
    // noSamples.
    const std::int64_t frameLimit = std::clamp<std::int64_t> (maxFrames, 0, INT_MAX / 2);
    const std::int64_t frames = std::min (framesInFile, frameLimit);
    if (frames == 0)
        return WavResult::noSamples;

    const std::size_t count = (std::size_t) frames * (std::size_t) channels;
    // The nothrow new returns null instead of throwing, which suits this noexcept function; the
    // trailing () zero-initialises the array.
    samples.reset (new (std::nothrow) double[count]());
    if (samples == nullptr)
        return WavResult::outOfMemory;

    std::vector<unsigned char> buffer;
    // vector::resize may throw bad_alloc, which must not escape a noexcept function, hence the
    // catch.
    try
    {
        buffer.resize (ioChunkBytes);
    }
    catch (...)
    {
        return WavResult::outOfMemory;
    }

    const int bytesPerSample = header.bitsPerSample / 8;
    // Each piece holds whole samples: 65536 bytes give 32768 16-bit, 21845 24-bit (65535 bytes) or
    // 16384 32-bit samples, so no sample is split between two reads.
    const std::size_t samplesPerChunk = ioChunkBytes / (std::size_t) bytesPerSample;
    for (std::size_t done = 0; done < count;)
    {
        const std::size_t n = std::min (samplesPerChunk, count - done);
        const std::size_t bytes = n * (std::size_t) bytesPerSample;
        // Because blockAlign equals channels times sample size, the data is one contiguous run of
        // samples, and the byte offset is simply done times the sample size.
        if (! source.read (dataOffset + done * (std::size_t) bytesPerSample, buffer.data(), bytes))
            return WavResult::readError;
        // The non-finite count of each piece adds to nonFiniteSamples, which forget and
        // freeSamples reset.
        nonFiniteSamples += (std::int64_t) convertSamples (buffer.data(), samples.get() + done, n,
                                                           header.bitsPerSample, header.sampleFormat, header.sampleBits);
        done += n;
    }

    // The count fits an int because of the clamp above. loaded is set only after every piece has
    // converted, so getSample never serves a partly read file.
    numSamples = (int) count;
    loaded = true;
    return WavResult::ok;
}

} // namespace lurio
