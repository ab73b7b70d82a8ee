/*
 * Builds the texts of the editor's message overlays by joining a preset name, a path or a reason
 * with fixed wording. Each function only concatenates and returns a string; none touches files or
 * state.
 */
#include "editor/actions/EditorMessages.h"

#include "editor/actions/EditorLinks.h"

namespace lurio::messages
{

juce::String newerPresetVersion (const juce::String& presetName)
{
    // The name is quoted on a line of its own, then two lines of wording that take the product
    // name and the download address from constants.
    return juce::String ("\"") + presetName
           + "\"\nwas made using a newer version of " + productName
           + ".\nTo use this preset correctly, please install the newest version from: " + links::downloadLocation;
}

juce::String presetNotLoaded (const juce::String& presetName)
{
    return juce::String ("\"") + presetName + "\"\nThe preset couldn't be loaded.";
}

juce::String irNotLoaded (const juce::String& path, const juce::String& refusal)
{
    // The file's name alone (a path from another system may use either separator).
    const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    // For "C:\irs\room.wav" the "/" cut keeps the whole text, since it is absent, and the "\" cut
    // leaves "room.wav".
    return juce::String ("\"") + name + "\"\n" + refusal;
}

juce::String manualMissing (const juce::String& manualPath)
{
    return "User manual on: \"" + manualPath + "\" is not available.";
}

juce::String overwritePreset (const juce::String& relativePath)
{
    return "Are you sure you want to overwrite this preset?\n\n\"" + relativePath + "\"";
}

juce::String couldNotOpen (const juce::String& target, const juce::String& reason)
{
    return "\"" + target + "\" could not be opened: " + reason;
}

} // namespace lurio::messages
