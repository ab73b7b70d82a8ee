#pragma once

// One-pole low-pass y = (1 - c) x + c y1, c = exp(-2 pi fc / fs), and the
// matching high-pass x - y. Left and right keep separate states and share the
// coefficients; mono uses the left state. Until the first update() the filter
// outputs 0 (low-pass) and passes the input (high-pass).

#include "processor/DspBase.h"

namespace lurio
{

class OnePole : public ModuleBase
{
public:
    OnePole() noexcept
    {
        OnePole::clearState();
        OnePole::initialise();
    }

    void clearState() override
    {
        leftState = 0.0;
        rightState = 0.0;
    }

    void initialise() override
    {
        b0 = 0.0;
        a1 = 0.0;
    }

    // Recomputes the coefficients from the cut-off and the sample rate.
    void update() override;

    // Takes effect at the next update().
    void setCutoff (float hz) noexcept { cutoff = hz; }
    float getCutoff() const noexcept { return cutoff; }

    double getB0() const noexcept { return b0; }
    double getA1() const noexcept { return a1; }

    void lowPassMono (double* sample) noexcept { *sample = step (leftState, *sample); }

    void lowPassStereo (double* left, double* right) noexcept
    {
        *left = step (leftState, *left);
        *right = step (rightState, *right);
    }

    void highPassMono (double* sample) noexcept { *sample -= step (leftState, *sample); }

    void highPassStereo (double* left, double* right) noexcept
    {
        *left -= step (leftState, *left);
        *right -= step (rightState, *right);
    }

    void processMono (double* sample) noexcept { lowPassMono (sample); }
    void processStereo (double* left, double* right) noexcept { lowPassStereo (left, right); }

private:
    double step (double& y1, double x) const noexcept
    {
        y1 = b0 * x - a1 * y1;
        return y1;
    }

    float cutoff = 0.0f;
    double b0 = 0.0;
    double a1 = 0.0;
    double leftState = 0.0;
    double rightState = 0.0;
};

} // namespace lurio
