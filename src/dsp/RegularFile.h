#pragma once

// A file opened once for reading, that is known to be a regular file.
//
// Paths come from outside (presets, host projects, the user's disk) and what a path
// names can change between two looks at it. So the path is opened once, without
// blocking (O_NONBLOCK: opening a FIFO or a device that waits for a partner returns
// at once), and the file is judged on the open descriptor (fstat): anything but a
// regular file is closed again and refused. Every read goes to that same descriptor,
// never to the path again, so whatever is swapped in under the path afterwards is
// never read and can never make a read wait.
//
// POSIX. No operation throws or allocates. Not for the audio thread (it does I/O).

#include <cstddef>
#include <cstdint>

namespace lurio
{

class RegularFile
{
public:
    enum class OpenResult
    {
        ok,
        cannotOpen,     // missing, no permission, or the path is empty or null
        notRegularFile, // a folder, FIFO, device, socket or other special file
    };

    RegularFile() noexcept = default;
    // Opens pathUtf8 (a file-system path in UTF-8) at once.
    explicit RegularFile (const char* pathUtf8) noexcept { open (pathUtf8); }
    ~RegularFile() { close(); }

    RegularFile (const RegularFile&) = delete;
    RegularFile& operator= (const RegularFile&) = delete;

    // Closes what was open, then opens pathUtf8.
    OpenResult open (const char* pathUtf8) noexcept;
    void close() noexcept;

    bool isOpen() const noexcept { return descriptor >= 0; }
    // The result of the last open (cannotOpen before any).
    OpenResult getOpenResult() const noexcept { return openResult; }
    // Bytes in the file when it was opened (0 when not open).
    std::uint64_t size() const noexcept { return length; }

    // Reads exactly `count` bytes at `offset` of the open file; false when the file
    // is not open, or the bytes lie past its size as opened, or the read fails.
    bool read (std::uint64_t offset, void* destination, std::size_t count) noexcept;

private:
    int descriptor = -1;
    std::uint64_t length = 0;
    OpenResult openResult = OpenResult::cannotOpen;
};

} // namespace lurio
