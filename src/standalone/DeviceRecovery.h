#pragma once

// Brings the sound back when the program has no audio device though the user chose
// one, without a restart of the program: after the device stopped by itself (the
// JACK server stopped, an ALSA interface was unplugged), when the chosen device was
// not there at start (no JACK server ran yet), and when a device type without devices
// was picked in Audio Settings.
//
// A message-thread timer looks at the current device a few times a second (a flag,
// nothing more). When the device stopped by itself (WatchedDevice), the setup in use
// is taken, the dead device is closed, the device list is read again (while the JACK
// server is away it lists nothing, and the Audio Settings dialog shows that) and the
// status says that there is no sound. Then, once a second, the list is read again,
// and as soon as it offers the lost device again, the lost setup is opened: the same
// device and channels, at the rate and buffer size the device now has. The stored
// device choice is not changed by this. A device that does not play (one whose server
// went while it was opened) is never taken for one that plays. Nor is one that has not
// called back for `silenceLimitMs` although it plays, where its type watches that (a
// JACK server that never reached the client's notifications tells nothing when it
// ends): it counts as stopped by itself.
//
// The same wait starts at start-up when no device could be opened though one was
// chosen (or, with no choice stored, for the default device of the type shown), and
// when the user picks a type that offers no devices: then the device chosen last for
// that type (else its default) is opened when it appears, as the user's choice.
//
// A device opened meanwhile in Audio Settings ends the wait as well; so does another
// choice there (another type, or no device), which is then the user's.
//
// The user's choice, as it is to be stored (getChoice), is the device manager's,
// except that picking a type without devices is not a choice of "no device": the
// choice before it stays.

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace lurio
{

class DeviceRecovery : public juce::ChangeBroadcaster, private juce::Timer
{
public:
    static constexpr int checkIntervalMs = 250;
    static constexpr int defaultRetryIntervalMs = 1000;
    // Far beyond a JACK cycle (8192 frames at 8 kHz last about a second), and beyond a
    // moment of a busy machine.
    static constexpr int silenceLimitMs = 5000;

    // Milliseconds from any start, wrapping round as juce::Time::getMillisecondCounter()
    // does (after 49.7 days); only differences are used. Tests give a clock they set.
    using Clock = std::function<juce::uint32()>;

    explicit DeviceRecovery (juce::AudioDeviceManager& manager, int retryIntervalMs = defaultRetryIntervalMs,
                             Clock clock = {});
    ~DeviceRecovery() override;

    // What the user is told: while there is no sound, that; else the note (below), if
    // any; empty otherwise. Listeners hear of every change (synchronously, on the
    // message thread).
    const juce::String& getStatus() const noexcept { return status; }

    // True from the loss of the device until it plays again (or the user chose another).
    bool isWaitingForDevice() const noexcept { return waiting; }

    // The texts, by the type of the device that stopped, or of the one that is not there.
    static juce::String lostMessage (const juce::String& deviceType);
    static juce::String missingMessage (const juce::String& deviceType);

    // How many times the device list was read again while waiting.
    int getNumRescans() const noexcept { return numRescans; }

    // Called once the device manager was set up from the stored choice: that choice is
    // the user's. When no device is open though the user did not choose "no device",
    // waits for the chosen one (or the default one of the current type) and says so.
    void waitIfNoDevice();

    // Something the user should know about the device setup while there is sound (the
    // stored setup could not be used, say); empty for nothing.
    void setNote (const juce::String& text);

    // The user's device choice as it is to be stored: null for the default device.
    std::unique_ptr<juce::XmlElement> getChoice() const;

    // One look at the device, as the timer takes it.
    void check();

private:
    void timerCallback() override { check(); }
    void startWaiting (const juce::AudioDeviceManager::AudioDeviceSetup& setup, const juce::String& type,
                       const juce::String& message, bool reopenAsChoice);
    void deviceLost();
    void noticeSilence();
    void followChoice();
    void tryToReopen();
    void finishWaiting (const juce::String& line);
    bool devicePlays() const;
    bool userChoseAnother() const;
    bool isTypeWithoutDevices (const juce::XmlElement* state) const;
    juce::AudioIODeviceType* findType (const juce::String& name) const;
    void updateStatus();

    juce::AudioDeviceManager& manager;
    const int retryIntervalMs;
    const Clock clock;

    bool waiting = false;
    juce::AudioDeviceManager::AudioDeviceSetup wantedSetup; // no device names: the type's default
    juce::String wantedType, waitingText;
    bool reopenAsUsersChoice = false;
    std::unique_ptr<juce::XmlElement> stateWhenWaitStarted;
    juce::uint32 lastRetry = 0;
    int numRescans = 0;

    // The device manager's state as last looked at, and the user's choice.
    std::unique_ptr<juce::XmlElement> stateSeen, choice;

    juce::String note, status;

    JUCE_DECLARE_NON_COPYABLE (DeviceRecovery)
};

} // namespace lurio
