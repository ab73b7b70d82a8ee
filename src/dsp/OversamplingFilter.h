#pragma once

// The per-sample recursion of the oversampler's 14th-order low-pass, kept apart
// from the class that owns it so the class header stays readable.
//
//   y = b0(x + x14) + b1(x1 + x13) + ... + b6(x6 + x8) + b7 x7
//       - (a1 y1 + a2 y2 + ... + a14 y14)
//   y = (y + 1e-20) - 1e-20
//
// evaluated in 64-bit floats, left to right, exactly in that order (the x8 set
// is too sensitive for any other grouping).
//
// Speed notes (the amp stages run this up to 16 times per host sample and
// channel):
// - Left and right live side by side as [left, right] pairs, so a stereo call
//   runs both channels with one packed SSE2 instruction per operation. Each lane
//   performs exactly the scalar operations, so the results are bit-identical to
//   two mono runs. Mono calls use the left lane.
// - The histories are rings of 16 entries stored twice, so the 15 newest values
//   are always contiguous and nothing is shifted: lag k sits at [pos + k].
// - On the zero-stuffed input of the upsampling filter most input lags are known
//   to be zero. Stuffed<F, P> (factor F, sub-sample phase P) reads only the lags
//   that can be non-zero and skips the others. Dropping a term that is +-0 from
//   the sum changes nothing but possibly the sign of an all-zero result, which
//   the anti-denormal step turns into +0 anyway, so the outputs are bit-identical
//   to the full recursion. This holds as long as the filter has only ever seen
//   zero-stuffed input in phase (s0 = F x, then F - 1 zeros) since it was
//   cleared. Stuffed<G, P mod G> for a divisor G of the factor reads a superset
//   of those lags and gives the same result too.

#include <cstddef>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
 #include <emmintrin.h>
 #define LURIO_OVERSAMPLING_SSE2 1
#else
 #define LURIO_OVERSAMPLING_SSE2 0
#endif

namespace lurio::oversampling
{

// Coefficients of the applied set, each stored twice ([left, right]).
struct alignas (16) PairedCoefficients
{
    double b[8][2];
    double a[15][2];
};

// Input and output history of one filter for both channels.
struct alignas (16) FilterHistory
{
    double x[32][2];
    double y[32][2];
    int pos = 0;
};

// Copies one lane of a history into a lane of another, lag by lag: each keeps
// its own ring position, and the copy continues exactly where the source was.
inline void copyLane (const FilterHistory& from, int fromLane, FilterHistory& to, int toLane) noexcept
{
    for (int lag = 0; lag < 16; ++lag)
    {
        const int a = (from.pos + lag) & 15;
        const int b = (to.pos + lag) & 15;
        to.x[b][toLane] = to.x[b + 16][toLane] = from.x[a][fromLane];
        to.y[b][toLane] = to.y[b + 16][toLane] = from.y[a][fromLane];
    }
}

//==============================================================================
// Lane types: the same recursion on one double (mono, left lane) or on a
// [left, right] pair.

struct MonoLane
{
    using Value = double;
    static Value load (const double* p) noexcept { return *p; }
    static void store (double* p, Value v) noexcept { *p = v; }
    static Value add (Value a, Value b) noexcept { return a + b; }
    static Value sub (Value a, Value b) noexcept { return a - b; }
    static Value mul (Value a, Value b) noexcept { return a * b; }
    static Value splat (double v) noexcept { return v; }
};

#if LURIO_OVERSAMPLING_SSE2
struct StereoLane
{
    using Value = __m128d;
    static Value load (const double* p) noexcept { return _mm_load_pd (p); }
    static void store (double* p, Value v) noexcept { _mm_store_pd (p, v); }
    static Value add (Value a, Value b) noexcept { return _mm_add_pd (a, b); }
    static Value sub (Value a, Value b) noexcept { return _mm_sub_pd (a, b); }
    static Value mul (Value a, Value b) noexcept { return _mm_mul_pd (a, b); }
    static Value splat (double v) noexcept { return _mm_set1_pd (v); }
    static Value make (double left, double right) noexcept { return _mm_set_pd (right, left); }
    static double left (Value v) noexcept { return _mm_cvtsd_f64 (v); }
    static double right (Value v) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
};
#else
struct StereoLane
{
    struct Value
    {
        double l, r;
    };
    static Value load (const double* p) noexcept { return { p[0], p[1] }; }
    static void store (double* p, Value v) noexcept
    {
        p[0] = v.l;
        p[1] = v.r;
    }
    static Value add (Value a, Value b) noexcept { return { a.l + b.l, a.r + b.r }; }
    static Value sub (Value a, Value b) noexcept { return { a.l - b.l, a.r - b.r }; }
    static Value mul (Value a, Value b) noexcept { return { a.l * b.l, a.r * b.r }; }
    static Value splat (double v) noexcept { return { v, v }; }
    static Value make (double left, double right) noexcept { return { left, right }; }
    static double left (Value v) noexcept { return v.l; }
    static double right (Value v) noexcept { return v.r; }
};
#endif

//==============================================================================
// Which input lags can be non-zero: with F = 1 all of them; on zero-stuffed
// input at factor F and phase P only the lags congruent to P modulo F.
constexpr bool lagLive (int F, int P, int lag) noexcept { return lag % F == P; }

// Numerator term k is b_k (x_k + x_(14-k)) for k < 7 and b7 x7.
constexpr bool termLive (int F, int P, int k) noexcept
{
    return lagLive (F, P, k) || (k < 7 && lagLive (F, P, 14 - k));
}

constexpr int firstLiveTerm (int F, int P) noexcept
{
    for (int k = 0; k < 8; ++k)
        if (termLive (F, P, k))
            return k;
    return 8;
}

template <class Lane, int F, int P>
struct Recursion
{
    using V = typename Lane::Value;

