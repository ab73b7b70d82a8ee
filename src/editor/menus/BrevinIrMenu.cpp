/*
 * Shows one impulse-response file name on top of the folder-listing label and tracks which of four
 * display states applies, each with its own text colour. shownPath holds the file that plays so it
 * can be put back after the base class displays a refused choice. refusedStep holds the refused
 * file so the next step starts from it. The editor is expected to call showPlayingAfterRefusal
 * right after refusing a step or choice; step and menuChoiceApplied then read refusedStep, and
 * setCurrentIrFile clears it.
 */
#include "editor/menus/BrevinIrMenu.h"

namespace lurio
{

BrevinIrMenu::BrevinIrMenu (const juce::String& componentName)
    : BrevinOptionMenuTree (componentName)
{
    setIncludeSubFolders (false);
    // Until a file is shown there is no folder, so getFullPath returns empty.
    setRootFolder ({});
}

void BrevinIrMenu::setCurrentIrFile (const juce::String& fullPath)
{
    refusedStep = {};
    showFile (fullPath);
}

void BrevinIrMenu::showPlayingAfterRefusal (const juce::String& playingPath)
{
    // Read before showFile replaces the base class's current file, because after that call it
    // would name the playing file instead.
    const auto refused = getCurrentFileAsFile();
    showFile (playingPath);
    refusedStep = refused != juce::File() ? refused.getFullPathName() : juce::String();
}

void BrevinIrMenu::step (int delta)
{
    // The refused file's place in a fresh listing (when it is still listed).
    if (refusedStep.isNotEmpty())
        selectStoredName (refusedStep);
    // Cleared before moving, so one refusal affects only the next step.
    refusedStep = {};
    if (delta < 0)
        selectPrevious();
    else
        selectNext();
}

void BrevinIrMenu::menuChoiceApplied()
{
    // A choice refused while the listeners were told: the base class has put its name
    // up again since.
    if (refusedStep.isNotEmpty())
        showFile (shownPath);
}

void BrevinIrMenu::setShownFileUnusable (bool unusable)
{
    // Repeated calls with the same value skip the recolouring.
    if (unusable == shownFileUnusable)
        return;
    shownFileUnusable = unusable;
    applyTextColour();
}

void BrevinIrMenu::showFile (const juce::String& fullPath)
{
    shownPath = fullPath;
    if (fullPath.isEmpty())
    {
        setRootFolder ({});
        selectFile ({});
        setText (placeholderText, juce::dontSendNotification);
        shown = Shown::placeholder;
    }
    else
    {
        // Only a full path names a folder; a path from another system (a drive letter,
        // say) shows its file name as missing.
        const auto slashed = fullPath.replaceCharacter ('\\', '/');
        // Backslashes are turned into slashes first, so a path such as C:\IRs\hall.wav still fails
        // the leading-slash test and yields an empty File.
        const juce::File file = slashed.startsWithChar ('/') ? juce::File (slashed) : juce::File();
        setRootFolder (file.getParentDirectory());
        // Whether the name was found in the fresh listing decides between the normal and the grey
        // state.
        const bool found = selectStoredName (file != juce::File() ? file.getFileName() : fullPath);
        shown = found ? Shown::listedFile : Shown::missingFile;
    }
    applyTextColour();
}

juce::String BrevinIrMenu::getFullPath() const
{
    if (getRootFolder() == juce::File() || getCurrentFile().isEmpty())
        return {};
    return getCurrentFileAsFile().getFullPathName();
}

void BrevinIrMenu::applyTextColour()
{
    switch (shown)
    {
        case Shown::placeholder:
            // Derived from the look-and-feel's combo text colour at alpha 0.3 each time, so a new
            // look-and-feel changes the placeholder too.
            setColour (juce::Label::textColourId,
                       getLookAndFeel().findColour (juce::ComboBox::textColourId).withAlpha (placeholderAlpha));
            break;
        case Shown::missingFile:
            setColour (juce::Label::textColourId, juce::Colour (missingColour));
            break;
        case Shown::listedFile:
            setColour (juce::Label::textColourId, juce::Colour (shownFileUnusable ? missingColour : foundColour));
            break;
        case Shown::nothing:
            // The state before anything has been shown uses the normal white.
            setColour (juce::Label::textColourId, juce::Colour (foundColour));
            break;
    }
}

void BrevinIrMenu::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    // The placeholder colour depends on getLookAndFeel, which can change when the component or its
    // parent changes, so the colour is recomputed after both.
    applyTextColour();
}

void BrevinIrMenu::parentHierarchyChanged()
{
    juce::Label::parentHierarchyChanged();
    applyTextColour();
}

} // namespace lurio
