// The state a host keeps in its project, through the VST3 interfaces: saved
// from one instance, restored into another, and what happens when the chunk
// a host hands back is damaged.
//
// VST3 has no separate current-program state: JUCE's host answers the
// framework's current-program state calls with nothing, and a host's preset
// (.vstpreset) carries the whole component state. So the program state is
// reached here through the preset-file form a host writes.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <cstring>
#include <functional>

#include "ExpectedParameters.h"
#include "HostedPlugin.h"

namespace lurio::vst3host
{
namespace
{

constexpr int bypassIndex = numOwnParameters; // the wrapper's bypass

// Parameter values that lie on the parameters' own grid (0.00001 steps,
// choice items), so that the stored text carries them exactly.
struct Setting
{
    int index;
    float value;
};
using Settings = std::vector<Setting>;

// clang-format off
const Settings settingsOfProgram5 {
    { 1, 2.0f / 3.0f },   // inChannel: Sum L+R
    { 2, 0.61234f },      // inputVol
    { 7, 1.0f },          // hiq: 8 x
    { 8, 1.0f },          // fxOn
    { 9, 1.0f },          // fxType: C
    { 14, 1.0f },         // ampType: III
    { 16, 0.33333f },     // ampGain
    { 23, 0.75f },        // cabType1: Vintage British
    { 35, 0.12345f },     // micAxis2
    { 41, 0.4f },         // outputVol
    { 42, 1.0f },         // limiterOn
};
// clang-format on

// clang-format off
const Settings settingsOfProgram7 {
    { 0, 0.0f },          // bypass: the chain off
    { 20, 0.9f },         // ampMaster
    { 30, 0.25f },        // micPan1
    { 32, 1.0f },         // cabType2: Standard British
};
// clang-format on

// Values set through the parameters come back through the stored text: within
// the parameters' resolution, far tighter than any step of a real loss.
constexpr float valueTolerance = 1.0e-6f;

// What a host should see: a program's defaults with the given settings, the
// wrapper's bypass off and the program parameter on that program.
std::vector<float> expectedValues (int program, const Settings& settings)
{
    std::vector<float> values;
    for (const auto& p : expectedParameters)
        values.push_back (p.kind == Kind::Choice ? p.defaultValue / (float) (choiceCount (p) - 1) : p.defaultValue);
    values.push_back (0.0f);
    values.push_back ((float) program / (float) (numPrograms - 1));
    for (const auto& s : settings)
        values[(size_t) s.index] = s.value;
    return values;
}

void expectSameValues (const std::vector<float>& expected, const std::vector<float>& actual, const char* what)
{
    ASSERT_EQ (expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], valueTolerance) << what << ": parameter " << i;
}

void apply (juce::AudioPluginInstance& instance, const Settings& settings)
{
    for (const auto& s : settings)
        setParameter (instance, s.index, s.value);
}

std::unique_ptr<juce::AudioPluginInstance> restoredFrom (juce::AudioPluginInstance& source)
{
    auto instance = makeInstance();
    if (instance != nullptr)
        restore (*instance, stateOf (source));
    return instance;
}

// An instance set through its host parameters in two programs, the way a
// user leaves a session: program 5 edited, then program 7 edited and current.
std::unique_ptr<juce::AudioPluginInstance> editedInstance()
{
    auto instance = makeInstance();
    if (instance == nullptr)
        return nullptr;
    instance->setCurrentProgram (5);
    apply (*instance, settingsOfProgram5);
    settle (*instance);
    instance->setCurrentProgram (7);
    apply (*instance, settingsOfProgram7);
    settle (*instance);
    return instance;
}

TEST (HostedState, EditedProgramsSurviveAProjectSaveAndLoad)
{
    auto saved = editedInstance();
    ASSERT_NE (saved, nullptr);
    const auto state = stateOf (*saved);

    auto loaded = makeInstance();
    ASSERT_NE (loaded, nullptr);
    restore (*loaded, state);
    EXPECT_EQ (loaded->getCurrentProgram(), 7);
    expectSameValues (expectedValues (7, settingsOfProgram7), parameterValues (*loaded), "program 7");
    settle (*loaded);
    // The plug-in writes back exactly what it was given: the whole program
    // table came through, not only the current program.
    EXPECT_EQ (componentChunk (stateOf (*loaded)), componentChunk (state));

    // The other edited program, selected through the host before saving.
    saved->setCurrentProgram (5);
    settle (*saved);
    auto again = restoredFrom (*saved);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getCurrentProgram(), 5);
    expectSameValues (expectedValues (5, settingsOfProgram5), parameterValues (*again), "program 5");
}

