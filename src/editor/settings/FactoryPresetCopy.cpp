/*
 * copyOnce picks which factory folder to copy and reports completion. copyMissing and the
 * recursive copyFolder walk the source one level at a time, counting depth, and
 * copyFileKeepingExisting places each file. Failures never stop the walk: every entry is still
 * tried, and only the returned flag records that something was left out.
 */
#include "editor/settings/FactoryPresetCopy.h"

#include "editor/files/AtomicFileWriter.h"
#include "editor/files/EditorFolders.h"

namespace lurio::factorypresets
{

namespace
{
bool copyFileKeepingExisting (const juce::File& source, const juce::File& target)
{
    if (target.existsAsFile())
        return true; // the user's own file stays
    if (target.exists())
        return false; // a folder of that name: the file cannot be placed

    if (source.getSize() > maxPresetFileBytes)
        return false;
    juce::MemoryBlock data;
    if (! source.loadFileAsData (data))
        return false;
    return writeFileAtomically (target, data.getData(), data.getSize());
}

bool copyFolder (const juce::File& source, const juce::File& target, int depth)
{
    if (depth > maxFolderDepth)
        return false;
    if (! target.isDirectory() && ! target.createDirectory().wasOk())
        return false;

    bool complete = true;
    for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto& child = entry.getFile();
        const auto destination = target.getChildFile (child.getFileName());
        if (child.isDirectory())
            complete = copyFolder (child, destination, depth + 1) && complete;
        else
            complete = copyFileKeepingExisting (child, destination) && complete;
    }
    return complete;
}
} // namespace

Folders editorFolders()
{
    return { EditorFolders::factoryPresetFolder(), EditorFolders::factoryPresetFallbackFolder(),
             EditorFolders::userPresetFolder() };
}

bool copyMissing (const juce::File& source, const juce::File& target)
{
    return source.isDirectory() && copyFolder (source, target, 0);
}

bool copyOnce (const Folders& folders, bool alreadyCopied, bool force)
{
    // With alreadyCopied true and force false, copied starts true and the function returns true
    // without touching any folder.
    bool copied = alreadyCopied && ! force;
    if (! copied && folders.versioned.isDirectory())
        copied = copyMissing (folders.versioned, folders.user);
    if (copied)
        return true;

    // The fallback copy's result is ignored and false is returned, so the stored flag stays unset
    // and the versioned folder is tried again next time.
    if ((force || ! folders.user.isDirectory()) && folders.fallback.isDirectory())
        copyMissing (folders.fallback, folders.user);
    return false;
}

} // namespace lurio::factorypresets
