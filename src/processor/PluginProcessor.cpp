#include "processor/PluginProcessor.h"
#include "editor/TornavelLurioAudioProcessorEditor.h"

#include <juce_audio_plugin_client/utility/juce_PluginProcessCallListener.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lurio
{

namespace
{
// A float parameter's value for a host's text (0..1 is the range itself): a number
// beyond the range is its nearer end, and a text that reads as no finite number
// ("nan", "inf") gives NaN, which no parameter takes (the VST3 wrapper refuses the text).
float floatValueForText (const juce::String& text)
{
    const double v = text.getDoubleValue();
    return std::isfinite (v) ? (float) juce::jlimit (0.0, 1.0, v) : std::numeric_limits<float>::quiet_NaN();
}
} // namespace

TornavelLurioAudioProcessor::TornavelLurioAudioProcessor() : TornavelLurioAudioProcessor (TimerLeftToDerivedClass {})
{
    startDispatchTimer();
}

TornavelLurioAudioProcessor::TornavelLurioAudioProcessor (TimerLeftToDerivedClass)
{
    createParameters();

    StaticParameterProperty inChannelLock;
    inChannelLock.name = parameters[param::inChannel]->getName (64);
    inChannelLock.locked = true;
    inChannelLock.parameterIndex = param::inChannel;
    staticParameters.push_back (inChannelLock);
    textParameterInfos.push_back ({ 0, "irPath", {} });
    currentTexts[0] = {};

    initialiseProgramTable();
    committedChoices.fill (-1);
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (messageManager->isThisTheMessageThread())
            messageThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
}

TornavelLurioAudioProcessor::~TornavelLurioAudioProcessor()
{
    stopTimer();
    for (auto* p : parameters)
        if (p != nullptr)
            p->removeListener (this);
}

void TornavelLurioAudioProcessor::createParameters()
{
    const auto& descriptions = parameterDescriptions();
    for (int i = 0; i < numHostParameters; ++i)
    {
        const auto& d = descriptions[(size_t) i];
        const juce::ParameterID id { d.id, 1 };
        std::unique_ptr<juce::RangedAudioParameter> p;
        switch (d.kind)
        {
            case ParameterKind::Bool:
                p = std::make_unique<juce::AudioParameterBool> (id, d.name, d.defaultValue >= 0.5f);
                break;
            case ParameterKind::Choice:
                p = std::make_unique<juce::AudioParameterChoice> (id, d.name, juce::StringArray::fromTokens (d.choices, "|", ""),
                                                                  (int) d.defaultValue);
                break;
            case ParameterKind::Float:
                p = std::make_unique<juce::AudioParameterFloat> (
                    id, d.name, juce::NormalisableRange<float> (0.0f, 1.0f, 0.00001f), d.defaultValue,
                    juce::AudioParameterFloatAttributes().withValueFromStringFunction (floatValueForText));
                break;
        }
        parameters[(size_t) i] = p.get();
        addParameter (p.release());
        parameterInfos.push_back (ParameterInfo::fromDescription (i, d));
        parameters[(size_t) i]->addListener (this);
    }
}

void TornavelLurioAudioProcessor::initialiseProgramTable()
{
    currentProgram.store (0, std::memory_order_relaxed);
    for (auto& program : programs)
    {
        program.activeChannel = 0;
        for (int c = 0; c < 2; ++c)
        {
            program.presetName[(size_t) c] = defaultPresetName;
            auto& channel = program.channel[(size_t) c];
            for (int i = 0; i < numHostParameters; ++i)
            {
                const float v = parameterInfos[(size_t) i].normalisedDefault();
                channel.values[(size_t) i] = v;
                parameters[(size_t) i]->setValue (v);
                acceptedValues[(size_t) i].store (v, std::memory_order_relaxed);
            }
            for (int k = 0; k < numTextParameters; ++k)
            {
                channel.texts[(size_t) k] = getTextParameterDefault (k);
                currentTexts[(size_t) k] = channel.texts[(size_t) k];
            }
        }
    }
}

//==============================================================================
juce::AudioProcessorEditor* TornavelLurioAudioProcessor::createEditor()
{
    return new TornavelLurioAudioProcessorEditor (*this);
}

juce::int32 TornavelLurioAudioProcessor::aaxPluginIdForLayout (const juce::AudioChannelSet& in,
                                                               const juce::AudioChannelSet& out,
                                                               bool forAudioSuite) noexcept
{
    int n = 0;
    if (in == juce::AudioChannelSet::mono())
    {
        if (out == juce::AudioChannelSet::mono())
            n = 2;
        else if (out == juce::AudioChannelSet::stereo())
            n = 1;
    }
    const juce::int32 base = forAudioSuite ? 0x6A796161 /* 'jyaa' */ : 0x6A636161 /* 'jcaa' */;
    return base + n;
}

const juce::String TornavelLurioAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numPrograms)
        return {};
    juce::String stored;
    {
        // Hosts ask from threads of their own, also while a state restore rewrites the names.
        const std::lock_guard<std::recursive_mutex> lock (controlMutex);
        const auto& program = programs[(size_t) index];
        stored = program.presetName[(size_t) (program.activeChannel & 1)];
    }
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                            .getChildFile ("Brevin")
                            .getChildFile ("Presets")
                            .getChildFile ("TornavelLurio");
    // Older presets stored Windows paths: take the text after the last separator of either kind.
    const auto name = stored.fromLastOccurrenceOf ("\\", false, false);
    const auto file = juce::File::isAbsolutePath (name) ? juce::File (name) : folder.getChildFile (name);
    return file.getFileNameWithoutExtension();
}

//==============================================================================
// Program table

