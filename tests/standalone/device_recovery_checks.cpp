// The audio device stops by itself while the program plays (the JACK server goes), in
// process, on a device type of the test's own: the window and Audio Settings say that
// there is no sound, the dead device is not shown as if it were fine, and the sound
// comes back without a restart, by itself or when the device is picked again.

#include "FakeAudioDevices.h"
#include "StandaloneTestSupport.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"
#include "standalone/AudioSettingsPanel.h"
#include "standalone/StandaloneFilterWindow.h"
#include "standalone/WatchedDeviceType.h"

namespace lurio
{
namespace
{

using testing::FakeDevice;
using testing::ScopedConfigHome;

// A type whose devices live on a server that the test stops and starts, as JACK's
// do: the device list is what the last scan found, a device can only be made while
// the server runs, and the server's end stops the open device on a thread of its own.
class ServerDeviceType : public juce::AudioIODeviceType
{
public:
    explicit ServerDeviceType (const juce::String& typeName, bool running = true)
        : juce::AudioIODeviceType (typeName), serverRuns (running)
    {
        scanForDevices();
    }

    void scanForDevices() override
    {
        ++scans;
        names = serverRuns ? juce::StringArray { "system" } : juce::StringArray();
    }
    juce::StringArray getDeviceNames (bool) const override { return names; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? names.indexOf (d->getName()) : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        ++creations;
        if (! serverRuns || outputName != "system")
            return nullptr;
        current = new FakeDevice (outputName, getTypeName());
        return current;
    }

    // The server ends: its thread stops the open device, as JACK's shutdown call does.
    void stopServer()
    {
        serverRuns = false;
        auto* device = current;
        std::thread ([device] {
            if (device != nullptr)
                device->close();
        }).join();
        current = nullptr;
    }

    void startServer() { serverRuns = true; }

    FakeDevice* current = nullptr; // owned by the device manager (or kept by the watched type)
    int scans = 0, creations = 0;

private:
    bool serverRuns;
    juce::StringArray names;
};

// The program's device types as HostDeviceManager makes them: watched.
struct Types
{
    ServerDeviceType* jack = nullptr;
    WatchedDeviceType* watchedJack = nullptr;
    // Whether the JACK server runs when the types are made, and ALSA's devices.
    bool serverRunsAtStart = true;
    juce::StringArray alsaDevices { "card" };
    // Whether a JACK device that stops calling back counts as stopped, as the program's
    // does (off where a test calls back only when it renders).
    bool watchJackCallbacks = false;

    HostDeviceManager::DeviceTypeFactory factory()
    {
        return [this] (juce::OwnedArray<juce::AudioIODeviceType>& list) {
            auto type = std::make_unique<ServerDeviceType> ("JACK", serverRunsAtStart);
            jack = type.get();
            watchedJack = new WatchedDeviceType (std::move (type), { true, watchJackCallbacks });
            list.add (watchedJack);
            list.add (new WatchedDeviceType (std::make_unique<testing::FakeDeviceType> ("ALSA", alsaDevices)));
        };
    }
};

// The RMS of what the device gives out for a tone of 0.25 at 220 Hz, after 20 blocks
// to settle.
double outputLevel (FakeDevice& device)
{
    std::vector<float> tone (512);
    double energy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) (block * 512 + (int) i) / 44100.0);
        const auto [left, right] = device.play (tone);
        if (block >= 20)
            for (size_t i = 0; i < tone.size(); ++i)
                energy += std::isfinite (left[i]) && std::isfinite (right[i]) ? (double) left[i] * left[i] + (double) right[i] * right[i]
                                                                               : 1.0e9;
    }
    return std::sqrt (energy / (2.0 * 20 * 512));
}

void saveArtefact (juce::Component& c, const juce::String& name)
{
    juce::File folder (juce::SystemStats::getEnvironmentVariable ("LURIO_ARTEFACTS_DIR", {}));
    if (folder == juce::File())
        return;
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    const auto picture = c.createComponentSnapshot (c.getLocalBounds());
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out)) << name;
}

// Every text that the components below `c` show (labels, combo boxes, buttons).
juce::StringArray shownTexts (juce::Component& c)
{
    juce::StringArray texts;
    if (! c.isShowing())
        return texts;
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        texts.add (label->getText());
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        texts.add (box->getText());
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        texts.add (button->getButtonText());
    for (auto* child : c.getChildren())
        texts.addArray (shownTexts (*child));
    return texts;
}

