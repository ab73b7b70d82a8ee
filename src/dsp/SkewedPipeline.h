#pragma once

// Software pipelining of a per-sub-sample chain that is cut into passes.
//
// An oversampled nonlinear stage is one long chain of dependent operations per
// sub-sample (up filter, filters, table lookups, saturators, down filter). Run
// one sub-sample after the other, the processor mostly waits for the previous
// result. Here the chain is cut into NumPasses passes, and loop step j runs
// pass 0 on sub-sample j, pass 1 on sub-sample j - Skew, pass 2 on j - 2 Skew,
// and so on. Each pass still sees its own sub-samples in order, one at a time,
// so every filter, ramp and saturator inside it computes exactly what it would
// in the plain loop; but the instructions next to each other belong to
// different sub-samples, whose chains the processor overlaps.
//
// The value of a sub-sample travels from pass to pass in a ring slot
// (ringSlot(m)); a slot is reused only after the last pass has read it.
//
// The body is called as body(Pass<P>{}, Phase<Q>{}, m): run pass P on
// sub-sample m. In the steady part of the block, where every pass has work in
// every step, the loop is unrolled over Unroll sub-samples (a divisor of F)
// and Q = m mod Unroll is known at compile time; in the first and last steps
// of a block, where some passes have nothing to do and each call is checked,
// Q = unknownPhase. Unroll = F tells every call its phase in its group of F;
// a smaller Unroll keeps the code small where F and the passes are large.
// Passes are called in increasing P within a step; a pass never runs on a
// sub-sample before the previous pass has.

#include <type_traits>
#include <utility>

namespace lurio::pipeline
{

template <int P>
using Pass = std::integral_constant<int, P>;

template <int Q>
using Phase = std::integral_constant<int, Q>;

inline constexpr int unknownPhase = -1;

constexpr int ringSizeFor (int span) noexcept
{
    int size = 1;
    while (size <= span)
        size *= 2;
    return size;
}

template <int F, int NumPasses, int Skew, int Unroll = F>
struct SkewedSchedule
{
    static_assert (F >= 1 && (F & (F - 1)) == 0, "F is a power of two");
    static_assert (Unroll >= 1 && F % Unroll == 0, "Unroll divides F");
    static_assert (NumPasses >= 1 && Skew >= 1);

    static constexpr int factor = F;
    static constexpr int unroll = Unroll;

    // Sub-samples between pass 0 and the last pass.
    static constexpr int span = Skew * (NumPasses - 1);
    static constexpr int ringSize = ringSizeFor (span);

    static constexpr int ringSlot (int m) noexcept { return m & (ringSize - 1); }

    // Runs every pass on every sub-sample of numFrames groups of F. Around the
    // steady part, where every pass has work in every step, enterSteady() and
    // leaveSteady() are called (if there is a steady part).
    template <class Body, class EnterSteady, class LeaveSteady>
    static void run (int numFrames, Body& body, EnterSteady&& enterSteady, LeaveSteady&& leaveSteady) noexcept
    {
        const int numSubs = numFrames * F;
        constexpr int leadInFrames = (span + F - 1) / F;
        const int firstSteady = leadInFrames < numFrames ? leadInFrames : numFrames;

        for (int j = 0; j < firstSteady * F; ++j)
            checkedStep (j, numSubs, body, std::make_integer_sequence<int, NumPasses>());

        if (firstSteady < numFrames)
        {
            enterSteady();
            for (int j = firstSteady * F; j < numSubs; j += Unroll)
                steadyRound (j, body, std::make_integer_sequence<int, Unroll>());
            leaveSteady();
        }

        for (int j = numSubs; j < numSubs + span; ++j)
            checkedStep (j, numSubs, body, std::make_integer_sequence<int, NumPasses>());
    }

    template <class Body>
    static void run (int numFrames, Body& body) noexcept
    {
        run (
            numFrames, body, [] {}, [] {});
    }

    // Q of pass P's sub-sample when pass 0 is at Q (both taken mod Unroll).
    static constexpr int phaseOf (int q, int p) noexcept { return ((q - Skew * p) % Unroll + Unroll) % Unroll; }

    // Phase of sub-sample m in its group of F, for a call that was given Q.
    template <int Q>
    static int phaseInGroup (int m) noexcept
    {
        if constexpr (Q >= 0 && Unroll == F)
            return Q;
        else
            return m & (F - 1);
    }

private:
    template <int P, class Body>
    static void checkedPass (int j, int numSubs, Body& body) noexcept
    {
        const int m = j - Skew * P;
        if (m >= 0 && m < numSubs)
            body (Pass<P>(), Phase<unknownPhase>(), m);
    }

    template <class Body, int... P>
    static void checkedStep (int j, int numSubs, Body& body, std::integer_sequence<int, P...>) noexcept
    {
        (checkedPass<P> (j, numSubs, body), ...);
    }

    template <int Q, class Body, int... P>
    static void steadyStep (int j, Body& body, std::integer_sequence<int, P...>) noexcept
    {
        (body (Pass<P>(), Phase<phaseOf (Q, P)>(), j - Skew * P), ...);
    }

    template <class Body, int... Q>
    static void steadyRound (int j0, Body& body, std::integer_sequence<int, Q...>) noexcept
    {
        (steadyStep<Q> (j0 + Q, body, std::make_integer_sequence<int, NumPasses>()), ...);
    }
};

} // namespace lurio::pipeline
