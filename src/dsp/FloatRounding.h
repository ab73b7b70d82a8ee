#pragma once

// A 64-bit value rounded to the nearest 32-bit float and widened back, where a
// signal path stores its value in single precision between two steps.

#include <emmintrin.h>

namespace lurio
{

// Written with the scalar conversion instructions on purpose: GCC 12 at -O2
// and above, when it pairs the left and right channel of a stereo path into
// one vector, has been seen to drop a plain (double) (float) x round trip
// altogether. The instructions are opaque to that optimisation.
inline double roundToFloat (double x) noexcept
{
    const __m128d v = _mm_set_sd (x);
    return _mm_cvtsd_f64 (_mm_cvtss_sd (v, _mm_cvtsd_ss (_mm_castpd_ps (v), v)));
}

} // namespace lurio
