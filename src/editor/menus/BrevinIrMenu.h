#pragma once

#include "editor/menus/BrevinOptionMenuTree.h"

namespace lurio
{

// The impulse-response name on the panel: the current file's name, and a popup of the
// matching files in its folder (no sub-folders). With no file it shows a dimmed
// placeholder; a file that is missing (or that the wildcard excludes) is shown in dark
// grey while the folder's other files still list.
class BrevinIrMenu : public BrevinOptionMenuTree
{
public:
    explicit BrevinIrMenu (const juce::String& componentName);

    static constexpr const char* placeholderText = "(Load Impulse Response...)";
    static constexpr juce::uint32 foundColour = 0xFFFFFFFF;
    static constexpr juce::uint32 missingColour = 0xFF555555;
    static constexpr float placeholderAlpha = 0.3f;

    // Shows the file at fullPath (empty: no impulse response). Never notifies.
    void setCurrentIrFile (const juce::String& fullPath);
    // The shown file's full path; empty when none is shown or its folder is unknown.
    juce::String getFullPath() const;

    enum class Shown
    {
        nothing,
        placeholder,
        listedFile,
        missingFile
    };
    Shown getShown() const noexcept { return shown; }

    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void applyTextColour();

    Shown shown = Shown::nothing;
};

} // namespace lurio
