/*
 * The device manager creates the device through TestDeviceType::createDevice and keeps ownership,
 * while lastCreated gives the test a pointer to the newest one. The manager's start stores its
 * callback after preparing it. deliverInput then sends one constant block on both input channels
 * synchronously through that callback, and does nothing until start or after stop. The device
 * ignores requested rates and buffer sizes and always reports 44100 Hz, 512 samples and zero
 * latency.
 */
#pragma once

// An audio device type whose one device the test feeds with input blocks by hand,
// so a juce::AudioDeviceManager measures a chosen input level without hardware.

#include <juce_audio_utils/juce_audio_utils.h>

#include <vector>

namespace lurio::testing
{

class TestDevice : public juce::AudioIODevice
{
public:
    TestDevice() : juce::AudioIODevice ("Test device", "Test") {}
    ~TestDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }

    // Any channel masks are accepted. An empty returned string means the open succeeded.
    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double, int) override
    {
        activeInputs = ins;
        activeOutputs = outs;
        opened = true;
        return {};
    }
    // Stopping first means a running callback hears audioDeviceStopped before the device reports
    // itself closed.
    void close() override { stop(); opened = false; }
    bool isOpen() override { return opened; }
    // audioDeviceAboutToStart runs before the callback is stored, so no block can reach an
    // unprepared callback.
    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);
        callback = cb;
    }
    void stop() override
    {
        // Clearing the pointer before notifying makes repeated stop or close calls harmless
        // no-ops.
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 44100.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // One block of constant input on both channels, delivered as the audio thread would.
    void deliverInput (float amplitude, int numSamples)
    {
        if (callback == nullptr)
            return;
        // Both inputs read one constant buffer, while the outputs are separate zeroed scratch
        // buffers.
        std::vector<float> in ((size_t) numSamples, amplitude), out0 ((size_t) numSamples), out1 ((size_t) numSamples);
        const float* inputs[] = { in.data(), in.data() };
        float* outputs[] = { out0.data(), out1.data() };
        callback->audioDeviceIOCallbackWithContext (inputs, 2, outputs, 2, numSamples, {});
    }

private:
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
    bool opened = false;
};

class TestDeviceType : public juce::AudioIODeviceType
{
public:
    TestDeviceType() : juce::AudioIODeviceType ("Test") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Test device" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    // Any non-null device maps to index 0, the only name listed.
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        // A fresh device on each call, which replaces the one lastCreated pointed at.
        lastCreated = new TestDevice();
        return lastCreated;
    }

    TestDevice* lastCreated = nullptr; // owned by the device manager
};

} // namespace lurio::testing
