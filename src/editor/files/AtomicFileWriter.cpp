#include "editor/files/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lurio
{

namespace
{
namespace fs = std::filesystem;

bool writeAll (int fd, const char* data, size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (fd, data, numBytes);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        numBytes -= (size_t) written;
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the write.
void syncFolder (const fs::path& folder)
{
    const int fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

// Where the data finally goes: the target, or the file a link at the target points to.
bool resolveDestination (const juce::File& target, fs::path& destination)
{
    std::error_code ec;
    destination = fs::path (target.getFullPathName().toStdString());
    const auto status = fs::symlink_status (destination, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return false;

    if (fs::is_symlink (status))
    {
        destination = fs::canonical (destination, ec);
        if (ec)
            return false; // dangling link or a loop of links
    }

    return ! fs::is_directory (destination, ec);
}

// The destination's file name, cut (at a character boundary of its UTF-8) so that the
// temporary name made from it stays within the folder's name length: a name the file
// system takes must not fail for the length of its temporary.
std::string temporaryStem (const fs::path& destination, size_t suffixBytes)
{
    long nameMax = ::pathconf (destination.parent_path().c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = 255;
    auto stem = destination.filename().string();
    const auto room = (size_t) nameMax > suffixBytes ? (size_t) nameMax - suffixBytes : 0;
    if (stem.size() > room)
    {
        stem.resize (room);
        while (! stem.empty() && (static_cast<unsigned char> (stem.back()) & 0xC0) == 0x80)
            stem.pop_back(); // a continuation byte: drop the rest of that character
        if (! stem.empty() && (static_cast<unsigned char> (stem.back()) & 0x80) != 0)
            stem.pop_back(); // the lead byte of the character cut
    }
    return stem;
}

// A new, empty file in folder whose name cannot match the listed patterns (it ends
// in a random suffix). Returns its descriptor, or -1.
int createTemporaryBeside (const fs::path& destination, fs::path& temporary)
{
    juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto suffix = ".tmp-" + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16).toStdString();
        temporary = destination.parent_path() / ("." + temporaryStem (destination, suffix.size() + 1) + suffix);
        const int fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}
} // namespace

bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    if (target == juce::File() || (data == nullptr && numBytes > 0))
        return false;

    fs::path destination;
    if (! resolveDestination (target, destination))
        return false;

    const auto folder = juce::File (juce::String (destination.parent_path().string()));
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return false;

    fs::path temporary;
    const int fd = createTemporaryBeside (destination, temporary);
    if (fd < 0)
        return false;

    bool ok = writeAll (fd, static_cast<const char*> (data), numBytes);

    struct stat existing
    {};
    if (ok && ::stat (destination.c_str(), &existing) == 0)
        ok = ::fchmod (fd, existing.st_mode & 07777) == 0;

    ok = ok && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;
    ok = ok && ::rename (temporary.c_str(), destination.c_str()) == 0;

    if (! ok)
    {
        ::unlink (temporary.c_str());
        return false;
    }

    syncFolder (destination.parent_path());
    return true;
}

bool writeFileAtomically (const juce::File& target, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    return writeFileAtomically (target, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

} // namespace lurio
