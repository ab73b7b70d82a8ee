// The state entry points (whole bank and current program, for hosts and the
// standalone holder), preset files, and the choice between the XML documents
// and the older binary records.

#include "processor/PluginProcessor.h"
#include "processor/StateDocumentParser.h"

#include <algorithm>
#include <iterator>

namespace lurio
{

using namespace statexml;

namespace
{
// Exact chunk sizes of the older binary bank and program records (record
// versions 3, 2 and 1). Chunks of these sizes are offered to their converters
// before being read as XML.
constexpr int legacyBankSizes[] = { 11240, 10664, 4424 };
constexpr int legacyProgramSizes[] = { 468, 444, 184 };

template <size_t N>
bool isOneOf (int size, const int (&sizes)[N]) noexcept
{
    return std::find (std::begin (sizes), std::end (sizes), size) != std::end (sizes);
}
} // namespace

bool TornavelLurioAudioProcessor::convertLegacyChunk (const void* data, int sizeInBytes, bool bank)
{
    // No converter yet: every chunk of a legacy size is read as XML.
    juce::ignoreUnused (data, sizeInBytes, bank);
    return false;
}

void TornavelLurioAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createPatchXml (false), destData);
}

void TornavelLurioAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createProgramXml(), destData);
}

void TornavelLurioAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (isOneOf (sizeInBytes, legacyBankSizes) && convertLegacyChunk (data, sizeInBytes, true))
        return;
    restoreState (parseWrappedDocument (data, sizeInBytes), true);
}

void TornavelLurioAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    if (isOneOf (sizeInBytes, legacyProgramSizes) && convertLegacyChunk (data, sizeInBytes, false))
        return;
    restoreState (parseWrappedDocument (data, sizeInBytes), false);
}

void TornavelLurioAudioProcessor::restoreState (std::unique_ptr<juce::XmlElement> document, bool bank)
{
    lastParsedDocument = std::move (document);
    if (lastParsedDocument == nullptr)
        return;

    const auto version = knownPresetVersion (declaredPresetVersion (*lastParsedDocument));
    if (! version.has_value())
        return;

    if (bank)
        readPatchXml (*lastParsedDocument, PatchMode::bank, *version);
    else
        readProgramXml (*lastParsedDocument, *version);
}

int TornavelLurioAudioProcessor::loadPresetFile (const juce::String& path)
{
    lastParsedDocument = parseDocumentFile (path);
    if (lastParsedDocument == nullptr)
        return presetNotLoaded;
    const auto& root = *lastParsedDocument;

    // The product is checked before the version, so a newer preset of another
    // product still reads as another product's.
    if (auto* properties = findChild (root, tag::properties))
        if (properties->getStringAttribute (attr::deviceProductID) != deviceProductID)
            return presetForAnotherProduct;

    const auto versionText = declaredPresetVersion (root);
    if (const auto version = knownPresetVersion (versionText))
        return readPatchXml (root, PatchMode::preset, *version);

    return versionText.getDoubleValue() > 5.0 ? presetFromNewerVersion : presetNotLoaded;
}

bool TornavelLurioAudioProcessor::differsFromPresetFile (const juce::String& path)
{
    lastParsedDocument = parseDocumentFile (path);
    if (lastParsedDocument == nullptr)
        return false;

    if (const auto version = knownPresetVersion (declaredPresetVersion (*lastParsedDocument)))
        return differsFromPatchXml (lastParsedDocument.get(), *version);
    return false;
}

} // namespace lurio
