// Writing the stored documents: the whole bank, the current program, and the
// current channel as a preset file. Attribute order matters (see StateXml.h).

#include "processor/PluginProcessor.h"
#include "processor/StateValueEncoding.h"
#include "processor/StateXml.h"

namespace lurio
{

using namespace statexml;

namespace
{
// The root with the product's name, and the properties element with the
// three identity attributes, not yet attached.
std::unique_ptr<juce::XmlElement> createRoot()
{
    // DeviceName is the root's first child, so the Properties element attached later always comes
    // after it.
    auto root = std::make_unique<juce::XmlElement> (tag::root);
    root->setAttribute (attr::version, rootVersion);
    root->createNewChildElement (tag::deviceName)->addTextElement (deviceNameText);
    return root;
}

std::unique_ptr<juce::XmlElement> createProperties()
{
    // The three identity attributes fill positions 0 to 2, so the next attribute a caller sets
    // (activePreset or activeChannel) lands at position::propertiesSelection.
    auto properties = std::make_unique<juce::XmlElement> (tag::properties);
    properties->setAttribute (attr::deviceProductID, TornavelLurioAudioProcessor::deviceProductID);
    properties->setAttribute (attr::deviceVersion, deviceVersionText);
    properties->setAttribute (attr::presetVersion, currentPresetVersion);
    return properties;
}

void addTextChild (juce::XmlElement& element, const juce::String& text)
{
    // An empty text adds no text node, so the element is written empty.
    if (text.isNotEmpty())
        element.addTextElement (text);
}
} // namespace

void TornavelLurioAudioProcessor::writeChannelValues (juce::XmlElement& parent, int program, int channel) const
{
    // The program and channel are not range-checked here: callers pass a program below numPrograms
    // and a channel of 0 or 1.
    const auto& state = programs[(size_t) program].channel[(size_t) channel];

    // One Value per numeric parameter, in parameterInfos order, reading state.values at the same
    // index; property goes before type so the name sits at position::propertyName.
    for (size_t i = 0; i < parameterInfos.size(); ++i)
    {
        const auto& info = parameterInfos[i];
        const auto encoded = encodeValue (info, state.values[i]);
        auto* value = parent.createNewChildElement (tag::value);
        value->setAttribute (attr::property, info.name);
        value->setAttribute (attr::type, encoded.type);
        addTextChild (*value, encoded.text);
    }

    // Text elements follow every Value element, and each string is taken through textInfo.index,
    // not the loop position.
    for (const auto& textInfo : textParameterInfos)
    {
        auto* text = parent.createNewChildElement (tag::text);
        text->setAttribute (attr::property, textInfo.name);
        text->setAttribute (attr::type, textType);
        addTextChild (*text, state.texts[(size_t) textInfo.index]);
    }
}

void TornavelLurioAudioProcessor::writeStaticParameters (juce::XmlElement& root) const
{
    // Lock flags are written as literal "true"/"false" rather than through encodeValue.
    auto* element = root.createNewChildElement (tag::staticParameters);
    for (const auto& s : staticParameters)
    {
        auto* value = element->createNewChildElement (tag::value);
        value->setAttribute (attr::property, s.name);
        value->setAttribute (attr::type, booleanType);
        value->addTextElement (s.locked ? "true" : "false");
    }
}

std::unique_ptr<juce::XmlElement> TornavelLurioAudioProcessor::createPatchXml (bool currentProgramOnly) const
{
    auto root = createRoot();
    auto properties = createProperties();

    if (currentProgramOnly)
    {
        // Only the active channel goes straight into Properties, with no Preset or Channel wrapper
        // and no static parameters; the & 1 maps an active channel of 3 to 1.
        writeChannelValues (*properties, currentProgramIndex(), programs[(size_t) currentProgramIndex()].activeChannel & 1);
        root->addChildElement (properties.release());
        return root;
    }

    // Set right after the identity attributes, so it is the fourth attribute, at position 3.
    properties->setAttribute (attr::activePreset, currentProgramIndex());
    for (int i = 0; i < numPrograms; ++i)
    {
        const auto& program = programs[(size_t) i];
        auto* preset = properties->createNewChildElement (tag::preset);
        // Preset comes before activeChannel, which keeps activeChannel at
        // position::presetActiveChannel.
        preset->setAttribute (attr::preset, i);
        preset->setAttribute (attr::activeChannel, program.activeChannel);
        for (int j = 0; j < 2; ++j)
        {
            auto* channel = preset->createNewChildElement (tag::channel);
            // Channel comes before presetPath, which keeps presetPath at
            // position::channelPresetPath.
            channel->setAttribute (attr::channel, j);
            channel->setAttribute (attr::presetPath, program.presetName[(size_t) j]);
            writeChannelValues (*channel, i, j);
        }
    }
    root->addChildElement (properties.release());
    // Static parameters come after Properties, as the last child of the root.
    writeStaticParameters (*root);
    return root;
}

std::unique_ptr<juce::XmlElement> TornavelLurioAudioProcessor::createProgramXml() const
{
    auto root = createRoot();
    auto properties = createProperties();

    const auto& program = programs[(size_t) currentProgramIndex()];
    // Here activeChannel takes the fourth Properties slot that activePreset holds in the bank
    // document.
    properties->setAttribute (attr::activeChannel, program.activeChannel);
    for (int j = 0; j < 2; ++j)
    {
        auto* channel = properties->createNewChildElement (tag::channel);
        channel->setAttribute (attr::channel, j);
        channel->setAttribute (attr::presetPath, program.presetName[(size_t) j]);
        writeChannelValues (*channel, currentProgramIndex(), j);
    }
    root->addChildElement (properties.release());
    writeStaticParameters (*root);
    return root;
}

} // namespace lurio
