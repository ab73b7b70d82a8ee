#include "standalone/StandaloneHolder.h"

#include "standalone/AudioSettingsPanel.h"
#include "standalone/ProgramLog.h"
#include "standalone/StandaloneSettings.h"
#include "standalone/StateText.h"
#include "standalone/StoredDeviceState.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace lurio
{

StandaloneHolder::StandaloneHolder (juce::PropertiesFile* s, HostDeviceManager::DeviceTypeFactory deviceTypes)
    : settings (s),
      deviceManager (std::move (deviceTypes))
{
    processor.reset (createPluginFilter());
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;

    processor->setPlayConfigDetails (numInputChannels, numOutputChannels, initialSampleRate, initialBlockSize);

    setupAudioDevices();
    reloadPluginState();

    // From here the audio thread runs the processor.
    player.setProcessor (processor.get());
}

StandaloneHolder::~StandaloneHolder()
{
    closeAudioSettings();
    savePluginState();
    player.setProcessor (nullptr);
    processor.reset();
    shutDownAudioDevices();
}

void StandaloneHolder::setupAudioDevices()
{
    deviceManager.addAudioCallback (&player);
    deviceManager.addMidiInputDeviceCallback ({}, &player);
    reloadAudioDeviceState();
}

juce::String StandaloneHolder::damagedSetupMessage()
{
    return "The stored audio setup was unreadable: the default device is used.";
}

void StandaloneHolder::reloadAudioDeviceState()
{
    const auto text = settings != nullptr ? settings->getValue (settings::audioDeviceStateKey) : juce::String();

    // An entry that cannot be used (damaged, or naming a device type there is not)
    // is left out: the default device opens, and the user is told.
    const auto stored = stored_device::read (text, deviceManager.getAvailableDeviceTypes());

    if (stored.problem.isNotEmpty())
        logLine ("the stored audio device setup is not used, " + stored.problem + ": \"" + text.substring (0, 200)
                 + "\"; the default device is opened instead.");

    // A stored device that fails to open (gone, busy) gives way to the default one.
    deviceManager.initialise (numInputChannels, numOutputChannels, stored.state.get(), true);

    // With no device anywhere, the first type is shown as the current one, so the
    // Audio Settings dialog says that it has no device rather than showing nothing.
    if (deviceManager.getCurrentAudioDevice() == nullptr && deviceManager.getCurrentAudioDeviceType().isEmpty())
        if (auto* first = deviceManager.getAvailableDeviceTypes().getFirst())
            deviceManager.setCurrentAudioDeviceType (first->getTypeName(), false);

    // No device though one is wanted (no JACK server runs yet): it is waited for.
    deviceRecovery.waitIfNoDevice();

    if (stored.damaged)
        deviceRecovery.setNote (damagedSetupMessage());
}

void StandaloneHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // Empty while the device in use is the default one, chosen by no one; a stored
    // device that failed to open stays stored, to be tried again next time, and so
    // does the choice before a type without devices was picked.
    const auto state = stored_device::forStoring (deviceRecovery.getChoice());
    settings->setValue (settings::audioDeviceStateKey, state.get());

    settings->saveIfNeeded();
}

void StandaloneHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;

    if (state_text::decode (settings->getValue (settings::filterStateKey), data) && data.getSize() > 0)
        processor->setStateInformation (data.getData(), (int) data.getSize());
}

void StandaloneHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue (settings::filterStateKey, state_text::encode (data));
    settings->saveIfNeeded();
}

void StandaloneHolder::shutDownAudioDevices()
{
    saveAudioDeviceState();
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (&player);
}

void StandaloneHolder::showAudioSettings (juce::Component* owner)
{
    if (auto* open = audioSettingsDialog.getComponent())
    {
        open->toFront (true);
        return;
    }

    auto panel = std::make_unique<AudioSettingsPanel> (deviceManager, numInputChannels, numOutputChannels,
                                                       audioSettingsWidth, audioSettingsHeight, &deviceRecovery);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (panel.release());
    options.dialogTitle = "Audio Settings";
    options.dialogBackgroundColour = juce::Colour (audioSettingsBackground);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = owner;

    // Shown without a modal loop; the dialog deletes itself when it closes.
    auto* dialog = options.launchAsync();

    if (owner != nullptr)
        dialog->setLookAndFeel (&owner->getLookAndFeel());

    // The dialog sized and centred itself for JUCE's own title bar before it took the
    // native one.
    dialog->setContentComponentSize (audioSettingsWidth, audioSettingsHeight);
    dialog->centreAroundComponent (owner, dialog->getWidth(), dialog->getHeight());

    audioSettingsDialog = dialog;

    juce::ModalComponentManager::getInstance()->attachCallback (
        dialog,
        juce::ModalCallbackFunction::create ([holder = juce::WeakReference<StandaloneHolder> (this)] (int) {
            // The setup in use is stored: what the note said about the stored one is over.
            if (auto* h = holder.get())
            {
                h->saveAudioDeviceState();
                h->deviceRecovery.setNote ({});
            }
        }));
}

void StandaloneHolder::closeAudioSettings()
{
    // The dialog shows the device manager, which goes with the holder.
    if (auto* dialog = audioSettingsDialog.getComponent())
    {
        audioSettingsDialog = nullptr;
        delete dialog;
    }
}

} // namespace lurio
