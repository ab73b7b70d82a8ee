#pragma once

// The last shaping step of every amp kernel: a waveshaper with low-passed
// feedback of its own output, followed by a DC-blocking high-pass.
//
//   u = (A x - B f) C;  y = T(u);  f = lowpass(y);  out = highpass(y)
//
// f is the channel's low-passed shaper output from the previous sub-sample, so
// the feedback pulls the operating point against the signal's slow average (the
// bias shift of a driven tube stage); the signal itself continues with the
// unfiltered y. A, B, C and the two cut-offs are per-model data.

#include "dsp/OnePole.h"

namespace lurio
{

struct ShaperFeedbackVoicing
{
    double inputScale;    // A
    double feedbackScale; // B
    double drive;         // C
    float feedbackLowPassHz;
    float outputHighPassHz;
};

template <const ShaperFeedbackVoicing& V>
class ShaperFeedback
{
public:
    static constexpr const ShaperFeedbackVoicing& voicing = V;

    void setSampleRate (float hz)
    {
        feedbackLowPass.setSampleRate (hz);
        outputHighPass.setSampleRate (hz);
    }

    void clearState()
    {
        feedbackLeft = feedbackRight = 0.0;
        feedbackLowPass.clearState();
        outputHighPass.clearState();
    }

    void setCutoffs() noexcept
    {
        feedbackLowPass.setCutoff (V.feedbackLowPassHz);
        outputHighPass.setCutoff (V.outputHighPassHz);
    }

    // The cut-offs must have been set.
    void update()
    {
        feedbackLowPass.update();
        outputHighPass.update();
    }

    template <class Table>
    double processMono (const Table& table, double x) noexcept
    {
        double y = table.lookup ((V.inputScale * x - V.feedbackScale * feedbackLeft) * V.drive);
        feedbackLeft = y;
        feedbackLowPass.lowPassMono (&feedbackLeft);
        outputHighPass.highPassMono (&y);
        return y;
    }

    template <class Table>
    void processStereo (const Table& table, double* left, double* right) noexcept
    {
        double l = table.lookup ((V.inputScale * *left - V.feedbackScale * feedbackLeft) * V.drive);
        double r = table.lookup ((V.inputScale * *right - V.feedbackScale * feedbackRight) * V.drive);
        feedbackLeft = l;
        feedbackRight = r;
        feedbackLowPass.lowPassStereo (&feedbackLeft, &feedbackRight);
        outputHighPass.highPassStereo (&l, &r);
        *left = l;
        *right = r;
    }

    double feedbackLeft = 0.0;
    double feedbackRight = 0.0;
    OnePole feedbackLowPass;
    OnePole outputHighPass;
};

} // namespace lurio
