// The holder and the main window with audio devices of the test's own: which device
// opens, what is restored and stored, the Audio Settings dialog, the menu and the
// window's fixed size and position.

#include "FakeAudioDevices.h"
#include "StandaloneTestSupport.h"

#include <cmath>
#include <functional>

#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"
#include "standalone/AudioSettingsPanel.h"
#include "standalone/StandaloneFilterWindow.h"

namespace lurio
{
namespace
{

using testing::fakeDeviceTypes;
using testing::FakeDevice;
using testing::ScopedConfigHome;

// A settings file in a private folder, as the program opens it.
struct SettingsFixture : public ::testing::Test
{
    ScopedConfigHome temp;
    std::unique_ptr<juce::PropertiesFile> settings;

    // Replaces settings with a PropertiesFile opened from settings::fileOptions ("TornavelLurio").
    // SetUp calls it, so each test starts with a file in the private folder that temp provides.
    // Members are destroyed in reverse order, so settings goes before temp.
    void openSettings() { settings = std::make_unique<juce::PropertiesFile> (settings::fileOptions ("TornavelLurio")); }

    // gtest runs this before each test body. Fixtures derived from this one call it explicitly
    // from their own SetUp before adding their parts.
    void SetUp() override { openSettings(); }

    // A device setup as the device manager stores it.
    static juce::String storedDevice (const juce::String& type, const juce::String& device, double rate = 48000.0)
    {
        // The element holds the device type, one name used as both input and output device, the
        // sample rate and a buffer size of 256. Tests write it under settings::audioDeviceStateKey
        // as if an earlier run had stored it.
        juce::XmlElement xml ("DEVICESETUP");
        xml.setAttribute ("deviceType", type);
        xml.setAttribute ("audioOutputDeviceName", device);
        xml.setAttribute ("audioInputDeviceName", device);
        xml.setAttribute ("audioDeviceRate", rate);
        xml.setAttribute ("audioDeviceBufferSize", 256);
        // Single-line text with no XML header, so the whole setup fits in one value of the
        // properties file.
        return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }
};

using StandaloneHolderDevices = SettingsFixture;

// Each case lists device types in order with their devices. The holder should open the first
// device of the first type that has any. For example, JACK with no devices and ALSA with "card"
// and "other card" gives ALSA and "card", not "other card".
TEST_F (StandaloneHolderDevices, TheFirstTypeWithDevicesOpensItsDefaultDevice)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, juce::StringArray>> types;
        juce::String expectedType, expectedDevice;
    };

    const Case cases[] = {
        { "server running: the first type", { { "JACK", { "system" } }, { "ALSA", { "card" } } }, "JACK", "system" },
        { "no server: the next type", { { "JACK", {} }, { "ALSA", { "card", "other card" } } }, "ALSA", "card" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StandaloneHolder holder (settings.get(), fakeDeviceTypes (c.types));
        auto& devices = holder.getDeviceManager();

        // An ASSERT inside the loop ends the whole test, not just the current case. SCOPED_TRACE
        // names the case in the failure message.
        ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (devices.getCurrentAudioDeviceType(), c.expectedType);
        EXPECT_EQ (devices.getCurrentAudioDevice()->getName(), c.expectedDevice);
        // The opened setup should have exactly two input and two output channels enabled.
        EXPECT_EQ (devices.getAudioDeviceSetup().inputChannels.countNumberOfSetBits(), 2);
        EXPECT_EQ (devices.getAudioDeviceSetup().outputChannels.countNumberOfSetBits(), 2);
    }
}

TEST_F (StandaloneHolderDevices, JackIsOfferedBeforeAlsa)
{
    juce::OwnedArray<juce::AudioIODeviceType> types;
    // Called as a static function with no holder, so this checks the order of the system's own
    // types, not the fakes.
    HostDeviceManager::createSystemDeviceTypes (types);

    ASSERT_EQ (types.size(), 2);
    EXPECT_EQ (types[0]->getTypeName(), "JACK");
    EXPECT_EQ (types[1]->getTypeName(), "ALSA");
}

TEST_F (StandaloneHolderDevices, AStoredDeviceOpensWithItsSetupAndAVanishedOneGivesWayToTheDefault)
{
    // One list serves both holders: JACK has no devices and ALSA has two.
    const auto types = fakeDeviceTypes ({ { "JACK", {} }, { "ALSA", { "card", "usb interface" } } });

    {
        // The stored device exists in the list, so the holder should open it at the stored rate of
        // 48000.
        settings->setValue (settings::audioDeviceStateKey, storedDevice ("ALSA", "usb interface", 48000.0));
        StandaloneHolder holder (settings.get(), types);
        auto* device = holder.getDeviceManager().getCurrentAudioDevice();

        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getName(), "usb interface");
        EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);

