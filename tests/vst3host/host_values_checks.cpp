// Parameter values as hosts really send them, through the bundle: values that are
// not numbers, values outside 0..1, and automation of a choice parameter that lies
// between two of its items, sent anew before every block as automation lanes do.
//
// Every render here is offline: the plug-in then dispatches the changes a host makes
// on the rendering thread at the next block, so that two renders of the same session
// are the same sample for sample, and a difference is the fault's.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "DirectVst3.h"
#include "ExpectedParameters.h"
#include "HostedPlugin.h"

namespace lurio::vst3host
{
namespace
{

constexpr double rate = 44100.0;
constexpr int blockSize = 512;

// What a session does to the parameters before a block: the host's lanes set values.
using Automation = std::function<void (juce::AudioPluginInstance&, int block)>;

struct Render
{
    std::vector<float> output; // the output channels, one after the other
    juce::MemoryBlock chunk;   // the plug-in's own state after the render
};

// A fresh instance, stereo in and out, rendering offline: plays `blocks` blocks of
// guitar, with the automation applied before each, then saves its state.
Render render (int blocks, const Automation& automation)
{
    Render r;
    juce::String error;
    auto instance = createInstance (error, rate, blockSize);
    EXPECT_NE (instance, nullptr) << error;
    if (instance == nullptr)
        return r;
    instance->setNonRealtime (true);
    instance->prepareToPlay (rate, blockSize);

    const int length = blocks * blockSize;
    const std::vector<std::vector<float>> input { pluckedNotes (rate, length, 0), pluckedNotes (rate, length, 1) };
    std::vector<std::vector<float>> output (2, std::vector<float> ((size_t) length));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        if (automation != nullptr)
            automation (*instance, b);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input[(size_t) c].data() + b * blockSize, blockSize);
        instance->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy_n (buffer.getReadPointer (c), blockSize, output[(size_t) c].begin() + b * blockSize);
    }
    r.output = output[0];
    r.output.insert (r.output.end(), output[1].begin(), output[1].end());
    settle (*instance);
    r.chunk = componentChunk (stateOf (*instance));
    instance->releaseResources();
    return r;
}

// Sets a parameter at one block only, or (held) before every block from `from` on.
Automation at (int block, int index, float value)
{
    return [=] (juce::AudioPluginInstance& instance, int b) {
        if (b == block)
            setParameter (instance, index, value);
    };
}

Automation heldFrom (int block, int index, float value)
{
    return [=] (juce::AudioPluginInstance& instance, int b) {
        if (b >= block)
            setParameter (instance, index, value);
    };
}

Automation both (Automation a, Automation b)
{
    return [=] (juce::AudioPluginInstance& instance, int block) {
        a (instance, block);
        b (instance, block);
    };
}

// Where two renders first differ, and by how much at most; what a failure prints.
std::string differences (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return "lengths differ";
    size_t first = a.size();
    float largest = 0.0f;
    double sumA = 0.0, sumB = 0.0;
    const size_t tail = a.size() / 2 - a.size() / 8; // the last quarter of each channel's half
    for (size_t i = 0; i < a.size(); ++i)
    {
        const bool same = a[i] == b[i] || (std::isnan (a[i]) && std::isnan (b[i]));
        if (! same && first == a.size())
            first = i;
        if (std::isfinite (a[i]) && std::isfinite (b[i]))
            largest = std::max (largest, std::abs (a[i] - b[i]));
        if (i % (a.size() / 2) >= tail)
        {
            sumA += (double) a[i] * a[i];
            sumB += (double) b[i] * b[i];
        }
    }
    if (first == a.size())
        return "identical";
    const double n = (double) (a.size() / 2 - tail) * 2.0;
    return "first difference at sample " + std::to_string (first % (a.size() / 2)) + " of channel "
           + std::to_string (first / (a.size() / 2)) + ", largest " + std::to_string (largest)
           + "; RMS of the last quarter " + std::to_string (std::sqrt (sumA / n)) + " against "
           + std::to_string (std::sqrt (sumB / n));
}

void expectSameRender (const Render& actual, const Render& expected, const std::string& what)
{
    EXPECT_TRUE (actual.output == expected.output) << what << ": " << differences (actual.output, expected.output);
    EXPECT_TRUE (actual.chunk == expected.chunk) << what << ": the saved states differ";
}

// A value of the parameter's own grid that is not its default: another item, the
// other state, or a knob position well away from the default.
float anotherValue (const ExpectedParameter& p)
{
    switch (p.kind)
    {
        case Kind::Bool: return p.defaultValue >= 0.5f ? 0.0f : 1.0f;
        case Kind::Choice:
        {
            const int n = choiceCount (p);
            return (float) (((int) p.defaultValue + 1) % n) / (float) (n - 1);
        }
        case Kind::Float: return p.defaultValue < 0.5f ? 0.75f : 0.25f;
    }
    return 0.0f;
}

