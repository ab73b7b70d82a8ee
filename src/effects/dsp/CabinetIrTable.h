#pragma once

// The cabinet response table compiled into the program: 240 responses of 8192
// 32-bit floats at 96 kHz (7,864,320 bytes, read only), synthesised at build time by
// tools/cabinet_table and embedded as binary data.
//
// Layout: 20 blocks of 12 responses. Block b = 4 * cabinet + p, with p = 0 for
// microphone 2, 1 for microphone 1, 2 for microphone 0 and 3 for microphone 3.
// Within a block, responses 0..5 are the straight placement and 6..11 the angled one;
// within each six, 0, 1, 2 are near at axis 0, 0.5 and 1 and 3, 4, 5 far at the same
// axis positions. Every response peaks positive at about 0.966 within its first 64
// samples, and the responses of one placement start together, so that they can be
// blended sample by sample.
//
// Cabinet and microphone indices are the choice indices of the cabinet and
// microphone selectors (cabinets 0..4, microphones 0..3). A block is always found
// through the lookup key microphone + 10 * cabinet + 11; any key other than the
// twenty valid ones gives block 2 (cabinet 0, microphone 0), so no index value can
// reach outside the table.

#include <cstddef>

namespace lurio
{

struct CabinetIrTable
{
    static constexpr int sampleRate = 96000;
    static constexpr int responseLength = 8192;
    static constexpr int numCabinets = 5;
    static constexpr int numMicrophones = 4;
    static constexpr int responsesPerBlock = 12;
    static constexpr int responsesPerPlacement = 6;
    static constexpr int numBlocks = numCabinets * numMicrophones;
    static constexpr int numResponses = numBlocks * responsesPerBlock;
    static constexpr std::size_t numBytes = (std::size_t) numResponses * responseLength * sizeof (float);
    static constexpr int fallbackBlock = 2;
    static constexpr float peakValue = 0.966f;

    static constexpr long long lookupKey (long long cabinet, long long microphone) noexcept
    {
        return microphone + 10 * cabinet + 11;
    }

    // The block of a valid key; fallbackBlock for every other key.
    static constexpr int blockForKey (long long key) noexcept
    {
        if (key < 11 || key > 54)
            return fallbackBlock;
        const int cabinet = (int) (key - 11) / 10;
        const int microphone = (int) (key - 11) % 10;
        if (microphone >= numMicrophones)
            return fallbackBlock;
        constexpr int positionOfMicrophone[numMicrophones] = { 2, 1, 0, 3 };
        return 4 * cabinet + positionOfMicrophone[microphone];
    }

    static constexpr int blockFor (long long cabinet, long long microphone) noexcept
    {
        return blockForKey (lookupKey (cabinet, microphone));
    }

    // Index within a block: angled or straight, far or near, axis position 0, 1, 2
    // (axis 0, 0.5, 1).
    static constexpr int responseIndex (bool angled, bool far, int axisPosition) noexcept
    {
        return (angled ? responsesPerPlacement : 0) + (far ? 3 : 0) + axisPosition;
    }

    // The embedded data. A block index outside 0..19 gives the fallback block.
    static const float* block (int blockIndex) noexcept;
    static const float* response (int blockIndex, int indexInBlock) noexcept;

    // Size of the embedded data in bytes (numBytes when the build embedded it right).
    static std::size_t embeddedBytes() noexcept;
};

} // namespace lurio
