// Reading the stored documents back: the bank into the program table, the
// current program, a preset file into the live parameters, the comparison of
// the current settings with a preset file, and the lock flags.
//
// Documents come from hosts and from disk and may be damaged. Whatever they
// hold, the table only ever receives finite values within each parameter's
// range and an active channel of 0 or 1; entries a document does not mention
// keep their contents.

#include <cmath>

#include "processor/PluginProcessor.h"
#include "processor/StateValueEncoding.h"

namespace lurio
{

using namespace statexml;

namespace
{
bool isRootTag (const juce::XmlElement& root)
{
    return root.getTagName().equalsIgnoreCase (tag::root);
}

// The returned reference points into the element's own attribute storage, so it stays valid only
// while that element lives; callers use it within the same loop iteration.
const juce::String& propertyOf (const juce::XmlElement& e)
{
    return e.getAttributeValue (position::propertyName);
}

// Only channel A (0) and B (1) exist; anything else falls back to A.
int validChannel (int stored) noexcept
{
    // Any other stored number, such as 2 or -1, becomes 0. So does text that is not a number,
    // which reads as 0.
    return stored == 1 ? 1 : 0;
}
} // namespace

// Walks the sibling list that starts at first and matches each element's property name against
// every parameter by linear search. When a name appears twice, the later element wins. Entries
// with no matching element keep their previous contents.
void TornavelLurioAudioProcessor::readChannelValues (const juce::XmlElement* first, PresetProgram& program, int channel,
                                                     PresetVersion version)
{
    // The channel index is not checked here; both callers pass only 0 or 1, because their loops
    // stop at two channel elements.
    auto& state = program.channel[(size_t) channel];

    for (auto* e = first; e != nullptr; e = e->getNextElement())
    {
        const auto& name = propertyOf (*e);
        const auto text = e->getAllSubText();

        for (size_t i = 0; i < parameterInfos.size(); ++i)
        {
            if (parameterInfos[i].name != name)
                continue;
            // In the oldest files the oversampling parameter has its own text form, so it is read
            // with the legacy converter instead of the parameter's own reader.
            const auto value = (version == PresetVersion::legacy4 && i == param::hiq)
                                   ? std::optional<float> (readLegacyOversamplingText (text))
                                   : readValueText (parameterInfos[i], text);
            // A reading that was refused (the optional is empty) leaves the stored value untouched
            // rather than resetting it.
            if (value.has_value())
                state.values[i] = *value;
        }

        // Text parameters take the whole element text as it is, untrimmed and unchecked.
        for (const auto& textInfo : textParameterInfos)
            if (textInfo.name == name)
                state.texts[(size_t) textInfo.index] = text;
    }
}

// A flag is set only for static parameters that the document names. Only the trimmed text exactly
// "true" locks; any other text, "TRUE" included, unlocks.
void TornavelLurioAudioProcessor::readStaticParameters (const juce::XmlElement* first)
{
    for (auto* e = first; e != nullptr; e = e->getNextElement())
    {
        const auto& name = propertyOf (*e);
        for (auto& s : staticParameters)
            if (s.name == name)
                s.locked = e->getAllSubText().trim() == "true";
    }
}

void TornavelLurioAudioProcessor::applyPresetValues (const juce::XmlElement* first, PresetVersion version)
{
    for (auto* e = first; e != nullptr; e = e->getNextElement())
    {
        const auto& name = propertyOf (*e);
        const auto text = e->getAllSubText();

        for (size_t i = 0; i < parameterInfos.size(); ++i)
        {
            if (parameterInfos[i].name != name)
                continue;

            std::optional<float> value;
            // The legacy oversampling reading comes before the static check, so in the oldest
            // files it is applied even when its name is static. Otherwise a static parameter
            // leaves value empty and its live value is kept.
            if (version == PresetVersion::legacy4 && i == param::hiq)
                value = readLegacyOversamplingText (text);
            else if (! isParameterStatic (name))
                value = readValueText (parameterInfos[i], text);

            // Through the parameter object, so that the host and the editor see
            // it and the listener stores and forwards it.
            if (value.has_value())
                parameters[i]->setValueNotifyingHost (*value);
        }

        for (const auto& textInfo : textParameterInfos)
            if (textInfo.name == name)
                setTextParameter (textInfo.index, text);
    }
}

int TornavelLurioAudioProcessor::readPatchXml (const juce::XmlElement& root, PatchMode mode, PresetVersion version)
{
    if (! isRootTag (root))
        return presetNotLoaded;

    if (mode == PatchMode::preset)
    {
        auto* properties = findChild (root, tag::properties);
        if (properties == nullptr)
            return presetNotLoaded;

        // Processing is suspended first and resumed last, so no audio block runs while values
        // arrive. Commits stay disabled while the values are set and are enabled again by
        // reapplyAllParameters before processing resumes.
        suspendProcessing (true);
        setParameterCommitsEnabled (false);
        applyPresetValues (properties->getFirstChildElement(), version);
        reapplyAllParameters(); // only once prepared; it enables commits again
        suspendProcessing (false);
        return presetLoaded;
    }

    // Bank: programs and channels by position, whatever their tags and numbers say.
    int selectedProgram = 0;
    int selectedChannel = 0;
    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->getTagName() == tag::properties)
        {
            // The selection attribute names a program index here. In readProgramXml the same
            // attribute holds a channel.
            const int activePreset = child->getAttributeValue (position::propertiesSelection).getIntValue();
            int i = 0;
            // At most numPrograms preset elements are read and any extra are ignored. A shorter
            // list leaves the later programs as they were.
            for (auto* presetElement = child->getFirstChildElement(); presetElement != nullptr && i < numPrograms;
                 presetElement = presetElement->getNextElement(), ++i)
            {
                auto& program = programs[(size_t) i];
                program.activeChannel = validChannel (presetElement->getAttributeValue (position::presetActiveChannel).getIntValue());

                int j = 0;
                for (auto* channelElement = presetElement->getFirstChildElement(); channelElement != nullptr && j < 2;
                     channelElement = channelElement->getNextElement(), ++j)
                {
                    // The preset name is overwritten for each channel element present, whether or
                    // not its values read.
                    program.presetName[(size_t) j] = channelElement->getAttributeValue (position::channelPresetPath);
                    // An impossible channel has read as A above, so the selected
                    // program stays selected, with channel A.
                    if (activePreset == i && program.activeChannel == j)
                    {
                        selectedProgram = i;
                        selectedChannel = j;
                    }
                    readChannelValues (channelElement->getFirstChildElement(), program, j, version);
                }
            }
        }
        else if (child->getTagName() == tag::staticParameters)
        {
            readStaticParameters (child->getFirstChildElement());
        }
    }

    currentProgram.store (selectedProgram, std::memory_order_relaxed);
    // After a match this repeats the program's own channel. Without a match it forces program 0 to
    // channel A, whatever its document said.
    programs[(size_t) selectedProgram].activeChannel = selectedChannel;
    // The table is filled first, then the selected program is loaded from it.
    setCurrentProgram (selectedProgram);
    return presetLoaded;
}

