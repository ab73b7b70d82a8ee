/*
 * Works out where the editor's presets, settings and manual live, starting from two roots: the
 * user's documents folder and the machine-wide application-data folder. While a
 * ScopedEditorFolderRoots exists, those roots are replaced. The roots are read under a mutex from
 * one shared static, and each derived path is rebuilt from the current root on every call, so no
 * path outlives an override. A scope saves the override it replaces and restores it when it ends,
 * so nested scopes must end in reverse order.
 */
#include "editor/files/EditorFolders.h"

#include <mutex>

namespace lurio
{

namespace
{
struct RootOverride
{
    std::mutex lock;
    bool active = false;
    juce::File documents, commonData;
};

RootOverride& rootOverride()
{
    // A function-local static is built on first use, and the language makes that first
    // construction thread-safe.
    static RootOverride instance;
    return instance;
}

juce::File brevinFolderUnder (const juce::File& root)
{
    return root.getChildFile ("Brevin");
}
} // namespace

juce::File EditorFolders::documentsRoot()
{
    auto& o = rootOverride();
    {
        const std::lock_guard<std::mutex> guard (o.lock);
        // The File is copied out while the lock is held, so a scope ending on another thread
        // cannot change it mid-read.
        if (o.active)
            return o.documents;
    }
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File EditorFolders::commonDataRoot()
{
    auto& o = rootOverride();
    {
        const std::lock_guard<std::mutex> guard (o.lock);
        if (o.active)
            return o.commonData;
    }
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
}

juce::File EditorFolders::userPresetFolder()
{
    return brevinFolderUnder (documentsRoot()).getChildFile ("Presets").getChildFile ("TornavelLurio");
}

juce::File EditorFolders::settingsFile()
{
    return brevinFolderUnder (documentsRoot()).getChildFile ("Settings").getChildFile ("TornavelLurio.setting");
}

juce::File EditorFolders::factoryPresetFolder()
{
    return brevinFolderUnder (commonDataRoot()).getChildFile ("Default Presets").getChildFile ("TornavelLurio").getChildFile ("Ver.1.0.0");
}

juce::File EditorFolders::factoryPresetFallbackFolder()
{
    // Example: for .../TornavelLurio/Ver.1.0.0 the sibling is .../TornavelLurio/All.
    return factoryPresetFolder().getSiblingFile ("All");
}

juce::File EditorFolders::userManual()
{
    return brevinFolderUnder (commonDataRoot()).getChildFile ("User Manuals").getChildFile ("TornavelLurio Manual.pdf");
}

//==============================================================================
ScopedEditorFolderRoots::ScopedEditorFolderRoots (const juce::File& documents, const juce::File& commonData)
{
    auto& o = rootOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    // The active flag is saved along with both roots, so ending an inner scope brings back the
    // outer scope's roots, not the system locations.
    hadPrevious = o.active;
    previousDocuments = o.documents;
    previousCommonData = o.commonData;
    o.active = true;
    o.documents = documents;
    o.commonData = commonData;
}

ScopedEditorFolderRoots::~ScopedEditorFolderRoots()
{
    auto& o = rootOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    o.active = hadPrevious;
    o.documents = previousDocuments;
    o.commonData = previousCommonData;
}

} // namespace lurio
