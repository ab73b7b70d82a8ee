#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/menus/FolderTreeScan.h"

namespace lurio
{

// A label that shows the current file of a folder tree and, when pressed, a popup menu
// of the tree: sub-folders as sub-menus, matching files as items. Every file has a
// consecutive item ID (see FolderTreeScan), so stepping to the next or previous file
// walks through the whole tree.
//
// The current file is kept as a stored name (see storedpaths): its path relative to
// the root folder with "/", or a full path for a file outside the root. Names that use
// "\" (made by the Windows version) are read with "\" as a separator.
//
// The label's listeners (juce::Label::Listener, onTextChange) hear of a choice made in
// the popup; every other change of the text is silent.
class BrevinOptionMenuTree : public juce::Label
{
public:
    explicit BrevinOptionMenuTree (const juce::String& componentName);
    ~BrevinOptionMenuTree() override;

    void setRootFolder (const juce::File& folder); // no scan
    juce::File getRootFolder() const { return rootFolder; }
    void setIncludeSubFolders (bool shouldInclude);
    void setWildcard (const juce::String& pattern); // "*.blp", "*.wav", ...
    void setScanLimits (int maxDepth, int maxEntries);

    // Makes the named file current (relative to the root, or a full path) and rescans.
    // Found: the label shows its name. Not found: the label shows the name the stored
    // path gives, and the selected index stays as it was.
    virtual void selectFile (const juce::String& storedName);
    // Makes item itemId of the last scan current, without a scan. IDs outside
    // 1 ... getItemCount() - 1 are ignored.
    virtual void selectIndex (int itemId);
    // Step through the items of the last scan, wrapping around at both ends.
    void selectNext();
    void selectPrevious();

    juce::String getCurrentFile() const { return currentFile; } // the stored name
    juce::File getCurrentFileAsFile() const;
    int getSelectedIndex() const noexcept { return selectedId; }
    juce::String getPath (int index) const;        // full path of item index + 1
    juce::String getDisplayName (int index) const; // name without extension of item index + 1
    int getItemCount() const noexcept;             // the number of items + 1

    // Lists the tree again; true when the current file was found.
    bool rescanFolderTree();
    const FolderTreeScan& getLastScan() const noexcept { return *scan; }
    // The popup of the last scan, the current file ticked.
    juce::PopupMenu createMenu() const;

    // The press: rescans and shows the popup without blocking (nothing when the tree
    // holds no item); the choice arrives in handleMenuResult. A result that arrives
    // after the label was deleted is dropped.
    void showMenu();
    bool isShowingMenu() const noexcept { return menuShowing; }

    // How showMenu puts the popup on screen: by default PopupMenu::showMenuAsync. Tests
    // put a function here that keeps the callback and answers it later.
    using MenuPresenter = std::function<void (juce::PopupMenu, const juce::PopupMenu::Options&,
                                              std::function<void (int)>)>;
    void setMenuPresenter (MenuPresenter presenter) { menuPresenter = std::move (presenter); }

    // What a choice in the popup does (itemId 0 or less: dismissed, nothing changes).
    // The item becomes current; when it is another file than the last one chosen, the
    // listeners are told first (the label still shows the old text) and the text
    // changes silently afterwards; otherwise the text is set with notification, so the
    // listeners hear of it only when it actually changes.
    void handleMenuResult (int itemId);

    void mouseDown (const juce::MouseEvent&) override;

protected:
    // Called after a popup choice has been applied.
    virtual void menuChoiceApplied() {}
    // The scan's answer for the current file; shared by selectFile and its overrides.
    bool selectStoredName (const juce::String& storedName);

private:
    void scanNow();
    void menuClosed (int result, std::shared_ptr<const FolderTreeScan> shownScan);

    std::shared_ptr<const FolderTreeScan> scan;
    juce::File rootFolder;
    juce::String lastChosen, currentFile;
    int selectedId = 0;
    FolderScanOptions options;
    bool menuShowing = false;
    MenuPresenter menuPresenter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinOptionMenuTree)
};

} // namespace lurio