const juce::String jackStopped ("No sound: the JACK server stopped. Waiting for it to start again...");

struct DeviceRecoveryFixture : public ::testing::Test
{
    ScopedConfigHome temp;
    std::unique_ptr<juce::PropertiesFile> settings { std::make_unique<juce::PropertiesFile> (settings::fileOptions ("TornavelLurio")) };
    LookAndFeel_BrevinJ5 look;
    juce::ApplicationCommandManager commands;
    Types types;
    std::unique_ptr<StandaloneFilterWindow> window;

    void makeWindow()
    {
        window = std::make_unique<StandaloneFilterWindow> ("Tornavel Lurio", juce::Colours::black, 650, 650,
                                                           settings.get(), commands, &look, types.factory());
        commands.setFirstCommandTarget (window.get());
        commands.registerAllCommandsForTarget (window.get());
    }

    void TearDown() override
    {
        commands.setFirstCommandTarget (nullptr);
        window.reset();
    }

    StandaloneHolder& holder() { return window->getHolder(); }
    juce::AudioDeviceManager& devices() { return holder().getDeviceManager(); }

    bool plays()
    {
        auto* device = devices().getCurrentAudioDevice();
        return device != nullptr && device->isPlaying() && types.jack->current != nullptr && types.jack->current->isPlaying();
    }
};

} // namespace

TEST_F (DeviceRecoveryFixture, TheServerStopsAndStartsAgainThreeTimesAndTheSoundComesBackEachTime)
{
    makeWindow();
    ASSERT_TRUE (plays());
    EXPECT_EQ (devices().getCurrentAudioDeviceType(), "JACK");
    EXPECT_GT (outputLevel (*types.jack->current), 1.0e-3);
    auto& badge = window->getDeviceStatusBadge();
    EXPECT_FALSE (badge.isVisible());
    const auto storedBefore = devices().createStateXml();

    for (int cycle = 1; cycle <= 3; ++cycle)
    {
        SCOPED_TRACE ("cycle " + juce::String (cycle));
        types.jack->stopServer();

        // Said in the menu bar, at its right end, in full.
        ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return badge.isShowing(); }));
        EXPECT_EQ (badge.getText(), jackStopped);
        EXPECT_EQ (holder().getDeviceRecovery().getStatus(), jackStopped);
        auto* bar = window->getMenuBarComponent();
        ASSERT_NE (bar, nullptr);
        EXPECT_EQ (badge.getParentComponent(), bar);
        EXPECT_EQ (badge.getRight(), bar->getWidth() - 2);
        EXPECT_GE (badge.getWidth(), badge.getIdealWidth());
        EXPECT_GE (badge.getX(), 100);
        if (cycle == 1)
            saveArtefact (*window, "standalone-device-lost-window.png");

        // The dead device is not kept as the current one (it showed 0 Hz as if it were
        // fine); it is kept alive by its type for the JACK thread, never deleted under it.
        EXPECT_EQ (devices().getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (types.watchedJack->getNumKeptDevices(), cycle);
        EXPECT_TRUE (holder().getDeviceRecovery().isWaitingForDevice());

        // While the server is away nothing is made, only the list read again.
        const int creations = types.jack->creations, scans = types.jack->scans;
        ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return types.jack->scans >= scans + 2; }));
        EXPECT_EQ (types.jack->creations, creations);
        EXPECT_EQ (devices().getCurrentAudioDevice(), nullptr);

        types.jack->startServer();
        ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return plays(); }));
        EXPECT_EQ (devices().getCurrentAudioDevice()->getName(), "system");
        EXPECT_EQ (devices().getAudioDeviceSetup().inputChannels.countNumberOfSetBits(), 2);
        EXPECT_EQ (devices().getAudioDeviceSetup().outputChannels.countNumberOfSetBits(), 2);
        EXPECT_GT (outputLevel (*types.jack->current), 1.0e-3);
        EXPECT_FALSE (badge.isVisible());
        EXPECT_TRUE (holder().getDeviceRecovery().getStatus().isEmpty());
        EXPECT_FALSE (holder().getDeviceRecovery().isWaitingForDevice());
    }

    // The reopening was not the user's choice: the stored device state is as before.
    const auto storedAfter = devices().createStateXml();
    EXPECT_EQ (storedBefore == nullptr, storedAfter == nullptr);
    if (storedBefore != nullptr && storedAfter != nullptr)
        EXPECT_TRUE (storedBefore->isEquivalentTo (storedAfter.get(), false));
}

