#include "processor/AllocationCounter.h"
#include "processor/ProcessorFixture.h"
#include <functional>
#include <limits>
#include <utility>
#include <thread>

using namespace lurio;
using lurio::test::ProcessorFixture;

namespace
{
class DispatchTest : public ProcessorFixture
{
protected:
    bool take (std::atomic<bool>& flag) { return GuiFlags::take (flag); }
    GuiFlags& flags() { return processor.guiFlags(); }
};
} // namespace

TEST_F (DispatchTest, AxisParametersAreForwardedFolded)
{
    prepare (2, 2);
    const struct
    {
        float in, out;
    } cases[] = { { 0.25f, 0.5f }, { 0.5f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }, { 0.75f, 0.5f } };
    for (auto c : cases)
    {
        set (26, c.in);
        EXPECT_FLOAT_EQ (c.out, processor.cabinet.getParameter (7)) << c.in;
        set (35, c.in);
        EXPECT_FLOAT_EQ (c.out, processor.cabinet.getParameter (16)) << c.in;
        // The program table keeps the value as given.
        EXPECT_FLOAT_EQ (c.in, processor.getProgramValue (26));
    }
}

TEST_F (DispatchTest, RoutingReachesTheModuleIndices)
{
    prepare (2, 2);
    // clang-format off
    const struct { int host; ModuleModel* module; int index; } cases[] = {
        { 3, &processor.gate, 0 },      { 4, &processor.gate, 2 },      { 5, &processor.gate, 3 },
        { 6, &processor.gate, 4 },      { 8, &processor.tsStomp, 0 },   { 10, &processor.cbStomp, 1 },
        { 11, &processor.ocStomp, 2 },  { 12, &processor.tsStomp, 3 },  { 13, &processor.lurioI, 0 },
        { 16, &processor.lurioII, 2 },  { 17, &processor.lurioIII, 3 }, { 18, &processor.lurioI, 4 },
        { 19, &processor.lurioI, 5 },   { 20, &processor.lurioI, 6 },   { 22, &processor.cabinet, 2 },
        { 27, &processor.cabinet, 8 },  { 28, &processor.cabinet, 5 },  { 29, &processor.cabinet, 10 },
        { 30, &processor.cabinet, 9 },  { 31, &processor.cabinet, 11 }, { 36, &processor.cabinet, 17 },
        { 37, &processor.cabinet, 14 }, { 38, &processor.cabinet, 19 }, { 39, &processor.cabinet, 18 },
        { 40, &processor.cabinet, 20 }, { 42, &processor.limiter, 0 },  { 43, &processor.irLoader, 0 },
    };
    // clang-format on
    for (auto c : cases)
    {
        const float v = processor.parameter (c.host).getValue() > 0.5f ? 0.0f : 1.0f;
        set (c.host, v);
        EXPECT_FLOAT_EQ (v, c.module->getParameter (c.index)) << processor.getParameterInfoName (c.host);
    }
    // Choices are forwarded snapped: index / (count - 1) exactly.
    set (15, 0.8f);
    EXPECT_FLOAT_EQ (1.0f, processor.lurioI.getParameter (1));
    EXPECT_FLOAT_EQ (0.8f, processor.getProgramValue (15));
    set (7, 0.4f);
    EXPECT_FLOAT_EQ (1.0f / 3.0f, processor.lurioIII.getParameter (7));
}

TEST_F (DispatchTest, StompParametersReachAllThreeStomps)
{
    prepare (2, 2);
    set (10, 0.8f);
    EXPECT_FLOAT_EQ (0.8f, processor.tsStomp.getParameter (1));
    EXPECT_FLOAT_EQ (0.8f, processor.cbStomp.getParameter (1));
    EXPECT_FLOAT_EQ (0.8f, processor.ocStomp.getParameter (1));
}

