// The program's own device types on what they really talk to, in process: JACK on a
// real JACK server (its dummy driver, a private server name) that the test starts and
// stops, ALSA on a device of the test's own that it unplugs (an ALSA plug-in,
// alsa_unplug_plugin.cpp, in an ALSA configuration of the test's own). A server that
// stops around the opening of a device leaves no device that claims to play; the
// program gets its ports and its sound back when the server stopped while it
// reconnected; an unplugged ALSA device is noticed and taken again when it is back.

#include "StandaloneTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "standalone/DeviceRecovery.h"
#include "standalone/StandaloneHolder.h"
#include "standalone/WatchedDeviceType.h"

extern char** environ;

namespace lurio
{
namespace
{

// A deadline for the JACK server and the program's reconnection on a busy machine.
constexpr int serverDeadlineMs = 60000;

const juce::String jackStopped ("No sound: the JACK server stopped. Waiting for it to start again...");
const juce::String deviceStopped ("No sound: the audio device stopped. Waiting for it to come back...");

// A JACK server of the test's own, started and stopped by its process id. The server's
// name is private to the test (JACK_DEFAULT_SERVER, for the life of the object), so no
// other server is ever met.
class JackServer
{
public:
    JackServer() : oldName (juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", {}))
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        setenv ("JACK_NO_START_SERVER", "1", 1);
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    }

    ~JackServer()
    {
        stop();
        setenv ("JACK_DEFAULT_SERVER", oldName.toRawUTF8(), 1);
    }

    // Starts the server and waits until it offers its "system" ports.
    bool start()
    {
        if (pid > 0)
            return true;

        const juce::StringArray args { "jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "44100",
                                       "-p", "512", "-C", "2", "-P", "2" };
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back (const_cast<char*> (a.toRawUTF8()));
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawnp (&pid, "jackd", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);

        if (failed != 0)
        {
            pid = -1;
            return false;
        }

        std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) serverDeadlineMs;

        while (juce::Time::getMillisecondCounter() < end)
        {
            jack->scanForDevices();
            if (jack->getDeviceNames (false).contains ("system"))
                return true;
            juce::Thread::sleep (50);
        }
        return false;
    }

    // Stops it (SIGTERM) and waits until its process has ended.
    void stop()
    {
        if (pid <= 0)
            return;

        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }

private:
    const juce::String name { "lurio-jack-checks-" + juce::String (getpid()) };
    const juce::String oldName;
    pid_t pid = -1;
};

// Counts what a device tells its callback.
struct CountingCallback : public juce::AudioIODeviceCallback
{
    std::atomic<int> blocks { 0 }, started { 0 }, stopped { 0 };

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear (outputs[i], numSamples);
        ++blocks;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override { ++started; }
    void audioDeviceStopped() override { ++stopped; }
};

// Holds the thread of the next block inside it until it is let go.
struct HeldCallback : public juce::AudioIODeviceCallback
{
    std::atomic<bool> holdNext { false }, inside { false }, finished { false };

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear (outputs[i], numSamples);

        if (! holdNext.exchange (false))
            return;

        inside = true;
        std::unique_lock<std::mutex> lock (mutex);
        released.wait (lock, [this] { return letGo; });
        finished = true;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            letGo = true;
        }
        released.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool letGo = false;
};

// JACK's device type with a hook: when armed, the server is stopped right after the
// next device is made (its client has connected) and before the device is opened. A
// quick restart of the server hits this moment now and then while the program
// reconnects.
class StopsServerAfterCreating : public juce::AudioIODeviceType
{
public:
    explicit StopsServerAfterCreating (JackServer& s)
        : juce::AudioIODeviceType ("JACK"), inner (juce::AudioIODeviceType::createAudioIODeviceType_JACK()), server (s)
    {
    }

    void scanForDevices() override { inner->scanForDevices(); }
    juce::StringArray getDeviceNames (bool input) const override { return inner->getDeviceNames (input); }
    int getDefaultDeviceIndex (bool input) const override { return inner->getDefaultDeviceIndex (input); }
    int getIndexOfDevice (juce::AudioIODevice* d, bool input) const override { return inner->getIndexOfDevice (d, input); }
    bool hasSeparateInputsAndOutputs() const override { return inner->hasSeparateInputsAndOutputs(); }

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String& input) override
    {
        auto* device = inner->createDevice (output, input);
        if (device != nullptr && armed)
        {
            armed = false;
            server.stop();
            fired = true;
        }
        return device;
    }

    bool armed = false, fired = false; // the message thread's

private:
    std::unique_ptr<juce::AudioIODeviceType> inner;
    JackServer& server;
};

// Runs the tone probe on the program's JACK ports while the message loop runs (the
// device takes its connections on the message thread); true when the tone passes.
bool tonePasses()
{
    juce::ChildProcess probe;
    if (! probe.start (juce::StringArray { LURIO_JACK_TONE_PROBE, "Tornavel Lurio", "1" }))
        return false;
    const bool ended = testing::runMessageLoopUntil ([&] { return ! probe.isRunning(); }, 120000);
    const auto output = probe.readAllProcessOutput();
    EXPECT_TRUE (ended) << output;
    return ended && probe.getExitCode() == 0;
}

