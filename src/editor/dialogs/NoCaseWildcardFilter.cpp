/*
 * Holds the file and folder pattern lists and tests names against them with the case-ignoring
 * matcher.
 */
#include "editor/dialogs/NoCaseWildcardFilter.h"

#include "editor/menus/FolderTreeScan.h"

namespace lurio
{

NoCaseWildcardFilter::NoCaseWildcardFilter (const juce::String& files, const juce::String& folders,
                                            const juce::String& description)
    : juce::FileFilter (description), filePatterns (files), folderPatterns (folders)
{
}

bool NoCaseWildcardFilter::isFileSuitable (const juce::File& file) const
{
    // An empty list refuses every name before the matcher runs, and only the last part of the path
    // is matched.
    return filePatterns.isNotEmpty() && matchesWildcardIgnoringCase (file.getFileName(), filePatterns);
}

bool NoCaseWildcardFilter::isDirectorySuitable (const juce::File& folder) const
{
    return folderPatterns.isNotEmpty() && matchesWildcardIgnoringCase (folder.getFileName(), folderPatterns);
}

} // namespace lurio