TEST_F (DispatchTest, TypeChangeWithCommitsCrossfadesOverN)
{
    prepare (2, 2, 44100, 512);
    runConstant (512, 0.0f, 0.0f);
    EXPECT_EQ (1, processor.getStompCrossfade().currentType);

    set (9, 1.0f); // stomp "C"
    runConstant (512, 0.0f, 0.0f);
    EXPECT_TRUE (processor.getStompCrossfade().active);
    EXPECT_EQ (2, processor.getStompCrossfade().pendingType);
    runConstant (1024, 0.0f, 0.0f);
    EXPECT_TRUE (processor.getStompCrossfade().active);

    // A second change restarts the fade towards the new model.
    set (9, 0.0f);
    runConstant (1024, 0.0f, 0.0f);
    EXPECT_TRUE (processor.getStompCrossfade().active);
    EXPECT_EQ (0, processor.getStompCrossfade().pendingType);
    EXPECT_EQ (1, processor.getStompCrossfade().currentType);
    runConstant (1023, 0.0f, 0.0f);
    EXPECT_TRUE (processor.getStompCrossfade().active);
    runConstant (1, 0.0f, 0.0f);
    EXPECT_FALSE (processor.getStompCrossfade().active);
    EXPECT_EQ (0, processor.getStompCrossfade().currentType);
}

TEST_F (DispatchTest, TypeChangeWhileCommitsArePausedSwitchesAtTheNextApply)
{
    prepare (2, 2, 44100, 512);
    processor.setParameterCommitsEnabled (false);
    set (14, 1.0f); // amp III
    runConstant (512, 0.0f, 0.0f);
    EXPECT_FALSE (processor.getAmpCrossfade().active);
    EXPECT_EQ (0, processor.getAmpCrossfade().currentType);

    processor.applyAllParameters (false);
    EXPECT_TRUE (processor.areParameterCommitsEnabled());
    runConstant (16, 0.0f, 0.0f);
    EXPECT_FALSE (processor.getAmpCrossfade().active);
    EXPECT_EQ (2, processor.getAmpCrossfade().currentType);
}

TEST_F (DispatchTest, ProgramIndicesOutOfRangeAreIgnored)
{
    prepare (2, 2);
    processor.setCurrentProgram (5);
    processor.setCurrentProgram (24);
    EXPECT_EQ (5, processor.getCurrentProgram());
    processor.setCurrentProgram (-1);
    EXPECT_EQ (5, processor.getCurrentProgram());
}

TEST_F (DispatchTest, ProgramChangePushesTheProgramEvenIntoTheLockedInputChannel)
{
    prepare (2, 2);
    ASSERT_TRUE (processor.isParameterStatic ("inChannel"));
    auto& program = processor.getProgram (3);
    program.activeChannel = 1;
    program.channel[1].values[1] = 1.0f;  // Stereo
    program.channel[1].values[10] = 0.9f; // fxDrive
    program.channel[1].texts[0] = "/nonexistent/cab.wav";

    processor.setCurrentProgram (3);
    EXPECT_EQ (3, processor.getCurrentProgram());
    EXPECT_EQ (3, dynamic_cast<juce::AudioParameterChoice&> (processor.parameter (1)).getIndex());
    EXPECT_FLOAT_EQ (0.9f, processor.parameter (10).getValue());
    EXPECT_FLOAT_EQ (0.9f, processor.cbStomp.getParameter (1));
    EXPECT_EQ (juce::String ("/nonexistent/cab.wav"), processor.irLoader.getTextParameter (0));
    EXPECT_EQ (juce::String ("/nonexistent/cab.wav"), processor.getIrFilePath());
    EXPECT_TRUE (processor.areParameterCommitsEnabled());
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_TRUE (take (flags().abChannelChanged));
    EXPECT_TRUE (take (flags().presetNameChanged));
    EXPECT_TRUE (take (flags().cabAChanged));
    EXPECT_TRUE (take (flags().irPathChanged));
}

TEST_F (DispatchTest, RefreshFlagFollowsTheLock)
{
    prepare (2, 2);
    flags().guiRefreshNeeded = true;
    set (1, 1.0f); // locked inChannel: the flag is cleared
    EXPECT_FALSE (flags().guiRefreshNeeded.load());
    set (16, 0.3f);
    EXPECT_TRUE (flags().guiRefreshNeeded.load());
    processor.setParameterStatic ("inChannel", false);
    flags().guiRefreshNeeded = false;
    set (1, 0.0f);
    EXPECT_TRUE (flags().guiRefreshNeeded.load());
}

