// Writes the cabinet response table: 240 synthesised responses of 8192 samples at
// 96 kHz, as little-endian 32-bit floats in the block layout of CabinetIrTable.
//
//   cabinet_table_generator <output file> [--report]
//
// Deterministic: every random choice comes from fixed seeds, all arithmetic is in
// double precision. The table is checked before it is written (peak, alignment,
// DC, band limit, decay); on any problem nothing is written and the exit code is 1.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ResponseSynth.h"
#include "TableChecks.h"
#include "Voices.h"
#include "effects/dsp/CabinetIrTable.h"

using namespace cabinet_table;
using Table = lurio::CabinetIrTable;

// Compilation stops here if the table class and the synthesis disagree on response length or
// sample rate, since every offset below is computed with the synthesis constant while the accessor
// reads blocks with its own.
static_assert (Table::responseLength == responseLength, "table and synthesis agree on the length");
static_assert (Table::sampleRate == (int) sampleRate, "table and synthesis agree on the rate");

namespace
{
// One synthesised response with the cabinet, microphone and placement that produced it, kept so
// the optional report can label each response by index after the samples have been copied into the
// float table.
struct Entry
{
    int cabinet, microphone;
    Placement placement;
    std::vector<double> samples;
};

// The microphone stored at position p of a cabinet's four blocks.
constexpr int microphoneAtPosition[4] = { 2, 1, 0, 3 };

// The data goes to path + ".part" first and is renamed onto path only after every byte was written
// and the file closed. Each float's bit pattern is copied into a 32-bit word and emitted low byte
// first, so the output is little-endian whatever the host byte order.
bool writeLittleEndian (const std::string& path, const std::vector<float>& data)
{
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen (temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> bytes (data.size() * 4);
    for (size_t i = 0; i < data.size(); ++i)
    {
        std::uint32_t word;
        std::memcpy (&word, &data[i], 4);
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + (size_t) b] = (unsigned char) (word >> (8 * b));
    }
    const bool written = std::fwrite (bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose (file) == 0;
    // Short-circuit evaluation means the rename is attempted only when the write and the close
    // both succeeded.
    return written && closed && std::rename (temporary.c_str(), path.c_str()) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output file> [--report]\n", argv[0]);
        return 2;
    }
    // Only the second argument is compared with "--report"; any further arguments are ignored.
    const bool report = argc > 2 && std::strcmp (argv[2], "--report") == 0;
    const auto started = std::chrono::steady_clock::now();

    // Synthesise in table order.
    std::vector<Entry> entries;
    entries.reserve (Table::numResponses);
    // Block number is cabinet * 4 + position, and the position picks the microphone through
    // microphoneAtPosition: block 6 is cabinet 1, position 2, microphone 0. The accessor check
    // stops the run if the table reads that pair from another block.
    for (int block = 0; block < Table::numBlocks; ++block)
    {
        const int cabinet = block / 4;
        const int microphone = microphoneAtPosition[block % 4];
        if (Table::blockFor (cabinet, microphone) != block)
        {
            std::fprintf (stderr, "block layout disagrees with the table accessor at block %d\n", block);
            return 1;
        }
        // Index r packs the placement: r >= 6 is angled, r % 6 >= 3 is far, r % 3 is the axis
        // position, so r = 10 is angled, far, axis 1.
        for (int r = 0; r < Table::responsesPerBlock; ++r)
        {
            Placement p;
            p.angled = r >= 6;
            p.far = r % 6 >= 3;
            p.axisPosition = r % 3;
            // A disagreement here exits with code 1 and prints nothing.
            if (Table::responseIndex (p.angled, p.far, p.axisPosition) != r)
                return 1;
            entries.push_back ({ cabinet, microphone, p, synthesiseResponse (cabinet, microphone, p) });
        }
    }

    // Time-align: every entry is delayed to start with the latest one.
    int latestOnset = 0;
    // The latest onset over all entries becomes the common start: an entry whose onset is 5 when
    // the latest is 9 is finalised with a shift of 4.
    for (const auto& e : entries)
        latestOnset = std::max (latestOnset, onsetOf (e.samples));
    std::vector<float> table;
    table.reserve (Table::numBytes / sizeof (float));
    for (auto& e : entries)
    {
        finaliseResponse (e.samples, latestOnset - onsetOf (e.samples), Table::peakValue);
        for (double v : e.samples)
            table.push_back ((float) v);
    }

    // Check every entry and every group that is blended sample by sample.
    int failures = 0;
    // The dB maxima start at -1000 so the first measurement replaces them.
    double worstAbove20k = -1000.0, worstDc = -1000.0, worstEnd = 0.0;
    int latestPeak = 0;
    std::vector<int> groupOnsets;
    // Measurement runs on the float data as it will be written, not on the double samples, so the
    // checks see the rounding of the stored values.
    for (int i = 0; i < Table::numResponses; ++i)
    {
        const auto m = measure (table.data() + (size_t) i * responseLength, responseLength, sampleRate);
        worstAbove20k = std::max (worstAbove20k, m.above20kDb);
        worstDc = std::max (worstDc, m.dcDb);
        worstEnd = std::max (worstEnd, m.endLevel);
        latestPeak = std::max (latestPeak, m.peakIndex);
        if (report)
            std::printf ("%3d %-17s %-12s %s %s axis %d: onset %2d peak %2d, DC %6.1f dB, >20k %6.1f dB\n", i,
                         cabinetVoices[entries[(size_t) i].cabinet].name,
                         microphoneVoices[entries[(size_t) i].microphone].name,
                         entries[(size_t) i].placement.angled ? "angled  " : "straight",
                         entries[(size_t) i].placement.far ? "far " : "near", entries[(size_t) i].placement.axisPosition,
                         m.onset, m.peakIndex, m.dcDb, m.above20kDb);
        for (const auto& problem : checkResponse (m, Table::peakValue))
        {
            std::fprintf (stderr, "response %d: %s\n", i, problem.c_str());
            ++failures;
        }
        // Consecutive responses are gathered until responsesPerPlacement of them are collected,
        // then their onsets are checked together with checkAlignment (passing 2) and the group
        // starts over.
        groupOnsets.push_back (m.onset);
        if (groupOnsets.size() == (size_t) Table::responsesPerPlacement)
        {
            for (const auto& problem : checkAlignment (groupOnsets, 2))
            {
                std::fprintf (stderr, "placement ending at response %d: %s\n", i, problem.c_str());
                ++failures;
            }
            groupOnsets.clear();
        }
    }
    // Every problem from every response and group is counted and printed before this decision, so
    // one run lists all failures.
    if (failures > 0)
    {
        std::fprintf (stderr, "cabinet table: %d problems, nothing written\n", failures);
        return 1;
    }

    if (! writeLittleEndian (argv[1], table))
    {
        std::fprintf (stderr, "cabinet table: cannot write %s\n", argv[1]);
        return 1;
    }

    // The elapsed time covers synthesis, checking and writing.
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::printf ("cabinet table: %d responses, onset %d, latest peak %d, DC <= %.0f dB, above 20 kHz <= %.0f dB, "
                 "end <= %.1e, %.2f s\n",
                 Table::numResponses, latestOnset, latestPeak, worstDc, worstAbove20k, worstEnd, seconds);
    return 0;
}