constexpr int blocksBefore = 8;   // the plug-in plays before anything is sent
constexpr int blocksOfValue = 8;  // the value that is not a number, sent before each block
constexpr int blocksAfter = 24;   // then a valid value, once
constexpr int totalBlocks = blocksBefore + blocksOfValue + blocksAfter;

//==============================================================================
// A value that is not a number changes nothing: the parameter keeps its value, and
// once a valid value comes the sound and the saved state are that value's, as if
// nothing else had been sent.

void checkNonFiniteThenValid (int index, float nonFinite, const char* name)
{
    const auto& p = expectedParameters[index];
    const float valid = anotherValue (p);
    const auto sent = render (totalBlocks, both ([=] (juce::AudioPluginInstance& instance, int b) {
                                                     if (b >= blocksBefore && b < blocksBefore + blocksOfValue)
                                                         setParameter (instance, index, nonFinite);
                                                 },
                                                 at (blocksBefore + blocksOfValue, index, valid)));
    const auto expected = render (totalBlocks, at (blocksBefore + blocksOfValue, index, valid));
    expectSameRender (sent, expected, std::string (p.name) + ", " + name + " then " + std::to_string (valid));
}

TEST (HostedParameterValues, NotANumberThenAValidValueSoundsAndSavesAsTheValidValueOnEveryParameter)
{
    for (int i = 0; i < numOwnParameters; ++i)
        checkNonFiniteThenValid (i, std::numeric_limits<float>::quiet_NaN(), "NaN");
}

TEST (HostedParameterValues, InfinitiesAreIgnoredLikeNotANumber)
{
    for (const char* name : { "bypass", "inChannel", "inputVol", "hiq", "ampChannel", "cabType1", "micAxis1", "outputVol" })
        for (int i = 0; i < numOwnParameters; ++i)
            if (juce::String (expectedParameters[i].name) == name)
            {
                checkNonFiniteThenValid (i, std::numeric_limits<float>::infinity(), "+inf");
                checkNonFiniteThenValid (i, -std::numeric_limits<float>::infinity(), "-inf");
            }
}

//==============================================================================
// A value outside 0..1 is taken as the nearer end: it sounds and is saved as that end.

int indexOf (const char* name)
{
    for (int i = 0; i < numOwnParameters; ++i)
        if (juce::String (expectedParameters[i].name) == name)
            return i;
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

// The text the saved state holds for a parameter of the current program's channel A.
juce::String savedText (const juce::MemoryBlock& chunk, const char* name)
{
    const auto document = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (document == nullptr)
        return "(no document)";
    const auto* properties = document->getChildByName ("Properties");
    const auto* preset = properties != nullptr ? properties->getChildByName ("Preset") : nullptr;
    const auto* channel = preset != nullptr ? preset->getChildByName ("Channel") : nullptr;
    if (channel != nullptr)
        for (const auto* v : channel->getChildWithTagNameIterator ("Value"))
            if (v->getStringAttribute ("property") == name)
                return v->getAllSubText();
    return "(not saved)";
}

TEST (HostedParameterValues, ValuesOutsideTheRangeAreTakenAsItsNearerEnd)
{
    struct Case
    {
        float sent, end;
        const char* floatText;
        const char* lastItemText; // of a four-item choice
    };
    const char* const names[] = { "inputVol", "ampGain", "inChannel", "hiq" };
    for (const auto c : { Case { 5.0f, 1.0f, "1.00000", "3" }, Case { -3.0f, 0.0f, "0.00000", "0" } })
    {
        Automation sending, ending;
        for (const char* name : names)
        {
            const int index = indexOf (name);
            sending = sending == nullptr ? at (blocksBefore, index, c.sent) : both (sending, at (blocksBefore, index, c.sent));
            ending = ending == nullptr ? at (blocksBefore, index, c.end) : both (ending, at (blocksBefore, index, c.end));
        }
        const auto sent = render (totalBlocks, sending);
        const auto expected = render (totalBlocks, ending);
        expectSameRender (sent, expected, "sent " + std::to_string (c.sent));
        for (const char* name : names)
        {
            const bool isFloat = expectedParameters[indexOf (name)].kind == Kind::Float;
            EXPECT_EQ (savedText (sent.chunk, name), juce::String (isFloat ? c.floatText : c.lastItemText))
                << name << " sent as " << c.sent;
        }
    }
}

// A value far beyond the range as a double (a float would hold an infinity) is the
// nearer end too, whether the host sends it through process() or through the
// controller; through process() it was ignored.
TEST (HostedParameterValues, HugeValuesAreTheNearerEndThroughProcessAsThroughTheController)
{
    struct Case
    {
        const char* name;
        double sent;
        const char* saved;
    };
    const Case cases[] = {
        { "inputVol", 1.0e300, "1.00000" },
        { "inputVol", -1.0e300, "0.00000" },
        { "ampGain", 1.0e39, "1.00000" },
        { "hiq", 1.0e300, "3" },
    };
    for (const bool throughProcess : { true, false })
        for (const auto& c : cases)
        {
            std::ostringstream what;
            what << c.name << " sent as " << c.sent << (throughProcess ? " in process()" : " through the controller");
            SCOPED_TRACE (what.str());
            juce::String error;
            auto instance = createInstance (error, rate, blockSize);
            ASSERT_NE (instance, nullptr) << error;
            instance->prepareToPlay (rate, blockSize);
            const auto id = (Steinberg::Vst::ParamID) indexOf (c.name);
            if (throughProcess)
            {
                // Offline: the change is committed at the start of the next call.
                DirectProcessing direct (*instance, blockSize);
                direct.setProcessMode (Steinberg::Vst::kOffline);
                ASSERT_EQ (direct.setupProcessing (blockSize), Steinberg::kResultOk);
                HostParameterChanges changes;
                changes.add (id, c.sent);
                direct.setParameterChanges (&changes);
                EXPECT_EQ (direct.process (blockSize), Steinberg::kResultOk);
                direct.setParameterChanges (nullptr);
                EXPECT_EQ (direct.process (blockSize), Steinberg::kResultOk);
            }
            else
            {
                DirectController controller (*instance);
                ASSERT_TRUE (controller.isValid());
                controller->setParamNormalized (id, c.sent);
                EXPECT_EQ (controller->getParamNormalized (id), c.sent > 0.0 ? 1.0 : 0.0);
            }
            juce::MemoryBlock room (4 * 1024 * 1024);
            ASSERT_EQ (componentStateInto (*instance, room), Steinberg::kResultOk);
            EXPECT_EQ (savedText (room, c.name), juce::String (c.saved));
        }
}

// A text the host asks the value of (getParamValueByString) that reads as no finite
// number is refused: no value that is not a number, and no infinity taken as an end.
TEST (HostedParameterValues, TextsThatReadAsNoFiniteNumberHaveNoValue)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    DirectController controller (*instance);
    ASSERT_TRUE (controller.isValid());
    int floats = 0;
    for (int i = 0; i < numOwnParameters; ++i)
    {
        if (expectedParameters[i].kind != Kind::Float)
            continue;
        ++floats;
        const auto id = (Steinberg::Vst::ParamID) i;
        SCOPED_TRACE (expectedParameters[i].name);
        for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", "Infinity" })
        {
            Steinberg::Vst::ParamValue value = 0.5;
            EXPECT_EQ (controller.valueForText (id, text, value), Steinberg::kResultFalse) << text << " gave " << value;
        }
        struct Readable
        {
            const char* text;
            double value;
        };
        for (const auto r : { Readable { "0.25", 0.25 }, Readable { "1e300", 1.0 }, Readable { "-3", 0.0 } })
        {
            Steinberg::Vst::ParamValue value = -1.0;
            EXPECT_EQ (controller.valueForText (id, r.text, value), Steinberg::kResultTrue) << r.text;
            EXPECT_NEAR (value, r.value, 1.0e-6) << r.text;
        }
    }
    EXPECT_EQ (floats, 22);
}

