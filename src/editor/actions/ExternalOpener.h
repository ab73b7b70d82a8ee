#pragma once

// Asks the desktop to open a folder, a document or a web address with its default
// program: xdg-open, started directly with the target as its one argument (no shell
// ever sees the target). Message thread.

#include <functional>

#include <juce_core/juce_core.h>

namespace lurio
{

// Starts the opener for target; fails (with a reason for the user) when there is no
// opener or it could not be started. Success means it was started, not that the
// desktop found a program for the target.
using ExternalOpener = std::function<juce::Result (const juce::String& target)>;

namespace desktop
{

// The opener the panel uses: xdg-open from the PATH.
juce::Result openWithDefaultProgram (const juce::String& target);

// The program started, as an argument list; empty when xdg-open is not on searchPath
// (a PATH-style list of folders).
juce::StringArray openerCommand (const juce::String& target, const juce::String& searchPath);

// Processes started and not yet finished (they are reaped once they exit).
int numRunningOpeners();

} // namespace desktop

} // namespace lurio