    // x points at lag 0 of the input ring; lag 0 itself is passed as `in`.
    template <int K>
    static V input (const double* x, V in) noexcept
    {
        if constexpr (K == 0)
            return in;
        else
            return Lane::load (x + 2 * K);
    }

    template <int K>
    static V term (const PairedCoefficients& c, const double* x, V in) noexcept
    {
        constexpr bool lo = lagLive (F, P, K);
        constexpr bool hi = K < 7 && lagLive (F, P, 14 - K);
        const V b = Lane::load (c.b[K]);

        if constexpr (lo && hi)
            return Lane::mul (b, Lane::add (input<K> (x, in), input<14 - K> (x, in)));
        else if constexpr (lo)
            return Lane::mul (b, input<K> (x, in));
        else
            return Lane::mul (b, input<14 - K> (x, in));
    }

    template <int K>
    static void addTerm (V& acc, const PairedCoefficients& c, const double* x, V in) noexcept
    {
        if constexpr (K > firstLiveTerm (F, P) && termLive (F, P, K))
            acc = Lane::add (acc, term<K> (c, x, in));
    }

    template <std::size_t... K>
    static V numerator (const PairedCoefficients& c, const double* x, V in, std::index_sequence<K...>) noexcept
    {
        V acc = term<firstLiveTerm (F, P)> (c, x, in);
        (addTerm<(int) K> (acc, c, x, in), ...);
        return acc;
    }

    template <std::size_t... K>
    static V denominator (const PairedCoefficients& c, const double* y, std::index_sequence<K...>) noexcept
    {
        // a1 y1 + a2 y2 + ... + a14 y14, left to right.
        V acc = Lane::mul (Lane::load (c.a[1]), Lane::load (y + 2));
        ((acc = Lane::add (acc, Lane::mul (Lane::load (c.a[K + 2]), Lane::load (y + 2 * (K + 2))))), ...);
        return acc;
    }

    static V step (FilterHistory& h, const PairedCoefficients& c, V in) noexcept
    {
        const int pos = (h.pos + 15) & 15; // one step on: every lag grows by one
        h.pos = pos;

        Lane::store (h.x[pos], in);
        Lane::store (h.x[pos + 16], in);

        const V num = numerator (c, &h.x[pos][0], in, std::make_index_sequence<8>());
        const V den = denominator (c, &h.y[pos][0], std::make_index_sequence<13>());

        const V tiny = Lane::splat (1.0e-20);
        V y = Lane::sub (num, den);
        y = Lane::sub (Lane::add (y, tiny), tiny);

        Lane::store (h.y[pos], y);
        Lane::store (h.y[pos + 16], y);
        return y;
    }
};

// Full recursion on any input.
template <class Lane>
using Dense = Recursion<Lane, 1, 0>;

// Upsampling recursion on sub-sample P of a zero-stuffed group of F.
template <class Lane, int F, int P>
using Stuffed = Recursion<Lane, F, P>;

} // namespace lurio::oversampling
