#pragma once

// Synthesis of one cabinet recording: a speaker cone in a closed 4x12 box picked
// up by one microphone at one spot, in a small treated room, at 96 kHz.
//
// The sound reaching the microphone is built as an excitation (the direct arrival
// with the cone's small-scale structure, at the far spot also the other three
// drivers, the floor and wall reflections and the diffuse tail of the room), which
// then passes through the filters of the cabinet (box resonance, body, break-up,
// roll-off) and of the microphone (capsule, presence, proximity, off-axis loss).

#include <vector>

namespace cabinet_table
{

constexpr double sampleRate = 96000.0;
constexpr int responseLength = 8192;

struct Placement
{
    bool angled = false;  // microphone turned 45 degrees off the cone axis
    bool far = false;     // about 1 m away (else a few cm from the grille)
    int axisPosition = 0; // 0 centre of the cone, 1 half way, 2 edge

    double axis() const { return 0.5 * axisPosition; }
};

// The raw recording, before time alignment and normalisation.
std::vector<double> synthesiseResponse (int cabinet, int microphone, const Placement& placement);

// Index of the first sample reaching `fraction` of the largest magnitude.
int onsetOf (const std::vector<double>& response, double fraction = 0.2);

// Makes a raw recording a table entry: delays it by `delay` samples (so that all
// entries start together), fades the last samples out, removes the remaining DC
// and scales it to a positive peak of `peak`.
void finaliseResponse (std::vector<double>& response, int delay, double peak);

} // namespace cabinet_table
