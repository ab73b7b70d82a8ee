// State calls and questions from two host threads at once, through the bundle: a
// project's state restored through the component on a host's loading thread while
// the controller, on the host's own thread as the VST3 rules have it, reads the
// component's state, the current program among it. Every answer is the program the
// state holds, and under ThreadSanitizer (which sees the threads, the bundle being
// built with it) no race: neither on the processor's program nor on the controller's
// values (the restore's program change wrote them from the loading thread while the
// controller's call wrote them too).

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "DirectVst3.h"
#include "ExpectedParameters.h"
#include "HostedPlugin.h"

namespace lurio::vst3host
{
namespace
{

TEST (HostedStateThreads, AControllerReadsTheCurrentProgramWhileTheComponentRestoresAState)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);
    // One state, restored again and again: the controller's reads then find what they
    // set already and write nothing back (a controller that reads values while a
    // restore changes them writes the older ones back: two controller threads are not
    // what this is about).
    constexpr int program = 7;
    instance->setCurrentProgram (program);
    const auto state = componentChunk (stateOf (*instance));

    DirectController controller (*instance);
    ASSERT_TRUE (controller.isValid());
    const auto programParameter = (Steinberg::Vst::ParamID) (numOwnParameters + 1);
    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 }, reads { 0 };
    std::thread loader ([&] {
        // The reads have begun (a busy machine may start this thread early or late).
        while (reads.load() == 0)
            std::this_thread::yield();
        for (int i = 0; i < 40; ++i)
            if (setComponentState (*instance, state) == Steinberg::kResultOk)
                ++restores;
        stop = true;
    });
    int otherAnswers = 0;
    while (! stop.load())
    {
        // The controller takes the component's current program (and every value) as
        // its own: what a host calls after it has set the component's state.
        controller->setComponentState (nullptr);
        if (std::lround (controller->getParamNormalized (programParameter) * (numPrograms - 1)) != program)
            ++otherAnswers;
        ++reads;
    }
    loader.join();
    EXPECT_EQ (restores.load(), 40);
    EXPECT_EQ (otherAnswers, 0);
}

} // namespace
} // namespace lurio::vst3host
