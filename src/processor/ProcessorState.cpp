// The state entry points (whole bank and current program, for hosts and the
// standalone holder), preset files, and the choice between the XML documents
// and the older binary records.

#include "processor/PluginProcessor.h"
#include "processor/LegacyConverters.h"
#include "processor/LegacyRecords.h"
#include "processor/StateDocumentParser.h"

namespace lurio
{

using namespace statexml;

bool TornavelLurioAudioProcessor::convertLegacyChunk (const void* data, int sizeInBytes, bool bank)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;
    const auto size = (std::size_t) sizeInBytes;
    if (bank)
    {
        const int version = legacy::bankVersionForSize (size);
        return version != 0 && convertLegacyBank (*this, data, size, version);
    }
    const int version = legacy::programVersionForSize (size);
    return version != 0 && convertLegacyProgram (*this, data, size, version);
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
    // Chunks of the exact sizes of the older binary records are offered to their
    // converters first; one that declines is read as XML.
    if (convertLegacyChunk (data, sizeInBytes, true))
        return;
    restoreState (parseWrappedDocument (data, sizeInBytes), true);
}

void TornavelLurioAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    if (convertLegacyChunk (data, sizeInBytes, false))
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
