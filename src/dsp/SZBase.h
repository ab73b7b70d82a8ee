#pragma once

// Analog-prototype filters: an order-N transfer function in s, turned digital by the
// bilinear transform (no pre-warping) and run per sample in direct form I.
//
// How a circuit network uses this family
// --------------------------------------
// Derive from the variant that fits (SZBase1s/2s/3s switch coefficients at once; the
// ramped ModSZBase classes live in dsp/ModSZBase.h) and override update():
//
//     class MyNetwork : public lurio::SZBase2s
//     {
//     public:
//         void update() override
//         {
//             beginUpdate();
//             double den[3], num[3];            // ascending powers of s: d0 + d1*s + d2*s^2
//             ... fill den and num from component and knob values ...
//             design (den, num);                // transformed at getSampleRate()
//         }
//     };
//
// The owner sets the rate the filter actually runs at (the oversampled rate inside an
// oversampled loop), calls prepare() (which leaves the filter silent) and then update().
// A rate change alone redesigns nothing: call update() again after setSampleRate().
// processMono/processStereo filter one 64-bit sample (per channel) in place.
//
// The switching variants install a design immediately; design them only while the
// filter is not being processed (they are meant for fixed networks).

#include "processor/DspBase.h"

#include <cmath>
#include <cstddef>

namespace lurio
{

// Normalised digital coefficients of an order-N section: the denominator is
// 1 + a[0] z^-1 + ... + a[N-1] z^-N, the numerator b[0] + b[1] z^-1 + ... + b[N] z^-N.
template <int N>
struct SZCoefficients
{
    static_assert (N >= 1, "order must be at least 1");
    static constexpr int order = N;

    double a[N] = {};     // a1 .. aN
    double b[N + 1] = {}; // b0 .. bN
};

// Per-channel state: the last N inputs and the last N outputs (newest first).
// The transposed form keeps its N state variables in x[].
template <int N>
struct SZHistory
{
    double x[N] = {};
    double y[N] = {};

    void clear() noexcept { *this = SZHistory(); }
};

class SZBase : public ModuleBase
{
public:
    // One sample per channel, in place.
    virtual void processStereo (double* left, double* right) = 0;
    virtual void processMono (double* sample) = 0;
    // Called by a network's update() before it computes its polynomials.
    virtual void beginUpdate() = 0;
    // den and num hold order+1 analog coefficients each, ascending powers of s.
    virtual void design (const double* den, const double* num) = 0;

