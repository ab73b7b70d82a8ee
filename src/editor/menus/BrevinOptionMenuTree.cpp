/*
 * Turns a Label into a file picker over a folder tree: clicking it rescans rootFolder with the
 * scan options and pops up a menu of the files found. The selection is kept twice: as currentFile,
 * a name stored relative to the root through storedpaths, and as selectedId, a 1-based item ID in
 * the current scan. Each scan is an immutable object held by shared_ptr and replaced by every
 * rescan; an open menu's close handler keeps its own scan so the returned ID still matches. A menu
 * choice notifies change listeners only when it differs from the last choice, then calls the
 * menuChoiceApplied hook for subclasses.
 */
#include "editor/menus/BrevinOptionMenuTree.h"

#include "editor/files/EditorFolders.h"
#include "editor/files/StoredPaths.h"

namespace lurio
{

namespace
{
// The label text for a stored name that names no listed file.
juce::String displayNameOf (const juce::File& file, const juce::String& storedName)
{
    // A listed file is shown by its name without the extension.
    if (file != juce::File())
        return file.getFileNameWithoutExtension();

    // An unlisted name is shown by its last path component without the last extension:
    // C:\IRs\hall.wav gives hall, a.b.wav gives a.b, and a name with no dot is shown unchanged.
    const auto fileName = storedName.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
    return fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
}
} // namespace

BrevinOptionMenuTree::BrevinOptionMenuTree (const juce::String& componentName)
    : juce::Label (componentName, {}),
      scan (std::make_shared<FolderTreeScan>()),
      rootFolder (EditorFolders::documentsRoot())
{
    // Not editable: a click reaches mouseDown and opens the menu rather than a text editor.
    setEditable (false, false, false);
    setJustificationType (juce::Justification::centred);
    // The component's own white overrides the scheme's dark Label text colour.
    setColour (juce::Label::textColourId, juce::Colours::white);
}

BrevinOptionMenuTree::~BrevinOptionMenuTree() = default;

void BrevinOptionMenuTree::setRootFolder (const juce::File& folder)
{
    rootFolder = folder;
}

void BrevinOptionMenuTree::setIncludeSubFolders (bool shouldInclude)
{
    options.includeSubFolders = shouldInclude;
}

void BrevinOptionMenuTree::setWildcard (const juce::String& pattern)
{
    options.wildcard = pattern;
}

void BrevinOptionMenuTree::setScanLimits (int maxDepth, int maxEntries)
{
    // Negative limits clamp to 0.
    options.maxDepth = juce::jmax (0, maxDepth);
    options.maxEntries = juce::jmax (0, maxEntries);
}

juce::File BrevinOptionMenuTree::getCurrentFileAsFile() const
{
    return storedpaths::resolve (rootFolder, currentFile);
}

//==============================================================================
void BrevinOptionMenuTree::scanNow()
{
    // The new scan replaces the pointer; a menu that is still open keeps the old scan alive
    // through its close handler.
    scan = std::make_shared<FolderTreeScan> (scanFolderTree (rootFolder, options, getCurrentFileAsFile()));
    // When the current file is not in the listing, selectedId keeps its previous value, so
    // stepping continues from the last known item.
    if (scan->currentItemId != 0)
        selectedId = scan->currentItemId;
}

bool BrevinOptionMenuTree::rescanFolderTree()
{
    scanNow();
    return scan->currentItemId != 0;
}

bool BrevinOptionMenuTree::selectStoredName (const juce::String& storedName)
{
    const auto file = storedpaths::resolve (rootFolder, storedName);
    // A resolvable name is stored relative to the root; otherwise the raw name is kept with
    // forward slashes, so it can still be shown and matched.
    currentFile = file != juce::File() ? storedpaths::nameFor (rootFolder, file)
                                       : storedName.replaceCharacter ('\\', '/');
    scanNow();

    // A match exists only when the scan located the current file in the listing.
    if (const auto* found = scan->item (scan->currentItemId))
    {
        setText (found->displayName, juce::dontSendNotification);
        return true;
    }

    setText (displayNameOf (file, storedName), juce::dontSendNotification);
    return false;
}

void BrevinOptionMenuTree::selectFile (const juce::String& storedName)
{
    selectStoredName (storedName);
}

// An ID the scan does not know is ignored; nothing changes and no one is notified.
void BrevinOptionMenuTree::selectIndex (int itemId)
{
    const auto* chosen = scan->item (itemId);
    if (chosen == nullptr)
        return;

    selectedId = itemId;
    currentFile = storedpaths::nameFor (rootFolder, chosen->getFile());
    setText (chosen->displayName, juce::dontSendNotification);
}

void BrevinOptionMenuTree::selectNext()
{
    const int count = scan->numItems();
    // Wraps around to the first item: with 5 items, ID 2 goes to 3, while 5 or an unset 0 goes to
    // 1.
    selectIndex (selectedId >= 1 && selectedId < count ? selectedId + 1 : 1);
}

void BrevinOptionMenuTree::selectPrevious()
{
    const int count = scan->numItems();
    // Wraps around to the last item: with 5 items, ID 1 or an unset 0 goes to 5.
    selectIndex (selectedId > 1 && selectedId <= count ? selectedId - 1 : count);
}

juce::String BrevinOptionMenuTree::getPath (int index) const
{
    // Indices are 0-based while item IDs are 1-based, so index 0 reads ID 1.
    const auto* item = scan->item (index + 1);
    return item != nullptr ? item->fullPath : juce::String();
}

juce::String BrevinOptionMenuTree::getDisplayName (int index) const
{
    const auto* item = scan->item (index + 1);
    return item != nullptr ? item->displayName : juce::String();
}

int BrevinOptionMenuTree::getItemCount() const noexcept
{
    // Reports one more than the number of listed files.
    return scan->numItems() + 1;
}

juce::PopupMenu BrevinOptionMenuTree::createMenu() const
{
    // The current item is ticked in the menu.
    return scan->createMenu (scan->currentItemId);
}

//==============================================================================
void BrevinOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    showMenu();
}

