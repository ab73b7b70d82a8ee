// What the plug-in calls back on its host, and when: never from inside one of the
// host's own calls. A host may hold a lock of its own around a call into the plug-in
// and take it again in a callback (Ardour 7.3 hangs for good when setComponentState
// calls restartComponent), so every notice must follow the call that caused it.
//
// A host of our own (RawVst3Host) runs the calls hosts make, in the order they make
// them: the bus arrangement, the processing set-up, activation at a rate (a latency to
// tell), a preset loaded as Ardour loads one (the component's state saved, a knob
// changed, the state set on the component and then on the controller), a program
// change through the program parameter, and a new rate. Its component handler records
// every callback, the thread it came on and the host call running at that moment.
//
// Twice: with the plug-in's messages on a thread of its own (a host on Linux that has
// not shown the plug-in's editor, as Ardour loading a preset headless), and on the
// host's thread through the host's run loop (a host showing the editor; on every
// other platform the host's message thread is the plug-in's).

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DirectVst3.h"

namespace lurio::vst3host
{
namespace
{
using namespace Steinberg;

// A component handler that records what it is told, with the host call under way.
class RecordingHandler : public HostObject<Vst::IComponentHandler, Vst::IComponentHandler2>
{
public:
    struct Callback
    {
        std::string what;
        int64 value;
        std::thread::id thread;
        std::string during; // the host call running when it came, if any
        int after;          // the number of host calls that had returned by then
    };

    // The host's side: a call begins and ends.
    void enter (const char* call)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        running = call;
    }
    void leave()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        running.clear();
        ++returned;
    }
    int callsReturned()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return returned;
    }

    std::vector<Callback> snapshot()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return callbacks;
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override { return record ("beginEdit", id); }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue) override { return record ("performEdit", id); }
    tresult PLUGIN_API endEdit (Vst::ParamID id) override { return record ("endEdit", id); }
    tresult PLUGIN_API restartComponent (int32 flags) override { return record ("restartComponent", flags); }
    tresult PLUGIN_API setDirty (TBool state) override { return record ("setDirty", state); }
    tresult PLUGIN_API requestOpenEditor (FIDString) override { return record ("requestOpenEditor", 0); }
    tresult PLUGIN_API startGroupEdit() override { return record ("startGroupEdit", 0); }
    tresult PLUGIN_API finishGroupEdit() override { return record ("finishGroupEdit", 0); }

private:
    tresult record (const char* what, int64 value)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        callbacks.push_back ({ what, value, std::this_thread::get_id(), running, returned });
        return kResultOk;
    }

    std::mutex mutex;
    std::string running;
    int returned = 0;
    std::vector<Callback> callbacks;
};

struct Session
{
    RecordingHandler handler;
    RawVst3Host host { &handler };
    const std::thread::id hostThread = std::this_thread::get_id();

    // One call of the host's, bracketed for the handler; the number of host calls
    // returned once it has.
    template <typename Call>
    int call (const char* name, Call&& makeCall, std::optional<tresult> expected = kResultOk)
    {
        handler.enter (name);
        const auto result = makeCall();
        handler.leave();
        if (expected.has_value())
            EXPECT_EQ (result, *expected) << name;
        return handler.callsReturned();
    }

    // Waits (30 s at the most: only a hang takes that long) for a restartComponent
    // with `flag` told after the host's call numbered `returned` had returned.
    bool noticeFollows (int returned, int32 flag, const char* what)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        for (;;)
        {
            for (const auto& c : handler.snapshot())
                if (c.what == "restartComponent" && (c.value & flag) != 0 && c.after >= returned)
                    return true;
            if (std::chrono::steady_clock::now() > deadline)
            {
                ADD_FAILURE() << "no restartComponent (" << flag << ") after " << what;
                return false;
            }
            host.runLoop (1);
        }
    }

    // The host's set-up of a stream: the main buses' arrangement, the processing set-up
    // at a rate, activation. The limiter's look-ahead at the rate is the latency,
    // told once setActive has returned.
    void activate (Vst::SpeakerArrangement in, double rate, int block, uint32 latency)
    {
        call ("setBusArrangements", [&] { return host.setBusArrangements (in, Vst::SpeakerArr::kStereo); }, kResultTrue);
        call ("setupProcessing", [&] { return host.setupProcessing (rate, block); }, kResultTrue);
        const int activated = call ("setActive", [&] { return host.component->setActive (true); });
        noticeFollows (activated, Vst::kLatencyChanged, "setActive");
        EXPECT_EQ (host.processor->getLatencySamples(), latency) << rate;
    }

    // A few blocks from a thread of the host's own, as its audio engine runs them.
    void processBlocks()
    {
        std::thread audio ([this] { host.processSilence (8, 512); });
        audio.join();
    }
};