TEST_F (DeviceRecoveryFixture, AudioSettingsSaysThereIsNoSoundAndShowsNoDeadDevice)
{
    makeWindow();
    holder().showAudioSettings (window.get());
    auto* dialog = holder().getAudioSettingsDialog();
    ASSERT_NE (dialog, nullptr);
    auto* panel = dynamic_cast<AudioSettingsPanel*> (dialog->getContentComponent());
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (panel->getStatusLine(), nullptr);
    EXPECT_FALSE (panel->getStatusLine()->isVisible());
    testing::pumpMessages();
    EXPECT_TRUE (shownTexts (*panel).contains ("system"));

    types.jack->stopServer();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return panel->getStatusLine()->isShowing(); }));
    testing::pumpMessages();

    EXPECT_EQ (panel->getStatusLine()->getText(), jackStopped);
    EXPECT_EQ (panel->getStatusLine()->getBounds(), juce::Rectangle<int> (0, 0, 500, AudioSettingsPanel::statusLineHeight));
    const auto shown = shownTexts (*panel);
    EXPECT_TRUE (shown.contains ("<< none >>")) << shown.joinIntoString (", ");
    EXPECT_FALSE (shown.contains ("system")) << shown.joinIntoString (", ");
    for (const auto& text : shown)
        EXPECT_FALSE (text.contains (" Hz")) << text;
    saveArtefact (*dialog, "standalone-device-lost-audio-settings.png");

    // The server is back: the dialog follows.
    types.jack->startServer();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return plays() && ! panel->getStatusLine()->isVisible(); }));
    testing::pumpMessages();
    EXPECT_TRUE (shownTexts (*panel).contains ("system"));
}

// The dialog's own late messages are not a choice of the user's: Audio Settings showed
// the device again just before the server stopped (its boxes refilled, their change
// messages still on the way) and the program noticed the stop before those messages
// were handled, as happens on a busy machine.
TEST_F (DeviceRecoveryFixture, AudioSettingsRefreshedJustBeforeTheStopDoesNotEndTheWait)
{
    makeWindow();
    holder().showAudioSettings (window.get());
    ASSERT_NE (holder().getAudioSettingsDialog(), nullptr);
    testing::pumpMessages();
    ASSERT_TRUE (plays());
    const auto storedBefore = devices().createStateXml();
    const int windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();

    devices().sendSynchronousChangeMessage(); // the dialog shows the device again
    types.jack->stopServer();
    holder().getDeviceRecovery().check(); // noticed before the dialog's messages came
    ASSERT_TRUE (holder().getDeviceRecovery().isWaitingForDevice());
    testing::pumpMessages();

    EXPECT_TRUE (holder().getDeviceRecovery().isWaitingForDevice()) << "still waiting for the server";
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), windowsBefore) << "no error box";
    const auto storedWhileWaiting = devices().createStateXml();
    ASSERT_EQ (storedBefore == nullptr, storedWhileWaiting == nullptr);
    if (storedBefore != nullptr)
        EXPECT_TRUE (storedBefore->isEquivalentTo (storedWhileWaiting.get(), false)) << storedWhileWaiting->toString();

    types.jack->startServer();
    EXPECT_TRUE (testing::runMessageLoopUntil ([&] { return plays() && ! holder().getDeviceRecovery().isWaitingForDevice(); }));
}

