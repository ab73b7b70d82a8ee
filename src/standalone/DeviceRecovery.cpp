#include "standalone/DeviceRecovery.h"

#include "standalone/ProgramLog.h"
#include "standalone/StoredDeviceState.h"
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

std::unique_ptr<juce::XmlElement> copyOf (const juce::XmlElement* state)
{
    return state != nullptr ? std::make_unique<juce::XmlElement> (*state) : nullptr;
}

bool sameState (const juce::XmlElement* a, const juce::XmlElement* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;

    return a->isEquivalentTo (b, false);
}

juce::String deviceNames (juce::AudioIODeviceType& type)
{
    return type.getDeviceNames (false).joinIntoString ("\n") + "\t" + type.getDeviceNames (true).joinIntoString ("\n");
}
} // namespace

DeviceRecovery::DeviceRecovery (juce::AudioDeviceManager& m, int retryMs, Clock c)
    : manager (m),
      retryIntervalMs (retryMs),
      clock (c != nullptr ? std::move (c) : Clock ([] { return juce::Time::getMillisecondCounter(); })),
      stateSeen (manager.createStateXml()),
      choice (copyOf (stateSeen.get()))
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

juce::String DeviceRecovery::missingMessage (const juce::String& deviceType)
{
    if (deviceType == "JACK")
        return "No sound: no JACK server runs. Waiting for it to start...";

    return "No sound: the audio device is not there. Waiting for it...";
}

void DeviceRecovery::waitIfNoDevice()
{
    stateSeen = manager.createStateXml();
    choice = copyOf (stateSeen.get());

    if (waiting || manager.getCurrentAudioDevice() != nullptr)
        return;

    // The user chose to have no device.
    if (choice != nullptr && stored_device::namesNoDevice (*choice))
        return;

    const auto type = choice != nullptr ? choice->getStringAttribute ("deviceType") : manager.getCurrentAudioDeviceType();

    if (findType (type) == nullptr)
        return;

    // The device manager shows the type whose device is waited for.
    if (manager.getCurrentAudioDeviceType() != type)
        manager.setCurrentAudioDeviceType (type, false);

    startWaiting (choice != nullptr ? stored_device::setupOf (*choice) : juce::AudioDeviceManager::AudioDeviceSetup(),
                  type, missingMessage (type), false);
}

void DeviceRecovery::setNote (const juce::String& text)
{
    note = text;
    updateStatus();
}

std::unique_ptr<juce::XmlElement> DeviceRecovery::getChoice() const
{
    auto now = manager.createStateXml();
    return isTypeWithoutDevices (now.get()) ? copyOf (choice.get()) : std::move (now);
}

void DeviceRecovery::check()
{
    noticeSilence();

    // A device that stopped by itself, whether the one lost first or one opened since.
    if (stoppedDevice (manager) != nullptr)
    {
        deviceLost();
        return;
    }

    if (waiting)
    {
        if (devicePlays())
            finishWaiting ("the audio device plays again (" + manager.getCurrentAudioDeviceType() + ": "
                           + manager.getCurrentAudioDevice()->getName() + ").");
        else if (userChoseAnother())
            finishWaiting ("another audio setup was chosen; no longer waiting for the device.");
        else if (clock() - lastRetry >= (juce::uint32) retryIntervalMs) // elapsed time: the clock wraps round
            tryToReopen();
    }

    followChoice();
}

void DeviceRecovery::startWaiting (const juce::AudioDeviceManager::AudioDeviceSetup& setup, const juce::String& type,
                                   const juce::String& message, bool reopenAsChoice)
{
    wantedSetup = setup;
    wantedType = type;
    reopenAsUsersChoice = reopenAsChoice;
    stateWhenWaitStarted = manager.createStateXml();
    waiting = true;
    waitingText = message;
    updateStatus();
    logLine (message);

    // The device list is read again at once: a device that is there already is taken
    // right away.
    tryToReopen();
}

void DeviceRecovery::deviceLost()
{
    // The first loss is the one whose setup comes back; a device opened in Audio
    // Settings (or by the wait) that stopped too while waiting is only closed.
    manager.closeAudioDevice();

    if (! waiting)
    {
        // Still the setup the device had: closing keeps the names and channels.
        startWaiting (manager.getAudioDeviceSetup(), manager.getCurrentAudioDeviceType(),
                      lostMessage (manager.getCurrentAudioDeviceType()), false);
    }
    else
    {
        tryToReopen();
    }

    if (waiting)
        manager.sendChangeMessage();
}