constexpr Vst::ParamID ampGain = 16;

void runSession (Session& s)
{
    auto& host = s.host;

    s.activate (Vst::SpeakerArr::kStereo, 44100.0, 512, 21);
    s.call ("setProcessing", [&] { return host.processor->setProcessing (true); }, kResultTrue);
    s.processBlocks();

    // A preset loaded as Ardour loads it: the state saved, a knob turned, the saved
    // state set on the component and then on the controller.
    const auto saved = host.componentState();
    ASSERT_GT (saved.getSize(), 0u);
    const auto savedGain = host.controller->getParamNormalized (ampGain);
    s.call ("setParamNormalized (ampGain)", [&] { return host.controller->setParamNormalized (ampGain, 0.5 * savedGain + 0.4); });
    s.call ("setState", [&] { return host.setState (saved); }, kResultTrue);
    // (JUCE's controller answers with its base's kNotImplemented.)
    const int loaded = s.call ("setComponentState", [&] { return host.setComponentState (saved); }, std::nullopt);
    s.noticeFollows (loaded, Vst::kParamValuesChanged, "setComponentState");
    EXPECT_FLOAT_EQ ((float) host.controller->getParamNormalized (ampGain), (float) savedGain);
    s.processBlocks();

    // A program change through the controller's program parameter: every parameter
    // takes the program's value, and the host is told to read them again afterwards.
    const auto programId = host.programParameterId();
    ASSERT_NE (programId, Vst::kNoParamId);
    const int changed = s.call ("setParamNormalized (program)", [&] { return host.controller->setParamNormalized (programId, 3.0 / 23.0); });
    s.noticeFollows (changed, Vst::kParamValuesChanged, "a program change");
    s.processBlocks();

    // Deactivated, and activated again at a new rate with another bus arrangement.
    s.call ("setProcessing", [&] { return host.processor->setProcessing (false); }, kResultTrue);
    s.call ("setActive", [&] { return host.component->setActive (false); });
    s.activate (Vst::SpeakerArr::kMono, 96000.0, 256, 47);
    s.call ("setActive", [&] { return host.component->setActive (false); });

    // What came, on which thread, and during which call: nothing during one.
    for (const auto& c : s.handler.snapshot())
    {
        std::printf ("%-18s %6lld  on the %s thread%s%s\n", c.what.c_str(), (long long) c.value,
                     c.thread == s.hostThread ? "host's" : "plug-in's", c.during.empty() ? "" : ", inside ",
                     c.during.c_str());
        EXPECT_TRUE (c.during.empty()) << c.what << " (" << c.value << ") came from inside the host's " << c.during;
    }
}
} // namespace

TEST (HostCalls, NoCallbackFromInsideAHostCallWithThePluginsOwnMessageThread)
{
    Session s;
    ASSERT_TRUE (s.host.isValid()) << s.host.getError();
    runSession (s);
}

TEST (HostCalls, NoCallbackFromInsideAHostCallWithTheHostsRunLoop)
{
    Session s;
    ASSERT_TRUE (s.host.isValid()) << s.host.getError();
    if (! s.host.openEditorWithHostRunLoop())
        GTEST_SKIP() << "no X display for the plug-in's editor";
    runSession (s);
}

} // namespace lurio::vst3host