        // The player prepared the processor with the device's rate once both were there.
        EXPECT_EQ (holder.getProcessor()->getSampleRate(), 48000.0);
        // 256 is the buffer size that storedDevice always writes.
        EXPECT_EQ (holder.getProcessor()->getBlockSize(), 256);
    }

    {
        // This name is not in the fake ALSA list, so the holder falls back to the first device,
        // "card". Each inner block builds and destroys its own holder.
        settings->setValue (settings::audioDeviceStateKey, storedDevice ("ALSA", "unplugged interface"));
        StandaloneHolder holder (settings.get(), types);
        auto* device = holder.getDeviceManager().getCurrentAudioDevice();

        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getName(), "card");
    }

    // The vanished device stays stored, to be tried again when it is back.
    auto stored = settings->getXmlValue (settings::audioDeviceStateKey);
    // Read after the second holder is gone: the failed device name is still what the settings
    // hold.
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "unplugged interface");
}

TEST_F (StandaloneHolderDevices, DamagedDeviceStateOpensTheDefaultDevice)
{
    const auto types = fakeDeviceTypes ({ { "ALSA", { "card" } } });

    // Four bad values: the wrong element name, text that is not XML, an empty string, and a
    // DEVICESETUP naming a type that is not in the list. Each should still open "card", the only
    // device.
    for (const char* damaged : { "<OTHER/>", "not xml at all", "", "<DEVICESETUP deviceType=\"Nope\" audioOutputDeviceName=\"x\"/>" })
    {
        settings->setValue (settings::audioDeviceStateKey, damaged);
        StandaloneHolder holder (settings.get(), types);

        // Streaming the value into the assertion shows which damaged text failed.
        ASSERT_NE (holder.getDeviceManager().getCurrentAudioDevice(), nullptr) << damaged;
        EXPECT_EQ (holder.getDeviceManager().getCurrentAudioDevice()->getName(), "card") << damaged;
    }
}

