#include "dsp/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lurio
{

RegularFile::OpenResult RegularFile::open (const char* pathUtf8) noexcept
{
    close();
    openResult = OpenResult::cannotOpen;
    if (pathUtf8 == nullptr || *pathUtf8 == '\0')
        return openResult;

    // O_NONBLOCK: a FIFO without a writer, or a device that waits for its partner,
    // opens at once instead of holding the thread. A regular file reads the same
    // with it.
    int fd;
    do
        fd = ::open (pathUtf8, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return openResult;

    struct stat info {};
    if (::fstat (fd, &info) != 0)
    {
        ::close (fd);
        return openResult;
    }
    if (! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return openResult = OpenResult::notRegularFile;
    }

    descriptor = fd;
    length = info.st_size > 0 ? (std::uint64_t) info.st_size : 0;
    return openResult = OpenResult::ok;
}

void RegularFile::close() noexcept
{
    if (descriptor >= 0)
        ::close (descriptor);
    descriptor = -1;
    length = 0;
}

bool RegularFile::read (std::uint64_t offset, void* destination, std::size_t count) noexcept
{
    if (descriptor < 0 || offset > length || count > length - offset)
        return false;

    auto* out = static_cast<unsigned char*> (destination);
    while (count > 0)
    {
        const auto got = ::pread (descriptor, out, count, (off_t) offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // an error, or the file is shorter than when it was opened
        out += got;
        offset += (std::uint64_t) got;
        count -= (std::size_t) got;
    }
    return true;
}

} // namespace lurio
