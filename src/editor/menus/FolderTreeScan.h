#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

// How a folder tree is listed.
struct FolderScanOptions
{
    juce::String wildcard { "*" }; // one or more patterns separated by ";" or ",", matched ignoring case
    bool includeSubFolders = true;

    // Bounds, so that a press never stalls on a huge tree (a link to "/" in the preset
    // folder, say): folders deeper than maxDepth below the root are not listed, and the
    // scan stops listing once it has looked at maxEntries folder entries (matching or
    // not). Both are far above any real preset or impulse-response collection.
    int maxDepth = 16;
    int maxEntries = 50000;
};

// One listing of a folder tree: every matching file gets an item ID, counting from 1
// in the order of a depth-first walk that finishes a folder's sub-folders (sorted)
// before the folder's own files (sorted). Folders and files are sorted by name in
// natural order ignoring case ("Preset 2" before "preset 10").
struct FolderTreeScan
{
    struct Item
    {
        juce::String fullPath;
        juce::String fileName;    // with extension, as the menu shows it
        juce::String displayName; // without extension, as the label shows it

        juce::File getFile() const { return juce::File (fullPath); }
    };

    struct Folder
    {
        juce::String name;
        std::vector<int> subFolders; // indices into folders, in sorted order
        int firstItemId = 1;         // this folder's own files have IDs firstItemId ...
        int numItems = 0;            // ... firstItemId + numItems - 1
    };

    std::vector<Item> items;     // item ID i is items[i - 1]
    std::vector<Folder> folders; // every folder after its sub-folders; the root is last (none: no root)
    int currentItemId = 0;       // the item whose file is the current file, 0 when none is
    bool truncated = false;      // a bound of FolderScanOptions cut the listing short

    int numItems() const noexcept { return (int) items.size(); }
    const Item* item (int itemId) const noexcept;

    // The popup: sub-folders as sub-menus (one without items is disabled), then the
    // files, the one with tickedItemId ticked.
    juce::PopupMenu createMenu (int tickedItemId) const;
};

// Lists the tree below root. Hidden files and folders are included; only regular files
// (or links to them) are listed, so a pipe or device never reaches a file reader; names
// that are not valid UTF-8 are left out. A folder reached again through a symbolic link
// to itself or to one of its ancestors is not listed again.
FolderTreeScan scanFolderTree (const juce::File& root, const FolderScanOptions& options,
                               const juce::File& currentFile);

// The wildcard match of FolderScanOptions.
bool matchesWildcardIgnoringCase (const juce::String& fileName, const juce::String& wildcard);

} // namespace lurio
