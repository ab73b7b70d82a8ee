/*
 * Turns the factory preset table into files. Each preset is checked for a plain, unique file name,
 * applied setting by setting to a new processor through its parameter objects, and saved from that
 * processor's patch XML. applySetting finds a parameter by its info name and picks the rule by the
 * parameter's class. The first error anywhere stops the run and comes back as text.
 */
#include "PresetWriter.h"

#include <set>

namespace factory_presets
{
namespace
{
int parameterIndexNamed (lurio::TornavelLurioAudioProcessor& processor, const juce::String& name)
{
    // Linear search over the host parameters; the first matching name wins, and -1 means none
    // matched.
    for (int i = 0; i < lurio::numHostParameters; ++i)
        if (processor.getParameterInfoName (i) == name)
            return i;
    return -1;
}

juce::String applySetting (lurio::TornavelLurioAudioProcessor& processor, const Setting& setting)
{
    const juce::String name (setting.parameter);
    const int index = parameterIndexNamed (processor, name);
    if (index < 0)
        return "no parameter is named \"" + name + "\"";

    auto& parameter = processor.parameter (index);
    const juce::String text (setting.text);
    // Kinds are tried in the order choice, switch, knob. For a choice the text must match an entry
    // exactly, and an empty text is refused.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        const int item = choice->choices.indexOf (text);
        if (text.isEmpty() || item < 0)
            return name + " has no choice \"" + text + "\" (choices: " + choice->choices.joinIntoString (", ") + ")";
        *choice = item;
        return {};
    }
    if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (&parameter))
    {
        if (text != "on" && text != "off")
            return name + " is a switch: \"on\" or \"off\"";
        *toggle = text == "on";
        return {};
    }
    if (auto* knob = dynamic_cast<juce::AudioParameterFloat*> (&parameter))
    {
        // A knob takes only a number, from 0 to 1 inclusive, with no text; a NaN fails both
        // comparisons and is refused too.
        if (text.isNotEmpty() || ! (setting.number >= 0.0 && setting.number <= 1.0))
            return name + " is a knob: a position from 0 to 1";
        *knob = (float) setting.number;
        return {};
    }
    return name + " is of a kind the table cannot set";
}
} // namespace

juce::String applyPreset (lurio::TornavelLurioAudioProcessor& processor, const FactoryPreset& preset)
{
    std::set<std::string> seen;
    for (const auto& setting : preset.settings)
    {
        // Duplicates compare the parameter text exactly. Checking stops at the first error, which
        // leaves the processor partly set.
        if (! seen.insert (setting.parameter).second)
            return juce::String (preset.relativePath() + ": " + setting.parameter + " is set twice");
        const auto error = applySetting (processor, setting);
        if (error.isNotEmpty())
            return juce::String (preset.relativePath()) + ": " + error;
    }
    return {};
}

juce::String writeFactoryPresets (const juce::File& folder)
{
    std::set<std::string> paths;
    for (const auto& preset : factoryPresetTable())
    {
        // A name that createLegalFileName would change has characters a file name may not hold; an
        // empty folder still passes this test.
        if (preset.name.empty()
            || juce::File::createLegalFileName (preset.name) != juce::String (preset.name)
            || juce::File::createLegalFileName (preset.folder) != juce::String (preset.folder))
            return "\"" + preset.relativePath() + "\" is not a plain folder and file name";
        // Paths are compared in lower case, so "Clean" and "clean" clash, as they would on a
        // case-insensitive file system.
        if (! paths.insert (juce::String (preset.relativePath()).toLowerCase().toStdString()).second)
            return "two presets are named \"" + preset.relativePath() + "\"";

        // Settings a preset does not mention keep the new processor's defaults.
        lurio::TornavelLurioAudioProcessor processor;
        const auto error = applyPreset (processor, preset);
        // Files written for earlier presets stay on disk when a later preset fails.
        if (error.isNotEmpty())
            return error;

        const auto file = folder.getChildFile (preset.relativePath());
        if (! file.getParentDirectory().createDirectory())
            return "cannot create " + file.getParentDirectory().getFullPathName();
        if (! processor.createPatchXml (true)->writeTo (file))
            return "cannot write " + file.getFullPathName();
    }
    return {};
}

} // namespace factory_presets