// An ALSA configuration of the test's own, for the life of the object: its default
// device is the plug-in's, which is unplugged while a file exists.
class TestAlsaConfiguration
{
public:
    TestAlsaConfiguration() : oldPath (juce::SystemStats::getEnvironmentVariable ("ALSA_CONFIG_PATH", {}))
    {
        folder.createDirectory();
        const auto config = folder.getChildFile ("asound.conf");
        config.replaceWithText ("pcm_type.lurio_unplug {\n    lib \"" LURIO_ALSA_UNPLUG_PLUGIN "\"\n}\n"
                                "pcm.!default {\n    type lurio_unplug\n    unplugged_while \""
                                + unpluggedFile().getFullPathName() + "\"\n}\n");
        setenv ("ALSA_CONFIG_PATH", config.getFullPathName().toRawUTF8(), 1);
    }

    ~TestAlsaConfiguration()
    {
        if (oldPath.isNotEmpty())
            setenv ("ALSA_CONFIG_PATH", oldPath.toRawUTF8(), 1);
        else
            unsetenv ("ALSA_CONFIG_PATH");
        folder.deleteRecursively();
    }

    void unplug() { unpluggedFile().create(); }
    void plugIn() { unpluggedFile().deleteFile(); }

private:
    juce::File unpluggedFile() const { return folder.getChildFile ("unplugged"); }

    const juce::File folder { juce::File::createTempFile ("lurio-alsa") };
    const juce::String oldPath;
};

bool devicePlays (juce::AudioDeviceManager& devices)
{
    auto* device = devices.getCurrentAudioDevice();
    return device != nullptr && device->isPlaying();
}

// A watched JACK device on the system ports of a dummy server of the test's own, opened
// for two channels each way.
class OpenJackDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.start());
        type.scanForDevices();
        device.reset (type.createDevice ("system", "system"));
        ASSERT_NE (device, nullptr);
        const juce::BigInteger two (3);
        ASSERT_TRUE (device->open (two, two, 44100.0, 512).isEmpty());
    }

    void TearDown() override
    {
        if (device != nullptr)
            device->close();
    }

    JackServer server;
    WatchedDeviceType type { std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_JACK()) };
    std::unique_ptr<juce::AudioIODevice> device;
};

} // namespace

// The server stops before the device is opened, between its opening and its start,
// and while it plays: the device never claims to be open or to play afterwards, and
// the watched device says that it stopped by itself once it had been opened.
TEST (JackDevice, AServerThatStopsAroundTheOpeningLeavesNoDeviceThatPlays)
{
    enum class When
    {
        beforeOpening,
        beforeStarting,
        whilePlaying
    };
    struct Case
    {
        const char* what;
        When when;
    };
    const Case cases[] = { { "before the opening", When::beforeOpening },
                           { "between the opening and the start", When::beforeStarting },
                           { "while it plays", When::whilePlaying } };

    JackServer server;
    WatchedDeviceType type { std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_JACK()) };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (server.start());
        type.scanForDevices();
        std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("system", "system"));
        ASSERT_NE (device, nullptr);
        auto& watched = dynamic_cast<WatchedDevice&> (*device);
        CountingCallback callback;
        const juce::BigInteger two (3);

        if (c.when == When::beforeOpening)
        {
            server.stop();
            EXPECT_TRUE (device->open (two, two, 44100.0, 512).isNotEmpty());
            EXPECT_FALSE (device->isOpen());
        }
        else
        {
            ASSERT_TRUE (device->open (two, two, 44100.0, 512).isEmpty());
            if (c.when == When::whilePlaying)
            {
                device->start (&callback);
                ASSERT_TRUE (device->isPlaying());
            }
            server.stop();
            EXPECT_TRUE (testing::runMessageLoopUntil ([&] { return watched.hasStoppedByItself(); }));
            EXPECT_FALSE (device->isOpen());
        }

        device->start (&callback);
        EXPECT_FALSE (device->isPlaying());
        EXPECT_EQ (callback.started.load(), callback.stopped.load());
        device->close();
    }
}

// The server goes while the device's JACK thread is inside the program's callback, and
// the program opens a JACK client again before that callback returns (its next look
// for the server). Forgetting the dead client at that opening, the JACK library
// cancels the client's threads: the callback is let finish first (a thread cancelled
// inside it ended in the middle of the program's code, in std::terminate or with its
// locks held), and the opening comes back (the library's shutdown call, which waits
// for the callback, holds a lock of the library's: a thread cancelled there left it
// held, and the opening hung for good). The callback is let go two seconds after the
// opening began.
TEST_F (OpenJackDevice, ACallbackRunningWhenTheServerGoesIsLetFinish)
{
    HeldCallback callback;
    device->start (&callback);

    callback.holdNext = true;
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return callback.inside.load(); }));
    server.stop();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return ! device->isOpen(); }));

    std::thread letGo ([&] {
        juce::Thread::sleep (2000);
        callback.release();
    });
    std::atomic<bool> opened { false };
    std::thread opening ([&] {
        type.scanForDevices();
        opened = true;
    });
    letGo.join();

    if (! testing::runMessageLoopUntil ([&] { return opened.load(); }))
    {
        opening.detach();
        FAIL() << "the opening of a JACK client never came back";
    }
    opening.join();

    EXPECT_TRUE (callback.finished.load());
    EXPECT_FALSE (device->isPlaying());
}

