#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

#include "editor/files/EditorFolders.h"

namespace lurio::test
{

// A fresh folder under the system's temporary folder, removed with its content
// (without following links) when the test ends. Made with mkdtemp, so tests running in
// parallel processes never share one.
class TemporaryFolder
{
public:
    TemporaryFolder() : root (makeUniqueFolder()) {}

    ~TemporaryFolder()
    {
        makeWritable (root);
        root.deleteRecursively (false);
    }

    const juce::File& get() const noexcept { return root; }

    juce::File folder (const juce::String& relative) const
    {
        auto f = root.getChildFile (relative);
        f.createDirectory();
        return f;
    }

    // Creates the file and its missing folders.
    juce::File file (const juce::String& relative, const juce::String& content = "x") const
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (content);
        return f;
    }

    // A symbolic link at relative pointing to target.
    juce::File link (const juce::String& relative, const juce::File& target) const
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        target.createSymbolicLink (f, true);
        return f;
    }

private:
    static juce::File makeUniqueFolder()
    {
        auto pattern = (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()
                        + "/lurio-editor-test-XXXXXX")
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();
        ::chmod (pattern.c_str(), 0755); // so that another user (ScopedReadOnlyFolder) can look in
        return juce::File (juce::String (pattern));
    }

    static void makeWritable (const juce::File& folder)
    {
        if (folder.isSymbolicLink() || ! folder.isDirectory())
            return;
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false))
            makeWritable (child);
    }

    juce::File root;
};

// Points the editor's two roots into a temporary folder for the life of a test.
class TemporaryEditorFolders
{
public:
    TemporaryEditorFolders()
        : documents (temp.folder ("Documents")),
          commonData (temp.folder ("opt")),
          scope (documents, commonData)
    {
    }

    TemporaryFolder temp;
    juce::File documents, commonData;
    ScopedEditorFolderRoots scope;
};

// Makes a folder read-only for the life of the object. Root ignores permission bits,
// so a test running as root also takes another user's effective ID meanwhile (the
// saved ID lets it come back).
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& f) : folder (f)
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
        if (::geteuid() == 0)
            droppedRoot = ::seteuid (65534) == 0;
    }

    ~ScopedReadOnlyFolder()
    {
        if (droppedRoot && ::seteuid (0) != 0)
            std::abort(); // never run further tests as another user
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }

    // False when the folder could still be written (nothing to test then).
    bool isEffective() const
    {
        const auto probe = folder.getChildFile ("probe.tmp");
        if (probe.create().wasOk() && probe.existsAsFile())
        {
            probe.deleteFile();
            return false;
        }
        return true;
    }

private:
    juce::File folder;
    bool droppedRoot = false;
};

} // namespace lurio::test