    // Coefficient of z^-n of the order-`order` polynomial `poly` after substituting
    // s = 2 fs (1 - z^-1) / (1 + z^-1) and multiplying by (1 + z^-1)^order.
    static double bilinearCoefficient (const double* poly, int order, int n, double sampleRate) noexcept;
    static double factorial (int k) noexcept;
};

// Offset added and removed around every direct-form output: anything smaller than half
// an ulp of 1e-20 (about 7.5e-37) becomes exactly 0, so decaying recursions never turn
// into subnormal numbers. A fast filter then settles on exact zeros; a slow one (poles
// crowding z = 1) may keep circling at a few multiples of that ulp (2^-119 ~ 1.5e-36,
// up to ~1e-26 for 5th order), which is harmless.
constexpr double szAntiDenormal = 1e-20;

// Designs the digital section for (den, num) at sampleRate. den and num each hold
// exactly N+1 analog coefficients, ascending powers of s (a polynomial of lower degree
// is given with zeros up to s^N). Returns false, leaving the outputs untouched, when
// the result is unusable (a0 of zero or any non-finite value), so a degenerate
// prototype can never put inf or NaN into a running filter.
template <int N>
bool designBilinear (const double* den, const double* num, double sampleRate,
                     double& a0Out, SZCoefficients<N>& out) noexcept
{
    if (den == nullptr || num == nullptr)
        return false;

    const double a0 = SZBase::bilinearCoefficient (den, N, 0, sampleRate);
    SZCoefficients<N> c;
    for (int k = 1; k <= N; ++k)
        c.a[k - 1] = SZBase::bilinearCoefficient (den, N, k, sampleRate) / a0;
    for (int k = 0; k <= N; ++k)
        c.b[k] = SZBase::bilinearCoefficient (num, N, k, sampleRate) / a0;

    bool usable = a0 != 0.0 && std::isfinite (a0);
    for (int k = 0; k < N; ++k)
        usable = usable && std::isfinite (c.a[k]);
    for (int k = 0; k <= N; ++k)
        usable = usable && std::isfinite (c.b[k]);
    if (! usable)
        return false;

    a0Out = a0;
    out = c;
    return true;
}

// The same for coefficient lists whose length is known (a std::vector, say): a list
// that does not hold exactly N+1 coefficients is refused like an unusable design,
// never read past its end or silently taken as a polynomial of another order.
template <int N>
bool designBilinear (const double* den, std::size_t denCount, const double* num, std::size_t numCount,
                     double sampleRate, double& a0Out, SZCoefficients<N>& out) noexcept
{
    constexpr std::size_t count = (std::size_t) N + 1;
    if (denCount != count || numCount != count)
        return false;
    return designBilinear<N> (den, num, sampleRate, a0Out, out);
}

// Direct form I with the anti-denormal offset: feed-forward terms summed first, the
// feedback terms then subtracted, all in this order (the result is bit-exact).
template <int N>
inline double runDirectFormI (const SZCoefficients<N>& c, SZHistory<N>& h, double x) noexcept
{
    double y = c.b[0] * x;
    for (int k = 0; k < N; ++k)
        y += c.b[k + 1] * h.x[k];
    for (int k = 0; k < N; ++k)
        y -= c.a[k] * h.y[k];
    y = (y - szAntiDenormal) + szAntiDenormal;

    for (int k = N - 1; k > 0; --k)
    {
        h.x[k] = h.x[k - 1];
        h.y[k] = h.y[k - 1];
    }
    h.x[0] = x;
    h.y[0] = y;
    return y;
}

// Transposed direct form II on the state s = h.x (no offset, full precision).
template <int N>
inline double runTransposedII (const SZCoefficients<N>& c, SZHistory<N>& h, double x) noexcept
{
    double* s = h.x;
    const double y = c.b[0] * x + s[0];
    for (int k = 1; k < N; ++k)
        s[k - 1] = c.b[k] * x + s[k] - c.a[k - 1] * y;
    s[N - 1] = c.b[N] * x - c.a[N - 1] * y;
    return y;
}

// Order-N filter whose designs take effect at once.
template <int N>
class SZBaseSwitched : public SZBase
{
public:
    static constexpr int order = N;

    SZBaseSwitched() noexcept
    {
        SZBaseSwitched::clearState();
        SZBaseSwitched::initialise();
    }

    void clearState() override
    {
        left.clear();
        right.clear();
    }

    // Silent until the next design.
    void initialise() override
    {
        a0 = 1.0;
        coefficients = SZCoefficients<N>();
    }

    void processStereo (double* l, double* r) override
    {
        *l = runDirectFormI (coefficients, left, *l);
        *r = runDirectFormI (coefficients, right, *r);
    }

    void processMono (double* sample) override { *sample = runDirectFormI (coefficients, left, *sample); }

    void beginUpdate() override {}

    // The histories survive: the new coefficients apply from the next sample on.
    void design (const double* den, const double* num) override
    {
        designBilinear<N> (den, num, (double) sampleRate, a0, coefficients);
    }

    // Unnormalised z-domain constant of the denominator (not used when filtering).
    double getA0() const noexcept { return a0; }
    const SZCoefficients<N>& getCoefficients() const noexcept { return coefficients; }

protected:
    double a0 = 1.0;
    SZCoefficients<N> coefficients;
    SZHistory<N> left, right;
};

using SZBase1s = SZBaseSwitched<1>;
using SZBase2s = SZBaseSwitched<2>;
using SZBase3s = SZBaseSwitched<3>;

extern template class SZBaseSwitched<1>;
extern template class SZBaseSwitched<2>;
extern template class SZBaseSwitched<3>;

} // namespace lurio
