#pragma once

// WAV images built byte by byte for the reader and loader tests, and a temporary
// folder to write them to.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace lurio::testing
{

using Bytes = std::vector<std::uint8_t>;

inline void put16 (Bytes& b, std::uint32_t v)
{
    b.push_back ((std::uint8_t) (v & 0xff));
    b.push_back ((std::uint8_t) ((v >> 8) & 0xff));
}

inline void put24 (Bytes& b, std::uint32_t v)
{
    put16 (b, v);
    b.push_back ((std::uint8_t) ((v >> 16) & 0xff));
}

inline void put32 (Bytes& b, std::uint32_t v)
{
    put16 (b, v);
    put16 (b, v >> 16);
}

inline void putTag (Bytes& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back ((std::uint8_t) tag[i]);
}

// Appends one byte image to another (a plain loop: GCC 12 warns wrongly about
// vector::insert of byte ranges).
inline void append (Bytes& b, const Bytes& more)
{
    b.reserve (b.size() + more.size());
    for (std::uint8_t v : more)
        b.push_back (v);
}

inline void set32At (Bytes& b, std::size_t offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + (std::size_t) i] = (std::uint8_t) ((v >> (8 * i)) & 0xff);
}

// A chunk with its tag, size and payload (padded to an even length).
inline Bytes makeChunk (const char* tag, const Bytes& payload)
{
    Bytes b;
    putTag (b, tag);
    put32 (b, (std::uint32_t) payload.size());
    append (b, payload);
    if (payload.size() % 2 != 0)
        b.push_back (0);
    return b;
}

inline Bytes listChunk()
{
    Bytes info;
    putTag (info, "INFO");
    Bytes name = { 'A', ' ', 'r', 'o', 'o', 'm', 0 };
    Bytes inam;
    putTag (inam, "INAM");
    put32 (inam, (std::uint32_t) name.size());
    append (inam, name);
    inam.push_back (0);
    append (info, inam);
    return makeChunk ("LIST", info);
}

// The sub-format GUID of the extensible format for a format code (1 PCM, 3 IEEE
// float): the code, then the fixed tail {0000-0010-8000-00AA00389B71}.
inline Bytes subFormatGuid (std::uint32_t code)
{
    Bytes b;
    put32 (b, code);
    for (std::uint8_t v : { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 })
        b.push_back (v);
    return b;
}

// A LIST chunk of INFO entries (tag, text); each text is written with its terminating
// zero and padded to an even length, as RIFF wants.
inline Bytes infoListChunk (std::initializer_list<std::pair<const char*, std::string>> entries)
{
    Bytes info;
    putTag (info, "INFO");
    for (const auto& [tag, text] : entries)
    {
        Bytes value (text.begin(), text.end());
        value.push_back (0);
        append (info, makeChunk (tag, value));
    }
    return makeChunk ("LIST", info);
}

// `chunk` inserted into a RIFF image at `offset` (the start of a chunk), the RIFF size
// grown to match.
inline Bytes withChunkAt (Bytes image, std::size_t offset, const Bytes& chunk)
{
    image.insert (image.begin() + (long) offset, chunk.begin(), chunk.end());
    if (image.size() >= 8)
        set32At (image, 4, (std::uint32_t) (image.size() - 8));
    return image;
}

struct WavSpec
{
    int formatTag = 1;
    int channels = 1;
    std::uint32_t sampleRate = 48000;
    int bitsPerSample = 16;
    int blockAlign = -1;             // -1: channels * bytes per sample
    Bytes data;                      // the sample bytes
    long long dataSizeOverride = -1; // -1: data.size()
    Bytes chunksBeforeData;          // e.g. listChunk()
    Bytes chunksAfterFormat;         // between "fmt " and the chunks before data
    Bytes chunksBeforeFormat;        // between "WAVE" and "fmt "

    // The extensible format: tag 0xFFFE, and formatTag goes into the sub-format GUID
    // (unless subFormat gives the whole GUID).
    bool extensible = false;
    int validBits = -1; // -1: bitsPerSample
    Bytes subFormat;    // 16 bytes; empty: subFormatGuid (formatTag)
    std::uint32_t channelMask = 0;
    int extensionSize = 22;                 // cbSize as written
    long long formatChunkSizeOverride = -1; // -1: 16, or 40 when extensible; else cut or padded
};

