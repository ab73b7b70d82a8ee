// The trailer JUCE's VST3 wrapper appends to every state the plug-in saves,
//
//   [plug-in data] [int64 0] [private tree] [int64 tree size] "JUCEPrivateData"
//
// (the private tree holds the wrapper's bypass), crafted the ways a damaged project
// holds it and handed to the bundle's IComponent::setState as a host opening the
// project does. Each is refused quickly, without a crash, and the instance keeps
// what it had; a sound trailer still brings the bypass back, and a refused tree
// leaves the plug-in's own data in front of it to the plug-in.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>

#include "DirectVst3.h"
#include "ExpectedParameters.h"
#include "HostedPlugin.h"
#include "ThreadCpuTime.h"

namespace lurio::vst3host
{
namespace
{

constexpr int bypassIndex = numOwnParameters; // the wrapper's bypass
constexpr const char* trailerIdentifier = "JUCEPrivateData";

// A refusal costs a few milliseconds of the calling thread's processor time (the
// chunk is copied and the plug-in's own parser judges what is in front of the
// trailer); reading a 20,000-level tree took 7.9 s, a deeper one overflowed the stack.
// The bound is on the thread's processor time, not the wall clock, so a loaded machine
// does not count, and it is wide enough for the sanitizers.
constexpr double refusalBoundCpuMs = 1000.0;

juce::MemoryBlock bytesOf (const std::function<void (juce::MemoryOutputStream&)>& write)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    write (out);
    out.flush();
    return block;
}

// The wrapper's private tree as it writes it.
juce::MemoryBlock privateTree (bool bypass)
{
    juce::ValueTree tree (trailerIdentifier);
    tree.setProperty ("Bypass", bypass, nullptr);
    return bytesOf ([&] (juce::MemoryOutputStream& out) { tree.writeToStream (out); });
}

// The private tree with `depth` levels of single children below it, in the
// stream form ValueTree::writeToStream uses (type, property count, children).
juce::MemoryBlock nestedTree (int depth)
{
    return bytesOf ([depth] (juce::MemoryOutputStream& out) {
        out.writeString (trailerIdentifier);
        out.writeCompressedInt (0);
        for (int level = 0; level < depth; ++level)
        {
            out.writeCompressedInt (1);
            out.writeString ("n");
            out.writeCompressedInt (0);
        }
        out.writeCompressedInt (0);
    });
}

// The bypass property declaring ~2 GB of binary data that is not there.
juce::MemoryBlock treeWithHugeProperty()
{
    return bytesOf ([] (juce::MemoryOutputStream& out) {
        out.writeString (trailerIdentifier);
        out.writeCompressedInt (1);
        out.writeString ("Bypass");
        out.writeCompressedInt (0x7fffffff);
        out.writeByte (8); // binary
        out.writeInt (0);
        out.writeCompressedInt (0);
    });
}

// A tree declaring two billion children.
juce::MemoryBlock treeWithHugeChildCount()
{
    return bytesOf ([] (juce::MemoryOutputStream& out) {
        out.writeString (trailerIdentifier);
        out.writeCompressedInt (0);
        out.writeCompressedInt (0x7fffffff);
    });
}

struct Trailer
{
    juce::MemoryBlock own;   // the plug-in's data in front
    bool leadingZero = true; // the int64 the wrapper writes before the tree
    juce::MemoryBlock tree;
    // The stored tree size; by default the tree's.
    std::function<juce::uint64 (juce::uint64 totalSize)> declaredSize;
};

juce::MemoryBlock chunkOf (const Trailer& t)
{
    const auto framing = (t.leadingZero ? 8u : 0u) + 8u + std::strlen (trailerIdentifier);
    const auto total = (juce::uint64) (t.own.getSize() + t.tree.getSize() + framing);
    return bytesOf ([&] (juce::MemoryOutputStream& out) {
        out.write (t.own.getData(), t.own.getSize());
        if (t.leadingZero)
            out.writeInt64 (0);
        out.write (t.tree.getData(), t.tree.getSize());
        out.writeInt64 ((juce::int64) (t.declaredSize ? t.declaredSize (total) : (juce::uint64) t.tree.getSize()));
        out.write (trailerIdentifier, std::strlen (trailerIdentifier));
    });
}

std::function<juce::uint64 (juce::uint64)> sizeOf (juce::uint64 size)
{
    return [size] (juce::uint64) { return size; };
}

struct TrailerCase
{
    const char* label;
    std::function<Trailer()> make;
};

void PrintTo (const TrailerCase& c, std::ostream* os) { *os << c.label; }

const juce::MemoryBlock notAState ("no state of the plug-in, only a trailer behind it", 49);

std::vector<TrailerCase> damagedTrailers()
{
    return {
        { "SizePastTheData", [] { return Trailer { notAState, true, privateTree (true), sizeOf ((juce::uint64) 0x100000010ull) }; } },
        { "SizeFarPastTheData", [] { return Trailer { notAState, true, privateTree (true), sizeOf (~(juce::uint64) 0 - 64) }; } },
        // Only the size field and the identifier: nothing in front of them.
        { "SizeZeroWithoutRoom", [] { return Trailer { {}, false, {}, sizeOf ((juce::uint64) 0) }; } },
        { "SizeZero", [] { return Trailer { notAState, true, {}, sizeOf ((juce::uint64) 0) }; } },
        { "SizeOfExactlyTheData", [] { return Trailer { notAState, true, privateTree (true), [] (juce::uint64 total) { return total; } }; } },
        // Everything in front of the size field, as if there were no int64 before the tree.
        { "SizeOfAllInFront", [] { return Trailer { notAState, true, privateTree (true), [] (juce::uint64 total) { return total - 8 - std::strlen (trailerIdentifier); } }; } },
        { "Nesting50000", [] { return Trailer { notAState, true, nestedTree (50000), {} }; } },
        { "Nesting400000", [] { return Trailer { notAState, true, nestedTree (400000), {} }; } },
        { "HugeDeclaredProperty", [] { return Trailer { notAState, true, treeWithHugeProperty(), {} }; } },
        { "HugeDeclaredChildCount", [] { return Trailer { notAState, true, treeWithHugeChildCount(), {} }; } },
    };
}

// An instance with settings of its own: program 2, two values off their defaults.
std::unique_ptr<juce::AudioPluginInstance> editedInstance()
{
    auto instance = makeInstance();
    if (instance == nullptr)
        return nullptr;
    instance->setCurrentProgram (2);
    setParameter (*instance, 16, 0.1f); // ampGain
    setParameter (*instance, 39, 0.3f); // micPan2
    settle (*instance);
    return instance;
}

class HostedDamagedTrailer : public ::testing::TestWithParam<TrailerCase>
{
};

TEST_P (HostedDamagedTrailer, IsRefusedQuicklyAndTheInstanceKeepsItsState)
{
    auto instance = editedInstance();
    ASSERT_NE (instance, nullptr);
    const auto valuesBefore = parameterValues (*instance);
    const auto chunkBefore = componentChunk (stateOf (*instance));

    const auto chunk = chunkOf (GetParam().make());

    // Three calls, each within the bound.
    double slowestCpuMs = 0.0;
    for (int call = 0; call < 3; ++call)
        slowestCpuMs = std::max (slowestCpuMs, lurio::testing::threadCpuMillisecondsOf ([&] { setComponentState (*instance, chunk); }));
    std::cout << GetParam().label << ": " << chunk.getSize() << " bytes refused in " << slowestCpuMs
              << " ms of processor time" << std::endl;
    EXPECT_LT (slowestCpuMs, refusalBoundCpuMs);

    // Once more the whole way a host goes (its controller told too), so that the
    // host's view of the parameters is the plug-in's.
    restore (*instance, hostStateAround (chunk));
    settle (*instance);
    EXPECT_EQ (instance->getCurrentProgram(), 2);
    const auto valuesAfter = parameterValues (*instance);
    ASSERT_EQ (valuesAfter.size(), valuesBefore.size());
    for (size_t i = 0; i < valuesBefore.size(); ++i)
        EXPECT_NEAR (valuesAfter[i], valuesBefore[i], 1.0e-6f) << "parameter " << i; // the bypass among them
    EXPECT_EQ (componentChunk (stateOf (*instance)), chunkBefore);
}

INSTANTIATE_TEST_SUITE_P (Trailers, HostedDamagedTrailer, ::testing::ValuesIn (damagedTrailers()),
                          [] (const ::testing::TestParamInfo<TrailerCase>& info) { return std::string (info.param.label); });

// The plug-in's own state of another instance, with the trailer as the wrapper wrote it
// but a private tree in place of the one saved with it.
juce::MemoryBlock otherStateWithTree (juce::AudioPluginInstance& source, const juce::MemoryBlock& tree)
{
    const auto saved = componentChunk (stateOf (source));
    const auto trailerSize = 8 + privateTree (false).getSize() + 8 + std::strlen (trailerIdentifier);
    EXPECT_GT (saved.getSize(), trailerSize);
    const juce::MemoryBlock own (saved.getData(), saved.getSize() - trailerSize);
    return chunkOf (Trailer { own, true, tree, {} });
}

TEST (HostedTrailer, ASoundTrailerBringsTheBypassBackWithTheState)
{
    auto source = makeInstance();
    ASSERT_NE (source, nullptr);
    source->setCurrentProgram (11);
    settle (*source);

    auto instance = editedInstance();
    ASSERT_NE (instance, nullptr);
    restore (*instance, hostStateAround (otherStateWithTree (*source, privateTree (true))));
    settle (*instance);
    EXPECT_EQ (instance->getCurrentProgram(), 11);
    EXPECT_EQ (instance->getParameters()[bypassIndex]->getValue(), 1.0f);
}

TEST (HostedTrailer, ARefusedTreeLeavesTheBypassAndHandsOnThePluginsOwnData)
{
    auto source = makeInstance();
    ASSERT_NE (source, nullptr);
    source->setCurrentProgram (11);
    settle (*source);

    for (const auto& tree : { nestedTree (50000), treeWithHugeProperty(), nestedTree (9) })
    {
        auto instance = editedInstance();
        ASSERT_NE (instance, nullptr);
        setParameter (*instance, bypassIndex, 1.0f);
        settle (*instance);

        restore (*instance, hostStateAround (otherStateWithTree (*source, tree)));
        settle (*instance);
        EXPECT_EQ (instance->getCurrentProgram(), 11) << tree.getSize() << " bytes of tree";
        EXPECT_EQ (instance->getParameters()[bypassIndex]->getValue(), 1.0f) << tree.getSize() << " bytes of tree";
    }
}

} // namespace
} // namespace lurio::vst3host