TEST_F (DispatchTest, CabinetCommitsRaiseTheirFlags)
{
    prepare (2, 2);
    // clang-format off
    const struct { int host; std::atomic<bool> GuiFlags::*flag; } cases[] = {
        { 21, &GuiFlags::stereoCabIrChanged }, { 22, &GuiFlags::cabAChanged }, { 23, &GuiFlags::cabAChanged },
        { 24, &GuiFlags::micAChanged },        { 25, &GuiFlags::micAChanged }, { 31, &GuiFlags::cabBChanged },
        { 32, &GuiFlags::cabBChanged },        { 33, &GuiFlags::micBChanged }, { 34, &GuiFlags::micBChanged },
    };
    // clang-format on
    for (auto c : cases)
    {
        take (flags().*c.flag);
        set (c.host, processor.parameter (c.host).getValue() > 0.5f ? 0.0f : 1.0f);
        EXPECT_TRUE (take (flags().*c.flag)) << c.host;
    }
    // Paused commits raise nothing.
    processor.setParameterCommitsEnabled (false);
    set (22, 0.0f);
    EXPECT_FALSE (take (flags().cabAChanged));
}

TEST_F (DispatchTest, TextParameterStoresWhilePausedAndCommitsLater)
{
    prepare (2, 2);
    processor.setParameterCommitsEnabled (false);
    take (flags().irPathChanged);
    processor.setTextParameter (0, "/tmp/a.wav");
    EXPECT_EQ (juce::String ("/tmp/a.wav"), processor.getTextParameter (0));
    EXPECT_EQ (juce::String ("/tmp/a.wav"), processor.irLoader.getTextParameter (0));
    EXPECT_FALSE (take (flags().irPathChanged));

    processor.setParameterCommitsEnabled (true);
    processor.commitTextParameter (0);
    EXPECT_TRUE (take (flags().irPathChanged));

    processor.setIrFilePath ("/tmp/b.wav");
    EXPECT_EQ (juce::String ("/tmp/b.wav"), processor.getIrFilePath());
    EXPECT_TRUE (take (flags().irPathChanged));

    processor.setTextParameter (1, "ignored");
    EXPECT_TRUE (processor.getTextParameter (1).isEmpty());
    EXPECT_EQ (juce::String ("irPath"), processor.getTextParameterName (0));
    EXPECT_TRUE (processor.getTextParameterName (1).isEmpty());
    EXPECT_EQ (1, processor.getNumTextParameters());
}

TEST_F (DispatchTest, ReapplyBeforePrepareChangesNothing)
{
    processor.reapplyAllParameters();
    EXPECT_FALSE (flags().cabAChanged.load());
    EXPECT_FALSE (processor.areParameterCommitsEnabled());
    // Program change before prepare: values pushed, commits stay paused.
    processor.setCurrentProgram (2);
    EXPECT_EQ (2, processor.getCurrentProgram());
    EXPECT_FALSE (processor.areParameterCommitsEnabled());
    EXPECT_TRUE (flags().cabsetVisible.load());
}

TEST_F (DispatchTest, UpdateCabinetEnablesCommits)
{
    prepare (2, 2);
    processor.setParameterCommitsEnabled (false);
    processor.updateCabinet();
    EXPECT_TRUE (processor.areParameterCommitsEnabled());
}

TEST_F (DispatchTest, ApplyAllSetsTheFixedModuleSettings)
{
    prepare (2, 2);
    EXPECT_EQ (0.0f, processor.gate.getParameter (1));     // channels gated independently
    EXPECT_EQ (1.0f, processor.cabinet.getParameter (0));  // cabinet always on
    EXPECT_EQ (0.5f, processor.cabinet.getParameter (21)); // mono-build gain
    EXPECT_FLOAT_EQ (std::abs (2.0f * processor.parameter (26).getValue() - 1.0f), processor.cabinet.getParameter (7));
}

