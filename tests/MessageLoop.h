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

// A deadline for something that comes within milliseconds (a timer's tick, a window
// shown, work handed to the message thread): only a hang reaches it, however busy the
// machine is.
constexpr int eventDeadlineMs = 30000;

// Message thread only. Delivers messages until done() or the deadline; whether done()
// came. Checked between messages: a busy machine makes the wait longer, never wrong.
template <typename Condition>
bool runMessageLoopUntil (Condition&& done, int timeoutMs = eventDeadlineMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        runMessageLoopFor (1);
    }
    return true;
}

} // namespace lurio::testing
