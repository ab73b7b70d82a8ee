#pragma once

// A device type that hands out its devices wrapped, so that a device which stops by
// itself is noticed and can be replaced safely.
//
// A JACK device stops by itself when its server goes, an ALSA device when its thread
// ends on an error (the interface unplugged): the library or the device's thread tells
// the device's callback that it stopped, on a thread of its own, and the device is no
// longer open, while the device manager still holds it as the current device (showing
// "0 Hz" and no buffer size) and nothing reopens it. The wrapper marks such a device
// (WatchedDevice::hasStoppedByItself), which DeviceRecovery watches for. (The JACK and
// ALSA devices say truthfully whether they are open and playing, and tell their
// callback when they end: third_party/juce-patches/audio-devices-stop-noticed.patch.)
//
// A JACK device that stopped by itself is not deleted when the device manager lets it
// go: the JACK library may still be inside the device (its shutdown call goes on after
// telling the callback, and the device is registered for two shutdown calls). The
// type keeps such devices until it goes itself, when the program ends (their clients
// are left to the library, which has let go of them): a few hundred bytes for each
// time the server went away. An ALSA device's thread has ended when it tells: such a
// device is deleted as usual.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <vector>

namespace lurio
{

class WatchedDeviceType;

class WatchedDevice : public juce::AudioIODevice, private juce::AudioIODeviceCallback
{
public:
    WatchedDevice (std::unique_ptr<juce::AudioIODevice> inner, WatchedDeviceType& owner);
    ~WatchedDevice() override;

    // True once the device stopped by itself: it told that it stopped on a thread
    // other than the message thread (not at the device manager's request, which comes
    // on the message thread), or, opened here and not closed since, it is no longer
    // open (it ended before it was started). Asked on the message thread.
    bool hasStoppedByItself() const;

    juce::AudioIODevice& getInner() const noexcept { return *inner; }

    juce::StringArray getOutputChannelNames() override { return inner->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return inner->getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return inner->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return inner->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return inner->getDefaultBufferSize(); }
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return inner->isOpen(); }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return inner->isPlaying(); }
    juce::String getLastError() override { return inner->getLastError(); }
    int getCurrentBufferSizeSamples() override { return inner->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return inner->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return inner->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return inner->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return inner->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return inner->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return inner->getInputLatencyInSamples(); }
    bool hasControlPanel() const override { return inner->hasControlPanel(); }
    bool showControlPanel() override { return inner->showControlPanel(); }
    bool setAudioPreprocessingEnabled (bool enabled) override { return inner->setAudioPreprocessingEnabled (enabled); }
    int getXRunCount() const noexcept override { return inner->getXRunCount(); }

private:
    // The inner device calls these; they go on to the device manager's callback, with
    // this device named as the one that starts.
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String& message) override;

    std::unique_ptr<juce::AudioIODevice> inner;
    WatchedDeviceType& owner;
    // Set on the message thread; read on the device's threads.
    std::atomic<juce::AudioIODeviceCallback*> target { nullptr };
    std::atomic<bool> stoppedByItself { false };
    // Opened successfully, and not closed since; the message thread's only.
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (WatchedDevice)
};

class WatchedDeviceType : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    // `keepStoppedDevices`: devices that stopped by themselves are kept until the type
    // goes, instead of being deleted (see above).
    explicit WatchedDeviceType (std::unique_ptr<juce::AudioIODeviceType> inner, bool keepStoppedDevices = true);
    ~WatchedDeviceType() override;

    void scanForDevices() override { inner->scanForDevices(); }
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return inner->getDeviceNames (wantInputNames); }
    int getDefaultDeviceIndex (bool forInput) const override { return inner->getDefaultDeviceIndex (forInput); }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return inner->hasSeparateInputsAndOutputs(); }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    // How many devices that stopped by themselves are kept (see above).
    int getNumKeptDevices() const noexcept { return (int) kept.size(); }

private:
    friend class WatchedDevice;
    // Takes a device that stopped by itself, or lets it go.
    void keep (std::unique_ptr<juce::AudioIODevice> stoppedDevice)
    {
        if (keepsStoppedDevices)
            kept.push_back (std::move (stoppedDevice));
    }

    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    std::unique_ptr<juce::AudioIODeviceType> inner;
    const bool keepsStoppedDevices;
    // Declared after `inner`: the devices go before the type that made them.
    std::vector<std::unique_ptr<juce::AudioIODevice>> kept;

    JUCE_DECLARE_NON_COPYABLE (WatchedDeviceType)
};

} // namespace lurio