void BrevinOptionMenuTree::showMenu()
{
    // Rescans on every open so the menu shows the folder as it is now; an empty listing opens no
    // menu.
    scanNow();
    auto menu = createMenu();
    if (menu.getNumItems() == 0)
        return;

    // The menu uses this label's look-and-feel rather than the default one.
    menu.setLookAndFeel (&getLookAndFeel());
    menuShowing = true;
    const juce::Component::SafePointer<BrevinOptionMenuTree> safeThis (this);
    // The SafePointer covers the label being deleted before an asynchronous close. The captured
    // scan keeps the listing the menu was built from.
    std::function<void (int)> closed = [safeThis, shown = scan] (int result) {
        if (auto* self = safeThis.getComponent())
            self->menuClosed (result, shown);
    };

    const auto placement = juce::PopupMenu::Options().withTargetComponent (this).withStandardItemHeight (20);
    // When menuPresenter is set, it shows the menu instead and must call closed with the result.
    if (menuPresenter != nullptr)
        menuPresenter (std::move (menu), placement, std::move (closed));
    else
        menu.showMenuAsync (placement, std::move (closed));
}

void BrevinOptionMenuTree::menuClosed (int result, std::shared_ptr<const FolderTreeScan> shownScan)
{
    menuShowing = false;
    // A result of 0 or less means the menu was dismissed without a choice, so nothing changes.
    if (result <= 0)
        return;

    // The IDs are those of the listing that was shown, whatever rescans happened
    // while the menu was open.
    scan = std::move (shownScan);
    handleMenuResult (result);
}

void BrevinOptionMenuTree::handleMenuResult (int itemId)
{
    const auto* chosen = scan->item (itemId);
    if (chosen == nullptr)
        return;

    const auto text = chosen->displayName;
    selectedId = itemId;
    currentFile = storedpaths::nameFor (rootFolder, chosen->getFile());

    const juce::Component::SafePointer<BrevinOptionMenuTree> safeThis (this);
    // Change listeners hear only a file that differs from the last choice; choosing the same file
    // again instead sends a synchronous Label text notification.
    if (currentFile != lastChosen)
    {
        // Listeners run before the text is set, so they may delete this label (checked next) or
        // refuse the choice and show another file. The chosen name is then written over whatever
        // they showed, and the subclass hook can undo that.
        callChangeListeners();
        if (safeThis == nullptr)
            return;
        // Recorded even if a listener refused the file, so choosing the same file again does not
        // notify a second time.
        lastChosen = currentFile;
        setText (text, juce::dontSendNotification);
    }
    else
    {
        setText (text, juce::sendNotificationSync);
        if (safeThis == nullptr)
            return;
    }

    // Runs last, after the text has been set, on both paths.
    menuChoiceApplied();
}

} // namespace lurio
