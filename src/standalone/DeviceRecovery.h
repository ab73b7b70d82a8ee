#pragma once

// Brings the sound back after the audio device stopped by itself (the JACK server
// stopped), without a restart of the program.
//
// A message-thread timer looks at the current device a few times a second (a flag,
// nothing more). When the device stopped by itself (WatchedDevice), the setup in use
// is taken, the dead device is closed, the device list is read again (while the JACK
// server is away it lists nothing, and the Audio Settings dialog shows that) and the
// status says that there is no sound. Then, once a second, the list is read again,
// and as soon as it offers the lost device again, the lost setup is opened: the same
// device and channels, at the rate and buffer size the device now has. The stored
// device choice is not changed by this.
//
// A device opened meanwhile in Audio Settings ends the wait as well; so does another
// choice there (another type, or no device), which is then the user's.

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace lurio
{

class DeviceRecovery : public juce::ChangeBroadcaster, private juce::Timer
{
public:
    static constexpr int checkIntervalMs = 250;
    static constexpr int defaultRetryIntervalMs = 1000;

    explicit DeviceRecovery (juce::AudioDeviceManager& manager, int retryIntervalMs = defaultRetryIntervalMs);
    ~DeviceRecovery() override;

    // What the user is told while there is no sound, empty otherwise. Listeners hear
    // of every change (synchronously, on the message thread).
    const juce::String& getStatus() const noexcept { return status; }

    // True from the loss of the device until it plays again (or the user chose another).
    bool isWaitingForDevice() const noexcept { return waiting; }

    // The texts, by the type of the device that stopped.
    static juce::String lostMessage (const juce::String& deviceType);

    // How many times the device list was read again while waiting.
    int getNumRescans() const noexcept { return numRescans; }

    // One look at the device, as the timer takes it.
    void check();

private:
    void timerCallback() override { check(); }
    void deviceLost();
    void tryToReopen();
    void finishWaiting (const juce::String& logLine);
    bool devicePlays() const;
    bool userChoseAnother() const;
    void setStatus (const juce::String& text);

    juce::AudioDeviceManager& manager;
    const int retryIntervalMs;

    bool waiting = false;
    juce::AudioDeviceManager::AudioDeviceSetup lostSetup;
    juce::String lostType;
    std::unique_ptr<juce::XmlElement> choiceWhenLost;
    juce::uint32 nextRetry = 0;
    int numRescans = 0;
    juce::String status;

    JUCE_DECLARE_NON_COPYABLE (DeviceRecovery)
};

} // namespace lurio
