/*
 * Lists a folder tree into a FolderTreeScan using std::filesystem. TreeScanner::list reads one
 * folder's entries under the shared maxEntries and maxDepth bounds. scanFolder sorts them,
 * recurses into the sub-folders first, and then gives the folder's own files the next consecutive
 * item IDs, noting the ID of the current file. Each folder is appended after its children, so the
 * root ends up last and buildMenu starts from there. A stack of canonical paths of the open
 * folders keeps symbolic links from looping back up the tree.
 */
#include "editor/menus/FolderTreeScan.h"

#include <algorithm>
#include <filesystem>

#include "editor/menus/NaturalOrder.h"

namespace lurio
{

namespace
{
namespace fs = std::filesystem;

// The decoded name and its sort key are built once per entry, so sorting never decodes or
// classifies a name again.
struct Entry
{
    juce::String name;
    fs::path path;
    NaturalSortKey key;
};

// The entries in natural order ignoring case, ties broken by the exact text. The
// entries stay where they are (only pointers move), and the sort is a merge sort, which
// never reads outside the range whatever the comparison answers.
std::vector<const Entry*> sorted (const std::vector<Entry>& entries)
{
    // The pointers point into entries, which is not changed again, so they stay valid for as long
    // as the returned order is used.
    std::vector<const Entry*> order;
    order.reserve (entries.size());
    for (auto& e : entries)
        order.push_back (&e);

    std::stable_sort (order.begin(), order.end(), [] (const Entry* a, const Entry* b) {
        const int natural = a->key.compare (b->key);
        // The exact-text tie-break gives names that differ only in case a fixed order: "A.wav" and
        // "a.wav" compare equal naturally, and then the exact comparison puts "A.wav" first.
        return natural != 0 ? natural < 0 : a->name.compare (b->name) < 0;
    });
    return order;
}

juce::String withoutExtension (const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar ('.');
    // Requiring dot > 0 keeps a leading-dot name such as ".wav" whole. Only the last extension
    // goes: "Room.v2.wav" becomes "Room.v2".
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

// A list of patterns such as "*.wav;*.aif", matched ignoring case (JUCE's own file
// search matches case-sensitively on Linux, which would hide "Room.WAV"). No
// pattern at all matches every name.
class WildcardPatterns
{
public:
    explicit WildcardPatterns (const juce::String& wildcard)
    {
        // Splitting on ";" or "," and dropping blank tokens turns "*.wav; ;*.aif" into two
        // patterns.
        for (auto& pattern : juce::StringArray::fromTokens (wildcard, ";,", ""))
            if (pattern.trim().isNotEmpty())
                patterns.add (pattern.trim());
        // An empty wildcard, or one of separators only, becomes "*", so it matches every name.
        if (patterns.isEmpty())
            patterns.add ("*");
    }

    bool matches (const juce::String& name) const
    {
        for (auto& pattern : patterns)
            if (name.matchesWildcard (pattern, true))
                return true;
        return false;
    }

private:
    juce::StringArray patterns;
};

class TreeScanner
{
public:
    // The options are held by reference, so they must outlive the scanner, which scanFolderTree
    // uses only as a temporary.
    TreeScanner (const FolderScanOptions& o, const juce::File& current, FolderTreeScan& r)
        : options (o), patterns (o.wildcard), currentPath (current.getFullPathName()), result (r)
    {
    }

    void scanRoot (const juce::File& root)
    {
        const fs::path path (root.getFullPathName().toStdString());
        std::error_code ec;
        // Seeding the stack with the root's canonical path means a link back to the root is
        // skipped. If the root cannot be canonicalised it is still listed, just without that
        // guard.
        const auto canonical = fs::canonical (path, ec);
        if (! ec)
            ancestors.push_back (canonical);
        scanFolder (path, root.getFullPathName(), root.getFileName(), 0);
    }

private:
    // Returns the folder's index in result.folders.
    int scanFolder (const fs::path& path, const juce::String& fullPath, const juce::String& name, int depth)
    {
        std::vector<Entry> subFolders, files;
        list (path, depth, subFolders, files);

        // fullPath is a normalised full path (it comes from a juce::File) and a listed name
        // holds no "/" and is never "." or "..", so joining them needs no further parsing.
        const auto prefix = fullPath.endsWithChar ('/') ? fullPath : fullPath + "/";

        // The folder is pushed only after its sub-folders have been scanned, so every child gets a
        // lower index in result.folders than its parent.
        FolderTreeScan::Folder folder;
        folder.name = name;

        for (const auto* subEntry : sorted (subFolders))
        {
            const auto& sub = *subEntry;
            std::error_code ec;
            // Only folders on the current path count as ancestors. A link to a sibling folder
            // elsewhere in the tree is listed again under the link's name.
            auto canonical = fs::canonical (sub.path, ec);
            if (ec || std::find (ancestors.begin(), ancestors.end(), canonical) != ancestors.end())
                continue; // unreachable, or a link back up the tree

            // Pushing before the recursion and popping after it keeps the stack equal to the chain
            // of folders currently open.
            ancestors.push_back (std::move (canonical));
            folder.subFolders.push_back (scanFolder (sub.path, prefix + sub.name, sub.name, depth + 1));
            ancestors.pop_back();
        }

        // The IDs continue from where the sub-folders stopped. For example, if sub-folder A holds
        // 2 files and the root holds 3, A gets 1 and 2 and the root gets 3 to 5.
        folder.firstItemId = result.numItems() + 1;
        folder.numItems = (int) files.size();
        for (const auto* fileEntry : sorted (files))
        {
            const auto& f = *fileEntry;
            FolderTreeScan::Item item;
            item.fullPath = prefix + f.name;
            item.fileName = f.name;
            item.displayName = withoutExtension (f.name);
            // This is an exact string comparison, so a path that differs in case or reaches the
            // file through a link does not count as current. Only the first match is kept.
            if (result.currentItemId == 0 && item.fullPath == currentPath)
                result.currentItemId = result.numItems() + 1;
            result.items.push_back (std::move (item));
        }

        result.folders.push_back (std::move (folder));
        return (int) result.folders.size() - 1;
    }

    void list (const fs::path& path, int depth, std::vector<Entry>& subFolders, std::vector<Entry>& files)
    {
        std::error_code ec;
        // Permission-denied folders yield nothing. Any other error ends the loop quietly and keeps
        // the entries read so far.
        fs::directory_iterator it (path, fs::directory_options::skip_permission_denied, ec);
        for (const fs::directory_iterator end; ! ec && it != end; it.increment (ec))
        {
            // The counter is shared by the whole scan and counts every entry, matching or not.
            // Once it passes maxEntries, each later folder also stops at its first entry.
            if (++entriesSeen > options.maxEntries)
            {
                result.truncated = true;
                return;
            }

            // The name is the part after the last "/" (cheaper than path::filename()).
            const auto& full = it->path().native();
            // find_last_of returns npos when there is no "/", and npos + 1 wraps to 0, so the
            // whole string is taken as the name.
            const auto start = full.find_last_of ('/') + 1;
            const char* bytes = full.c_str() + start;
            const int numBytes = (int) (full.size() - start);
            if (numBytes <= 0 || ! juce::CharPointer_UTF8::isValidString (bytes, numBytes))
                continue;
            const auto name = juce::String::fromUTF8 (bytes, numBytes);

            std::error_code typeError;
            // is_directory follows symbolic links, so a link to a folder is treated as a folder.
            // On a type error both tests return false and the entry is skipped.
            if (it->is_directory (typeError))
            {
                if (! options.includeSubFolders)
                    continue;
                // The root is depth 0. With maxDepth 1, the root's sub-folders are listed but
                // theirs are not, and the scan is flagged as truncated.
                if (depth >= options.maxDepth)
                {
                    result.truncated = true;
                    continue;
                }
                subFolders.push_back ({ name, it->path(), NaturalSortKey (name) });
            }
            else if (it->is_regular_file (typeError) && patterns.matches (name))
            {
                files.push_back ({ name, it->path(), NaturalSortKey (name) });
            }
        }
    }

    const FolderScanOptions& options;
    const WildcardPatterns patterns;
    const juce::String currentPath;
    FolderTreeScan& result;
    std::vector<fs::path> ancestors;
    int entriesSeen = 0;
};

juce::PopupMenu buildMenu (const FolderTreeScan& scan, int folderIndex, int tickedItemId)
{
    juce::PopupMenu menu;
    const auto& folder = scan.folders[(size_t) folderIndex];
    for (const int sub : folder.subFolders)
        menu.addSubMenu (scan.folders[(size_t) sub].name, buildMenu (scan, sub, tickedItemId));

    // The items with IDs firstItemId up to firstItemId + numItems - 1 are exactly this folder's
    // own files, stored at indices id - 1.
    for (int id = folder.firstItemId; id < folder.firstItemId + folder.numItems; ++id)
        menu.addItem (id, scan.items[(size_t) id - 1].fileName, true, id == tickedItemId);
    return menu;
}
} // namespace

const FolderTreeScan::Item* FolderTreeScan::item (int itemId) const noexcept
{
    // The range check makes 0, negative IDs and IDs past the end return nullptr rather than read
    // out of bounds.
    return itemId >= 1 && itemId <= numItems() ? &items[(size_t) itemId - 1] : nullptr;
}

juce::PopupMenu FolderTreeScan::createMenu (int tickedItemId) const
{
    // There are no folders only when no root was scanned, and then the popup is empty.
    if (folders.empty())
        return {};
    // The root is the last folder, so building from it covers the whole tree.
    return buildMenu (*this, (int) folders.size() - 1, tickedItemId);
}

FolderTreeScan scanFolderTree (const juce::File& root, const FolderScanOptions& options,
                               const juce::File& currentFile)
{
    FolderTreeScan result;
    // A default File as root yields an empty scan with no items and no folders.
    if (root != juce::File())
        TreeScanner (options, currentFile, result).scanRoot (root);
    return result;
}

bool matchesWildcardIgnoringCase (const juce::String& fileName, const juce::String& wildcard)
{
    return WildcardPatterns (wildcard).matches (fileName);
}

} // namespace lurio