TEST_F (DispatchTest, ChangesInsideAProcessCallWaitForTheMessageThread)
{
    // Automation a wrapper delivers inside the host's process call, on the thread of the
    // blocks before, or on another (a host's pool), or before the first block.
    enum class Thread
    {
        ofTheBlocks,
        another,
        beforeTheFirstBlock
    };
    for (const auto which : { Thread::ofTheBlocks, Thread::another, Thread::beforeTheFirstBlock })
    {
        SCOPED_TRACE ((int) which);
        TornavelLurioAudioProcessor p;
        p.setPlayConfigDetails (2, 2, 44100.0, 512);
        p.prepareToPlay (44100.0, 512);
        const auto deliver = [&p] {
            const TornavelLurioAudioProcessor::ScopedProcessCall call (p);
            p.parameter (10).setValueNotifyingHost (0.9f);
            p.parameter (26).setValueNotifyingHost (0.25f);
        };
        std::thread audio ([&] {
            if (which != Thread::beforeTheFirstBlock)
            {
                juce::AudioBuffer<float> buffer (2, 64);
                juce::MidiBuffer midi;
                buffer.clear();
                p.processBlock (buffer, midi);
            }
            if (which != Thread::another)
                deliver();
        });
        audio.join();
        if (which == Thread::another)
        {
            std::thread next (deliver);
            next.join();
        }
        // The parameter object has the value at once; the modules get it from the message thread.
        EXPECT_FLOAT_EQ (0.9f, p.parameter (10).getValue());
        EXPECT_TRUE (p.hasDeferredParameterChanges());
        EXPECT_NE (0.9f, p.tsStomp.getParameter (1));
        EXPECT_NE (0.9f, p.getProgramValue (10));

        p.dispatchDeferredParameterChanges();
        EXPECT_FALSE (p.hasDeferredParameterChanges());
        EXPECT_FLOAT_EQ (0.9f, p.tsStomp.getParameter (1));
        EXPECT_FLOAT_EQ (0.9f, p.getProgramValue (10));
        EXPECT_FLOAT_EQ (0.5f, p.cabinet.getParameter (7));
    }
}

TEST_F (DispatchTest, OnceBlocksHaveRunOnTwoThreadsNoControlThreadCommitsAtOnce)
{
    // The thread that ran every block commits its own changes (outside a process call)
    // at once; once blocks have run on another thread too, it could be running one now.
    prepare (2, 2);
    runConstant (64, 0.0f, 0.0f);
    set (param::ampType, 1.0f);
    EXPECT_EQ (2, processor.getAmpCrossfade().selectedType());

    std::thread other ([this] { runConstant (64, 0.0f, 0.0f); });
    other.join();
    set (param::ampType, 0.0f);
    EXPECT_FLOAT_EQ (0.0f, processor.getProgramValue (param::ampType)); // stored at once
    EXPECT_EQ (2, processor.getAmpCrossfade().selectedType());          // committed later
    processor.dispatchDeferredParameterChanges();
    EXPECT_EQ (0, processor.getAmpCrossfade().selectedType());
}

TEST_F (DispatchTest, BeforeTheFirstBlockCommitsOffTheMessageThreadWaitForTheDispatch)
{
    // Until a block has run, any thread but the message thread may be the one that
    // will run them: a wrapper delivers the host's first changes on it just before it
    // calls the first block. Such a change is stored (a save or a program change right
    // after sees it), as on a host's thread later, and its commit waits for the dispatch.
    prepare (2, 2);
    int allocations = -1;
    std::thread firstCaller ([&] {
        allocations = lurio::testing::allocationsDuring ([this] {
            set (param::ampType, 1.0f); // committed, this prepares the incoming model
            set (param::fxType, 0.0f);  // ... and the stomp, pre-roll included
            set (param::hiq, 1.0f);     // ... and starts the amplifier's timer
            set (param::ampGain, 0.2f);
        });
    });
    firstCaller.join();
    EXPECT_EQ (0, allocations);
    EXPECT_FLOAT_EQ (1.0f, processor.getProgramValue (param::ampType));
    EXPECT_FLOAT_EQ (0.2f, processor.getProgramValue (param::ampGain));
    EXPECT_FLOAT_EQ (0.2f, processor.lurioIII.getParameter (2));
    EXPECT_TRUE (processor.hasDeferredParameterChanges());
    EXPECT_EQ (0, processor.getAmpCrossfade().selectedType());
    EXPECT_EQ (1, processor.getStompCrossfade().selectedType());
    EXPECT_FALSE (processor.lurioI.isTimerRunningForTest());
    EXPECT_FALSE (processor.lurioIII.isTimerRunningForTest());

    processor.dispatchDeferredParameterChanges();
    EXPECT_FALSE (processor.hasDeferredParameterChanges());
    EXPECT_EQ (2, processor.getAmpCrossfade().selectedType());
    EXPECT_EQ (0, processor.getStompCrossfade().selectedType());
}

