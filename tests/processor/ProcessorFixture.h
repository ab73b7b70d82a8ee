/*
 * A gtest fixture that owns one processor: prepare gives it a layout, rate and block size, then
 * run builds a fresh buffer for each block, fills it and processes it. A running sample counter
 * carries on across calls, so fill functions see one continuous timeline over many blocks.
 */
#pragma once

#include <gtest/gtest.h>
#include "JuceGtest.h"
#include <cmath>
#include <functional>

#include "processor/PluginProcessor.h"

namespace lurio::test
{

// A prepared processor with a given layout, and helpers to run blocks through it.
class ProcessorFixture : public ::testing::Test
{
protected:
    void prepare (int numIn, int numOut, double sampleRate = 44100.0, int blockSize = 512)
    {
        processor.setPlayConfigDetails (numIn, numOut, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        // The buffer needs the larger count: mono in, stereo out (1, 2) gives two channels.
        channels = std::max (numIn, numOut);
    }

    // Fills every channel with fill(channel, sampleIndex), runs one block and returns it.
    juce::AudioBuffer<float> run (int numSamples, const std::function<float (int, int)>& fill)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, fill (ch, sampleCounter + i));
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        // Only sampleCounter moves between blocks; the buffer is built again on each call.
        sampleCounter += numSamples;
        return buffer;
    }

    juce::AudioBuffer<float> runConstant (int numSamples, float left, float right)
    {
        return run (numSamples, [=] (int ch, int) { return ch == 0 ? left : right; });
    }

    // Goes through the host-notification path with a normalised value.
    void set (int index, float value) { processor.parameter (index).setValueNotifyingHost (value); }

    TornavelLurioAudioProcessor processor;
    int channels = 2;
    int sampleCounter = 0;
};

inline float sine (int channel, int i)
{
    // Amplitude 0.5; each channel's phase is shifted by one radian.
    return 0.5f * (float) std::sin (0.01 * i + channel);
}

} // namespace lurio::test