// The JACK library never maps the metadata database that all JACK servers and clients
// of the user share (/dev/shm/jack_db-<uid>): a server that ends removes its files, and
// one that ended while the library joined it killed the program with SIGBUS (the smoke
// test jack-server-ends-at-opening times that). The program answers the library's
// call that would open it (standalone/JackMetadataRefusal.cpp).
TEST_F (OpenJackDevice, TheSharedMetadataDatabaseIsNeverMapped)
{
    juce::StringArray mapped;
    mapped.addLines (juce::File ("/proc/self/maps").loadFileAsString());
    for (const auto& line : mapped)
        EXPECT_FALSE (line.contains ("/jack_db-")) << line;
}

// The server stops while the program reconnects to it after a restart (its client has
// connected, its device is not opened yet): the program does not say that it plays,
// goes on waiting, and when the server starts again its ports and its sound come back.
TEST (JackRecovery, AServerThatStopsWhileTheProgramReconnectsIsWaitedForAgain)
{
    JackServer server;
    ASSERT_TRUE (server.start());
    StopsServerAfterCreating* hooked = nullptr;
    StandaloneHolder holder (nullptr, [&] (juce::OwnedArray<juce::AudioIODeviceType>& list) {
        auto type = std::make_unique<StopsServerAfterCreating> (server);
        hooked = type.get();
        list.add (new WatchedDeviceType (std::move (type)));
    });
    auto& devices = holder.getDeviceManager();
    auto& recovery = holder.getDeviceRecovery();
    ASSERT_TRUE (devicePlays (devices));
    EXPECT_TRUE (tonePasses());

    // Stopped, and stopped again as soon as the program has reconnected.
    server.stop();
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return recovery.isWaitingForDevice(); }));
    hooked->armed = true;
    ASSERT_TRUE (server.start());
    ASSERT_TRUE (testing::runMessageLoopUntil ([&] { return hooked->fired; }, serverDeadlineMs));

    // Two more looks for the server while it is away: still waiting, and saying so.
    const int rescans = recovery.getNumRescans();
    testing::runMessageLoopUntil ([&] { return ! recovery.isWaitingForDevice() || recovery.getNumRescans() >= rescans + 2; });
    EXPECT_TRUE (recovery.isWaitingForDevice());
    EXPECT_EQ (recovery.getStatus(), jackStopped);
    EXPECT_FALSE (devicePlays (devices));

    ASSERT_TRUE (server.start());
    EXPECT_TRUE (testing::runMessageLoopUntil ([&] { return ! recovery.isWaitingForDevice() && devicePlays (devices); },
                                               serverDeadlineMs));
    EXPECT_TRUE (recovery.getStatus().isEmpty());
    EXPECT_TRUE (tonePasses());
}

// The ALSA device's thread ends on an error while the program plays (the interface
// unplugged): the program notices, says so, and plays again once the device is back.
TEST (AlsaDevice, AnUnpluggedInterfaceIsNoticedAndTakenAgainWhenItIsBack)
{
    TestAlsaConfiguration alsa;
    StandaloneHolder holder (nullptr, &HostDeviceManager::createSystemDeviceTypes);
    auto& devices = holder.getDeviceManager();
    auto& recovery = holder.getDeviceRecovery();
    CountingCallback blocks;
    devices.addAudioCallback (&blocks);

    // No JACK server runs here: ALSA's default device plays.
    ASSERT_EQ (devices.getCurrentAudioDeviceType(), "ALSA");
    ASSERT_TRUE (devicePlays (devices));
    EXPECT_TRUE (testing::runMessageLoopUntil ([&] { return blocks.blocks.load() > 10; }));

    alsa.unplug();
    EXPECT_TRUE (testing::runMessageLoopUntil ([&] { return recovery.isWaitingForDevice(); }));
    EXPECT_EQ (recovery.getStatus(), deviceStopped);
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);

    // Looked for while it is away: it cannot be opened.
    const int rescans = recovery.getNumRescans();
    testing::runMessageLoopUntil ([&] { return recovery.getNumRescans() >= rescans + 2; });
    EXPECT_TRUE (recovery.isWaitingForDevice());
    EXPECT_FALSE (devicePlays (devices));

    alsa.plugIn();
    EXPECT_TRUE (testing::runMessageLoopUntil ([&] { return ! recovery.isWaitingForDevice() && devicePlays (devices); }));
    EXPECT_TRUE (recovery.getStatus().isEmpty());
    const int before = blocks.blocks.load();
    EXPECT_TRUE (testing::runMessageLoopUntil ([&] { return blocks.blocks.load() > before + 10; }));

    devices.removeAudioCallback (&blocks);
}

} // namespace lurio
