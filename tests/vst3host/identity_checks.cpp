// What a host learns about the plug-in before it runs any audio: the
// description it scans from the bundle, the parameter list it builds its
// automation lanes from, and the channel layouts it may open.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include "DirectVst3.h"
#include "ExpectedParameters.h"
#include "HostedPlugin.h"

namespace lurio::vst3host
{
namespace
{

// Fixture that gives each test a fresh hosted instance. The ASSERT_NE in SetUp only leaves SetUp,
// but gtest skips the test body after a fatal failure in SetUp, so the tests may use instance
// without checking it for null.
class HostedPluginIdentity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createInstance fills error when it fails; error is kept as a member so the assertion can
        // print why.
        instance = createInstance (error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Scans the bundle itself rather than an instance: the scan must yield exactly one description,
// and every field a host stores about the plug-in is checked on it.
TEST (HostedPluginScan, BundleDescribesOneDistortionEffectOfBrevin)
{
    ASSERT_TRUE (bundleFile().isDirectory()) << bundleFile().getFullPathName();
    auto found = describeBundle();
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found.getFirst();

    EXPECT_EQ (d.pluginFormatName, juce::String ("VST3"));
    EXPECT_EQ (d.name, juce::String ("Tornavel Lurio"));
    EXPECT_EQ (d.manufacturerName, juce::String ("Brevin"));
    EXPECT_EQ (d.version, juce::String ("1.4.0"));
    EXPECT_TRUE (d.category.contains ("Fx")) << d.category;
    EXPECT_TRUE (d.category.contains ("Distortion")) << d.category;
    EXPECT_FALSE (d.isInstrument);

    // Hosts key saved projects by the component's class ID, which the wrapper
    // builds from the manufacturer and plug-in codes (BVN_, BVTl): the host's
    // id is a hash of the ID's four words.
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu, 0x42564E5Fu /* BVN_ */, 0x4256546Cu /* BVTl */ };
    // Folds the four words in order as hash * 31 + w in unsigned 32-bit arithmetic, so each step
    // wraps modulo 2^32; the result is then reinterpreted as int to compare with the signed
    // uniqueId.
    juce::uint32 hash = 0;
    for (auto w : words)
        hash = hash * 31 + w;
    EXPECT_EQ (d.uniqueId, (int) hash);
}

// An effect answers with no MIDI either way, no tail, and one main bus each way, two channels each
// before any layout is set.
TEST_F (HostedPluginIdentity, AnswersAsAnAudioEffectWithoutMidi)
{
    EXPECT_EQ (instance->getName(), juce::String ("Tornavel Lurio"));
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_FALSE (instance->isMidiEffect());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getBusCount (true), 1);
    EXPECT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
}

TEST_F (HostedPluginIdentity, ParametersAreOursByIndexThenTheWrapperBypassAndProgram)
{
    const auto& params = instance->getParameters();
    // The host's list is the plug-in's own parameters and then two more from the wrapper; a count
    // off by two means one group is missing.
    ASSERT_EQ (params.size(), numOwnParameters + 2);

    for (int i = 0; i < numOwnParameters; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        const auto& e = expectedParameters[i];
        // A null here means the instance returned a parameter of another type, without the
        // getParameterID the next checks need.
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (p, nullptr);

        // Legacy index-based IDs: the VST3 parameter ID is the index.
        EXPECT_EQ (p->getParameterID(), juce::String (i));
        EXPECT_EQ (p->getName (128), juce::String (e.name));
        EXPECT_TRUE (p->isAutomatable());

        // A choice's defaultValue holds an item index, so it is normalised as item / (items - 1):
        // default item 2 of four items gives 2/3, about 0.667. The texts are read the same way,
        // item 1 of four at 1/3.
        float normalisedDefault = e.defaultValue;
        if (e.kind == Kind::Choice)
        {
            const auto choices = juce::StringArray::fromTokens (e.choices, "|", "");
            ASSERT_EQ (choices.size(), choiceCount (e));
            const int last = choices.size() - 1;
            normalisedDefault = e.defaultValue / (float) last;
            // A choice has one step per item, so getNumSteps equals the item count rather than the
            // count less one.
            EXPECT_EQ (p->getNumSteps(), choices.size());
            for (int item = 0; item <= last; ++item)
                EXPECT_EQ (p->getText ((float) item / (float) last, 128), choices[item]) << "item " << item;
        }
        else if (e.kind == Kind::Bool)
        {
            EXPECT_EQ (p->getNumSteps(), 2);
        }

        // The instance starts at the defaults, and a host's "reset to default"
        // lands on them too.
        EXPECT_NEAR (p->getDefaultValue(), normalisedDefault, 1.0e-4f);
        EXPECT_NEAR (p->getValue(), normalisedDefault, 1.0e-4f);
    }

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // The bypass must sit at index numOwnParameters, right after the plug-in's own; the program
    // follows at the next index, with that index as its ID too.
    EXPECT_EQ (bypass, params[numOwnParameters]);
    EXPECT_EQ (bypass->getName (128), juce::String ("Bypass"));
    EXPECT_EQ (bypass->getValue(), 0.0f);

    auto* program = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[numOwnParameters + 1]);
    ASSERT_NE (program, nullptr);
    EXPECT_EQ (program->getName (128), juce::String ("Program"));
    EXPECT_EQ (program->getParameterID(), juce::String (numOwnParameters + 1));
    // The program parameter has one step per program.
    EXPECT_EQ (program->getNumSteps(), numPrograms);
    EXPECT_EQ (program->getValue(), 0.0f);
}