TEST_F (StandaloneHolderDevices, WithNoDeviceAnywhereTheHolderRunsAndShowsTheFirstType)
{
    // Both types list no devices, so no device can open. The holder must still build its processor
    // and give it to the player.
    StandaloneHolder holder (settings.get(), fakeDeviceTypes ({ { "JACK", {} }, { "ALSA", {} } }));

    // No device is open, yet the current type is the first one listed.
    EXPECT_EQ (holder.getDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (holder.getDeviceManager().getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE (holder.getProcessor(), nullptr);
    EXPECT_EQ (holder.getPlayer().getCurrentProcessor(), holder.getProcessor());

    // The dialog opens and says so: the type, and no device to choose.
    holder.showAudioSettings (nullptr);
    ASSERT_NE (holder.getAudioSettingsDialog(), nullptr);
    juce::StringArray shown;

    // Walks the dialog's component tree depth first and records the current text of every
    // ComboBox. The std::function is captured by reference so the lambda can call itself.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
        if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            shown.add (box->getText());

        for (auto* child : c.getChildren())
            collect (*child);
    };

    collect (*holder.getAudioSettingsDialog());
    EXPECT_TRUE (shown.contains ("JACK")) << shown.joinIntoString (", ").toStdString();
    // "<< none >>" is the text expected in the device box when the type has no device.
    EXPECT_TRUE (shown.contains ("<< none >>")) << shown.joinIntoString (", ").toStdString();
}

TEST_F (StandaloneHolderDevices, AudioFromTheDeviceRunsThroughTheProcessor)
{
    StandaloneHolder holder (settings.get(), fakeDeviceTypes ({ { "ALSA", { "card" } } }));
    // The cast gives null if the open device is not a FakeDevice, and the ASSERT then stops the
    // test before play is called.
    auto* device = dynamic_cast<FakeDevice*> (holder.getDeviceManager().getCurrentAudioDevice());
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (device->isPlaying());

    std::vector<float> tone (512);
    double energy = 0.0;
    bool finite = true;

    // Feeds 40 blocks of 512 samples, a 220 Hz sine at amplitude 0.25 sampled at 44100 Hz. play
    // returns the left and right output for each block.
    for (int block = 0; block < 40; ++block)
    {
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) (block * 512 + (int) i) / 44100.0);

        const auto [left, right] = device->play (tone);

        // Only the last 20 blocks are measured, so the processor's first output does not count.
        if (block >= 20)
            for (size_t i = 0; i < tone.size(); ++i)
            {
                // Once one NaN or infinite sample is seen, finite stays false for the rest of the
                // run.
                finite = finite && std::isfinite (left[i]) && std::isfinite (right[i]);
                energy += (double) left[i] * left[i] + (double) right[i] * right[i];
            }
    }

    EXPECT_TRUE (finite);
    // RMS over 2 channels × 20 blocks × 512 samples = 20480 values. It must be above 1e-3, so the
    // output is not silence.
    EXPECT_GT (std::sqrt (energy / (2.0 * 20 * 512)), 1.0e-3);
}

//==============================================================================
using StandaloneHolderState = SettingsFixture;

TEST_F (StandaloneHolderState, StoredStateIsRestoredAndStoredAgainWhenTheHolderGoes)
{
    const auto changed = testing::changedState();
    // The state is written as text before the holder exists, so the holder must read it while it
    // is being built.
    settings->setValue (settings::filterStateKey, state_text::encode (changed));

    {
        StandaloneHolder holder (settings.get(), fakeDeviceTypes ({ { "ALSA", { "card" } } }));
        EXPECT_EQ (holder.getProcessor()->getCurrentProgram(), 7);
        EXPECT_EQ (testing::stateOf (*holder.getProcessor()), changed);

        // Changed inside the block, so the holder stores this program when it is destroyed at the
        // closing brace.
        holder.getProcessor()->setCurrentProgram (3);
    }

    // Stored on disk, not only in memory.
    auto onDisk = testing::readSettings (temp.settingsFile());
    // A fresh processor that never saw the holder decodes what was read back from the file.
    // Program 3 proves the change reached the disk. The unique_ptr owns what createPluginFilter
    // returns.
    std::unique_ptr<juce::AudioProcessor> check (createPluginFilter());
    const auto stored = testing::decodedFilterState (*onDisk);
    check->setStateInformation (stored.getData(), (int) stored.getSize());
    EXPECT_EQ (check->getCurrentProgram(), 3);
    EXPECT_TRUE (onDisk->containsKey (settings::audioDeviceStateKey));
}

