#pragma once

// The properties every table entry must have; the generator refuses to write a
// table that breaks one of them.

#include <string>
#include <vector>

namespace cabinet_table
{

struct ResponseMeasures
{
    bool finite = true;
    int peakIndex = 0;
    double peakValue = 0.0;  // signed value at the largest magnitude
    int onset = 0;           // first sample reaching 20 % of the peak
    double dcDb = 0.0;       // DC gain relative to the largest spectral magnitude
    double above20kDb = 0.0; // largest magnitude above 20 kHz, relative likewise
    double endLevel = 0.0;   // largest magnitude of the last 512 samples, relative to the peak
};

ResponseMeasures measure (const float* response, int length, double sampleRate);

// Problems of one entry (empty when it is fine).
std::vector<std::string> checkResponse (const ResponseMeasures& m, double expectedPeak);

// Problems of the onsets of responses that are blended with each other.
std::vector<std::string> checkAlignment (const std::vector<int>& onsets, int tolerance);

} // namespace cabinet_table
