#pragma once

// The standalone program's log: one line on the standard error stream, for the user
// who started it from a terminal (and for its tests).

#include <juce_core/juce_core.h>

#include <iostream>

namespace lurio
{

inline void logLine (const juce::String& line)
{
    std::cerr << "Tornavel Lurio: " << line << std::endl;
}

} // namespace lurio
