// The audio thread must not allocate: every operator new made while processBlock
// runs on this thread is counted, across layouts, oversampling choices, model
// switches, bypass fades and blocks longer than the prepared size.

#include "processor/ProcessorFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationsWhileCounting { 0 };

void* allocate (std::size_t size)
{
    if (countingAllocations)
        ++allocationsWhileCounting;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using namespace lurio;

namespace
{
int allocationsDuring (TornavelLurioAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    allocationsWhileCounting = 0;
    countingAllocations = true;
    p.processBlock (buffer, midi);
    countingAllocations = false;
    return allocationsWhileCounting.load();
}

void fillSine (juce::AudioBuffer<float>& buffer, int offset)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.4f * (float) std::sin (0.03 * (offset + i)));
}
} // namespace

TEST (RealtimeSafety, TheCounterSeesAllocations)
{
    allocationsWhileCounting = 0;
    countingAllocations = true;
    auto* block = new std::vector<float> (64);
    countingAllocations = false;
    delete block;
    EXPECT_GE (allocationsWhileCounting.load(), 2);
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothing)
{
    struct Case { int numIn, numOut, oversampling; bool stereoChain; };
    const Case cases[] = {
        { 2, 2, 1, false }, { 2, 2, 3, true }, { 1, 2, 0, false }, { 1, 1, 2, false }, { 2, 2, 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numIn) + " in, " + juce::String (c.numOut) + " out, oversampling "
                      + juce::String (c.oversampling));
        TornavelLurioAudioProcessor p;
        p.parameter (param::hiq).setValueNotifyingHost ((float) c.oversampling / 3.0f);
        p.parameter (param::inChannel).setValueNotifyingHost (c.stereoChain ? 1.0f : 0.0f);
        p.parameter (param::fxOn).setValueNotifyingHost (1.0f);
        p.parameter (param::gateOn).setValueNotifyingHost (1.0f);
        p.parameter (param::limiterOn).setValueNotifyingHost (1.0f);
        p.parameter (param::cabIrType).setValueNotifyingHost (1.0f);
        p.setPlayConfigDetails (c.numIn, c.numOut, 48000.0, 256);
        p.prepareToPlay (48000.0, 256);

        juce::AudioBuffer<float> buffer (std::max (c.numIn, c.numOut), 256);
        juce::AudioBuffer<float> longBuffer (std::max (c.numIn, c.numOut), 1000);
        int total = 0;
        for (int b = 0; b < 200; ++b)
        {
            // Changes between blocks, as the message thread makes them.
            if (b == 20) p.parameter (param::fxType).setValueNotifyingHost (1.0f);
            if (b == 40) p.parameter (param::ampType).setValueNotifyingHost (0.5f);
            if (b == 60) p.parameter (param::ampChannel).setValueNotifyingHost (1.0f);
            if (b == 80) p.parameter (param::ampGain).setValueNotifyingHost (0.9f);
            if (b == 90) p.parameter (param::micAxis1).setValueNotifyingHost (0.8f);
            if (b == 100) p.parameter (param::bypass).setValueNotifyingHost (0.0f);
            if (b == 130) p.parameter (param::bypass).setValueNotifyingHost (1.0f);
            if (b == 150) p.parameter (param::fxOn).setValueNotifyingHost (0.0f);
            auto& target = b % 50 == 49 ? longBuffer : buffer;
            fillSine (target, b * 256);
            total += allocationsDuring (p, target);
        }
        EXPECT_EQ (0, total);
    }
}
