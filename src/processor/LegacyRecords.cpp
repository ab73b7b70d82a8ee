/*
 * Decodes one fixed-size legacy program record into a ChannelState: the 24-byte name, the stored
 * floats mapped to current parameter indices, and for versions 2 and 3 a path text. applyFixUps
 * turns old switch and choice encodings into current normalised values. Non-finite values then
 * fall back to the previous channel's, and the rest are clamped to 0..1. decodeProgram takes no
 * size, so callers check size and magic first.
 */
#include "processor/LegacyRecords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace lurio::legacy
{

namespace
{
constexpr uint8_t programMagic[6] = { 'P', 'B', 'V', 'L', '1', 0 };
constexpr uint8_t bankMagic[6] = { 'B', 'B', 'V', 'L', '1', 0 };
constexpr uint8_t emptyMarker[6] = { 'e', 'm', 'p', 't', 'y', 0 };

// A program record: 6 magic bytes, 2 bytes not read here, the name at 8..31, floats from 32, and
// for versions 2 and 3 a final 262-byte path.
constexpr std::size_t nameOffset = 8, nameLength = 24, valuesOffset = 32, pathLength = 262;

// Current parameter index of each stored value, by record version.
const std::vector<int>& valueIndices (int version)
{
    static const std::vector<int> v3 = [] {
        std::vector<int> all;
        for (int i = 0; i <= 42; ++i)
            all.push_back (i);
        return all;
    }();
    // 37 values: inChannel, cabIrType, micVol1, micPan1, micVol2 and micPan2 are not stored.
    static const std::vector<int> v1v2 = { 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                           14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27,
                                           28, 31, 32, 33, 34, 35, 36, 37, 40, 41, 42 };
    return version == 3 ? v3 : v1v2;
}

std::size_t pathOffset (int version) noexcept
{
    // Version 2's 37 floats end at 32 + 148 = 180 and version 3's 43 at 204; version 1 has no path
    // and is never asked.
    return version == 3 ? 206 : (version == 2 ? 182 : 0);
}

uint32_t readWord (const uint8_t* p, bool swapBytes) noexcept
{
    uint32_t w;
    std::memcpy (&w, p, 4); // unaligned host pointers are fine
    if (swapBytes)
        w = ((w & 0xffu) << 24) | ((w & 0xff00u) << 8) | ((w >> 8) & 0xff00u) | (w >> 24);
    return w;
}

float readFloat (const uint8_t* p, bool swapBytes) noexcept
{
    const uint32_t w = readWord (p, swapBytes);
    float f;
    std::memcpy (&f, &w, 4);
    return f;
}

// 8-bit text, zero-terminated within its field or filling it; each byte is one
// character (Latin-1), so bytes above 127 decode without complaint.
juce::String decodeText (const uint8_t* field, std::size_t length)
{
    juce::String text;
    for (std::size_t i = 0; i < length && field[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) field[i]);
    return text;
}

float ceilf32 (float x) noexcept { return std::ceil (x); }
float onIfPositive (float v) noexcept { return v > 0.0f ? 1.0f : 0.0f; }
float onIfZero (float v) noexcept { return v == 0.0f ? 1.0f : 0.0f; }
float offIfPositive (float v) noexcept { return v > 0.0f ? 0.0f : 1.0f; }

constexpr float hiqSecondItem = 0.33333322f; // just below 1/3: "2 x"

// The conversions from the old parameter meanings to the current ones, in index order.
void applyFixUps (std::array<float, numHostParameters>& v, int version, bool inBank) noexcept
{
    using namespace param;
    v[bypass] = onIfPositive (v[bypass]);
    if (version == 3)
        v[inChannel] = ceilf32 (2.0f * v[inChannel]) / 3.0f;
    else
        v[inChannel] = inBank ? ceilf32 (2.0f) / 3.0f : 0.0f;
    v[gateOn] = onIfZero (v[gateOn]);
    // Old 0 becomes 2 x and anything else 1 x; the constant is normalise of step 1 of 3, 1 /
    // 3.000001.
    v[hiq] = v[hiq] == 0.0f ? hiqSecondItem : 0.0f;
    v[fxOn] = onIfZero (v[fxOn]);
    // Snaps to 0, 0.5 or 1: 0.3 gives ceil(0.6) × 0.5 = 0.5.
    v[fxType] = ceilf32 (2.0f * v[fxType]) * 0.5f;
    v[ampOn] = onIfZero (v[ampOn]);
    v[ampType] = ceilf32 (2.0f * v[ampType]) * 0.5f;
    v[ampChannel] = ceilf32 (2.0f * v[ampChannel]) * 0.5f;
    if (version == 1 && v[ampChannel] > 0.0f)
        v[ampGain] = std::sqrt (v[ampGain]);
    v[cabIrType] = version == 3 ? onIfPositive (v[cabIrType]) : 0.0f;
    v[cabOn1] = offIfPositive (v[cabOn1]);
    // Gives 0, 0.25 or 0.5, the steps of the first three of five cabinets.
    v[cabType1] = ceilf32 (2.0f * v[cabType1]) * 0.25f;
    v[micType1] = ceilf32 (3.0f * v[micType1]) / 3.0f;
    v[micAngle1] = onIfPositive (v[micAngle1]);
    v[micPhase1] = onIfZero (v[micPhase1]);
    if (version != 3)
        v[micVol1] = v[micPan1] = 0.5f;
    v[cabOn2] = offIfPositive (v[cabOn2]);
    v[cabType2] = ceilf32 (2.0f * v[cabType2]) * 0.25f;
    v[micType2] = ceilf32 (3.0f * v[micType2]) / 3.0f;
    v[micAngle2] = onIfPositive (v[micAngle2]);
    v[micPhase2] = onIfZero (v[micPhase2]);
    if (version != 3)
        v[micVol2] = v[micPan2] = 0.5f;
    v[limiterOn] = onIfZero (v[limiterOn]);
    v[autoResample] = 0.0f;
}
} // namespace

int programVersionForSize (std::size_t size) noexcept
{
    for (int version = 1; version <= 3; ++version)
        if (programSizes[version] == size)
            return version;
    return 0;
}

int bankVersionForSize (std::size_t size) noexcept
{
    for (int version = 1; version <= 3; ++version)
        if (bankSizes[version] == size)
            return version;
    return 0;
}

bool hasProgramMagic (const uint8_t* data, std::size_t size) noexcept
{
    return data != nullptr && size >= 6 && std::memcmp (data, programMagic, 6) == 0;
}

bool hasBankMagic (const uint8_t* data, std::size_t size, int version, bool swapBytes) noexcept
{
    if (data == nullptr || size < 8 || std::memcmp (data, bankMagic, 6) != 0)
        return false;
    uint16_t stored;
    // The 16-bit version follows the magic and is byte-swapped like the words.
    std::memcpy (&stored, data + 6, 2);
    if (swapBytes)
        stored = (uint16_t) ((stored << 8) | (stored >> 8));
    return stored == version;
}

DecodedProgram decodeProgram (const uint8_t* record, int version, bool swapBytes, bool inBank,
                              const ChannelState& previous)
{
    DecodedProgram decoded;
    decoded.name = decodeText (record + nameOffset, nameLength) + ".blp";

    auto values = previous.values;
    const auto& indices = valueIndices (version);
    for (std::size_t k = 0; k < indices.size(); ++k)
        values[(size_t) indices[k]] = readFloat (record + valuesOffset + 4 * k, swapBytes);
    applyFixUps (values, version, inBank);

    // A value that is not a number never reaches a parameter: keep what was there. One
    // outside 0..1 is taken as the nearer end (and -0 as 0), as the XML reader takes a
    // document's.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = ! std::isfinite (values[i]) ? previous.values[i] : values[i] > 0.0f ? std::min (values[i], 1.0f) : 0.0f;

    decoded.channel.values = values;
    if (version >= 2)
    {
        const uint8_t* path = record + pathOffset (version);
        // A path beginning with emptyMarker's six bytes means no file; version 1 leaves texts[0]
        // default-constructed.
        decoded.channel.texts[0] = std::memcmp (path, emptyMarker, 6) == 0 ? juce::String() : decodeText (path, pathLength);
    }
    return decoded;
}

} // namespace lurio::legacy