TEST (HostedState, WrapperBypassSurvivesAProjectSaveAndLoad)
{
    auto saved = makeInstance();
    ASSERT_NE (saved, nullptr);
    setParameter (*saved, bypassIndex, 1.0f);
    settle (*saved);
    auto loaded = restoredFrom (*saved);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getBypassParameter()->getValue(), 1.0f);
}

TEST (HostedState, HostPresetFileCarriesTheSettings)
{
    auto saved = editedInstance();
    ASSERT_NE (saved, nullptr);
    const auto preset = presetFileOf (*saved);
    ASSERT_GT (preset.getSize(), 0u);

    auto loaded = makeInstance();
    ASSERT_NE (loaded, nullptr);
    ASSERT_TRUE (loadPresetFile (*loaded, preset));
    // The plug-in tells the host to read its values again once the host's calls have
    // returned (never from inside them); the host then reads them on its message thread.
    for (int waited = 0; loaded->getCurrentProgram() != 7 && waited < 30000; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (loaded->getCurrentProgram(), 7);
    expectSameValues (expectedValues (7, settingsOfProgram7), parameterValues (*loaded), "preset");
}

// A host edit must land in the program that was current when the host made it,
// and a state saved after it must hold it, however soon the next call follows
// (on Linux the host calls from a thread other than the plug-in's message thread).
TEST (HostedState, EditJustBeforeAProgramChangeStaysInItsProgram)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    instance->setCurrentProgram (5);
    settle (*instance);
    apply (*instance, settingsOfProgram5);
    instance->setCurrentProgram (7);
    settle (*instance);
    instance->setCurrentProgram (5);
    settle (*instance);
    auto restored = restoredFrom (*instance);
    ASSERT_NE (restored, nullptr);
    expectSameValues (expectedValues (5, settingsOfProgram5), parameterValues (*restored), "program 5");
}

TEST (HostedState, EditJustBeforeASaveIsInTheState)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    apply (*instance, settingsOfProgram5);
    const auto state = stateOf (*instance);
    auto restored = makeInstance();
    ASSERT_NE (restored, nullptr);
    restore (*restored, state);
    expectSameValues (expectedValues (0, settingsOfProgram5), parameterValues (*restored), "program 0");
}

//==============================================================================
// A bank document of our own making in which every program and channel
// differs, handed to one instance as a host would, saved by it, and restored
// into a second instance.

// The text a stored value takes, and the host value it stands for.
struct StoredValue
{
    juce::String text;
    float hostValue;
};

StoredValue distinctValue (int program, int channel, int index)
{
    const auto& p = expectedParameters[index];
    const int seed = program * 7 + channel * 3 + index;
    switch (p.kind)
    {
        case Kind::Bool:
            return { seed % 2 == 1 ? "true" : "false", (float) (seed % 2) };
        case Kind::Choice:
        {
            const int items = choiceCount (p);
            const int item = seed % items;
            return { juce::String (item), (float) item / (float) (items - 1) };
        }
        case Kind::Float:
        default:
        {
            const float v = (float) ((seed * 2311) % 100000) / 100000.0f;
            return { juce::String (v, 5), v };
        }
    }
}

juce::String presetPathOf (int program, int channel)
{
    if (program == 3 && channel == 1) // characters the document has to escape
        return juce::String::fromUTF8 ("/home/u/A & B <x> \"q\" \xc3\xa9.blp");
    return "Preset " + juce::String (program) + (channel == 0 ? " A" : " B") + ".blp";
}

juce::String irPathOf (int program, int channel)
{
    return (program + channel) % 3 == 0 ? juce::String() : "/irs/p" + juce::String (program) + "c" + juce::String (channel) + ".wav";
}

constexpr int craftedCurrentProgram = 9; // its active channel is B

std::unique_ptr<juce::XmlElement> craftedBank (const juce::String& productId)
{
    auto root = std::make_unique<juce::XmlElement> ("brevinPatch");
    root->setAttribute ("version", "1.0");
    root->createNewChildElement ("DeviceName")->addTextElement ("Tornavel Lurio");
    auto* props = root->createNewChildElement ("Properties");
    props->setAttribute ("deviceProductID", productId);
    props->setAttribute ("deviceVersion", "1.4.0");
    props->setAttribute ("presetVersion", "5.0");
    props->setAttribute ("activePreset", craftedCurrentProgram);
    for (int program = 0; program < numPrograms; ++program)
    {
        auto* preset = props->createNewChildElement ("Preset");
        preset->setAttribute ("preset", program);
        preset->setAttribute ("activeChannel", program % 2);
        for (int channel = 0; channel < 2; ++channel)
        {
            auto* ch = preset->createNewChildElement ("Channel");
            ch->setAttribute ("channel", channel);
            ch->setAttribute ("presetPath", presetPathOf (program, channel));
            for (int i = 0; i < numOwnParameters; ++i)
            {
                auto* v = ch->createNewChildElement ("Value");
                v->setAttribute ("property", expectedParameters[i].name);
                v->setAttribute ("type", expectedParameters[i].kind == Kind::Bool ? "boolean" : "number");
                v->addTextElement (distinctValue (program, channel, i).text);
            }
            auto* t = ch->createNewChildElement ("Text");
            t->setAttribute ("property", "irPath");
            t->setAttribute ("type", "text");
            t->addTextElement (irPathOf (program, channel));
        }
    }
    auto* statics = root->createNewChildElement ("StaticParameterProperties");
    auto* lock = statics->createNewChildElement ("Value");
    lock->setAttribute ("property", "inChannel");
    lock->setAttribute ("type", "boolean");
    lock->addTextElement ("false");
    return root;
}