TEST_F (StandaloneHolderState, TextThatIsNotAStateLeavesTheDefaults)
{
    const auto defaults = testing::defaultState();
    // The size is given explicitly because the literal holds non-text bytes.
    const juce::MemoryBlock garbage ("\x01\x02garbage, not a state\xff", 24);
    juce::MemoryBlock wrongMagic (defaults);
    // Only the first byte changes, so the rest still matches the defaults.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // The bad values are: text that is not base64, base64 of three plain bytes, encoded junk,
    // defaults with a changed first byte, defaults cut to half their size, and a size-dot text
    // whose size is the largest 32-bit int. Each must leave the processor exactly at its defaults.
    const juce::String cases[] = {
        "not base64 !",
        "QUJD", // "ABC"
        state_text::encode (garbage),
        state_text::encode (wrongMagic),
        state_text::encode (juce::MemoryBlock (defaults.getData(), defaults.getSize() / 2)), // cut short
        "2147483647.ABCD",                                                                   // a huge size in JUCE's own memory-block text
    };

    for (const auto& text : cases)
    {
        settings->setValue (settings::filterStateKey, text);
        StandaloneHolder holder (settings.get(), fakeDeviceTypes ({ { "ALSA", { "card" } } }));
        // Only the first 40 characters of the text go into the failure message.
        EXPECT_EQ (testing::stateOf (*holder.getProcessor()), defaults) << text.substring (0, 40);
    }
}

TEST_F (StandaloneHolderState, WithoutSettingsNothingIsReadOrStored)
{
    // With null settings the holder must still open a device. The explicit saves that follow must
    // write nothing, so the settings file must not appear in the private folder.
    StandaloneHolder holder (nullptr, fakeDeviceTypes ({ { "ALSA", { "card" } } }));
    EXPECT_NE (holder.getDeviceManager().getCurrentAudioDevice(), nullptr);
    holder.savePluginState();
    holder.saveAudioDeviceState();
    EXPECT_FALSE (temp.settingsFile().exists());
}

//==============================================================================
// The Audio Settings dialog, opened from a window drawn with the program's look.
struct StandaloneAudioSettings : public SettingsFixture
{
    // Declared before owner, so owner is destroyed first and never points to a destroyed look.
    LookAndFeel_BrevinJ5 look;
    juce::Component owner;
    std::unique_ptr<StandaloneHolder> holder;

    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The dialog is opened from owner, and the test expects the dialog to use owner's look.
        owner.setLookAndFeel (&look);
        holder = std::make_unique<StandaloneHolder> (settings.get(), fakeDeviceTypes ({ { "JACK", {} }, { "ALSA", { "card", "usb interface" } } }));
    }

    void TearDown() override
    {
        // The holder, and any dialog it holds, goes before owner's look is cleared.
        holder.reset();
        owner.setLookAndFeel (nullptr);
    }
};

TEST_F (StandaloneAudioSettings, OpensWithoutBlockingAtItsSizeAndLook)
{
    // The call must return with the dialog already on the desktop and modal. The test would not
    // get past this line if the call ran a modal loop.
    holder->showAudioSettings (&owner);

    // No modal loop ran: the call returned with the dialog open.
    auto* dialog = holder->getAudioSettingsDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isOnDesktop());
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getName(), "Audio Settings");
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colour (0xFFF0F0F0));
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_EQ (&dialog->getLookAndFeel(), &look);

    auto* panel = dynamic_cast<AudioSettingsPanel*> (dialog->getContentComponent());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getWidth(), 500);
    EXPECT_EQ (panel->getHeight(), 400);

    // One dialog at a time.
    holder->showAudioSettings (&owner);
    // A second call while the dialog is open must not make another one: the pointer stays the
    // same.
    EXPECT_EQ (holder->getAudioSettingsDialog(), dialog);
}

