#pragma once

// Sixth-order Butterworth low-pass used when an impulse response is converted from
// one sample rate to another (never per block: it runs on the thread that builds or
// loads the response).
//
// The coefficient set is chosen by the stored sample rate, which selects a nominal
// design rate R, and by the mode, which selects the cut-off:
//
//   rate (Hz)            R        mode 1   mode 2   other modes
//   below 23025          22050    10000    10000    10000
//   23025 .. 34050       24000    10000    10000    10000
//   34050 .. 46000       44100    10000    15000    20000
//   46000 .. 68000       48000    10000    15000    20000
//   68000 .. 92000       88200    10000    15000    20000
//   92000 .. 136000      96000    10000    15000    20000
//   136000 .. 184200     176400   10000    15000    20000
//   184200 .. 272400     192000   10000    15000    20000
//   272400 and above     384000   10000    15000    20000
//
// (lower bound included, upper excluded). Each set is the bilinear transform, with
// pre-warping, of the analog Butterworth prototype at R, with the numerator
// g * (1 + 1/z)^6 scaled for a gain of exactly 1 at DC. The sets are computed from
// that rule in double precision by design() and rounded to T.
//
// AntiAliasLowpass filters 32-bit floats (the cabinet), AntiAliasLowpassDouble 64-bit
// floats (the resampler). No framework, no allocation.

#include <array>

namespace lurio
{

// One designed set in double precision: b[0..6] the numerator (symmetric),
// f[1..6] the negated denominator coefficients (f[0] is 0), so that
// y = sum b[k] x[n-k] + sum f[k] y[n-k].
struct AntiAliasCoefficients
{
    std::array<double, 7> b {};
    std::array<double, 7> f {};
};

// The rule above for a nominal rate and a cut-off (both in Hz, cut-off below R/2).
AntiAliasCoefficients designAntiAliasLowpass (double nominalRate, double cutoff) noexcept;

// Nominal design rate R and cut-off for a running rate and a mode, from the table.
double antiAliasNominalRate (float sampleRate) noexcept;
double antiAliasCutoff (float sampleRate, int mode) noexcept;

template <typename T>
class AntiAliasLowpassT
{
public:
    AntiAliasLowpassT() noexcept = default;

    void setSampleRate (float hz) noexcept { sampleRate = hz; }
    float getSampleRate() const noexcept { return sampleRate; }

    // mode = 2v + 1 rounded to the nearest integer, halves up: 0 -> 1, 0.5 -> 2, 1 -> 3.
    void setMode (float v) noexcept;
    int getMode() const noexcept { return mode; }

    // Loads the set of the stored rate and mode; the histories are kept.
    void design() noexcept;
    // Zeroes both histories.
    void clearState() noexcept;

    // One sample in place (first history).
    void processMono (T* sample) noexcept { *sample = processSample (*sample); }
    // The same, by value.
    T processSample (T x) noexcept { return filter (first, x); }
    // A left/right pair in place: left on the first history, right on the second.
    void processStereo (T* left, T* right) noexcept
    {
        *left = filter (first, *left);
        *right = filter (second, *right);
    }

    // b0..b6 and f1..f6 (f[0] unused) as loaded by design().
    const std::array<T, 7>& getNumerator() const noexcept { return b; }
    const std::array<T, 7>& getFeedback() const noexcept { return f; }

private:
    struct History
    {
        T x[6] {}; // x[0] = x(n-1) .. x[5] = x(n-6)
        T y[6] {};
    };

    T filter (History& h, T x) noexcept;

    float sampleRate = 44100.0f;
    int mode = 0;
    std::array<T, 7> b {};
    std::array<T, 7> f {};
    History first, second;
};

using AntiAliasLowpass = AntiAliasLowpassT<float>;
using AntiAliasLowpassDouble = AntiAliasLowpassT<double>;

extern template class AntiAliasLowpassT<float>;
extern template class AntiAliasLowpassT<double>;

} // namespace lurio
