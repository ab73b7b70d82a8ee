#pragma once

// One running program per settings file: an exclusive lock on a file beside the
// settings, held for the life of the program and released by the system when the
// process ends, however it ends.
//
// JUCE's own single-instance check locks one file in /var/tmp for every user of the
// machine: a second user could not start the program while the first ran, and once
// that file belonged to another user, never again.

#include <juce_core/juce_core.h>

namespace lurio
{

class InstanceLock
{
public:
    enum class State
    {
        acquired,      // this process is the one instance
        heldElsewhere, // another running process holds the lock
        unavailable    // no lock could be taken here (folder not writable, no locking)
    };

    explicit InstanceLock (const juce::File& lockFile);
    ~InstanceLock();

    State getState() const noexcept { return state; }

    static constexpr const char* lockFileName = "TornavelLurio.lock";

private:
    int fd = -1;
    State state = State::unavailable;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};

} // namespace lurio