TEST_F (DispatchTest, ChangesFromAHostThreadAreStoredAtOnce)
{
    prepare (2, 2);
    runConstant (64, 0.0f, 0.0f);
    std::thread host ([this] { set (10, 0.7f); });
    host.join();
    // A save or a program change right after the edit must see it (the commit waits
    // for the timer: another thread runs the blocks).
    EXPECT_FLOAT_EQ (0.7f, processor.getProgramValue (10));
    EXPECT_FLOAT_EQ (0.7f, processor.ocStomp.getParameter (1));
}

TEST_F (DispatchTest, AChangeStillWaitingNeverUndoesALaterOne)
{
    // Host automation recorded inside a process call waits for the dispatch; the user
    // then turns the same knob in the editor, which is stored at once. The waiting
    // change must not put the older value back (the saved state would then differ
    // from what the parameter says and the modules play).
    prepare (2, 2);
    std::thread audio ([this] {
        runConstant (64, 0.0f, 0.0f);
        const TornavelLurioAudioProcessor::ScopedProcessCall call (processor);
        set (param::fxDrive, 0.9f);
        set (param::hiq, 1.0f);
    });
    audio.join();
    set (param::fxDrive, 0.2f);
    set (param::hiq, 0.0f);
    processor.dispatchDeferredParameterChanges();
    EXPECT_FLOAT_EQ (0.2f, processor.getProgramValue (param::fxDrive));
    EXPECT_FLOAT_EQ (0.2f, processor.tsStomp.getParameter (1));
    EXPECT_FLOAT_EQ (0.0f, processor.getProgramValue (param::hiq));
    EXPECT_FLOAT_EQ (0.0f, processor.lurioI.getParameter (7));
}

TEST_F (DispatchTest, StompSwitchFollowsTheParameterFromTheStart)
{
    prepare (2, 2);
    // fxOn defaults to off: every stomp must be off too, not at its own default.
    EXPECT_EQ (0.0f, processor.parameter (8).getValue());
    EXPECT_EQ (0.0f, processor.tsStomp.getParameter (0));
    EXPECT_EQ (0.0f, processor.cbStomp.getParameter (0));
    EXPECT_EQ (0.0f, processor.ocStomp.getParameter (0));
}

TEST_F (DispatchTest, CommitsWaitOutsideTheListenerWhileAnotherThreadRunsTheBlocks)
{
    prepare (2, 2);
    std::thread audio ([this] { runConstant (64, 0.0f, 0.0f); }); // the blocks run there now
    audio.join();

    // The editor, on the message thread, inside the framework's listener lock.
    set (param::ampType, 1.0f);
    // Stored at once: the program table and every amplifier have it.
    EXPECT_FLOAT_EQ (1.0f, processor.getProgramValue (param::ampType));
    set (param::ampGain, 0.9f);
    EXPECT_FLOAT_EQ (0.9f, processor.lurioII.getParameter (2));
    // Committed (the incoming model prepared and the crossfade started) only by the
    // timer's dispatch, after the lock has been let go.
    EXPECT_EQ (0, processor.getAmpCrossfade().selectedType());
    EXPECT_TRUE (processor.hasDeferredParameterChanges());
    processor.dispatchDeferredParameterChanges();
    EXPECT_EQ (2, processor.getAmpCrossfade().selectedType());
    EXPECT_FALSE (processor.hasDeferredParameterChanges());
}

TEST_F (DispatchTest, WaitingCommitsRunBeforeTheEditorsGroupedChanges)
{
    prepare (2, 2);
    std::thread audio ([this] { runConstant (64, 0.0f, 0.0f); });
    audio.join();

    // A stomp type change still waiting for the timer when the editor moves a pad
    // (commits paused, two values, then the cabinet updated) or switches A/B.
    struct Step
    {
        const char* name;
        std::function<void (TornavelLurioAudioProcessor&)> act;
    };
    const Step steps[] = {
        { "pad move", [] (TornavelLurioAudioProcessor& p) {
             p.setParameterCommitsEnabled (false);
             p.parameter (param::micAxis1).setValueNotifyingHost (0.3f);
             p.parameter (param::micDistance1).setValueNotifyingHost (0.6f);
             p.updateCabinet();
         } },
        { "program change", [] (TornavelLurioAudioProcessor& p) { p.setCurrentProgram (p.getCurrentProgram()); } },
    };
    float type = 0.0f;
    for (const auto& step : steps)
    {
        type = type == 0.0f ? 1.0f : 0.0f;
        set (param::fxType, type);
        ASSERT_TRUE (processor.hasDeferredParameterChanges()) << step.name;
        step.act (processor);
        EXPECT_EQ ((int) type * 2, processor.getStompCrossfade().selectedType()) << step.name;
        EXPECT_FALSE (processor.hasDeferredParameterChanges()) << step.name;
    }
}