// Without the automatic retry (an hour apart here), the user brings the sound back by
// picking the device again in Audio Settings.
TEST_F (DeviceRecoveryFixture, PickingTheDeviceAgainInAudioSettingsBringsTheSoundBack)
{
    HostDeviceManager manager (types.factory());
    juce::AudioProcessorPlayer player;
    manager.addAudioCallback (&player);
    ASSERT_TRUE (manager.initialise (2, 2, nullptr, true).isEmpty());
    DeviceRecovery recovery (manager, 3600 * 1000);
    ASSERT_TRUE (manager.getCurrentAudioDevice() != nullptr && manager.getCurrentAudioDevice()->isPlaying());

    types.jack->stopServer();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return recovery.isWaitingForDevice(); }));
    EXPECT_EQ (recovery.getStatus(), jackStopped);
    types.jack->startServer();
    testing::pumpMessages (3 * DeviceRecovery::checkIntervalMs);
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr); // no retry yet

    // Audio Settings opened now reads the list again and offers the device.
    {
        AudioSettingsPanel panel (manager, 2, 2, 500, 400, &recovery);
        juce::ComboBox* deviceBox = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
            if (auto* box = dynamic_cast<juce::ComboBox*> (&c); box != nullptr && box->indexOfItemId (1) >= 0
                                                                && box->getItemText (box->indexOfItemId (1)) == "system")
                deviceBox = box;
            for (auto* child : c.getChildren())
                find (*child);
        };
        find (panel);
        ASSERT_NE (deviceBox, nullptr);
        EXPECT_EQ (deviceBox->getSelectedId(), -1); // << none >>
        EXPECT_TRUE (panel.getStatusLine()->isVisible());

        deviceBox->setSelectedId (1, juce::sendNotificationSync);
        ASSERT_TRUE (manager.getCurrentAudioDevice() != nullptr && manager.getCurrentAudioDevice()->isPlaying());
        ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return ! recovery.isWaitingForDevice(); }));
        EXPECT_TRUE (recovery.getStatus().isEmpty());
        EXPECT_FALSE (panel.getStatusLine()->isVisible());
    }

    manager.removeAudioCallback (&player);
}

TEST_F (DeviceRecoveryFixture, AnotherChoiceInAudioSettingsEndsTheWait)
{
    makeWindow();
    auto& recovery = holder().getDeviceRecovery();
    types.jack->stopServer();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return recovery.isWaitingForDevice(); }));

    // The user chooses the other type meanwhile (as the dialog's type box does).
    devices().setCurrentAudioDeviceType ("ALSA", true);
    recovery.check();
    EXPECT_FALSE (recovery.isWaitingForDevice());
    EXPECT_TRUE (recovery.getStatus().isEmpty());
    EXPECT_FALSE (window->getDeviceStatusBadge().isVisible());
    ASSERT_NE (devices().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (devices().getCurrentAudioDevice()->getName(), "card");

    // The server's return changes nothing now.
    const int scans = types.jack->scans;
    types.jack->startServer();
    for (int i = 0; i < 3; ++i)
        recovery.check();
    EXPECT_EQ (types.jack->scans, scans);
    EXPECT_EQ (devices().getCurrentAudioDeviceType(), "ALSA");
}

TEST_F (DeviceRecoveryFixture, ADeviceStoppedOnTheMessageThreadIsNotTakenAsLost)
{
    makeWindow();
    auto& recovery = holder().getDeviceRecovery();

    // Stopped and closed at the program's request, as Audio Settings does.
    devices().getCurrentAudioDevice()->stop();
    recovery.check();
    devices().closeAudioDevice();
    recovery.check();

    EXPECT_FALSE (recovery.isWaitingForDevice());
    EXPECT_TRUE (recovery.getStatus().isEmpty());
    EXPECT_EQ (devices().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (types.watchedJack->getNumKeptDevices(), 0);
}

//==============================================================================
// No device at start, the choice of no device, and damaged stored entries.

const juce::String noServer ("No sound: no JACK server runs. Waiting for it to start...");
const juce::String damagedSetup ("The stored audio setup was unreadable: the default device is used.");

// The device entry of the settings file, as the program stores it.
std::unique_ptr<juce::XmlElement> storedDeviceEntry (const ScopedConfigHome& temp)
{
    return testing::readSettings (temp.settingsFile())->getXmlValue (settings::audioDeviceStateKey);
}

// JACK, "system" for both, one input: a choice the user made in Audio Settings.
const juce::String jackSystemOneInput ("<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" "
                                       "audioInputDeviceName=\"system\" audioDeviceInChans=\"1\" audioDeviceOutChans=\"11\"/>");

void expectJackSystemOneInput (const juce::XmlElement* stored)
{
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("deviceType"), "JACK") << stored->toString();
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "system") << stored->toString();
    EXPECT_EQ (stored->getStringAttribute ("audioInputDeviceName"), "system") << stored->toString();
    EXPECT_EQ (stored->getStringAttribute ("audioDeviceInChans"), "1") << stored->toString();
}

