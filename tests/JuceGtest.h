#pragma once

// Lets GoogleTest print JUCE strings in failure messages.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <ostream>

namespace juce
{
inline void PrintTo (const String& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
} // namespace juce
