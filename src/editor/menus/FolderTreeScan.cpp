#include "editor/menus/FolderTreeScan.h"

#include <algorithm>
#include <filesystem>

namespace lurio
{

namespace
{
namespace fs = std::filesystem;

struct Entry
{
    juce::String name;
    fs::path path;
};

bool entryLess (const Entry& a, const Entry& b)
{
    return naturalNameLess (a.name, b.name);
}

// A list of patterns such as "*.wav;*.aif", matched ignoring case (JUCE's own file
// search matches case-sensitively on Linux, which would hide "Room.WAV"). No
// pattern at all matches every name.
class WildcardPatterns
{
public:
    explicit WildcardPatterns (const juce::String& wildcard)
    {
        for (auto& pattern : juce::StringArray::fromTokens (wildcard, ";,", ""))
            if (pattern.trim().isNotEmpty())
                patterns.add (pattern.trim());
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
    TreeScanner (const FolderScanOptions& o, const juce::File& current, FolderTreeScan& r)
        : options (o), patterns (o.wildcard), currentPath (current.getFullPathName()), result (r)
    {
    }

    void scanRoot (const juce::File& root)
    {
        const fs::path path (root.getFullPathName().toStdString());
        std::error_code ec;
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

        std::stable_sort (subFolders.begin(), subFolders.end(), entryLess);
        std::stable_sort (files.begin(), files.end(), entryLess);

        FolderTreeScan::Folder folder;
        folder.name = name;

        for (auto& sub : subFolders)
        {
            std::error_code ec;
            auto canonical = fs::canonical (sub.path, ec);
            if (ec || std::find (ancestors.begin(), ancestors.end(), canonical) != ancestors.end())
                continue; // unreachable, or a link back up the tree

            ancestors.push_back (std::move (canonical));
            folder.subFolders.push_back (scanFolder (sub.path, fullPath + "/" + sub.name, sub.name, depth + 1));
            ancestors.pop_back();
        }

        folder.firstItemId = result.numItems() + 1;
        folder.numItems = (int) files.size();
        for (auto& f : files)
        {
            FolderTreeScan::Item item;
            item.file = juce::File (fullPath + "/" + f.name);
            item.fileName = f.name;
            item.displayName = item.file.getFileNameWithoutExtension();
            if (result.currentItemId == 0 && item.file.getFullPathName() == currentPath)
                result.currentItemId = result.numItems() + 1;
            result.items.push_back (std::move (item));
        }

        result.folders.push_back (std::move (folder));
        return (int) result.folders.size() - 1;
    }

    void list (const fs::path& path, int depth, std::vector<Entry>& subFolders, std::vector<Entry>& files)
    {
        std::error_code ec;
        fs::directory_iterator it (path, fs::directory_options::skip_permission_denied, ec);
        for (const fs::directory_iterator end; ! ec && it != end; it.increment (ec))
        {
            if (++entriesSeen > options.maxEntries)
            {
                result.truncated = true;
                return;
            }

            const auto bytes = it->path().filename().native();
            if (! juce::CharPointer_UTF8::isValidString (bytes.c_str(), (int) bytes.size()))
                continue;
            const auto name = juce::String::fromUTF8 (bytes.c_str(), (int) bytes.size());

            std::error_code typeError;
            if (it->is_directory (typeError))
            {
                if (! options.includeSubFolders)
                    continue;
                if (depth >= options.maxDepth)
                {
                    result.truncated = true;
                    continue;
                }
                subFolders.push_back ({ name, it->path() });
            }
            else if (it->is_regular_file (typeError) && patterns.matches (name))
            {
                files.push_back ({ name, it->path() });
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

    for (int id = folder.firstItemId; id < folder.firstItemId + folder.numItems; ++id)
        menu.addItem (id, scan.items[(size_t) id - 1].fileName, true, id == tickedItemId);
    return menu;
}
} // namespace

const FolderTreeScan::Item* FolderTreeScan::item (int itemId) const noexcept
{
    return itemId >= 1 && itemId <= numItems() ? &items[(size_t) itemId - 1] : nullptr;
}

juce::PopupMenu FolderTreeScan::createMenu (int tickedItemId) const
{
    if (folders.empty())
        return {};
    return buildMenu (*this, (int) folders.size() - 1, tickedItemId);
}

FolderTreeScan scanFolderTree (const juce::File& root, const FolderScanOptions& options,
                               const juce::File& currentFile)
{
    FolderTreeScan result;
    if (root != juce::File())
        TreeScanner (options, currentFile, result).scanRoot (root);
    return result;
}

bool naturalNameLess (const juce::String& a, const juce::String& b)
{
    const int natural = a.compareNatural (b, false);
    return natural != 0 ? natural < 0 : a.compare (b) < 0;
}

bool matchesWildcardIgnoringCase (const juce::String& fileName, const juce::String& wildcard)
{
    return WildcardPatterns (wildcard).matches (fileName);
}

} // namespace lurio
