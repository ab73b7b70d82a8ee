#pragma once

// A one-pole low-pass whose input and feedback both pass through tanh, the
// saturating integrator of the lead channels:
//
//   t = tanh(g1 a);  s = (t - p) k + s;  p = tanh(g2 s);  out = g3 s
//
// For small signals this is y[n] = c y[n-1] + (1 - c) 95.5 a with
// c = exp(-2 pi fc / fs): k = (1 - c) / g2, and the gain g3 g1 / g2 = 95.5.
// For large signals the input tanh limits what enters and the feedback tanh
// lets s run up until tanh(g2 s) meets the input, so the output stays bounded
// (below g3 32 / g2, where the tanh table ends).
//
// Left and right keep separate states; mono uses the left one. The tanh is the
// stage's table, passed in by reference so the record holds no pointer.

#include <cmath>

#include "dsp/WaveshaperTables.h"

namespace lurio
{

struct SaturatingOnePole
{
    double stateLeft = 0.0;    // s
    double previousLeft = 0.0; // p, tanh(g2 s) of the last sub-sample
    double stateRight = 0.0;
    double previousRight = 0.0;
    double inverseG2 = 9999.50002499875;
    double k = 0.0;          // step factor; set by setCorner
    double g1 = 100.005;     // input scale
    double g2 = 0.000100005; // state scale
    double g3 = 0.0000955;   // output scale

    void clearState() noexcept
    {
        stateLeft = previousLeft = 0.0;
        stateRight = previousRight = 0.0;
    }

    // k for a corner frequency at the rate the record runs at (evaluated in
    // this order: fc / fs, times -2 pi, exp, from 1, times 1/g2).
    void setCorner (double cornerHz, float runRate) noexcept
    {
        k = (1.0 - std::exp (cornerHz / (double) runRate * (-6.283185307179586))) * inverseG2;
    }

    double processMono (const TanhLUT& tanh, double a) noexcept
    {
        return step (tanh, a, stateLeft, previousLeft);
    }

    void processStereo (const TanhLUT& tanh, double* left, double* right) noexcept
    {
        *left = step (tanh, *left, stateLeft, previousLeft);
        *right = step (tanh, *right, stateRight, previousRight);
    }

private:
    double step (const TanhLUT& tanh, double a, double& s, double& p) const noexcept
    {
        const double t = tanh.lookup (a * g1);
        s = (t - p) * k + s;
        p = tanh.lookup (s * g2);
        return g3 * s;
    }
};

} // namespace lurio