// Started while no JACK server runs (and ALSA has no device): the window says so, the
// user's stored choice survives the type switched to ALSA and back in Audio Settings,
// and the server is taken as soon as it starts, with the chosen channels.
TEST_F (DeviceRecoveryFixture, NoServerAtStartIsSaidAndTheServerIsTakenWhenItStarts)
{
    settings->setValue (settings::audioDeviceStateKey, jackSystemOneInput);
    types.serverRunsAtStart = false;
    types.alsaDevices = {};
    makeWindow();
    auto& recovery = holder().getDeviceRecovery();
    auto& badge = window->getDeviceStatusBadge();

    EXPECT_EQ (devices().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (devices().getCurrentAudioDeviceType(), "JACK");
    EXPECT_TRUE (recovery.isWaitingForDevice());
    EXPECT_EQ (badge.getText(), noServer);
    EXPECT_TRUE (badge.isVisible());

    // The type switched to ALSA and back, as the dialog's type box does, and the
    // dialog closed each time (which stores the choice).
    for (const char* type : { "ALSA", "JACK" })
    {
        SCOPED_TRACE (type);
        devices().setCurrentAudioDeviceType (type, true);
        recovery.check();
        EXPECT_TRUE (badge.isVisible());
        EXPECT_TRUE (badge.getText().startsWith ("No sound: ")) << badge.getText();
        holder().saveAudioDeviceState();
        expectJackSystemOneInput (storedDeviceEntry (temp).get());
    }
    EXPECT_EQ (badge.getText(), noServer);

    types.jack->startServer();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return plays(); }));
    EXPECT_EQ (devices().getCurrentAudioDevice()->getName(), "system");
    EXPECT_EQ (devices().getAudioDeviceSetup().inputChannels.countNumberOfSetBits(), 1);
    EXPECT_EQ (devices().getAudioDeviceSetup().outputChannels.countNumberOfSetBits(), 2);
    EXPECT_GT (outputLevel (*types.jack->current), 1.0e-3);
    EXPECT_FALSE (recovery.isWaitingForDevice());
    EXPECT_FALSE (badge.isVisible());

    holder().saveAudioDeviceState();
    expectJackSystemOneInput (storedDeviceEntry (temp).get());
}

// With no stored choice either, the default device is waited for; it stays the
// default (nothing is stored as a choice).
TEST_F (DeviceRecoveryFixture, FirstStartWithoutServerTakesTheDefaultDeviceWhenItStarts)
{
    types.serverRunsAtStart = false;
    types.alsaDevices = {};
    makeWindow();
    EXPECT_EQ (window->getDeviceStatusBadge().getText(), noServer);

    types.jack->startServer();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return plays(); }));
    EXPECT_EQ (devices().getCurrentAudioDevice()->getName(), "system");
    EXPECT_FALSE (window->getDeviceStatusBadge().isVisible());

    window.reset();
    const auto stored = storedDeviceEntry (temp);
    EXPECT_TRUE (stored == nullptr) << stored->toString();
}

// "No device" is stored when the user chose it while the type offered devices, and
// is then kept at the next start without a word. An entry naming no device that no
// one chose (as earlier versions stored after a type without devices was picked)
// opens the default device.
TEST_F (DeviceRecoveryFixture, NoDeviceIsKeptOnlyWhenTheUserChoseIt)
{
    makeWindow();
    ASSERT_TRUE (plays());
    auto setup = devices().getAudioDeviceSetup();
    setup.inputDeviceName = setup.outputDeviceName = {};
    ASSERT_TRUE (devices().setAudioDeviceSetup (setup, true).isEmpty()); // "<< none >>", as the dialog does
    holder().getDeviceRecovery().check();
    EXPECT_FALSE (holder().getDeviceRecovery().isWaitingForDevice());
    window.reset();

    makeWindow();
    EXPECT_EQ (devices().getCurrentAudioDevice(), nullptr);
    EXPECT_FALSE (holder().getDeviceRecovery().isWaitingForDevice());
    EXPECT_FALSE (window->getDeviceStatusBadge().isVisible());
    window.reset();
    const auto stored = storedDeviceEntry (temp);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "") << stored->toString();

    settings->setValue (settings::audioDeviceStateKey,
                        "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"\" audioInputDeviceName=\"\"/>");
    makeWindow();
    EXPECT_TRUE (plays());
    EXPECT_FALSE (window->getDeviceStatusBadge().isVisible());
}

