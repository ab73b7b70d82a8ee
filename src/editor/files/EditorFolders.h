#pragma once

#include <juce_core/juce_core.h>

namespace lurio
{

// The folders and files the editor reads and writes. The user's presets and the
// editor's settings live under the user's documents folder; the factory presets and
// the manual are installed under the machine-wide application-data folder.
struct EditorFolders
{
    // The two roots everything else hangs from (JUCE's user-documents and
    // common-application-data locations, unless a ScopedEditorFolderRoots is alive).
    static juce::File documentsRoot();
    static juce::File commonDataRoot();

    static juce::File userPresetFolder();            // Documents/Brevin/Presets/TornavelLurio
    static juce::File settingsFile();                // Documents/Brevin/Settings/TornavelLurio.setting
    static juce::File factoryPresetFolder();         // <common data>/Brevin/Default Presets/TornavelLurio/Ver.1.0.0
    static juce::File factoryPresetFallbackFolder(); // <common data>/Brevin/Default Presets/TornavelLurio/All
    static juce::File userManual();                  // <common data>/Brevin/User Manuals/TornavelLurio Manual.pdf
};

// Moves the two roots elsewhere for as long as it lives, so that tests work in
// temporary folders and never touch the real home or the installed data. Scopes nest:
// the previous roots come back when a scope ends. Create and destroy on one thread.
class ScopedEditorFolderRoots
{
public:
    ScopedEditorFolderRoots (const juce::File& documents, const juce::File& commonData);
    ~ScopedEditorFolderRoots();

private:
    juce::File previousDocuments, previousCommonData;
    bool hadPrevious = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedEditorFolderRoots)
};

} // namespace lurio
