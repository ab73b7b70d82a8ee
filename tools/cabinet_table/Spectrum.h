#pragma once

// Magnitude spectrum of a real response (radix-2 FFT in double precision), used to
// check the synthesised table.

#include <vector>

namespace cabinet_table
{

// |X[k]| for k = 0 .. n/2 of the zero-padded response (n a power of two >= length).
std::vector<double> magnitudeSpectrum (const double* response, int length, int n);

} // namespace cabinet_table
