#pragma once

#include "editor/menus/BrevinOptionMenuTree.h"

namespace lurio
{

class TornavelLurioAudioProcessor;

// The preset name on the panel: the folder-tree menu over the user preset folder,
// loading and saving presets through the processor, and the modified mark "*" that
// follows the name while the settings differ from the preset file.
class BrevinPresetMenu : public BrevinOptionMenuTree
{
public:
    explicit BrevinPresetMenu (const juce::String& componentName);

    // Found: the mark goes. Not found: the label shows the name with the mark.
    void selectFile (const juce::String& storedName) override;
    // The mark goes.
    void selectIndex (int itemId) override;

    // Appends the mark to the text unless it is already there.
    void markModified();
    // Marks the name when the settings differ from the current preset file. Never
    // removes the mark.
    void updateModifiedMark (TornavelLurioAudioProcessor* processor);
    // Loads the named preset (relative to the preset folder, or a full path) into the
    // processor's current channel: the processor's result code, 0 without a processor.
    // The menu's selection does not change.
    int loadPreset (TornavelLurioAudioProcessor* processor, const juce::String& storedName);
    // Writes the current channel as a preset file (relative to the preset folder, or a
    // full path), creating missing folders, atomically: the old file stays whole until
    // the new one is complete. On success the file is selected; a failure is returned
    // as false and changes nothing.
    bool savePreset (TornavelLurioAudioProcessor* processor, const juce::String& storedName);

    void setModifiedMarked (bool marked) noexcept { modifiedMarked = marked; } // the text is not changed
    bool isModifiedMarked() const noexcept { return modifiedMarked; }

    // The file a preset name refers to.
    juce::File presetFileFor (const juce::String& storedName) const;

protected:
    void menuChoiceApplied() override { modifiedMarked = false; }

private:
    bool modifiedMarked = false;
};

} // namespace lurio