TEST_F (HostedPluginIdentity, OffersTwentyFourNamedPrograms)
{
    // Each program is expected to carry the same name; switching to 17, inside 0..numPrograms-1,
    // must be kept.
    EXPECT_EQ (instance->getNumPrograms(), numPrograms);
    EXPECT_EQ (instance->getCurrentProgram(), 0);
    for (int i = 0; i < numPrograms; ++i)
        EXPECT_EQ (instance->getProgramName (i), juce::String ("Midcut Sharp Amp")) << "program " << i;

    instance->setCurrentProgram (17);
    EXPECT_EQ (instance->getCurrentProgram(), 17);
}

// The controller's and the component's calls that take an index, with indices no
// host should send: an answer, never an exception across the interface (the SDK's
// controller threw std::out_of_range from getParameterInfo, which ended the host).
TEST_F (HostedPluginIdentity, CallsThatTakeAnIndexAnswerIndicesOutsideTheirListsWithoutThrowing)
{
    using namespace Steinberg;
    // DirectController gives the plug-in's VST3 edit controller, so these calls go to the
    // interface as a host makes them.
    DirectController controller (*instance);
    ASSERT_TRUE (controller.isValid());
    const int numHostParameters = numOwnParameters + 2; // and the wrapper's bypass and program
    ASSERT_EQ (controller->getParameterCount(), numHostParameters);

    Vst::ParameterInfo info {};
    // Both ends of 0..count-1 answer kResultOk; -1, count and 1000 must answer kInvalidArgument
    // exactly, while the unit, program and bus calls below need only answer something other than
    // kResultOk.
    for (const int index : { 0, numHostParameters - 1 })
        EXPECT_EQ (controller->getParameterInfo (index, info), kResultOk) << index;
    for (const int index : { -1, numHostParameters, 1000 })
        EXPECT_EQ (controller->getParameterInfo (index, info), kInvalidArgument) << index;

    Vst::IUnitInfo* units = nullptr;
    // queryInterface adds a reference to the returned interface, which release gives back once the
    // unit checks are done.
    ASSERT_EQ (controller->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)), kResultOk);
    Vst::UnitInfo unit {};
    Vst::ProgramListInfo list {};
    Vst::String128 name {};
    EXPECT_EQ (units->getProgramListInfo (0, list), kResultOk);
    for (const int index : { -1, units->getUnitCount(), 1000 })
        EXPECT_NE (units->getUnitInfo (index, unit), kResultOk) << index;
    // Only program list 0 is answered, so 1 is already outside the list; list.id from that valid
    // list then aims the name calls at indices outside 0..numPrograms-1.
    for (const int index : { -1, 1, 1000 })
        EXPECT_NE (units->getProgramListInfo (index, list), kResultOk) << index;
    for (const int index : { -1, numPrograms, 1000 })
        EXPECT_NE (units->getProgramName (list.id, index, name), kResultOk) << index;
    units->release();

    // The cast relies on the hosted VST3 instance's platform data being its component interface.
    auto* component = static_cast<Vst::IComponent*> (instance->getPlatformSpecificData());
    ASSERT_NE (component, nullptr);
    Vst::BusInfo bus {};
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)), kResultOk);
    Vst::SpeakerArrangement arrangement = 0;
    // Each direction has only bus 0, so index 1 is the first outside the list.
    for (const int index : { -1, 1, 1000 })
    {
        EXPECT_NE (component->getBusInfo (Vst::kAudio, Vst::kInput, index, bus), kResultOk) << index;
        EXPECT_NE (component->activateBus (Vst::kAudio, Vst::kOutput, index, true), kResultOk) << index;
        EXPECT_NE (processor->getBusArrangement (Vst::kInput, index, arrangement), kResultOk) << index;
    }
    processor->release();
}

// One layout case: the main input and output channel sets and whether the plug-in must take them.
struct LayoutCase
{
    const char* label;
    juce::AudioChannelSet in, out;
    bool accepted;
};

// Lets gtest print a failing case by its label instead of its bytes.
void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.label; }

class HostedPluginLayouts : public HostedPluginIdentity,
                            public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (HostedPluginLayouts, AcceptsExactlyTheThreeEffectLayouts)
{
    const auto& c = GetParam();
    const auto layout = layoutOf (c.in, c.out);
    // The check and the set must agree: an accepted layout must also be applied, and a refused one
    // must make setBusesLayout return false.
    EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted);
    EXPECT_EQ (instance->setBusesLayout (layout), c.accepted);
    if (c.accepted)
    {
        // Once accepted, the channel totals follow the new layout, for example MonoToStereo gives
        // one in and two out.
        EXPECT_EQ (instance->getTotalNumInputChannels(), c.in.size());
        EXPECT_EQ (instance->getTotalNumOutputChannels(), c.out.size());
    }
}

// The last argument names each instance by its label, so a result reads as
// Layouts/HostedPluginLayouts.AcceptsExactlyTheThreeEffectLayouts/MonoToStereo.
INSTANTIATE_TEST_SUITE_P (
    Layouts, HostedPluginLayouts,
    ::testing::Values (
        LayoutCase { "StereoToStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        LayoutCase { "MonoToStereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
        LayoutCase { "MonoToMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        LayoutCase { "StereoToMono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        LayoutCase { "SurroundToSurround", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
        LayoutCase { "QuadToStereo", juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::stereo(), false }),
    [] (const auto& info) { return std::string (info.param.label); });

} // namespace
} // namespace lurio::vst3host