// A damaged device entry: the default device opens (JACK, as its server runs), the
// window says that the stored setup was not used, and the entry is not stored again.
TEST_F (DeviceRecoveryFixture, ADamagedDeviceEntryGivesWayToTheDefaultDeviceAndTheUserIsTold)
{
    const char* entries[] = {
        "<DEVICESETUP",                       // cut short
        "<DEVICESETUP/>",                     // nothing left of it
        "<DEVICESETUP deviceType=\"JACK\"",   // cut in its attributes
        "<DEVICESETUP deviceType=\"JACK\"/>", // no device names
        "<DEVICESETUP deviceType=\"Nonexistent\" audioOutputDeviceName=\"\" audioInputDeviceName=\"\"/>",
        "<DEVICESETUP deviceType=\"CoreAudio\" audioOutputDeviceName=\"Built-in Output\" "
        "audioInputDeviceName=\"Built-in Input\"/>", // a type this program does not have
    };

    for (const char* entry : entries)
    {
        SCOPED_TRACE (entry);
        settings->setValue (settings::audioDeviceStateKey, entry);
        makeWindow();
        EXPECT_TRUE (plays());
        if (auto* device = devices().getCurrentAudioDevice())
            EXPECT_EQ (device->getName(), "system");
        EXPECT_EQ (window->getDeviceStatusBadge().getText(), damagedSetup);
        EXPECT_TRUE (window->getDeviceStatusBadge().isVisible());

        // Quit: the next start opens the default device as after a first start.
        window.reset();
        const auto stored = testing::readSettings (temp.settingsFile())->getValue (settings::audioDeviceStateKey);
        EXPECT_NE (stored, juce::String (entry));
        makeWindow();
        EXPECT_TRUE (plays());
        EXPECT_FALSE (window->getDeviceStatusBadge().isVisible()) << window->getDeviceStatusBadge().getText();
        window.reset();
    }

    // The note goes when the Audio Settings dialog closes (the setup in use is stored).
    settings->setValue (settings::audioDeviceStateKey, entries[0]);
    makeWindow();
    ASSERT_EQ (window->getDeviceStatusBadge().getText(), damagedSetup);
    holder().showAudioSettings (window.get());
    ASSERT_NE (holder().getAudioSettingsDialog(), nullptr);
    holder().getAudioSettingsDialog()->closeButtonPressed();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return ! window->getDeviceStatusBadge().isVisible(); }));
    EXPECT_TRUE (plays());
}

