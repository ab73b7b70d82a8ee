// Plug-in state (filled in by the state format).

#include "processor/PluginProcessor.h"

namespace lurio
{

void TornavelLurioAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void TornavelLurioAudioProcessor::setStateInformation (const void*, int) {}

} // namespace lurio
