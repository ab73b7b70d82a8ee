#pragma once

// Vocabulary of the stored documents: the plug-in state (all programs), the
// current-program state and the preset files share one root element and one
// set of element and attribute names.
//
// Readers take several attributes by position (the second of a program or
// channel element, the fourth of the properties element, the first of every
// value element), so writers must add attributes in the order listed here.

#include <optional>

#include <juce_core/juce_core.h>

namespace lurio::statexml
{

namespace tag
{
inline constexpr const char* root = "brevinPatch";
inline constexpr const char* deviceName = "DeviceName";
inline constexpr const char* properties = "Properties";
inline constexpr const char* preset = "Preset";
inline constexpr const char* channel = "Channel";
inline constexpr const char* value = "Value";
inline constexpr const char* text = "Text";
inline constexpr const char* staticParameters = "StaticParameterProperties";
} // namespace tag

namespace attr
{
// root
inline constexpr const char* version = "version";
// Properties: always these three first, then activePreset (bank) or activeChannel (program)
inline constexpr const char* deviceProductID = "deviceProductID";
inline constexpr const char* deviceVersion = "deviceVersion";
inline constexpr const char* presetVersion = "presetVersion";
inline constexpr const char* activePreset = "activePreset";
// Preset: preset, activeChannel
inline constexpr const char* preset = "preset";
inline constexpr const char* activeChannel = "activeChannel";
// Channel: channel, presetPath
inline constexpr const char* channel = "channel";
inline constexpr const char* presetPath = "presetPath";
// Value and Text: property, type
inline constexpr const char* property = "property";
inline constexpr const char* type = "type";
} // namespace attr

// Attribute positions the readers rely on.
namespace position
{
inline constexpr int propertyName = 0;        // Value, Text, static Value
inline constexpr int presetActiveChannel = 1; // Preset
inline constexpr int channelPresetPath = 1;   // Channel
inline constexpr int propertiesSelection = 3; // Properties: activePreset or activeChannel
} // namespace position

inline constexpr const char* rootVersion = "1.0";
inline constexpr const char* deviceNameText = "Tornavel Lurio";
inline constexpr const char* deviceVersionText = "1.4.0";
inline constexpr const char* currentPresetVersion = "5.0";
// The oldest version still read: oversampling was an on/off switch then.
inline constexpr const char* legacyPresetVersion = "4.0";
inline constexpr const char* textType = "text";
inline constexpr const char* booleanType = "boolean";

// The two document versions that are read; "4.0" kept oversampling as an on/off switch.
enum class PresetVersion
{
    legacy4,
    current5
};

inline std::optional<PresetVersion> knownPresetVersion (const juce::String& text)
{
    if (text == currentPresetVersion)
        return PresetVersion::current5;
    if (text == legacyPresetVersion)
        return PresetVersion::legacy4;
    return std::nullopt;
}

// The first child with exactly this tag (the framework's own lookup ignores case).
inline const juce::XmlElement* findChild (const juce::XmlElement& parent, const char* tagName)
{
    for (auto* child = parent.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (child->getTagName() == tagName)
            return child;
    return nullptr;
}

// The version a document declares: the presetVersion of its first properties
// element (empty when that attribute is missing), and the current version when
// there is no properties element at all.
inline juce::String declaredPresetVersion (const juce::XmlElement& root)
{
    if (auto* properties = findChild (root, tag::properties))
        return properties->getStringAttribute (attr::presetVersion);
    return currentPresetVersion;
}

} // namespace lurio::statexml
