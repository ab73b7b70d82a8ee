// Preloaded into the program by the smoke test (LD_PRELOAD): a JACK server ends at the
// moment the program's JACK library joins the metadata database that every JACK server
// and client of the user shares, a Berkeley DB environment in /dev/shm/jack_db-<uid>.
// A server that ends removes the database's files; here that happens between the
// library's opening of the first region file and of the second.
//
//   LURIO_END_SERVER=<process id>   the server to end (SIGTERM), once
//   LURIO_END_SERVER_LOG=<file>     every opening of a file of the database is noted
//                                   there, and the server's end
//
// At the opening of the second region file (__db.002) the server is sent SIGTERM, and
// the opening goes on once the server has removed the files (their folder is gone),
// or after a minute. The folder is then made again, as any JACK program of the user
// that starts meanwhile makes it (the server removes it right after the files, so
// without another program the moment between the two would have to be hit).

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{

std::atomic<bool> serverEnded { false };

void note (const char* what, const char* path)
{
    const char* const log = std::getenv ("LURIO_END_SERVER_LOG");
    if (log == nullptr)
        return;
    if (FILE* const file = std::fopen (log, "a"))
    {
        std::fprintf (file, "%s %s\n", what, path);
        std::fclose (file);
    }
}

bool inDatabase (const char* path)
{
    return path != nullptr && std::strstr (path, "/jack_db-") != nullptr;
}

bool endsWith (const char* text, const char* end)
{
    const auto length = std::strlen (text), endLength = std::strlen (end);
    return length >= endLength && std::strcmp (text + length - endLength, end) == 0;
}

void endServerBeforeSecondRegion (const char* path)
{
    const char* const pid = std::getenv ("LURIO_END_SERVER");
    if (pid == nullptr || ! endsWith (path, "/__db.002") || serverEnded.exchange (true))
        return;

    if (kill ((pid_t) std::atol (pid), SIGTERM) != 0)
        return;

    // The server removes metadata.db, __db.001 to __db.003 and their folder as it ends.
    char folder[4096];
    std::snprintf (folder, sizeof (folder), "%.*s", (int) (std::strrchr (path, '/') - path), path);
    struct stat info;
    for (int i = 0; i < 60000 && stat (folder, &info) == 0; ++i)
    {
        const timespec millisecond { 0, 1000000 };
        nanosleep (&millisecond, nullptr);
    }
    mkdir (folder, S_IRWXU | S_IRWXG);
    note ("the server ended before the opening of", path);
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) int open (const char* path, int flags, ...)
{
    using Open = int (*) (const char*, int, ...);
    static const auto realOpen = reinterpret_cast<Open> (dlsym (RTLD_NEXT, "open"));

    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0)
    {
        va_list arguments;
        va_start (arguments, flags);
        mode = (mode_t) va_arg (arguments, int);
        va_end (arguments);
    }

    if (inDatabase (path))
    {
        const int error = errno;
        note ("opened", path);
        endServerBeforeSecondRegion (path);
        errno = error;
    }

    return realOpen (path, flags, mode);
}