// RIFF header, "fmt " (16 bytes of fields, 40 when extensible), extra chunks, "data".
inline Bytes makeWav (const WavSpec& s)
{
    const int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * (s.bitsPerSample / 8);
    Bytes format;
    put16 (format, (std::uint32_t) (s.extensible ? 0xfffe : s.formatTag));
    put16 (format, (std::uint32_t) s.channels);
    put32 (format, s.sampleRate);
    put32 (format, s.sampleRate * (std::uint32_t) align);
    put16 (format, (std::uint32_t) align);
    put16 (format, (std::uint32_t) s.bitsPerSample);
    if (s.extensible)
    {
        put16 (format, (std::uint32_t) s.extensionSize);
        put16 (format, (std::uint32_t) (s.validBits >= 0 ? s.validBits : s.bitsPerSample));
        put32 (format, s.channelMask);
        append (format, s.subFormat.empty() ? subFormatGuid ((std::uint32_t) s.formatTag) : s.subFormat);
    }

    // A size of its own cuts the fields (or pads them with zeros) to that size.
    if (s.formatChunkSizeOverride >= 0)
        format.resize ((std::size_t) s.formatChunkSizeOverride, 0);

    Bytes body;
    putTag (body, "WAVE");
    append (body, s.chunksBeforeFormat);
    append (body, makeChunk ("fmt ", format));
    append (body, s.chunksAfterFormat);
    append (body, s.chunksBeforeData);
    putTag (body, "data");
    put32 (body, s.dataSizeOverride >= 0 ? (std::uint32_t) s.dataSizeOverride : (std::uint32_t) s.data.size());
    append (body, s.data);

    Bytes file;
    putTag (file, "RIFF");
    put32 (file, (std::uint32_t) body.size());
    append (file, body);
    return file;
}

// Sample bytes for values in -1..1 (integers rounded with the reader's scaling) or
// floats; interleaved as given.
inline Bytes encodeSamples (const std::vector<double>& values, int bitsPerSample, int formatTag)
{
    Bytes b;
    for (double v : values)
    {
        if (bitsPerSample == 32 && formatTag == 3)
        {
            const float f = (float) v;
            std::uint32_t bits;
            std::memcpy (&bits, &f, sizeof bits);
            put32 (b, bits);
            continue;
        }
        const double top = bitsPerSample == 16 ? 32767.0 : (bitsPerSample == 24 ? 8388607.0 : 2147483647.0);
        const double bottom = -top - 1.0;
        const double scaled = v > 0 ? v * top : v * -bottom;
        const long long code = std::llround (std::max (bottom, std::min (top, scaled)));
        if (bitsPerSample == 16)
            put16 (b, (std::uint32_t) code);
        else if (bitsPerSample == 24)
            put24 (b, (std::uint32_t) code);
        else
            put32 (b, (std::uint32_t) code);
    }
    return b;
}

inline Bytes makeWavOf (const std::vector<double>& interleaved, int channels, std::uint32_t rate,
                        int bitsPerSample = 32, int formatTag = 3)
{
    WavSpec s;
    s.formatTag = formatTag;
    s.channels = channels;
    s.sampleRate = rate;
    s.bitsPerSample = bitsPerSample;
    s.data = encodeSamples (interleaved, bitsPerSample, formatTag);
    return makeWav (s);
}

// A folder of its own under the system's temporary folder, removed with its contents.
class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter { 0 };
        folder = std::filesystem::temp_directory_path()
                 / ("lurio-wav-" + std::to_string ((long) ::getpid()) + "-" + std::to_string (counter++));
        std::filesystem::remove_all (folder);
        std::filesystem::create_directories (folder);
    }

    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

    // Writes the bytes to a file in the folder and returns its path (UTF-8).
    std::string write (const std::string& name, const Bytes& bytes) const
    {
        const auto file = folder / std::filesystem::u8path (name);
        std::ofstream out (file, std::ios::binary);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
        return file.u8string();
    }

private:
    std::filesystem::path folder;
};

} // namespace lurio::testing
