#include "editor/settings/EditorSettingsFile.h"

#include "editor/files/AtomicFileWriter.h"
#include "processor/StateDocumentParser.h"

namespace lurio::settings
{

namespace
{
const char* const rootTag = "brevinPluginProperty";
const char* const presetPropertiesTag = "PresetProperties";
const char* const copiedAttribute = "v100Copied";

// The file holds two elements and one attribute; anything far beyond that is not
// ours, and is never handed to the framework's parser (which recurses once per
// level of nesting).
constexpr statexml::DocumentLimits settingsDocumentLimits {
    maxSettingsFileBytes,
    statexml::maxDocumentDepth,
    256,     // elements
    1024,    // attributes
    64,      // attribute names
    1 << 20, // attribute copying
};
} // namespace

bool readFactoryPresetsCopied (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile())
        return false;

    const auto root = statexml::parseDocumentFile (settingsFile.getFullPathName(), settingsDocumentLimits);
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