std::unique_ptr<juce::XmlElement> documentIn (const juce::MemoryBlock& hostState)
{
    const auto chunk = componentChunk (hostState);
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

void expectHostValuesOf (juce::AudioPluginInstance& instance, int program)
{
    const auto values = parameterValues (instance);
    for (int i = 0; i < numOwnParameters; ++i)
        EXPECT_NEAR (values[(size_t) i], distinctValue (program, program % 2, i).hostValue, valueTolerance)
            << "program " << program << ", " << expectedParameters[i].name;
}

TEST (HostedState, EveryProgramAndChannelSurvivesASaveAndLoad)
{
    auto first = makeInstance();
    ASSERT_NE (first, nullptr);
    // The product identifier is whatever the plug-in itself writes.
    const auto initial = documentIn (stateOf (*first));
    ASSERT_NE (initial, nullptr);
    ASSERT_NE (initial->getChildByName ("Properties"), nullptr);
    const auto productId = initial->getChildByName ("Properties")->getStringAttribute ("deviceProductID");
    EXPECT_TRUE (productId.isNotEmpty());

    juce::MemoryBlock bank;
    juce::AudioProcessor::copyXmlToBinary (*craftedBank (productId), bank);
    restore (*first, hostStateAround (bank));
    EXPECT_EQ (first->getCurrentProgram(), craftedCurrentProgram);
    expectHostValuesOf (*first, craftedCurrentProgram);

    settle (*first);
    const auto state = stateOf (*first);
    auto second = makeInstance();
    ASSERT_NE (second, nullptr);
    restore (*second, state);
    settle (*second);
    EXPECT_EQ (componentChunk (stateOf (*second)), componentChunk (state));

    // Everything a host cannot see through the parameters, as the second
    // instance writes it.
    const auto doc = documentIn (stateOf (*second));
    ASSERT_NE (doc, nullptr);
    const auto* props = doc->getChildByName ("Properties");
    ASSERT_NE (props, nullptr);
    EXPECT_EQ (props->getIntAttribute ("activePreset", -1), craftedCurrentProgram);
    int program = 0;
    for (const auto* preset : props->getChildWithTagNameIterator ("Preset"))
    {
        SCOPED_TRACE ("program " + std::to_string (program));
        EXPECT_EQ (preset->getIntAttribute ("activeChannel", -1), program % 2);
        int channel = 0;
        for (const auto* ch : preset->getChildWithTagNameIterator ("Channel"))
        {
            SCOPED_TRACE ("channel " + std::to_string (channel));
            EXPECT_EQ (ch->getStringAttribute ("presetPath"), presetPathOf (program, channel));
            int i = 0;
            for (const auto* v : ch->getChildWithTagNameIterator ("Value"))
            {
                if (i < numOwnParameters)
                    EXPECT_EQ (v->getAllSubText(), distinctValue (program, channel, i).text) << expectedParameters[i].name;
                ++i;
            }
            EXPECT_EQ (i, numOwnParameters);
            const auto* text = ch->getChildByName ("Text");
            ASSERT_NE (text, nullptr);
            EXPECT_EQ (text->getAllSubText(), irPathOf (program, channel));
            ++channel;
        }
        EXPECT_EQ (channel, 2);
        ++program;
    }
    EXPECT_EQ (program, numPrograms);
    const auto* statics = doc->getChildByName ("StaticParameterProperties");
    ASSERT_NE (statics, nullptr);
    ASSERT_NE (statics->getFirstChildElement(), nullptr);
    EXPECT_EQ (statics->getFirstChildElement()->getAllSubText(), juce::String ("false"));

    // A program selected through the host and saved comes back with the
    // values of its active channel.
    for (int p : { 0, 3, 17, 23 })
    {
        second->setCurrentProgram (p);
        settle (*second);
        auto third = restoredFrom (*second);
        ASSERT_NE (third, nullptr);
        EXPECT_EQ (third->getCurrentProgram(), p);
        expectHostValuesOf (*third, p);
    }
}

//==============================================================================
// Damaged chunks: nothing may crash, and the instance keeps its settings.

juce::MemoryBlock randomBytes (int size, juce::int64 seed)
{
    juce::MemoryBlock block ((size_t) size);
    juce::Random random (seed);
    for (size_t i = 0; i < block.getSize(); ++i)
        block[i] = (char) random.nextInt (256);
    return block;
}

juce::MemoryBlock withHeader (juce::uint32 magic, juce::uint32 length, const juce::MemoryBlock& body)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (body.getData(), body.getSize());
    out.writeByte (0);
    out.flush();
    return block;
}

