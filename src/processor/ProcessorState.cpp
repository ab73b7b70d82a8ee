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

// The state calls, the preset load and the comparison are serialised by the control
// lock, so that no two of them (nor a program change, nor a parameter's commit)
// interleave: hosts make state calls from threads of their own. Each parses into a
// document of its own, before it takes the lock. The audio thread never waits for
// the lock; what waits under it (suspending processing around a program change)
// waits only for a running block.

void TornavelLurioAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    copyXmlToBinary (*createPatchXml (false), destData);
}

void TornavelLurioAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    copyXmlToBinary (*createProgramXml(), destData);
}

void TornavelLurioAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes, true);
}

void TornavelLurioAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes, false);
}

void TornavelLurioAudioProcessor::restoreState (const void* data, int sizeInBytes, bool bank)
{
    // Parsed before the lock is taken: the parse touches nothing of the processor.
    const auto document = parseWrappedDocument (data, sizeInBytes);

    const std::lock_guard<std::recursive_mutex> lock (controlMutex);
    // Chunks of the exact sizes of the older binary records are offered to their
    // converters first; one that declines is read as XML.
    if (convertLegacyChunk (data, sizeInBytes, bank))
        return;
    readStateDocument (document.get(), bank);
}

void TornavelLurioAudioProcessor::readStateDocument (const juce::XmlElement* document, bool bank)
{
    if (document == nullptr)
        return;

    const auto version = knownPresetVersion (declaredPresetVersion (*document));
    if (! version.has_value())
        return;

    if (bank)
        readPatchXml (*document, PatchMode::bank, *version);
    else
        readProgramXml (*document, *version);
}

int TornavelLurioAudioProcessor::loadPresetFile (const juce::String& path)
{
    const auto document = parseDocumentFile (path);
    if (document == nullptr)
        return presetNotLoaded;
    const auto& root = *document;

    // The product is checked before the version, so a newer preset of another
    // product still reads as another product's.
    if (auto* properties = findChild (root, tag::properties))
        if (properties->getStringAttribute (attr::deviceProductID) != deviceProductID)
            return presetForAnotherProduct;

    const auto versionText = declaredPresetVersion (root);
    if (const auto version = knownPresetVersion (versionText))
    {
        const std::lock_guard<std::recursive_mutex> lock (controlMutex);
        return readPatchXml (root, PatchMode::preset, *version);
    }

    return versionText.getDoubleValue() > 5.0 ? presetFromNewerVersion : presetNotLoaded;
}

bool TornavelLurioAudioProcessor::differsFromPresetFile (const juce::String& path)
{
    const auto document = parseDocumentFile (path);
    if (document == nullptr)
        return false;

    if (const auto version = knownPresetVersion (declaredPresetVersion (*document)))
    {
        const std::lock_guard<std::recursive_mutex> lock (controlMutex);
        return differsFromPatchXml (document.get(), *version);
    }
    return false;
}

} // namespace lurio
