#pragma once

// The container the panel pictures are embedded in: one blob holding every PNG in
// picture-id order. Layout (little-endian):
//   "LPIC", u32 version (1), u32 count, then count entries of u32 offset, u32 size
//   (offsets from the start of the blob), then the PNG data.
// Framework-free; the generator writes it and the plug-in reads it.

#include <cstddef>
#include <cstdint>

namespace lurio::picturepack
{

inline constexpr char magic[4] = { 'L', 'P', 'I', 'C' };
inline constexpr uint32_t version = 1;
inline constexpr std::size_t headerSize = 12;
inline constexpr std::size_t entrySize = 8;

struct Span
{
    const uint8_t* data = nullptr;
    std::size_t size = 0;
};

inline uint32_t readU32 (const uint8_t* p)
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

inline void writeU32 (uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t) v;
    p[1] = (uint8_t) (v >> 8);
    p[2] = (uint8_t) (v >> 16);
    p[3] = (uint8_t) (v >> 24);
}

// Number of entries of a well-formed pack header, else 0.
inline uint32_t count (const uint8_t* pack, std::size_t packSize)
{
    if (pack == nullptr || packSize < headerSize)
        return 0;
    for (int i = 0; i < 4; ++i)
        if (pack[i] != (uint8_t) magic[i])
            return 0;
    if (readU32 (pack + 4) != version)
        return 0;
    const uint32_t n = readU32 (pack + 8);
    if ((packSize - headerSize) / entrySize < n)
        return 0;
    return n;
}

// The bytes of entry `index`; empty when the pack or the entry is malformed.
inline Span find (const uint8_t* pack, std::size_t packSize, int index)
{
    const uint32_t n = count (pack, packSize);
    if (index < 0 || (uint32_t) index >= n)
        return {};
    const uint8_t* e = pack + headerSize + (std::size_t) index * entrySize;
    const uint32_t offset = readU32 (e), size = readU32 (e + 4);
    if (offset > packSize || size > packSize - offset || offset < headerSize + n * entrySize)
        return {};
    return { pack + offset, size };
}

} // namespace lurio::picturepack
