#pragma once

#include "editor/menus/BrevinOptionMenuTree.h"

namespace lurio
{

// The impulse-response name on the panel: the name of the file the stage plays, and a
// popup of the matching files in its folder (no sub-folders) with that file ticked.
// With no file it shows a dimmed placeholder; a file that is missing (or that the
// wildcard excludes), or that the stage could not use, is shown in dark grey while the
// folder's other files still list.
//
// A file chosen in the popup or stepped onto that the editor refuses is never shown:
// the box goes back to the file that plays, and the next step moves on from the
// refused one.
class BrevinIrMenu : public BrevinOptionMenuTree
{
public:
    explicit BrevinIrMenu (const juce::String& componentName);

    static constexpr const char* placeholderText = "(Load Impulse Response...)";
    static constexpr juce::uint32 foundColour = 0xFFFFFFFF;
    static constexpr juce::uint32 missingColour = 0xFF555555;
    static constexpr float placeholderAlpha = 0.3f;

    // Shows the file at fullPath (empty: no impulse response) and forgets a refused
    // step. Never notifies.
    void setCurrentIrFile (const juce::String& fullPath);
    // The shown file's full path (after a step or a choice in the popup, the file
    // stepped onto or chosen); empty when none is shown or its folder is unknown.
    juce::String getFullPath() const;

    // The file just stepped onto or chosen was refused: shows the file that plays
    // (playingPath, as setCurrentIrFile does), and keeps the refused file as the place
    // the next step starts from. Never notifies.
    void showPlayingAfterRefusal (const juce::String& playingPath);
    // Steps to the next (delta > 0) or previous listed file, wrapping around: from the
    // refused file after a refusal, else from the shown one.
    void step (int delta);

    // Whether the stage could not use the shown file (missing, damaged, refused by the
    // loader): grey, as a missing file.
    void setShownFileUnusable (bool unusable);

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

protected:
    void menuChoiceApplied() override;

private:
    void showFile (const juce::String& fullPath);
    void applyTextColour();

    Shown shown = Shown::nothing;
    bool shownFileUnusable = false;
    juce::String shownPath;   // the file that plays, as last shown
    juce::String refusedStep; // full path of the file refused last; empty when none
};

} // namespace lurio