TEST_F (StandaloneAudioSettings, EscapeClosesItAndTheDeviceStateIsOnDiskAtOnce)
{
    holder->showAudioSettings (&owner);
    auto* dialog = holder->getAudioSettingsDialog();
    ASSERT_NE (dialog, nullptr);

    // The user picks another device in the dialog.
    auto setup = holder->getDeviceManager().getAudioDeviceSetup();
    setup.inputDeviceName = setup.outputDeviceName = "usb interface";
    // true marks this setup as the chosen one. An empty error string means the device change
    // worked.
    ASSERT_TRUE (holder->getDeviceManager().setAudioDeviceSetup (setup, true).isEmpty());

    // The key as the window system delivers it to the dialog.
    ASSERT_NE (dialog->getPeer(), nullptr);
    // Sent through the dialog's peer, as a real key press would arrive. The close then takes
    // effect only after pumpMessages runs the pending callbacks.
    EXPECT_TRUE (dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    testing::pumpMessages();

    EXPECT_EQ (holder->getAudioSettingsDialog(), nullptr);

    // Read from the file again, so this checks the disk and not the in-memory properties.
    auto onDisk = testing::readSettings (temp.settingsFile());
    auto stored = onDisk->getXmlValue (settings::audioDeviceStateKey);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "usb interface");
}

TEST_F (StandaloneAudioSettings, GoesWithTheHolderWhenTheProgramQuitsWhileItIsOpen)
{
    holder->showAudioSettings (&owner);
    // SafePointer becomes null when the dialog is deleted, so it can be checked after the holder
    // is gone.
    juce::Component::SafePointer<juce::DialogWindow> dialog (holder->getAudioSettingsDialog());
    ASSERT_NE (dialog.getComponent(), nullptr);

    holder.reset();
    // Destroying the holder must delete the open dialog with it.
    EXPECT_EQ (dialog.getComponent(), nullptr);

    // The dialog's late close callback finds no holder.
    testing::pumpMessages();
    // After pending messages run, no modal component is left behind.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

//==============================================================================
// The main window, built as the application builds it.
struct StandaloneWindow : public SettingsFixture
{
    LookAndFeel_BrevinJ5 look;
    juce::ApplicationCommandManager commands;
    std::unique_ptr<StandaloneFilterWindow> window;

    void makeWindow()
    {
        // Title, black background, 650×650 content, the settings, the command manager, the look
        // and a single fake ALSA device.
        window = std::make_unique<StandaloneFilterWindow> ("Tornavel Lurio", juce::Colours::black, 650, 650,
                                                           settings.get(), commands, &look,
                                                           fakeDeviceTypes ({ { "ALSA", { "card" } } }));
        // The window becomes the first target before its commands are registered, so
        // invokeDirectly finds it as the command's owner.
        commands.setFirstCommandTarget (window.get());
        commands.registerAllCommandsForTarget (window.get());
    }

    void TearDown() override
    {
        // The manager stops pointing at the window before the window is destroyed. Calling this
        // again after window is null does no harm, which the loops below rely on.
        commands.setFirstCommandTarget (nullptr);
        window.reset();
    }
};

TEST_F (StandaloneWindow, ShowsTheEditorAtAFixedSizeTheUserCannotChange)
{
    makeWindow();
    auto* processor = window->getHolder().getProcessor();

    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getName(), "Tornavel Lurio");
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_EQ (&window->getLookAndFeel(), &look);

    auto* content = window->getContentComponent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content, processor->getActiveEditor());
    EXPECT_EQ (content->getWidth(), 650);
    EXPECT_EQ (content->getHeight(), 650);

    // Content and menu bar, nothing else; neither the window nor the window manager
    // may resize it.
    const auto menuBarHeight = look.getDefaultMenuBarHeight();
    EXPECT_EQ (window->getWidth(), 650);
    // The window's height is the 650 content height plus the look's menu bar height; its width
    // matches the content.
    EXPECT_EQ (window->getHeight(), 650 + menuBarHeight);
    EXPECT_FALSE (window->isResizable());
    ASSERT_NE (window->getPeer(), nullptr);
    // ANDing with the flag gives 0 when the peer was created without it.
    EXPECT_EQ (window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsResizable, 0);
    EXPECT_NE (window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);

    // The constrainer pins both minimum and maximum to the current size, so no resize can get
    // through.
    auto* limits = window->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), window->getWidth());
    EXPECT_EQ (limits->getMaximumWidth(), window->getWidth());
    EXPECT_EQ (limits->getMinimumHeight(), window->getHeight());
    EXPECT_EQ (limits->getMaximumHeight(), window->getHeight());

    // Asking for 900×300 leaves the window at its fixed size.
    window->setBoundsConstrained (window->getBounds().withSize (900, 300));
    EXPECT_EQ (window->getWidth(), 650);
    EXPECT_EQ (window->getHeight(), 650 + menuBarHeight);
}

