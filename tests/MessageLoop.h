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

// The deadline of every wait for an event in the tests: for what comes within
// milliseconds (a timer's tick, a window shown or managed, a click handled, work handed
// to the message thread) and for what takes a process started (a helper program, a
// server), a few seconds on a quiet machine. Only a hang reaches it, however busy the
// machine is: two cores kept busy twice over, under a sanitizer.
constexpr int eventDeadlineMs = 60000;

// Message thread only. Delivers messages until done() or the deadline; whether done()
// came. Checked between messages: a busy machine makes the wait longer, never wrong.
// The one wait of the tests: every wait for an event goes through it.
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
