/*
 * Adds preset handling on top of the folder-tree label. Stored names are resolved against the root
 * folder, loads go to the processor, and saves go through the atomic writer and then select the
 * new file. The modifiedMarked flag records whether "*" has been appended to the label text.
 * Finding a file, choosing a valid index or choosing in the popup clears the flag. Not finding a
 * file and markModified set it.
 */
#include "editor/menus/BrevinPresetMenu.h"

#include "editor/files/AtomicFileWriter.h"
#include "editor/files/StoredPaths.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

namespace
{
// Appended with dontSendNotification each time, so adding the mark never reaches the label's
// listeners.
const juce::String modifiedMark ("*");
}

BrevinPresetMenu::BrevinPresetMenu (const juce::String& componentName)
    : BrevinOptionMenuTree (componentName)
{
}

void BrevinPresetMenu::selectFile (const juce::String& storedName)
{
    // On success the base has already put the file's name in the label. On failure it has reset
    // the text to the name the stored path gives, so the mark is appended once to fresh text.
    if (selectStoredName (storedName))
    {
        modifiedMarked = false;
        return;
    }

    setText (getText() + modifiedMark, juce::dontSendNotification);
    modifiedMarked = true;
}

void BrevinPresetMenu::selectIndex (int itemId)
{
    // An invalid ID returns here, so an ignored choice leaves the flag as it was, matching the
    // base, which also ignores it.
    if (getLastScan().item (itemId) == nullptr)
        return;

    BrevinOptionMenuTree::selectIndex (itemId);
    modifiedMarked = false;
}

void BrevinPresetMenu::markModified()
{
    // This guard keeps repeated calls from producing "Name**".
    if (modifiedMarked)
        return;

    setText (getText() + modifiedMark, juce::dontSendNotification);
    modifiedMarked = true;
}

void BrevinPresetMenu::updateModifiedMark (TornavelLurioAudioProcessor* processor)
{
    if (processor == nullptr)
        return;

    const auto file = getCurrentFileAsFile();
    // A default File means no current preset, so there is nothing to compare and no mark is added.
    if (file != juce::File() && processor->differsFromPresetFile (file.getFullPathName()))
        markModified();
}

juce::File BrevinPresetMenu::presetFileFor (const juce::String& storedName) const
{
    return storedpaths::resolve (getRootFolder(), storedName);
}

int BrevinPresetMenu::loadPreset (TornavelLurioAudioProcessor* processor, const juce::String& storedName)
{
    if (processor == nullptr)
        return TornavelLurioAudioProcessor::presetNotLoaded;

    const auto file = presetFileFor (storedName);
    // A name that resolves to no file reports presetNotLoaded without calling the processor.
    if (file == juce::File())
        return TornavelLurioAudioProcessor::presetNotLoaded;
    return processor->loadPresetFile (file.getFullPathName());
}

bool BrevinPresetMenu::savePreset (TornavelLurioAudioProcessor* processor, const juce::String& storedName)
{
    const auto target = presetFileFor (storedName);
    if (processor == nullptr || target == juce::File())
        return false;

    const auto document = processor->createPatchXml (true);
    if (document == nullptr || ! writeFileAtomically (target, document->toString()))
        return false;

    // The stored name is rebuilt from the resolved target, so selectFile rescans with the form the
    // menu itself uses, finds the new file and clears the mark.
    selectFile (storedpaths::nameFor (getRootFolder(), target));
    return true;
}

} // namespace lurio
