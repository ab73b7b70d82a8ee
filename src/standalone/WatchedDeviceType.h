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
//
// A device can also stop without anyone telling: when a JACK server never reaches the
// client's notification socket (it ended in the middle of the client's opening, or a
// client of the same name on another server took the socket's name, which the library
// derives from the client's name alone), the library never makes its shutdown call,
// and the device goes on "playing" a client whose server is gone. Where the type watches callbacks, a device that plays but has
// not called back once for a few seconds counts as stopped by itself too
// (WatchedDevice::becameSilent, asked by DeviceRecovery). Such a device is closed and
// deleted as usual: its library never learned that anything went wrong, and a client
// it still counts keeps it from taking a new server (later clients open, but are never
// called).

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
    WatchedDevice (std::unique_ptr<juce::AudioIODevice> inner, WatchedDeviceType& owner, bool watchCallbacks);
    ~WatchedDevice() override;

    // True once the device stopped by itself: it told that it stopped on a thread
    // other than the message thread (not at the device manager's request, which comes
    // on the message thread), or, opened here and not closed since, it is no longer
    // open (it ended before it was started), or it became silent (below). Asked on the
    // message thread.
    bool hasStoppedByItself() const;

    // One look at the callbacks, on the message thread, with the time now (milliseconds
    // of a clock that may wrap round). True at the look that finds the device, which
    // plays, without a single callback since a look `limitMs` or more ago; from then on
    // it counts as stopped by itself. Always false where the type does not watch
    // callbacks.
    bool becameSilent (juce::uint32 now, juce::uint32 limitMs);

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

    // Told by the device itself that it stopped (or found no longer open): such a
    // device is left to its type when it goes.
    bool stoppedOnItsOwn() const;

    std::unique_ptr<juce::AudioIODevice> inner;
    WatchedDeviceType& owner;
    const bool watchesCallbacks;
    // Set on the message thread; read on the device's threads.
    std::atomic<juce::AudioIODeviceCallback*> target { nullptr };
    std::atomic<bool> stoppedByItself { false };
    // Counted on the device's thread, read on the message thread.
    std::atomic<juce::uint32> numCallbacks { 0 };
    // The message thread's only: opened successfully, and not closed since; the last
    // look at the callbacks.
    bool opened = false;
    bool silenceTimed = false, silent = false;
    juce::uint32 callbacksSeen = 0, silentSince = 0;

    JUCE_DECLARE_NON_COPYABLE (WatchedDevice)
};

// How a WatchedDeviceType treats its devices.
struct DeviceWatchOptions
{
    // Devices that told that they stopped are kept until the type goes, instead of
    // being deleted (see above).
    bool keepStoppedDevices = true;
    // A device that plays without calling back for a while counts as stopped (see
    // above); not for devices that call back only when asked to, as tests' do.
    bool watchCallbacks = false;
};

class WatchedDeviceType : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    using Options = DeviceWatchOptions;

    explicit WatchedDeviceType (std::unique_ptr<juce::AudioIODeviceType> inner, Options options = {});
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
        if (options.keepStoppedDevices)
            kept.push_back (std::move (stoppedDevice));
    }

    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    std::unique_ptr<juce::AudioIODeviceType> inner;
    const Options options;
    // Declared after `inner`: the devices go before the type that made them.
    std::vector<std::unique_ptr<juce::AudioIODevice>> kept;

    JUCE_DECLARE_NON_COPYABLE (WatchedDeviceType)
};

} // namespace lurio
