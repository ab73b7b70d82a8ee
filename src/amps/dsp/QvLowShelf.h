#pragma once

// Low-shelf biquad designed directly in the digital domain (the Audio EQ Cookbook
// shelf, slope set by q). Silent until the first design; design() leaves the
// histories alone. It adds no anti-denormal offset of its own: the processor runs
// its blocks with denormals flushed to zero.

#include "processor/DspBase.h"

namespace lurio
{

class QvLowShelf final : public CommonBase
{
public:
    QvLowShelf() noexcept = default;

    // frequency is clamped to 20..20000 Hz, q to 0.001..24 and gainDb to -24..24
    // (a NaN argument takes the lower bound). Uses the stored sample rate.
    void design (float frequency, float q, float gainDb) noexcept;

    void clearState() noexcept;
    void reset() override { clearState(); }

    void processStereo (double* left, double* right) override
    {
        *left = run (leftHistory, *left);
        *right = run (rightHistory, *right);
    }

    void processMono (double* sample) override { *sample = run (leftHistory, *sample); }

    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };
    Coefficients getCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

private:
    struct History
    {
        double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
    };

    double run (History& h, double x) const noexcept
    {
        const double y = b0 * x + b1 * h.x1 + b2 * h.x2 - a1 * h.y1 - a2 * h.y2;
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        return y;
    }

    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    History leftHistory, rightHistory;
};

} // namespace lurio
