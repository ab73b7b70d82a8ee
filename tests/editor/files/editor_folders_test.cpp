/*
 * Checks where EditorFolders puts each folder and file: a fixed relative path below either the
 * documents root or the common application data root. With no override active, the roots are
 * JUCE's special locations. ScopedEditorFolderRoots replaces both roots for its lifetime; scopes
 * nest, and each one restores the roots it found. TemporaryEditorFolders supplies roots whose
 * documents and commonData fields the accessors hang from.
 */
#include <gtest/gtest.h>
#include "JuceGtest.h"

#include "editor/files/EditorFolders.h"
#include "editor/files/TemporaryFolder.h"

using namespace lurio;
using namespace lurio::test;

namespace
{
// One accessor to check: get is a static accessor with no arguments, underDocuments picks the
// root, and relative is the expected path below that root.
struct FolderCase
{
    const char* what;
    juce::File (*get)();
    bool underDocuments;
    const char* relative;
};

const FolderCase folderCases[] = {
    { "user presets", &EditorFolders::userPresetFolder, true, "Brevin/Presets/TornavelLurio" },
    { "settings file", &EditorFolders::settingsFile, true, "Brevin/Settings/TornavelLurio.setting" },
    { "factory presets", &EditorFolders::factoryPresetFolder, false, "Brevin/Default Presets/TornavelLurio/Ver.1.0.0" },
    { "factory fallback", &EditorFolders::factoryPresetFallbackFolder, false, "Brevin/Default Presets/TornavelLurio/All" },
    { "manual", &EditorFolders::userManual, false, "Brevin/User Manuals/TornavelLurio Manual.pdf" },
};
} // namespace

TEST (EditorFolders, EveryFolderAndFileHangsFromItsRoot)
{
    TemporaryEditorFolders roots;
    for (const auto& c : folderCases)
    {
        const auto& root = c.underDocuments ? roots.documents : roots.commonData;
        EXPECT_EQ (root.getChildFile (c.relative), c.get()) << c.what;
    }
}

TEST (EditorFolders, WithoutOverrideTheRootsAreTheSystemLocations)
{
    // Relies on no ScopedEditorFolderRoots or TemporaryEditorFolders being alive here.
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), EditorFolders::documentsRoot());
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory), EditorFolders::commonDataRoot());
    for (const auto& c : folderCases)
    {
        const auto root = c.underDocuments ? EditorFolders::documentsRoot() : EditorFolders::commonDataRoot();
        EXPECT_EQ (root.getChildFile (c.relative), c.get()) << c.what;
    }
}

TEST (EditorFolders, ScopesNestAndRestoreThePreviousRoots)
{
    TemporaryFolder temp;
    const auto a = temp.folder ("a"), b = temp.folder ("b"), c = temp.folder ("c"), d = temp.folder ("d");
    {
        ScopedEditorFolderRoots outer (a, b);
        {
            ScopedEditorFolderRoots inner (c, d);
            EXPECT_EQ (c, EditorFolders::documentsRoot());
            EXPECT_EQ (d, EditorFolders::commonDataRoot());
        }
        EXPECT_EQ (a, EditorFolders::documentsRoot());
        EXPECT_EQ (b, EditorFolders::commonDataRoot());
    }
    // Once both scopes have ended, the documents root is back to the system location.
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), EditorFolders::documentsRoot());
}
