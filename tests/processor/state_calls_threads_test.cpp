// State calls from two threads at once, as hosts make them (a save from a worker
// thread while the project loads on another): every saved document is one of the
// states restored, never a mix of two, while the audio thread runs blocks and a
// preset comparison reads the same program table.

#include "processor/StateTestHelpers.h"

#include <atomic>
#include <cstdio>
#include <thread>

using namespace lurio;
using namespace lurio::test;

namespace
{
// The two forms of the state calls: the whole bank, and the current program.
struct StateForm
{
    const char* what;
    void (*save) (TornavelLurioAudioProcessor&, juce::MemoryBlock&);
    void (*restore) (TornavelLurioAudioProcessor&, const juce::MemoryBlock&);
};

const StateForm stateForms[] = {
    { "bank", [] (TornavelLurioAudioProcessor& p, juce::MemoryBlock& m) { p.getStateInformation (m); },
      [] (TornavelLurioAudioProcessor& p, const juce::MemoryBlock& m) { p.setStateInformation (m.getData(), (int) m.getSize()); } },
    { "current program",
      [] (TornavelLurioAudioProcessor& p, juce::MemoryBlock& m) { p.getCurrentProgramStateInformation (m); },
      [] (TornavelLurioAudioProcessor& p, const juce::MemoryBlock& m) {
          p.setCurrentProgramStateInformation (m.getData(), (int) m.getSize());
      } },
};

void prepared (TornavelLurioAudioProcessor& p)
{
    p.setPlayConfigDetails (2, 2, 48000.0, 256);
    p.prepareToPlay (48000.0, 256);
}

// The bank every test starts from, with program 3 current: every program, channel
// and name distinct, and the documents' second state as unlike it as can be (the
// defaults, with program 3 current too).
juce::MemoryBlock distinctBank()
{
    TornavelLurioAudioProcessor p;
    fillDistinctTable (p);
    p.setCurrentProgram (3);
    return stateOf (p);
}

juce::String textOf (const juce::MemoryBlock& state)
{
    const auto document = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return document != nullptr ? document->toString() : juce::String ("(no document)");
}

juce::MemoryBlock defaultBank()
{
    TornavelLurioAudioProcessor p;
    p.setCurrentProgram (3);
    return stateOf (p);
}
} // namespace

TEST (StateCallsFromTwoThreads, EverySavedDocumentIsOneOfTheStatesRestored)
{
    constexpr int restores = 40;
    const auto bankA = distinctBank();
    const auto bankB = defaultBank();

    for (const auto& form : stateForms)
    {
        SCOPED_TRACE (form.what);

        // The two documents the restoring thread alternates between, in this form,
        // and what a save gives after each (restored into the bank A on its own).
        const auto documentOf = [&] (const juce::MemoryBlock& bank) {
            TornavelLurioAudioProcessor p;
            restore (p, bank);
            juce::MemoryBlock m;
            form.save (p, m);
            return m;
        };
        const juce::MemoryBlock documents[2] = { documentOf (bankA), documentOf (bankB) };
        juce::MemoryBlock expected[2];
        for (int k = 0; k < 2; ++k)
        {
            TornavelLurioAudioProcessor p;
            prepared (p);
            restore (p, bankA);
            form.restore (p, documents[k]);
            form.save (p, expected[k]);
        }
        ASSERT_NE (expected[0], expected[1]);

        TornavelLurioAudioProcessor processor;
        prepared (processor);
        restore (processor, bankA);
        form.restore (processor, documents[0]);

        // A preset file for the comparison the editor's preset menu makes.
        juce::TemporaryFile preset (".blp");
        ASSERT_TRUE (processor.createPatchXml (true)->writeTo (preset.getFile()));

        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 }, comparisons { 0 };
        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            for (int b = 0; ! stop.load(); ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, 0.25f * (float) std::sin (0.03 * (256 * b + i) + ch));
                const juce::ScopedLock lock (processor.getCallbackLock()); // as a host's wrapper does
                processor.processBlock (buffer, midi);
                ++blocks;
            }
        });
        std::thread comparer ([&] {
            while (! stop.load())
            {
                processor.differsFromPresetFile (preset.getFile().getFullPathName());
                ++comparisons;
            }
        });
        std::atomic<bool> restoring { true }, saving { false };
        std::thread restorer ([&] {
            // The saves and the blocks have begun (a busy machine may start a thread late).
            while (! saving.load() || blocks.load() == 0)
                std::this_thread::yield();
            for (int i = 1; i <= restores; ++i)
                form.restore (processor, documents[i % 2]);
            restoring = false;
        });

        // This thread saves, as a host's worker thread does while the project loads.
        int saves = 0, mixed = 0, asRestored[2] = { 0, 0 };
        juce::MemoryBlock firstMixed;
        while (restoring.load())
        {
            juce::MemoryBlock saved;
            form.save (processor, saved);
            ++saves;
            saving = true;
            if (saved == expected[0])
                ++asRestored[0];
            else if (saved == expected[1])
                ++asRestored[1];
            else if (mixed++ == 0)
                firstMixed = saved;
        }
        restorer.join();
        stop = true;
        comparer.join();
        audio.join();

        std::printf ("%s: %d saves during %d restores: %d as the first state, %d as the second, %d mixed "
                     "(%d blocks, %d comparisons beside them)\n",
                     form.what, saves, restores, asRestored[0], asRestored[1], mixed, blocks.load(), comparisons.load());
        EXPECT_EQ (mixed, 0) << "the first mixed document:\n" << textOf (firstMixed).substring (0, 2000);
        EXPECT_GT (saves, 0);
        EXPECT_GT (blocks.load(), 0);

        // The last restore wins, whole.
        juce::MemoryBlock last;
        form.save (processor, last);
        EXPECT_EQ (last, expected[restores % 2]);
    }
}

// Hosts ask for the current program from any thread (a VST3 controller while it reads
// the component's state, a host's program list), also while a restore on another
// thread switches it: every answer is a program one of the states holds, and the
// thread sanitizer sees no race (the restore wrote it under the control lock, the
// question read it without).
TEST (StateCallsFromTwoThreads, TheCurrentProgramIsAskedWhileAStateIsRestored)
{
    TornavelLurioAudioProcessor saved;
    saved.setCurrentProgram (7);
    const auto bank7 = stateOf (saved);
    saved.setCurrentProgram (3);
    const auto bank3 = stateOf (saved);

    TornavelLurioAudioProcessor processor;
    prepared (processor);
    restore (processor, bank3);
    std::atomic<bool> stop { false };
    std::atomic<int> asked { 0 }, unheldAnswers { 0 };
    std::thread asker ([&] {
        while (! stop.load())
        {
            const int program = processor.getCurrentProgram();
            if (program != 3 && program != 7)
                ++unheldAnswers;
            ++asked;
        }
    });
    // The questions have begun (a busy machine may start a thread late).
    while (asked.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 40; ++i)
        restore (processor, i % 2 == 0 ? bank7 : bank3);
    stop = true;
    asker.join();
    EXPECT_EQ (unheldAnswers.load(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
}