//==============================================================================
// The retry compares elapsed times: the millisecond counter wraps round after 49.7
// days, and a retry due just before the wrap was waited for until the next one (or
// came at once when its time was past the wrap).
TEST (DeviceRecoveryClock, RetriesAfterItsIntervalAcrossTheCountersWrap)
{
    struct Look
    {
        juce::uint32 after; // milliseconds since the loss
        int rescans;        // rescans since the loss's own
    };
    struct Case
    {
        const char* what;
        juce::uint32 start;
        std::vector<Look> looks;
    };
    const juce::uint32 top = std::numeric_limits<juce::uint32>::max();
    const Case cases[] = {
        { "far from the wrap", 5000, { { 500, 0 }, { 999, 0 }, { 1000, 1 }, { 1999, 1 }, { 2000, 2 } } },
        { "due just before the wrap, looked at just after it", top - 1100, { { 900, 0 }, { 1150, 1 }, { 2150, 2 } } },
        { "due just after the wrap", top - 500, { { 250, 0 }, { 999, 0 }, { 1000, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Types types;
        HostDeviceManager manager (types.factory());
        ASSERT_TRUE (manager.initialise (2, 2, nullptr, true).isEmpty());
        juce::uint32 now = c.start;
        DeviceRecovery recovery (manager, DeviceRecovery::defaultRetryIntervalMs, [&now] { return now; });

        types.jack->stopServer();
        recovery.check();
        ASSERT_TRUE (recovery.isWaitingForDevice());
        const int atLoss = recovery.getNumRescans();

        for (const auto& look : c.looks)
        {
            now = c.start + look.after; // wraps round as the counter does
            recovery.check();
            EXPECT_EQ (recovery.getNumRescans() - atLoss, look.rescans) << look.after << " ms after the loss";
        }
    }
}

//==============================================================================
// A device can stop without telling anyone (a JACK server that ends during the
// client's opening never reaches the client's notification thread): it still plays,
// but never calls back. Where its type watches callbacks, such a device counts as
// stopped once it has not called back for the limit: it is said, closed and deleted
// (its library never learned of the loss: the client must be closed for a later one
// to be called), and taken again as soon as it is listed. A device that calls back,
// however rarely within the limit, or that does not play, is left alone.
TEST (DeviceRecoverySilence, ADeviceThatPlaysWithoutCallingBackCountsAsStopped)
{
    struct StatusLog : juce::ChangeListener
    {
        juce::StringArray said;
        void changeListenerCallback (juce::ChangeBroadcaster* b) override
        {
            said.add (static_cast<DeviceRecovery*> (b)->getStatus());
        }
    };

    const juce::uint32 limit = DeviceRecovery::silenceLimitMs;
    const std::vector<float> block (512, 0.1f);

    for (const bool acrossTheWrap : { false, true })
    {
        SCOPED_TRACE (acrossTheWrap ? "across the clock's wrap" : "far from the wrap");
        Types types;
        types.watchJackCallbacks = true;
        HostDeviceManager manager (types.factory());
        ASSERT_TRUE (manager.initialise (2, 2, nullptr, true).isEmpty());
        juce::uint32 now = acrossTheWrap ? std::numeric_limits<juce::uint32>::max() - limit / 2 : 1000;
        DeviceRecovery recovery (manager, DeviceRecovery::defaultRetryIntervalMs, [&now] { return now; });
        StatusLog status;
        recovery.addChangeListener (&status);

        auto* const first = types.jack->current;
        ASSERT_NE (first, nullptr);
        ASSERT_TRUE (first->isPlaying());
        const auto look = [&] (juce::uint32 ms) {
            now += ms;
            recovery.check();
        };

        // Calls back now and then, just within the limit each time: left alone.
        const int creations = types.jack->creations;
        for (int i = 0; i < 6; ++i)
        {
            look (limit - 1);
            first->play (block);
        }
        look (0);
        EXPECT_FALSE (recovery.isWaitingForDevice());
        EXPECT_EQ (types.jack->creations, creations);

        // Stops calling back: still its device until the limit, then stopped, said, let
        // go and taken again at once (the device is listed).
        look (limit - 1);
        EXPECT_EQ (types.jack->creations, creations);
        EXPECT_FALSE (recovery.isWaitingForDevice());
        look (1);
        EXPECT_EQ (types.jack->creations, creations + 1);
        ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
        EXPECT_TRUE (manager.getCurrentAudioDevice()->isPlaying());
        EXPECT_FALSE (recovery.isWaitingForDevice());
        EXPECT_EQ (types.watchedJack->getNumKeptDevices(), 0) << "closed and deleted, not kept";
        EXPECT_EQ (status.said, (juce::StringArray { jackStopped, "" }));

        // The new device calls back: it stays; silent again, it goes again.
        for (int i = 0; i < 3; ++i)
        {
            types.jack->current->play (block);
            look (limit / 2);
        }
        EXPECT_EQ (types.jack->creations, creations + 1);
        look (limit);
        EXPECT_EQ (types.jack->creations, creations + 2);
        EXPECT_EQ (types.watchedJack->getNumKeptDevices(), 0);

        // A device that does not play is not waited on for callbacks.
        types.jack->current->stop();
        look (limit);
        look (limit);
        EXPECT_EQ (types.jack->creations, creations + 2);

        recovery.removeChangeListener (&status);
    }

    // A type that does not watch callbacks keeps its device, however long it is silent.
    Types types;
    HostDeviceManager manager (types.factory());
    ASSERT_TRUE (manager.initialise (2, 2, nullptr, true).isEmpty());
    juce::uint32 now = 0;
    DeviceRecovery recovery (manager, DeviceRecovery::defaultRetryIntervalMs, [&now] { return now; });
    auto* const device = types.jack->current;
    for (int i = 0; i < 10; ++i)
    {
        now += limit;
        recovery.check();
    }
    EXPECT_EQ (types.jack->current, device);
    EXPECT_FALSE (recovery.isWaitingForDevice());
}

TEST (WatchedDeviceType, ShowsTheDevicesOfItsTypeUnderTheSameNames)
{
    WatchedDeviceType type (std::make_unique<testing::FakeDeviceType> ("ALSA", juce::StringArray { "card", "usb" }));
    EXPECT_EQ (type.getTypeName(), "ALSA");
    EXPECT_EQ (type.getDeviceNames (false), (juce::StringArray { "card", "usb" }));

    std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("usb", "usb"));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "usb");
    EXPECT_EQ (device->getTypeName(), "ALSA");
    EXPECT_EQ (type.getIndexOfDevice (device.get(), false), 1);
    EXPECT_EQ (type.createDevice ("gone", "gone"), nullptr);
}

} // namespace lurio
