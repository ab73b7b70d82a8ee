// What the actions show in the panel's overlays: messages, the overwrite question,
// the two browsers and the about box.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "dsp/WavFileReader.h"

namespace lurio
{

void TornavelLurioAudioProcessorEditor::showAlert (const juce::String&, int, int)
{
}

void TornavelLurioAudioProcessorEditor::askToOverwritePreset (const juce::File&)
{
}

void TornavelLurioAudioProcessorEditor::showSavePresetBrowser()
{
}

void TornavelLurioAudioProcessorEditor::openIrBrowser()
{
}

void TornavelLurioAudioProcessorEditor::showAbout()
{
}

bool TornavelLurioAudioProcessorEditor::isSupportedWavFile (const juce::String& path)
{
    WavFileReader reader;
    return path.isNotEmpty() && reader.checkFile (path.toRawUTF8());
}

} // namespace lurio