// Writes only into the table entry of the current program, then reloads that program. A wrong root
// tag changes nothing and is not reported.
void TornavelLurioAudioProcessor::readProgramXml (const juce::XmlElement& root, PresetVersion version)
{
    if (! isRootTag (root))
        return;

    auto& program = programs[(size_t) currentProgramIndex()];
    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->getTagName() == tag::properties)
        {
            program.activeChannel = validChannel (child->getAttributeValue (position::propertiesSelection).getIntValue());

            int j = 0;
            for (auto* channelElement = child->getFirstChildElement(); channelElement != nullptr && j < 2;
                 channelElement = channelElement->getNextElement(), ++j)
            {
                program.presetName[(size_t) j] = channelElement->getAttributeValue (position::channelPresetPath);
                readChannelValues (channelElement->getFirstChildElement(), program, j, version);
            }
        }
        else if (child->getTagName() == tag::staticParameters)
        {
            readStaticParameters (child->getFirstChildElement());
        }
    }

    setCurrentProgram (currentProgramIndex());
}

// Looks for the first difference between a preset file and the current channel's stored values.
// Locked names are skipped. It returns false for a missing or foreign root, or when nothing
// differs.
bool TornavelLurioAudioProcessor::differsFromPatchXml (const juce::XmlElement* root, PresetVersion version) const
{
    if (root == nullptr || ! isRootTag (*root))
        return false;

    const auto isLocked = [this] (const juce::String& name) {
        for (const auto& s : staticParameters)
            if (s.name == name && s.locked)
                return true;
        return false;
    };

    const auto& stored = currentChannel();
    for (auto* child = root->getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->getTagName() != tag::properties)
            continue;

        for (auto* e = child->getFirstChildElement(); e != nullptr; e = e->getNextElement())
        {
            const auto& name = propertyOf (*e);
            // A locked name is skipped for numeric and text parameters alike.
            if (isLocked (name))
                continue;
            const auto text = e->getAllSubText();

            for (size_t i = 0; i < parameterInfos.size(); ++i)
            {
                const auto& info = parameterInfos[i];
                if (info.name != name)
                    continue;

                if (version == PresetVersion::legacy4 && i == param::hiq)
                {
                    // The switch of the oldest files against the live oversampling item.
                    const auto item = std::lround (parameterValue (param::hiq) * (float) info.numSteps);
                    const auto trimmed = text.trim();
                    if (! ((item == 1 && trimmed == "true") || (item == 0 && trimmed == "false")))
                        return true;
                    continue;
                }

                // A reading the loader would refuse (non-finite) changes nothing, so it
                // is no difference either.
                const auto fromFile = readComparisonText (info, text);
                if (! fromFile.has_value())
                    continue;
                float current = stored.values[i];
                // For a parameter with no steps, any positive stored value compares as 1. For
                // example, 0.3 is compared as 1.0.
                if (info.numSteps == 0 && current > 0.0f)
                    current = 1.0f;
                // Within the tolerance, 0.500004 and 0.5 count as equal.
                if (std::abs (current - *fromFile) >= 0.00001f)
                    return true;
            }

            for (const auto& textInfo : textParameterInfos)
                if (textInfo.name == name && getTextParameter (textInfo.index) != text)
                    return true;
        }
    }
    return false;
}

} // namespace lurio
