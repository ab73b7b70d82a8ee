#pragma once

// What the synthesised recordings are made of: five 4x12 cabinets and four
// microphones, described by a handful of physical features each.

#include <cstdint>

namespace cabinet_table
{

// A resonance or dip: centre frequency, quality factor and gain.
struct Band
{
    double hz;
    double q;
    double db;
};

struct CabinetVoice
{
    const char* name;
    // Closed-box low end: below lowCutHz the box stops loading the cone (second
    // order), and the cone resonates in the box just above it. A high cut-off with
    // a small, narrow resonance is a tight low end.
    double lowCutHz;
    Band resonance;
    Band body[3];           // box and cone colour below the break-up region
    Band breakUp[3];        // cone break-up peaks, 1.5 to 5 kHz; fade toward the cone edge
    Band dip;               // cancellation dip between the break-up peaks
    double rollOffHz;       // start of the steep high roll-off (sixth order)
    double floorDelayMs;    // floor reflection at the far position
    std::uint64_t roomSeed; // early reflections and diffuse tail of the room
};

struct MicrophoneVoice
{
    const char* name;
    double lowCutHz; // second-order high-pass of the capsule
    double lowCutQ;
    Band presence[2];   // presence peaks (or dips)
    double darkShelfHz; // high shelf that darkens the capsule (0 dB: none)
    double darkShelfDb;
    double capsuleHz; // second-order low-pass of the capsule
    double capsuleQ;
    double proximityDb; // low-shelf lift close to the cone
    double proximityHz;
    double offAxisDb; // high-shelf loss when angled at 45 degrees
};

// In choice order: "Metal US", "Modern US", "Modern British", "Vintage British",
// "Standard British".
extern const CabinetVoice cabinetVoices[5];

// In choice order: "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1".
extern const MicrophoneVoice microphoneVoices[4];

// Base seed of the whole table.
constexpr std::uint64_t tableSeed = 0x4C5572696F436162ull;

} // namespace cabinet_table
