#include "standalone/DeviceRecovery.h"

#include <iostream>

#include "standalone/WatchedDeviceType.h"

namespace lurio
{

namespace
{
WatchedDevice* stoppedDevice (juce::AudioDeviceManager& manager)
{
    auto* watched = dynamic_cast<WatchedDevice*> (manager.getCurrentAudioDevice());
    return watched != nullptr && watched->hasStoppedByItself() ? watched : nullptr;
}

void log (const juce::String& line)
{
    std::cerr << "Tornavel Lurio: " << line << std::endl;
}
} // namespace

DeviceRecovery::DeviceRecovery (juce::AudioDeviceManager& m, int retryMs)
    : manager (m),
      retryIntervalMs (retryMs)
{
    startTimer (checkIntervalMs);
}

DeviceRecovery::~DeviceRecovery()
{
    stopTimer();
}

juce::String DeviceRecovery::lostMessage (const juce::String& deviceType)
{
    if (deviceType == "JACK")
        return "No sound: the JACK server stopped. Waiting for it to start again...";

    return "No sound: the audio device stopped. Waiting for it to come back...";
}

void DeviceRecovery::check()
{
    // A device that stopped by itself, whether the one lost first or one opened since.
    if (stoppedDevice (manager) != nullptr)
    {
        deviceLost();
        return;
    }

    if (! waiting)
        return;

    if (devicePlays())
        finishWaiting ("the audio device plays again (" + manager.getCurrentAudioDeviceType() + ": "
                       + manager.getCurrentAudioDevice()->getName() + ").");
    else if (userChoseAnother())
        finishWaiting ("another audio setup was chosen; no longer waiting for the lost device.");
    else if (juce::Time::getMillisecondCounter() >= nextRetry)
        tryToReopen();
}

void DeviceRecovery::deviceLost()
{
    // The first loss is the one whose setup comes back; a device opened in Audio
    // Settings that stopped too while waiting is only closed.
    if (! waiting)
    {
        lostSetup = manager.getAudioDeviceSetup();
        lostType = manager.getCurrentAudioDeviceType();
        choiceWhenLost = manager.createStateXml();
        waiting = true;
        setStatus (lostMessage (lostType));
        log (status);
    }

    // The device list is read again at once: it shows what is there now, and a server
    // that came back quickly is taken right away.
    manager.closeAudioDevice();
    tryToReopen();

    if (waiting)
        manager.sendChangeMessage();
}

void DeviceRecovery::tryToReopen()
{
    nextRetry = juce::Time::getMillisecondCounter() + (juce::uint32) retryIntervalMs;

    juce::AudioIODeviceType* type = nullptr;
    for (auto* t : manager.getAvailableDeviceTypes())
        if (t->getTypeName() == lostType)
            type = t;

    if (type == nullptr)
        return;

    const auto before = type->getDeviceNames (false).joinIntoString ("\n") + "\t" + type->getDeviceNames (true).joinIntoString ("\n");
    type->scanForDevices();
    ++numRescans;
    const auto after = type->getDeviceNames (false).joinIntoString ("\n") + "\t" + type->getDeviceNames (true).joinIntoString ("\n");

    // An open Audio Settings dialog lists the devices there are now.
    if (before != after)
        manager.sendChangeMessage();

    const auto listed = [&] (const juce::String& name, bool input) {
        return name.isEmpty() || type->getDeviceNames (input).contains (name);
    };

    if (! listed (lostSetup.outputDeviceName, false) || ! listed (lostSetup.inputDeviceName, true))
        return;

    auto setup = lostSetup;
    // Not a choice of the user's: the stored device state stays as it is.
    if (manager.setAudioDeviceSetup (setup, false).isEmpty() && devicePlays())
        finishWaiting ("the audio device plays again (" + lostType + ": " + manager.getCurrentAudioDevice()->getName()
                       + ").");
}

void DeviceRecovery::finishWaiting (const juce::String& logLine)
{
    waiting = false;
    choiceWhenLost.reset();
    setStatus ({});
    log (logLine);
}

bool DeviceRecovery::devicePlays() const
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isPlaying() && stoppedDevice (manager) == nullptr;
}

bool DeviceRecovery::userChoseAnother() const
{
    if (manager.getCurrentAudioDeviceType() != lostType)
        return true;

    const auto now = manager.createStateXml();

    if (now == nullptr || choiceWhenLost == nullptr)
        return (now == nullptr) != (choiceWhenLost == nullptr);

    return ! now->isEquivalentTo (choiceWhenLost.get(), false);
}

void DeviceRecovery::setStatus (const juce::String& text)
{
    if (text == status)
        return;

    status = text;
    sendSynchronousChangeMessage();
}

} // namespace lurio