//==============================================================================
// Choice automation between two items: a value that rounds to the item already in
// use changes nothing, even sent anew before every block; one that rounds to another
// item switches to it once, exactly as that item's own value does.

// A value between two items that rounds to `item`, nearer the next one.
float between (int item, int numItems)
{
    const float offset = item < numItems - 1 ? 0.4f : -0.4f;
    return ((float) item + offset) / (float) (numItems - 1);
}

TEST (HostedParameterValues, ChoiceAutomationBetweenItemsChangesOnlyWhatItRoundsTo)
{
    // The stomp is switched on for every render, so that its type is heard: after the
    // first block, so that this change too is dispatched at a block boundary (before
    // it, a change from a thread other than the plug-in's message thread has its
    // commit wait for that thread's timer).
    const auto stompOn = at (1, indexOf ("fxOn"), 1.0f);
    constexpr int from = blocksBefore;

    int choices = 0;
    for (int i = 0; i < numOwnParameters; ++i)
    {
        const auto& p = expectedParameters[i];
        if (p.kind != Kind::Choice)
            continue;
        ++choices;
        const int n = choiceCount (p);
        const int current = (int) p.defaultValue;
        const int other = (current + 1) % n;

        // Held between items, on the item already in use: as if nothing were sent.
        const auto plain = render (totalBlocks, stompOn);
        const auto held = render (totalBlocks, both (stompOn, heldFrom (from, i, between (current, n))));
        expectSameRender (held, plain, std::string (p.name) + " held at " + std::to_string (between (current, n)));

        // A step to another item, held between items: as the item's own value sent once.
        const auto steppedBetween = render (totalBlocks, both (stompOn, heldFrom (from, i, between (other, n))));
        const auto stepped = render (totalBlocks, both (stompOn, at (from, i, (float) other / (float) (n - 1))));
        expectSameRender (steppedBetween, stepped,
                          std::string (p.name) + " stepped to item " + std::to_string (other) + " at "
                              + std::to_string (between (other, n)));
        EXPECT_FALSE (stepped.output == plain.output) << p.name << ": the step to item " << other << " is not heard";
    }
    EXPECT_EQ (choices, 9);
}

} // namespace
} // namespace lurio::vst3host