// Values no parameter can hold, however they come in (a wrapper, the editor, the
// standalone): one that is not a finite number changes nothing at all; one outside
// 0..1 is the nearer end, in the parameter object and in the program table alike.
TEST (ParameterValuesTest, ValuesThatAreNotFiniteNumbersChangeNothing)
{
    TornavelLurioAudioProcessor sent, untouched;
    for (auto* p : { &sent, &untouched })
    {
        p->setPlayConfigDetails (2, 2, 44100.0, 512);
        p->prepareToPlay (44100.0, 512);
    }
    juce::MidiBuffer midi;
    int block = 0;
    const auto playBoth = [&] {
        juce::AudioBuffer<float> a (2, 512), b (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                a.setSample (ch, i, lurio::test::sine (ch, block * 512 + i));
                b.setSample (ch, i, lurio::test::sine (ch, block * 512 + i));
            }
        sent.processBlock (a, midi);
        untouched.processBlock (b, midi);
        ++block;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return false;
        return true;
    };

    for (int i = 0; i < numHostParameters; ++i)
    {
        for (const float v : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity() })
        {
            sent.parameter (i).setValueNotifyingHost (v);
            sent.setParameterValue (i, v);
        }
        EXPECT_EQ (untouched.parameter (i).getValue(), sent.parameter (i).getValue()) << sent.getParameterInfoName (i);
        EXPECT_EQ (untouched.getProgramValue (i), sent.getProgramValue (i)) << sent.getParameterInfoName (i);
        EXPECT_TRUE (playBoth()) << "after " << sent.getParameterInfoName (i);
    }
    // And what comes after is heard as ever: the input volume, say.
    for (auto* p : { &sent, &untouched })
        p->parameter (param::inputVol).setValueNotifyingHost (0.25f);
    for (int b = 0; b < 8; ++b)
        EXPECT_TRUE (playBoth()) << "block " << b << " after a valid input volume";
}

TEST (ParameterValuesTest, ValuesOutsideTheRangeAreTakenAsTheNearerEnd)
{
    TornavelLurioAudioProcessor p;
    p.setPlayConfigDetails (2, 2, 44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    using Set = void (*) (TornavelLurioAudioProcessor&, int, float);
    const std::pair<const char*, Set> ways[] = {
        { "the parameter object", [] (TornavelLurioAudioProcessor& q, int i, float v) { q.parameter (i).setValueNotifyingHost (v); } },
        { "the processor's setter", [] (TornavelLurioAudioProcessor& q, int i, float v) { q.setParameterValue (i, v); } },
    };
    for (const auto& way : ways)
        for (int i = 0; i < numHostParameters; ++i)
            for (const auto& [sentValue, end] : { std::pair { 5.0f, 1.0f }, std::pair { -3.0f, 0.0f }, std::pair { 1.5f, 1.0f } })
            {
                SCOPED_TRACE (juce::String (way.first) + ", " + p.getParameterInfoName (i) + " = " + juce::String (sentValue));
                way.second (p, i, sentValue);
                EXPECT_EQ (end, p.parameter (i).getValue());
                EXPECT_EQ (end, p.getProgramValue (i));
            }
    // -0 is stored as 0 (a save would write "-0.00000", which reads back as 0).
    for (int i = 0; i < numHostParameters; ++i)
    {
        p.parameter (i).setValueNotifyingHost (0.5f);
        p.parameter (i).setValueNotifyingHost (-0.0f);
        EXPECT_FALSE (std::signbit (p.getProgramValue (i))) << p.getParameterInfoName (i);
        EXPECT_FALSE (std::signbit (p.parameter (i).getValue())) << p.getParameterInfoName (i);
    }
}
