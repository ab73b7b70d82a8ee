// The audio thread must not allocate: every allocation made while processBlock runs
// on this thread is counted, across layouts, oversampling choices, model switches,
// bypass fades and blocks longer than the prepared size.
//
// How allocations are seen: see AllocationCounter.h.

#include "processor/AllocationCounter.h"
#include "processor/ProcessorFixture.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

using namespace lurio;

namespace
{
// Counts the allocations made while one processBlock runs on this buffer; the MIDI buffer is built
// outside the counted call, so its construction is never counted.
int allocationsDuring (TornavelLurioAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    return lurio::testing::allocationsDuring ([&] { p.processBlock (buffer, midi); });
}

// The offset carries the phase from block to block: block 3 of 256 samples starts at offset 768,
// so the sine continues where block 2 ended, at amplitude 0.4.
void fillSine (juce::AudioBuffer<float>& buffer, int offset)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.4f * (float) std::sin (0.03 * (offset + i)));
}
} // namespace

// Hands a pointer to the outside world, so the compiler may not drop an allocation
// and its release as unused.
template <typename T>
T* escape (T* p)
{
    // The empty assembly takes p as a register input and clobbers memory, so the compiler must
    // assume the pointer is read and memory changed, and cannot fold away the paired allocation
    // and release.
    asm volatile(""
                 :
                 : "r"(p)
                 : "memory");
    return p;
}

// Every allocation form is counted once while counting is on and never while it is
// off, and each is released by its own form (a sanitizer build checks the pairing).
TEST (RealtimeSafety, TheCounterSeesEveryFormOfAllocation)
{
    // Aligning to 64 bytes goes beyond the default new alignment on common platforms, which sends
    // new and delete of this type through the overloads taking std::align_val_t.
    struct alignas (64) Wide
    {
        float lanes[16];
    };
    struct Form
    {
        const char* name;
        // A plain function pointer, filled from capture-free lambdas, so each form is also usable
        // as the callable handed to allocationsDuring.
        void (*allocateAndRelease)();
    };
    const Form forms[] = {
        { "new", [] { delete escape (new int (1)); } },
        { "new[]", [] { delete[] escape (new int[7]); } },
        { "nothrow new", [] { delete escape (new (std::nothrow) int (1)); } },
        { "nothrow new[]", [] { delete[] escape (new (std::nothrow) double[9]); } },
        { "aligned new", [] { delete escape (new Wide()); } },
        { "aligned new[]", [] { delete[] escape (new Wide[3]); } },
        { "aligned nothrow new", [] { delete escape (new (std::nothrow) Wide()); } },
        { "aligned nothrow new[]", [] { delete[] escape (new (std::nothrow) Wide[2]); } },
#if __cpp_sized_deallocation
        { "sized delete", [] { ::operator delete (escape (::operator new (24)), 24); } },
        { "sized aligned delete", [] {
             ::operator delete (escape (::operator new (128, std::align_val_t (64))), 128, std::align_val_t (64));
         } },
#endif
        { "library container", [] { std::vector<float> v (100); escape (v.data()); } },
        { "unique_ptr array", [] { auto p = std::make_unique<float[]> (10); escape (p.get()); } },
#if LURIO_SANITIZER_RUNTIME
        { "malloc", [] { std::free (escape (std::malloc (16))); } },
        { "calloc", [] { std::free (escape (std::calloc (4, 4))); } },
        { "realloc", [] { std::free (escape (std::realloc (nullptr, 16))); } },
#endif
    };
    for (const auto& form : forms)
    {
        // Run once with counting off after a reset: a nonzero count here means the counter records
        // allocations outside its window.
        lurio::testing::resetAllocationCount();
        form.allocateAndRelease();
        EXPECT_EQ (lurio::testing::allocationsCounted(), 0) << form.name << " counted while counting was off";

        // Exactly one per form, e.g. std::vector<float> of 100 makes one allocation and
        // make_unique of an array makes one.
        EXPECT_EQ (lurio::testing::allocationsDuring (form.allocateAndRelease), 1) << form.name;
    }
#if LURIO_SANITIZER_RUNTIME
    // With the sanitizer runtime, the hook that lets the malloc family be counted must also be in
    // place.
    EXPECT_TRUE (lurio::testing::allocationHookInstalled());
#endif
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothing)
{
    struct Case
    {
        // oversampling is a choice index from 0 to 3, sent normalised as index / 3, e.g. 2 becomes
        // 0.667.
        int numIn, numOut, oversampling;
        bool stereoChain;
    };
    const Case cases[] = {
        { 2, 2, 1, false },
        { 2, 2, 3, true },
        { 1, 2, 0, false },
        { 1, 1, 2, false },
        { 2, 2, 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numIn) + " in, " + juce::String (c.numOut) + " out, oversampling "
                      + juce::String (c.oversampling));
        // Every case turns on the effect, gate, limiter and a cabinet IR before preparing, so all
        // of these stages run inside the counted blocks.
        TornavelLurioAudioProcessor p;
        p.parameter (param::hiq).setValueNotifyingHost ((float) c.oversampling / 3.0f);
        p.parameter (param::inChannel).setValueNotifyingHost (c.stereoChain ? 1.0f : 0.0f);
        p.parameter (param::fxOn).setValueNotifyingHost (1.0f);
        p.parameter (param::gateOn).setValueNotifyingHost (1.0f);
        p.parameter (param::limiterOn).setValueNotifyingHost (1.0f);
        p.parameter (param::cabIrType).setValueNotifyingHost (1.0f);
        p.setPlayConfigDetails (c.numIn, c.numOut, 48000.0, 256);
        p.prepareToPlay (48000.0, 256);

        // The buffer has as many channels as the wider side, as a host hands them, e.g. 2 for mono
        // in and stereo out.
        juce::AudioBuffer<float> buffer (std::max (c.numIn, c.numOut), 256);
        // 1000 samples against the prepared 256, so processing must cope with a block longer than
        // it was prepared for without growing anything.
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
            // Bypass goes to 0 at block 100 and back to 1 at block 130, so fades in both
            // directions fall inside the counted blocks.
            if (b == 100) p.parameter (param::bypass).setValueNotifyingHost (0.0f);
            if (b == 130) p.parameter (param::bypass).setValueNotifyingHost (1.0f);
            if (b == 150) p.parameter (param::fxOn).setValueNotifyingHost (0.0f);
            // Blocks 49, 99, 149 and 199 use the long buffer, so each one follows a different set
            // of changes.
            auto& target = b % 50 == 49 ? longBuffer : buffer;
            fillSine (target, b * 256);
            total += allocationsDuring (p, target);
        }
        // The count is summed over all 200 blocks, so a single allocation in any block, change or
        // fade fails the case.
        EXPECT_EQ (0, total);
    }
}
