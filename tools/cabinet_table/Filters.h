/*
 * Each factory turns a frequency, a Q and, for peaking and shelving sections, a gain in dB into a
 * Biquad divided through by a0. FilterChain keeps sections in insertion order: run passes one
 * buffer through each in turn, and magnitudeAt multiplies their magnitudes. Every run starts from
 * zero state, so a signal has to be filtered in one buffer rather than in blocks.
 */
#pragma once

// Double-precision filters for synthesising responses: second-order sections after
// the well-known bilinear-transform recipes (low/high-pass, peaking, shelves) and
// Butterworth cascades built from them.

#include <cmath>
#include <vector>

namespace cabinet_table
{

constexpr double pi = 3.14159265358979323846;

struct Biquad
{
    // The defaults pass the signal unchanged; a1 and a2 are feedback terms with a0 already divided
    // out, and run subtracts them.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // Filters x in place (transposed direct form II, starting at rest).
    void run (std::vector<double>& x) const
    {
        double s1 = 0.0, s2 = 0.0;
        for (double& v : x)
        {
            const double in = v;
            const double out = b0 * in + s1;
            s1 = b1 * in - a1 * out + s2;
            s2 = b2 * in - a2 * out;
            v = out;
        }
    }

    // Magnitude at frequency hz for sample rate fs.
    double magnitudeAt (double hz, double fs) const
    {
        const double w = 2.0 * pi * hz / fs;
        const double c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2 * w), s2 = std::sin (2 * w);
        // Numerator and denominator are evaluated at e^-jw; at 0 Hz this reduces to
        // (b0+b1+b2)/(1+a1+a2), and for lowpass both equal 2(1 - cos w)/a0, so the DC gain is one.
        const double nr = b0 + b1 * c1 + b2 * c2, ni = -(b1 * s1 + b2 * s2);
        const double dr = 1.0 + a1 * c1 + a2 * c2, di = -(a1 * s1 + a2 * s2);
        return std::sqrt ((nr * nr + ni * ni) / (dr * dr + di * di));
    }
};

namespace detail
{
inline Biquad normalised (double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Keeps a0 out of the stored section; for 0 < hz < fs/2 and q > 0, alpha is positive, so the
    // low- and high-pass a0 of 1 + alpha stays above one.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}
} // namespace detail

inline Biquad lowpass (double hz, double q, double fs)
{
    const double w = 2 * pi * hz / fs, c = std::cos (w), alpha = std::sin (w) / (2 * q);
    return detail::normalised ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

inline Biquad highpass (double hz, double q, double fs)
{
    const double w = 2 * pi * hz / fs, c = std::cos (w), alpha = std::sin (w) / (2 * q);
    return detail::normalised ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

inline Biquad peaking (double hz, double q, double gainDb, double fs)
{
    // a is the square root of the linear gain: 6 dB gives a ≈ 1.413 and about 1.995 at hz, while
    // at DC both sides sum to 2 - 2c, so the gain there is one.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = 2 * pi * hz / fs, c = std::cos (w), alpha = std::sin (w) / (2 * q);
    return detail::normalised (1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

inline Biquad lowShelf (double hz, double q, double gainDb, double fs)
{
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = 2 * pi * hz / fs, c = std::cos (w), alpha = std::sin (w) / (2 * q);
    const double r = 2 * std::sqrt (a) * alpha;
    return detail::normalised (a * ((a + 1) - (a - 1) * c + r), 2 * a * ((a - 1) - (a + 1) * c),
                               a * ((a + 1) - (a - 1) * c - r), (a + 1) + (a - 1) * c + r,
                               -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - r);
}

inline Biquad highShelf (double hz, double q, double gainDb, double fs)
{
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = 2 * pi * hz / fs, c = std::cos (w), alpha = std::sin (w) / (2 * q);
    const double r = 2 * std::sqrt (a) * alpha;
    return detail::normalised (a * ((a + 1) + (a - 1) * c + r), -2 * a * ((a - 1) + (a + 1) * c),
                               a * ((a + 1) + (a - 1) * c - r), (a + 1) - (a - 1) * c + r,
                               2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - r);
}

// One-pole low-pass (matched pole), unity gain at DC, run in place.
inline void onePoleLowpass (std::vector<double>& x, double hz, double fs)
{
    // With 1 - p feeding in, the DC gain is (1-p)/(1-p) = 1; at 1500 Hz and 96 kHz p ≈ 0.907, so
    // an impulse's first output is about 0.093.
    const double p = std::exp (-2 * pi * hz / fs);
    double state = 0.0;
    for (double& v : x)
        v = state = (1 - p) * v + p * state;
}

// A chain of sections applied in order.
class FilterChain
{
public:
    void add (const Biquad& section) { sections.push_back (section); }

    // Butterworth low- or high-pass of even order as order/2 sections.
    void addButterworthLowpass (int order, double hz, double fs)
    {
        // Expects an even order; section k gets Q = 1/(2 sin((2k-1)π/(2·order))), so order 4 gives
        // Q ≈ 1.307 and 0.541, together -3 dB at hz.
        for (int k = 1; k <= order / 2; ++k)
            add (lowpass (hz, 1.0 / (2.0 * std::sin ((2 * k - 1) * pi / (2.0 * order))), fs));
    }

    void run (std::vector<double>& x) const
    {
        for (const auto& s : sections)
            s.run (x);
    }

    double magnitudeAt (double hz, double fs) const
    {
        double m = 1.0;
        // Cascaded sections multiply, so an empty chain reports one.
        for (const auto& s : sections)
            m *= s.magnitudeAt (hz, fs);
        return m;
    }

private:
    std::vector<Biquad> sections;
};

} // namespace cabinet_table
