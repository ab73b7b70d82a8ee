#include "editor/settings/EditorSettingsFile.h"

#include "editor/files/AtomicFileWriter.h"

namespace lurio::settings
{

namespace
{
const char* const rootTag = "brevinPluginProperty";
const char* const presetPropertiesTag = "PresetProperties";
const char* const copiedAttribute = "v100Copied";
} // namespace

bool readFactoryPresetsCopied (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile() || settingsFile.getSize() > maxSettingsFileBytes)
        return false;

    const auto root = juce::parseXML (settingsFile.loadFileAsString());
    if (root == nullptr)
        return false;
    const auto* properties = root->getChildByName (presetPropertiesTag);
    return properties != nullptr && properties->getBoolAttribute (copiedAttribute, false);
}

juce::String createSettingsDocument (bool factoryPresetsCopied)
{
    juce::XmlElement root (rootTag);
    root.createNewChildElement (presetPropertiesTag)->setAttribute (copiedAttribute, factoryPresetsCopied ? "true" : "false");
    return root.toString();
}

bool writeFactoryPresetsCopied (const juce::File& settingsFile, bool factoryPresetsCopied)
{
    return writeFileAtomically (settingsFile, createSettingsDocument (factoryPresetsCopied));
}

} // namespace lurio::settings
