#pragma once

// Delivers the message thread's pending messages for a while, the way a host's event
// loop would. JUCE's own loop (MessageManager::runDispatchLoopUntil) exists only in
// builds that allow modal loops; the plug-in is built without them.

#include <juce_events/juce_events.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace lurio::testing
{

// Message thread only.
inline void runMessageLoopFor (int milliseconds)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

} // namespace lurio::testing
