// Preloaded into the program by the smoke test (LD_PRELOAD): the JACK library of the
// program stops hearing its server, as when a server ends in the middle of a client's
// opening (the server never connects back to the client's notification socket, so the
// library never learns that the server went, and never makes its shutdown call).
//
// The library accepts the server's notification connection of each client it opens
// (accept) and reads the server's notifications from it (read) on a thread of its own.
// On SIGUSR2, every notification connection accepted so far is held: the next read
// from it waits for good (until the library ends the thread, which it cancels when the
// client is closed). Connections accepted later, for clients opened later, are not
// held. The server's process calls go through other channels: the client still plays
// until the server ends.
//
//   LURIO_HOLD_LOG=<file>   each read held is noted there: "held <fd>"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr int maxFds = 1024;

// Per descriptor: 0 not a notification connection, 1 accepted, 2 held.
std::atomic<unsigned char> state[maxFds];

bool valid (int fd) { return fd >= 0 && fd < maxFds; }

void note (int fd)
{
    const char* const log = std::getenv ("LURIO_HOLD_LOG");
    if (log == nullptr)
        return;
    if (FILE* const file = std::fopen (log, "a"))
    {
        std::fprintf (file, "held %d\n", fd);
        std::fclose (file);
    }
}

void holdAccepted (int)
{
    for (auto& s : state)
    {
        unsigned char accepted = 1;
        s.compare_exchange_strong (accepted, 2);
    }
}

__attribute__ ((constructor)) void installSignal()
{
    struct sigaction action {};
    action.sa_handler = holdAccepted;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);
    sigaction (SIGUSR2, &action, nullptr);
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) int accept (int fd, sockaddr* address, socklen_t* length)
{
    using Accept = int (*) (int, sockaddr*, socklen_t*);
    static const auto realAccept = reinterpret_cast<Accept> (dlsym (RTLD_NEXT, "accept"));

    const int connection = realAccept (fd, address, length);
    if (valid (connection))
        state[connection].store (1);
    return connection;
}

extern "C" __attribute__ ((visibility ("default"))) ssize_t read (int fd, void* buffer, size_t size)
{
    using Read = ssize_t (*) (int, void*, size_t);
    static const auto realRead = reinterpret_cast<Read> (dlsym (RTLD_NEXT, "read"));

    if (valid (fd) && state[fd].load() == 2)
    {
        note (fd);
        for (;;)
            pause(); // a cancellation point: the library may end the thread here
    }

    return realRead (fd, buffer, size);
}

extern "C" __attribute__ ((visibility ("default"))) int close (int fd)
{
    using Close = int (*) (int);
    static const auto realClose = reinterpret_cast<Close> (dlsym (RTLD_NEXT, "close"));

    // The number may come back for another file.
    if (valid (fd))
        state[fd].store (0);
    return realClose (fd);
}
