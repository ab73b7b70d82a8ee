#include "editor/files/FileNameLimits.h"

#include <unistd.h>

namespace lurio
{

namespace
{
// Used when the system does not say (pathconf gives -1).
constexpr long usualNameMax = 255;
constexpr long usualPathMax = 4096;

long limitOf (const juce::File& existingFolder, int name, long fallback)
{
    const long limit = ::pathconf (existingFolder.getFullPathName().toRawUTF8(), name);
    return limit > 0 ? limit : fallback;
}

long utf8Bytes (const juce::String& s)
{
    return (long) s.getNumBytesAsUTF8();
}
} // namespace

bool fitsFileSystem (const juce::File& file)
{
    if (file == juce::File())
        return false;

    // The first folder on the way up that exists: the names below it are new.
    auto existing = file.getParentDirectory();
    while (! existing.isDirectory() && existing != existing.getParentDirectory())
        existing = existing.getParentDirectory();

    // The path with its terminating zero.
    if (utf8Bytes (file.getFullPathName()) + 1 > limitOf (existing, _PC_PATH_MAX, usualPathMax))
        return false;

    const long nameMax = limitOf (existing, _PC_NAME_MAX, usualNameMax);
    for (auto f = file; f != existing && f != f.getParentDirectory(); f = f.getParentDirectory())
        if (utf8Bytes (f.getFileName()) > nameMax)
            return false;
    return true;
}

bool isUsableFileName (const juce::String& typed)
{
    const auto lastPart = typed.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    if (lastPart.isEmpty() || lastPart == "." || lastPart == "..")
        return false;

    for (auto p = typed.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 || c == 0x7f || juce::String ("<>:\"|?*").containsChar (c))
            return false;
    }
    return true;
}

} // namespace lurio