juce::MemoryBlock firstBytes (const juce::MemoryBlock& block, size_t n)
{
    return { block.getData(), std::min (n, block.getSize()) };
}

constexpr juce::uint32 xmlMagic = 0x21324356; // "VC2!"

enum class Wrapping
{
    hostState,
    componentChunk
};

struct DamagedChunk
{
    const char* label;
    Wrapping wrapping;
    // Made from a valid chunk of another instance's settings.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& validChunk)> make;
};

void PrintTo (const DamagedChunk& c, std::ostream* os) { *os << c.label; }

class HostedDamagedState : public ::testing::TestWithParam<DamagedChunk>
{
};

TEST_P (HostedDamagedState, LeavesTheSettingsAsTheyWere)
{
    // Another instance's settings: restoring them would make program 11 current.
    auto source = makeInstance();
    ASSERT_NE (source, nullptr);
    source->setCurrentProgram (11);
    const auto validChunk = componentChunk (stateOf (*source));
    ASSERT_GT (validChunk.getSize(), 12000u); // long enough for every cut below

    auto victim = makeInstance();
    ASSERT_NE (victim, nullptr);
    victim->setCurrentProgram (2);
    setParameter (*victim, 16, 0.1f); // ampGain
    setParameter (*victim, 39, 0.3f); // micPan2
    setParameter (*victim, 3, 1.0f);  // gateOn
    settle (*victim);
    const auto valuesBefore = parameterValues (*victim);
    const auto chunkBefore = componentChunk (stateOf (*victim));

    const auto& c = GetParam();
    const auto damaged = c.make (validChunk);
    restore (*victim, c.wrapping == Wrapping::hostState ? damaged : hostStateAround (damaged));

    EXPECT_EQ (victim->getCurrentProgram(), 2);
    expectSameValues (valuesBefore, parameterValues (*victim), c.label);
    EXPECT_EQ (componentChunk (stateOf (*victim)), chunkBefore);
}

INSTANTIATE_TEST_SUITE_P (
    Chunks, HostedDamagedState,
    ::testing::Values (
        DamagedChunk { "RandomHostState", Wrapping::hostState,
                       [] (const juce::MemoryBlock&) { return randomBytes (5000, 1); } },
        DamagedChunk { "EmptyChunk", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); } },
        DamagedChunk { "RandomChunk", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock&) { return randomBytes (5000, 2); } },
        DamagedChunk { "RandomDocumentAfterValidHeader", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock&) { return withHeader (xmlMagic, 5000, randomBytes (5000, 3)); } },
        DamagedChunk { "HeaderOnly", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) { return firstBytes (valid, 8); } },
        DamagedChunk { "CutAfterTenBytes", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) { return firstBytes (valid, 10); } },
        // The sizes of the older binary formats are offered to their converters first.
        DamagedChunk { "CutToOldBankSize4424", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) { return firstBytes (valid, 4424); } },
        DamagedChunk { "CutToOldBankSize10664", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) { return firstBytes (valid, 10664); } },
        DamagedChunk { "CutToOldBankSize11240", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) { return firstBytes (valid, 11240); } },
        DamagedChunk { "CutInHalf", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) { return firstBytes (valid, valid.getSize() / 2); } },
        DamagedChunk { "CutNearTheDocumentEnd", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) {
                           const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (valid.getData()) + 4);
                           return firstBytes (valid, 8 + length - 40);
                       } },
        DamagedChunk { "LengthFieldZero", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) {
                           auto damaged = valid;
                           std::memset (static_cast<char*> (damaged.getData()) + 4, 0, 4);
                           return damaged;
                       } },
        DamagedChunk { "LengthFieldTopBitSet", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) {
                           auto damaged = valid;
                           static_cast<unsigned char*> (damaged.getData())[7] |= 0x80;
                           return damaged;
                       } },
        DamagedChunk { "WrongMagic", Wrapping::componentChunk,
                       [] (const juce::MemoryBlock& valid) {
                           auto damaged = valid;
                           static_cast<char*> (damaged.getData())[0] ^= 0x20;
                           return damaged;
                       } }),
    [] (const auto& info) { return std::string (info.param.label); });

} // namespace
} // namespace lurio::vst3host