void DeviceRecovery::noticeSilence()
{
    auto* watched = dynamic_cast<WatchedDevice*> (manager.getCurrentAudioDevice());

    if (watched != nullptr && watched->becameSilent (clock(), (juce::uint32) silenceLimitMs))
        logLine ("the audio device (" + manager.getCurrentAudioDeviceType() + ": " + watched->getName()
                 + ") has not called back for " + juce::String (silenceLimitMs / 1000) + " s, though it plays: it is taken as stopped.");
}

void DeviceRecovery::followChoice()
{
    auto now = manager.createStateXml();

    if (sameState (now.get(), stateSeen.get()))
        return;

    stateSeen = copyOf (now.get());

    if (! isTypeWithoutDevices (now.get()))
    {
        choice = std::move (now);
        return;
    }

    // A type without devices was picked: its device is waited for, the one chosen
    // last for it if that was of this type.
    if (waiting)
        return;

    const auto type = now->getStringAttribute ("deviceType");
    juce::AudioDeviceManager::AudioDeviceSetup setup;

    if (choice != nullptr && choice->getStringAttribute ("deviceType") == type)
        setup = stored_device::setupOf (*choice);

    startWaiting (setup, type, missingMessage (type), true);
}

void DeviceRecovery::tryToReopen()
{
    lastRetry = clock();

    auto* type = findType (wantedType);

    if (type == nullptr)
        return;

    const auto before = deviceNames (*type);
    type->scanForDevices();
    ++numRescans;

    // An open Audio Settings dialog lists the devices there are now.
    if (before != deviceNames (*type))
        manager.sendChangeMessage();

    auto setup = wantedSetup;

    // No device named: the type's default one, once it offers any.
    if (setup.inputDeviceName.isEmpty() && setup.outputDeviceName.isEmpty())
    {
        setup.outputDeviceName = type->getDeviceNames (false)[type->getDefaultDeviceIndex (false)];
        setup.inputDeviceName = type->getDeviceNames (true)[type->getDefaultDeviceIndex (true)];

        if (setup.inputDeviceName.isEmpty() && setup.outputDeviceName.isEmpty())
            return;
    }

    const auto listed = [&] (const juce::String& name, bool input) {
        return name.isEmpty() || type->getDeviceNames (input).contains (name);
    };

    if (! listed (setup.outputDeviceName, false) || ! listed (setup.inputDeviceName, true))
        return;

    // Only after a type without devices was picked is this the user's choice; else the
    // stored device state stays as it is.
    if (manager.setAudioDeviceSetup (setup, reopenAsUsersChoice).isEmpty() && devicePlays())
        finishWaiting ("the audio device plays again (" + wantedType + ": " + manager.getCurrentAudioDevice()->getName()
                       + ").");
}

void DeviceRecovery::finishWaiting (const juce::String& line)
{
    waiting = false;
    stateWhenWaitStarted.reset();
    waitingText.clear();
    updateStatus();
    logLine (line);
}

bool DeviceRecovery::devicePlays() const
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isPlaying() && stoppedDevice (manager) == nullptr;
}

bool DeviceRecovery::userChoseAnother() const
{
    if (manager.getCurrentAudioDeviceType() != wantedType)
        return true;

    const auto now = manager.createStateXml();
    return ! sameState (now.get(), stateWhenWaitStarted.get());
}

bool DeviceRecovery::isTypeWithoutDevices (const juce::XmlElement* state) const
{
    if (state == nullptr || ! stored_device::namesNoDevice (*state))
        return false;

    auto* type = findType (state->getStringAttribute ("deviceType"));
    return type != nullptr && type->getDeviceNames (false).isEmpty() && type->getDeviceNames (true).isEmpty();
}

juce::AudioIODeviceType* DeviceRecovery::findType (const juce::String& name) const
{
    for (auto* t : manager.getAvailableDeviceTypes())
        if (t->getTypeName() == name)
            return t;

    return nullptr;
}

void DeviceRecovery::updateStatus()
{
    const auto& text = waiting ? waitingText : note;

    if (text == status)
        return;

    status = text;
    sendSynchronousChangeMessage();
}

} // namespace lurio