float TornavelLurioAudioProcessor::getProgramValue (int index) const
{
    return index >= 0 && index < numHostParameters ? currentChannel().values[(size_t) index] : 0.0f;
}

void TornavelLurioAudioProcessor::setParameterValue (int index, float value)
{
    // The host is told the value the parameter takes.
    if (index >= 0 && index < numHostParameters && std::isfinite (value))
        parameters[(size_t) index]->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

juce::String TornavelLurioAudioProcessor::getParameterInfoName (int index) const
{
    return index >= 0 && index < (int) parameterInfos.size() ? parameterInfos[(size_t) index].name : juce::String();
}

float TornavelLurioAudioProcessor::getParameterDefaultValue (int index) const
{
    return index >= 0 && index < (int) parameterInfos.size() ? parameterInfos[(size_t) index].normalisedDefault() : 0.0f;
}

juce::String TornavelLurioAudioProcessor::getCurrentPresetName() const
{
    const auto& p = programs[(size_t) currentProgramIndex()];
    return p.presetName[(size_t) (p.activeChannel & 1)];
}

juce::String TornavelLurioAudioProcessor::getPresetName (int channel) const
{
    if (channel < 0 || channel > 1)
        return {};
    return programs[(size_t) currentProgramIndex()].presetName[(size_t) channel];
}

void TornavelLurioAudioProcessor::setCurrentPresetName (const juce::String& name)
{
    auto& p = getCurrentProgramRecord();
    p.presetName[(size_t) (p.activeChannel & 1)] = name;
}

void TornavelLurioAudioProcessor::copyChannel (int from, int to)
{
    if (from < 0 || from > 1 || to < 0 || to > 1)
        return;
    auto& p = getCurrentProgramRecord();
    p.channel[(size_t) to] = p.channel[(size_t) from];
}

bool TornavelLurioAudioProcessor::isParameterStatic (const juce::String& name) const
{
    for (const auto& s : staticParameters)
        if (s.name == name)
            return s.locked;
    return false;
}

void TornavelLurioAudioProcessor::setParameterStatic (const juce::String& name, bool locked)
{
    for (auto& s : staticParameters)
        if (s.name == name)
            s.locked = locked;
}

juce::String TornavelLurioAudioProcessor::getIrFilePath() const
{
    return currentChannel().texts[0];
}

//==============================================================================
// Lifecycle

void TornavelLurioAudioProcessor::allocateScratch (int numSamples, bool grow)
{
    for (auto* buffer : { &stompCopyLeft, &stompCopyRight, &ampCopyLeft, &ampCopyRight, &dryLeft, &dryRight })
    {
        if (grow || buffer->size() < (size_t) numSamples)
            buffer->assign ((size_t) numSamples, 0.0f);
        std::fill (buffer->begin(), buffer->begin() + numSamples, 0.0f);
    }
}

void TornavelLurioAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const int n = std::max (1, samplesPerBlock);
    // A rate of zero or below, or NaN, would give infinite meter and ramp constants.
    const double fs = (sampleRate > 0.0 && std::isfinite (sampleRate)) ? sampleRate : 44100.0;
    {
        // The host's thread prepares while the control side may be at work on another
        // (the timer's dispatch, a program change, the A/B switch): the rates, ramp
        // lengths and module set-ups change under the control lock, as every reader
        // of them on the control side holds it.
        const std::lock_guard<std::recursive_mutex> lock (controlMutex);
        prepareUnderControlLock (fs, n);
    }
    // A new rate gives the limiter another window: the host asks for the delay once
    // it has prepared the plug-in.
    reportLatency();
}

void TornavelLurioAudioProcessor::prepareUnderControlLock (double fs, int n)
{
    blockSize = n;
    const bool grow = maxPreparedBlockSize < n;
    if (grow)
        maxPreparedBlockSize = n;
    allocateScratch (n, grow);

    rampLength = rampLengthForRate (fs);
    rampStep = 1.0f / (float) rampLength;
    mixRamp.count = rampLength;
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);

    const float fsFloat = (float) fs;
    inputMeterDecay = std::exp (-1000.0f / (fsFloat * 200.0f));
    clipHoldStep = (float) n / fsFloat;

    modules.forEachModule ([fsFloat] (ModuleModel& m, ModuleRole, int) { m.setSampleRate (fsFloat); });
    modules.forEachModule ([n, grow] (ModuleModel& m, ModuleRole, int) { m.setBlockSize (n, grow); });

    passThrough.requestClear();
    applyAllParameters (true);
    prepared.store (true, std::memory_order_relaxed);
}

int TornavelLurioAudioProcessor::choiceIndex (int index) const noexcept
{
    const auto& info = parameterInfos[(size_t) index];
    return (int) std::lround (parameterValue (index) * (float) info.numSteps);
}

namespace
{
// The processor as the plug-in wrappers (and the standalone host) create it: the VST3
// wrapper tells it when each of the host's process calls begins and ends, so that the
// host's parameter changes it delivers before the block are known to come from the
// audio thread of that call.
class WrappedProcessor final : public TornavelLurioAudioProcessor,
                               public juce::PluginProcessCallListener // public: the wrapper finds it by dynamic_cast
{
public:
    // A host makes and deletes the plug-in on a thread of its own while the message
    // thread runs the timers: the timer runs only while the object is whole.
    WrappedProcessor() : TornavelLurioAudioProcessor (TimerLeftToDerivedClass {}) { startDispatchTimer(); }
    ~WrappedProcessor() override { stopDispatchTimer(); }

private:
    void processCallStarted() noexcept override { beginProcessCall(); }
    void processCallFinished() noexcept override { endProcessCall(); }
};
} // namespace

} // namespace lurio

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new lurio::WrappedProcessor();
}
