#include "editor/menus/BrevinIrMenu.h"

namespace lurio
{

BrevinIrMenu::BrevinIrMenu (const juce::String& componentName)
    : BrevinOptionMenuTree (componentName)
{
    setIncludeSubFolders (false);
    setRootFolder ({});
}

void BrevinIrMenu::setCurrentIrFile (const juce::String& fullPath)
{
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
        const juce::File file = slashed.startsWithChar ('/') ? juce::File (slashed) : juce::File();
        setRootFolder (file.getParentDirectory());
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
            setColour (juce::Label::textColourId,
                       getLookAndFeel().findColour (juce::ComboBox::textColourId).withAlpha (placeholderAlpha));
            break;
        case Shown::missingFile:
            setColour (juce::Label::textColourId, juce::Colour (missingColour));
            break;
        case Shown::listedFile:
        case Shown::nothing:
            setColour (juce::Label::textColourId, juce::Colour (foundColour));
            break;
    }
}

void BrevinIrMenu::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    applyTextColour();
}

void BrevinIrMenu::parentHierarchyChanged()
{
    juce::Label::parentHierarchyChanged();
    applyTextColour();
}

} // namespace lurio
