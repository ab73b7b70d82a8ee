#pragma once

// Shared by the fuzz targets: one processor for the whole run, and the
// invariants that no input may break.

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/PluginProcessor.h"

namespace lurio::fuzz
{

// The processor is left unprepared: preparing modules (a stomp pre-rolls a
// third of a second of audio each time) would take most of every run, and the
// readers only differ in whether they end with a full re-apply, which the unit
// tests cover. Every value still reaches the parameter objects and, through the
// listener, the modules.
struct Environment
{
    juce::ScopedJuceInitialiser_GUI juceSupport; // the modules' broadcasters and timers need a message manager
    TornavelLurioAudioProcessor processor;
};

// Created on first use and kept to the end of the process (still reachable, so
// not reported as a leak).
inline Environment& environment()
{
    static auto* env = new Environment();
    return *env;
}

[[noreturn]] inline void fail (const char* what, int a = -1, int b = -1)
{
    std::fprintf (stderr, "\n*** invariant broken: %s (%d, %d)\n", what, a, b);
    std::abort();
}

// Every program holds finite values and a channel of 0 or 1, every parameter a
// finite value, and processing is not left suspended. What documents put into
// the table is also within 0..1; the older binary records may bring any value.
inline void checkInvariants (Environment& env, bool valuesFromDocuments = true)
{
    auto& p = env.processor;
    if (p.getCurrentProgram() < 0 || p.getCurrentProgram() >= numPrograms)
        fail ("current program out of range", p.getCurrentProgram());

    for (int program = 0; program < numPrograms; ++program)
    {
        const auto& record = p.getProgram (program);
        if (record.activeChannel != 0 && record.activeChannel != 1)
            fail ("active channel out of range", program, record.activeChannel);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numHostParameters; ++i)
            {
                const float v = record.channel[(size_t) c].values[(size_t) i];
                if (! std::isfinite (v))
                    fail ("non-finite value in the program table", program, i);
                if (valuesFromDocuments && (v < 0.0f || v > 1.0f))
                    fail ("value outside 0..1 in the program table", program, i);
            }
    }

    for (int i = 0; i < numHostParameters; ++i)
        if (! std::isfinite (p.parameter (i).getValue()))
            fail ("non-finite parameter value", i);

    if (p.isSuspended())
        fail ("processing left suspended");
}

} // namespace lurio::fuzz
