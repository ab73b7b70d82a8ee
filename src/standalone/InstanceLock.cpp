#include "standalone/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lurio
{

InstanceLock::InstanceLock (const juce::File& lockFile)
{
    if (! lockFile.getParentDirectory().createDirectory())
        return;

    // Close-on-exec: a child the program starts (a PDF viewer) must not keep the lock
    // after the program has quit.
    fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    if (fd < 0)
        return;

    int result;

    do
        result = ::flock (fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);

    if (result == 0)
    {
        state = State::acquired;
        return;
    }

    state = (errno == EWOULDBLOCK) ? State::heldElsewhere : State::unavailable;
    ::close (fd);
    fd = -1;
}

InstanceLock::~InstanceLock()
{
    // The file stays: removing it could let two processes lock two different files.
    if (fd >= 0)
        ::close (fd);
}

} // namespace lurio