TEST_F (StandaloneWindow, FirstRunIsCentredOnTheScreen)
{
    makeWindow();
    // Fresh settings hold no position. The window's centre must be within 1 px of the centre of
    // the primary display's usable area, which allows for odd sizes that cannot split evenly.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto centre = window->getScreenBounds().getCentre();

    EXPECT_NEAR (centre.x, screen.getCentreX(), 1);
    EXPECT_NEAR (centre.y, screen.getCentreY(), 1);
}

TEST_F (StandaloneWindow, StoredPositionIsRestoredButNeverItsSizeOrFullScreen)
{
    struct Case
    {
        const char* stored;
        juce::Point<int> expected;
    };

    // Only the first two numbers are taken from the stored text. A leading "fs", a different size
    // or a trailing "frame" part does not change the size or make the window full screen.
    const Case cases[] = {
        { "100 120 650 674", { 100, 120 } },
        { "100 120 20 20", { 100, 120 } },        // another size: the position only
        { "fs 100 120 1280 1024", { 100, 120 } }, // never full screen
        { "200 80 650 674 frame 0 0 0 0", { 200, 80 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        settings->setValue (settings::mainWindowPosKey, c.stored);
        makeWindow();

        EXPECT_EQ (window->getScreenPosition(), c.expected);
        EXPECT_EQ (window->getWidth(), 650);
        EXPECT_EQ (window->getHeight(), 650 + look.getDefaultMenuBarHeight());
        EXPECT_FALSE (window->isFullScreen());

        // Destroying the window writes its position and gives the next case a fresh window. The
        // stored text must then begin "x y 650 ", keeping the size fixed at 650 wide.
        TearDown();
        EXPECT_TRUE (settings->getValue (settings::mainWindowPosKey).startsWith (juce::String (c.expected.x) + " " + juce::String (c.expected.y) + " 650 "))
            << settings->getValue (settings::mainWindowPosKey);
    }
}

// A stored position that would leave the window partly or wholly off the screen (a
// screen that has gone, a damaged settings file): the window is placed wholly on the
// screen, as near the stored place as it fits, and that is what is stored at the end.
TEST_F (StandaloneWindow, AStoredPositionOffTheScreenPlacesTheWindowWhollyOnIt)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const int width = 650, height = 650 + look.getDefaultMenuBarHeight();
    // Every expected position below needs the whole window to fit on the primary display's usable
    // area.
    ASSERT_GE (screen.getWidth(), width);
    ASSERT_GE (screen.getHeight(), height);

    struct Case
    {
        juce::String stored;
        juce::Point<int> expected; // where the window goes
    };
    // Each axis is clamped on its own. Past the right or bottom edge, the window moves to that
    // edge minus its size; past the left or top edge, it moves to the edge itself. For example,
    // screen.getRight() - 100 would leave 550 px off screen, so x becomes screen.getRight() - 650.
    const Case cases[] = {
        { "2147483647 2147483647 650 674", screen.getBottomRight() - juce::Point<int> (width, height) },
        { "100000 100000 650 674", screen.getBottomRight() - juce::Point<int> (width, height) },
        { "-2147483648 -2147483648 650 674", screen.getTopLeft() },
        { "-5000 -5000 650 674", screen.getTopLeft() },
        { "99999 99999 650 674", screen.getBottomRight() - juce::Point<int> (width, height) },
        { "100000 120 650 674", { screen.getRight() - width, 120 } },
        { "-40 120 650 674", { screen.getX(), 120 } },                                       // partly off
        { juce::String (screen.getRight() - 100) + " 120 650 674", { screen.getRight() - width, 120 } },
        { "2147483647 2147483647 650 674 frame 0 0 0 0", screen.getBottomRight() - juce::Point<int> (width, height) },
        { "99999999999999 5 650 674", { screen.getRight() - width, 5 } }, // beyond 32 bits
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        settings->setValue (settings::mainWindowPosKey, c.stored);
        makeWindow();

        const auto bounds = window->getScreenBounds();
        EXPECT_TRUE (screen.contains (bounds)) << bounds.toString() << " on " << screen.toString();
        EXPECT_EQ (bounds.getPosition().toString(), c.expected.toString());
        EXPECT_EQ (bounds.getWidth(), width);

        TearDown();
        // The first two tokens of the stored text must equal the clamped position, not the stored
        // one.
        const auto saved = juce::StringArray::fromTokens (settings->getValue (settings::mainWindowPosKey), false);
        EXPECT_EQ (juce::Point<int> (saved[0].getIntValue(), saved[1].getIntValue()).toString(), c.expected.toString())
            << settings->getValue (settings::mainWindowPosKey);
    }

    // Nothing usable stored: centred.
    for (const char* stored : { "garbage", "1 2 3", "" })
    {
        SCOPED_TRACE (stored);
        settings->setValue (settings::mainWindowPosKey, stored);
        makeWindow();
        EXPECT_TRUE (screen.contains (window->getScreenBounds()));
        EXPECT_NEAR (window->getScreenBounds().getCentreX(), screen.getCentreX(), 1);
        TearDown();
    }
}

TEST_F (StandaloneWindow, PreferenceMenuHoldsTheAudioSettingsCommand)
{
    makeWindow();

    EXPECT_EQ (window->getMenuBarNames(), juce::StringArray ("Preference"));
    // Asking for an index past the one menu name still returns a menu, but an empty one.
    EXPECT_EQ (window->getMenuForIndex (1, "Other").getNumItems(), 0);

    const auto menu = window->getMenuForIndex (0, "Preference");
    ASSERT_EQ (menu.getNumItems(), 1);
    juce::PopupMenu::MenuItemIterator item (menu);
    ASSERT_TRUE (item.next());
    // 0x30000 is the command ID that this test expects for Audio Settings throughout.
    EXPECT_EQ (item.getItem().itemID, 0x30000);
    EXPECT_EQ (item.getItem().text, "Audio Settings");
    EXPECT_EQ (item.getItem().commandManager, &commands);

    // Built with command ID 0 and then filled in by the window for 0x30000.
    juce::ApplicationCommandInfo info (0);
    window->getCommandInfo (0x30000, info);
    EXPECT_EQ (info.shortName, "Audio Settings");
    EXPECT_EQ (info.description, "");
    EXPECT_EQ (info.categoryName, "Preference");
    EXPECT_EQ (info.flags, 0);
    EXPECT_TRUE (info.defaultKeypresses.isEmpty());

    // Chosen from the menu, the command opens the dialog, centred on the window.
    EXPECT_TRUE (commands.invokeDirectly (0x30000, false));
    auto* dialog = window->getHolder().getAudioSettingsDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_NEAR (dialog->getScreenBounds().getCentreX(), window->getScreenBounds().getCentreX(), 1);
    EXPECT_NEAR (dialog->getScreenBounds().getCentreY(), window->getScreenBounds().getCentreY(), 1);

    // Other commands are not the window's.
    juce::ApplicationCommandTarget::InvocationInfo other (0x1234);
    // perform must return false for any command ID that the window does not own.
    EXPECT_FALSE (window->perform (other));
}

} // namespace
} // namespace lurio
