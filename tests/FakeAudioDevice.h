/*
 * FakeDeviceType makes a FakeDevice only for a name in its list and keeps a raw pointer to the
 * last one in lastCreated, so a test can reach the device that the device manager then owns. The
 * test drives that device's callback through play, one block at a time. start tells the callback
 * that it is about to start and only then stores it. stop hands the stored callback
 * audioDeviceStopped, and close stops first, so a device that closes or goes while playing still
 * tells its callback.
 */
#pragma once

// An audio device type whose devices exist only in this process: a test chooses their
// names, and plays blocks through an open device by hand, as its audio thread would.

#include <juce_audio_devices/juce_audio_devices.h>

#include <utility>
#include <vector>

namespace lurio::testing
{

class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice (const juce::String& name, const juce::String& typeName) : juce::AudioIODevice (name, typeName) {}
    // Through close, deleting a device that still plays sends audioDeviceStopped to its callback.
    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int block) override
    {
        activeInputs = ins;
        activeOutputs = outs;
        // A rate or block of zero or less falls back to the defaults: open with rate 0 and block 0
        // gives 44100 Hz and 512 samples.
        sampleRate = rate > 0 ? rate : 44100.0;
        blockSize = block > 0 ? block : 512;
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        // The callback hears audioDeviceAboutToStart before it is stored, so play cannot reach it
        // first.
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);
        callback = cb;
    }
    void stop() override
    {
        // The callback is cleared before it is told, so a second stop or a close after stop sends
        // nothing more.
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // One block through the device's callback, as the audio thread would run it: the
    // same input on both channels; returns the two output channels.
    std::pair<std::vector<float>, std::vector<float>> play (const std::vector<float>& input)
    {
        // Zero-filled: with no callback, play returns silence as long as the input.
        std::vector<float> out0 (input.size()), out1 (input.size());

        if (callback != nullptr)
        {
            // Both input channels point at the same buffer, and two channels each way are passed
            // whatever masks open was given.
            const float* inputs[] = { input.data(), input.data() };
            float* outputs[] = { out0.data(), out1.data() };
            callback->audioDeviceIOCallbackWithContext (inputs, 2, outputs, 2, (int) input.size(), {});
        }

        return { std::move (out0), std::move (out1) };
    }

private:
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool opened = false;
};

class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    // With separate inputs and outputs a device selector lists the two apart (and shows
    // its input level meter).
    FakeDeviceType (const juce::String& typeName, juce::StringArray names, bool separateInputsAndOutputs = false)
        : juce::AudioIODeviceType (typeName), deviceNames (std::move (names)), separate (separateInputsAndOutputs)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return deviceNames; }
    // Always index 0, even when the name list is empty.
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override
    {
        // Looked up by name, so any device whose name is listed gets an index; null or an unlisted
        // name gives -1.
        return d != nullptr ? deviceNames.indexOf (d->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return separate; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        // The output name wins; a request for an input only uses the input name.
        const auto name = outputName.isNotEmpty() ? outputName : inputName;

        if (! deviceNames.contains (name))
            return nullptr;

        // Each creation replaces lastCreated; an earlier device is no longer reachable through it.
        lastCreated = new FakeDevice (name, getTypeName());
        return lastCreated;
    }

    FakeDevice* lastCreated = nullptr; // owned by the device manager

private:
    juce::StringArray deviceNames;
    bool separate;
};

} // namespace lurio::testing
