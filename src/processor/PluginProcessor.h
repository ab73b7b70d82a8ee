#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ChainModules.h"
#include "processor/ChainRamps.h"
#include "processor/GuiFlags.h"
#include "dsp/PassThroughDelay.h"
#include "dsp/SampleRateBands.h"
#include "dsp/threading/RequestSet.h"
#include "processor/ModuleModel.h"
#include "processor/Parameters.h"
#include "processor/StateXml.h"

namespace lurio
{

class TornavelLurioAudioProcessor : public juce::AudioProcessor,
                                    public TextParameterModel,
                                    public juce::AudioProcessorParameter::Listener,
                                    private juce::Timer
{
public:
    TornavelLurioAudioProcessor();
    ~TornavelLurioAudioProcessor() override;

protected:
    // For a class made from this one: the 10 ms timer is left to it, to start once it
    // is whole and stop before it goes (the message thread would otherwise call the
    // timer of an object still being made or unmade on another thread).
    struct TimerLeftToDerivedClass {};
    explicit TornavelLurioAudioProcessor (TimerLeftToDerivedClass);
    void startDispatchTimer() { startTimer (10); }
    void stopDispatchTimer() { stopTimer(); }

public:

    //==========================================================================
    // Lifecycle and audio chain
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { runBlock (buffer, false); }
    using juce::AudioProcessor::processBlock;
    // The host's bypass: as the chain's own switch (`bypass` off), the chain fades out
    // over the ramp length and then passes the input on, delayed by the latency the
    // host was told; released, it fades back in.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { runBlock (buffer, true); }
    using juce::AudioProcessor::processBlockBypassed;

    //==========================================================================
    // Identity
    const juce::String getName() const override { return "Tornavel Lurio"; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return numPrograms; }
    // Without the control lock: hosts ask from any thread, also while a state restore
    // switches the program.
    int getCurrentProgram() override { return currentProgramIndex(); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    // The AAX plug-in ID of each main-bus layout.
    static juce::int32 aaxPluginIdForLayout (const juce::AudioChannelSet& in,
                                             const juce::AudioChannelSet& out,
                                             bool forAudioSuite) noexcept;
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& in,
                                                const juce::AudioChannelSet& out,
                                                bool forAudioSuite) const override
    {
        return aaxPluginIdForLayout (in, out, forAudioSuite);
    }

    //==========================================================================
    // Stored state and preset files (ProcessorState.cpp, StateWriter.cpp, StateReaders.cpp)

    // Written into every document and checked when a preset file is loaded.
    // Fixed for the life of the product: changing it orphans every saved preset.
    static constexpr const char* deviceProductID = "com.brevin.tornavellurio";

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock&) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    // All 24 programs (false) or the current channel as a preset file (true).
    std::unique_ptr<juce::XmlElement> createPatchXml (bool currentProgramOnly) const;
    // Both channels of the current program.
    std::unique_ptr<juce::XmlElement> createProgramXml() const;

    // Result codes of loadPresetFile.
    enum PresetLoadResult
    {
        presetNotLoaded = 0,
        presetLoaded = 1,
        presetForAnotherProduct = 2,
        presetFromNewerVersion = 4
    };
    int loadPresetFile (const juce::String& path);
    bool differsFromPresetFile (const juce::String& path);

    //==========================================================================
    // Parameter table and programs
    float getProgramValue (int index) const;
    void setParameterValue (int index, float value);
    juce::String getParameterInfoName (int index) const;
    float getParameterDefaultValue (int index) const;
    juce::String getCurrentPresetName() const;
    juce::String getPresetName (int channel) const;
    void setCurrentPresetName (const juce::String& name);
    void copyChannel (int from, int to);
    bool isParameterStatic (const juce::String& name) const;
    void setParameterStatic (const juce::String& name, bool locked);
    juce::String getIrFilePath() const;

    const std::vector<ParameterInfo>& getParameterInfos() const noexcept { return parameterInfos; }
    PresetProgram& getProgram (int index) { return programs[(size_t) index]; }
    PresetProgram& getCurrentProgramRecord() { return programs[(size_t) currentProgramIndex()]; }
    ChannelState& currentChannel() { return getCurrentProgramRecord().channel[(size_t) getCurrentProgramRecord().activeChannel]; }
    const ChannelState& currentChannel() const
    {
        const auto& p = programs[(size_t) currentProgramIndex()];
        return p.channel[(size_t) p.activeChannel];
    }
    juce::RangedAudioParameter& parameter (int index) const { return *parameters[(size_t) index]; }

    //==========================================================================
    // The host's process call. Whatever thread is inside one is the audio thread for
    // that call: hosts run the calls on whichever thread of a pool is free, and a
    // plug-in wrapper delivers the host's parameter changes of a call on its thread
    // before it calls processBlock. The VST3 wrapper marks its whole call (see
    // createPluginFilter), processBlock marks itself; the marks nest. Calls never
    // overlap (the host's contract).
    void beginProcessCall() noexcept;
    void endProcessCall() noexcept;
    bool isInsideProcessCall() const noexcept; // the calling thread
    class ScopedProcessCall
    {
    public:
        explicit ScopedProcessCall (TornavelLurioAudioProcessor& p) noexcept : processor (p) { processor.beginProcessCall(); }
        ~ScopedProcessCall() noexcept { processor.endProcessCall(); }

    private:
        TornavelLurioAudioProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (ScopedProcessCall)
    };

    //==========================================================================
    // Parameter dispatch
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    // Stores the change (program table, refresh flag, the modules' settings) and
    // commits it.
    void dispatchParameterChange (int index, float value);
    // Dispatches what the listener left waiting: the changes that arrived inside a
    // process call (host automation, which a plug-in wrapper delivers there) or found
    // the control lock taken, and the commits of changes stored on a control thread
    // while another thread may run the blocks. Runs on the message thread's timer
    // (offline, at the next block); callable directly where no message loop runs.
    void dispatchDeferredParameterChanges();
    bool hasDeferredParameterChanges() const noexcept
    {
        return deferredChanges.hasPending() || pendingCommits.hasPending();
    }
    void commitParameterChange (int index);
    void commitStompParameter (int moduleIndex);
    void commitAmpParameter (int moduleIndex);
    void startStompCrossfade();
    void startAmpCrossfade();
    void applyAllParameters (bool forceAll);
    void reapplyAllParameters();
    void updateCabinet();
    void updateRefreshForParameter (const juce::String& name);
    // The panel's own choice of an impulse-response file: as setTextParameter (0, path),
    // but false when the stage refused the file for what it is or holds (the path of
    // before stays, see NewAmpIRLoader), and then the caller says so itself: the
    // refusal flag (irFileRefused) is lowered again.
    bool setIrFilePath (const juce::String& path);

    // Text parameter (the impulse-response path). A file the stage refuses for what it
    // is or holds never stays named: a new path naming one leaves the path of before
    // (sound, program table and state), one loaded again (a program change, a state or
    // preset load, a prepare) is dropped; either way irFileRefused is raised for the
    // panel, which says why (the stage's getLastRefusal).
    void setTextParameter (int index, const juce::String& value) override;
    void commitTextParameter (int index) override;
    juce::String getTextParameter (int index) const override;
    juce::String getTextParameterName (int index) const override;
    juce::String getTextParameterDefault (int index) const override;
    int getNumTextParameters() const override { return numTextParameters; }

    //==========================================================================
    // GUI flags and meters
    GuiFlags& guiFlags() noexcept { return flags; }
    bool isCabsetVisible() const noexcept { return flags.cabsetVisible.load (std::memory_order_relaxed); }
    void markGuiRefreshNeeded() noexcept { GuiFlags::raise (flags.guiRefreshNeeded); }
    void markPresetNameChanged() noexcept { GuiFlags::raise (flags.presetNameChanged); }
    void markAbChannelChanged() noexcept { GuiFlags::raise (flags.abChannelChanged); }
    void markCabAChanged() noexcept { GuiFlags::raise (flags.cabAChanged); }
    void markCabBChanged() noexcept { GuiFlags::raise (flags.cabBChanged); }
    void markStereoCabIrChanged() noexcept { GuiFlags::raise (flags.stereoCabIrChanged); }
    void markMicAChanged() noexcept { GuiFlags::raise (flags.micAChanged); }
    void markMicBChanged() noexcept { GuiFlags::raise (flags.micBChanged); }

    float getInputMeterLevel() const noexcept { return inputMeterLevel.load (std::memory_order_relaxed); }
    float getOutputClipLevel() const noexcept { return outputClipLevel.load (std::memory_order_relaxed); }
    bool areParameterCommitsEnabled() const noexcept { return parameterCommitsEnabled.load (std::memory_order_relaxed); }
    void setParameterCommitsEnabled (bool enabled) noexcept { parameterCommitsEnabled.store (enabled, std::memory_order_relaxed); }
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_relaxed); }
    int getRampLength() const noexcept { return rampLength; }
    float getInputMeterDecay() const noexcept { return inputMeterDecay; }
    float getClipHoldStep() const noexcept { return clipHoldStep; }
    // The chain's delay: the limiter's look-ahead (W - 1 samples) at the prepared rate,
    // whether the limiter is on or off (switched off, it delays by as much). The host
    // is told it (setLatencySamples) in prepareToPlay; the processor's timer tells it
    // again should that report have found another one under way.
    int getChainLatency() const noexcept { return chainLatency.load (std::memory_order_relaxed); }
    // Audio-side crossfade state, for inspection between blocks.
    const ModelCrossfade& getStompCrossfade() const noexcept { return stompCrossfade; }
    const ModelCrossfade& getAmpCrossfade() const noexcept { return ampCrossfade; }

    //==========================================================================
    // The modules, in chain order (ChainModules.h), and their names in the chain.
    ChainModules modules;
    OldNoiseGate& gate = modules.get<OldNoiseGate>();
    TSStomp& tsStomp = modules.get<TSStomp>();
    CBStomp& cbStomp = modules.get<CBStomp>();
    OCStomp& ocStomp = modules.get<OCStomp>();
    LurioI& lurioI = modules.get<LurioI>();
    LurioII& lurioII = modules.get<LurioII>();
    LurioIII& lurioIII = modules.get<LurioIII>();
    OldLurioHesperoneCabinet& cabinet = modules.get<OldLurioHesperoneCabinet>();
    NewAmpIRLoader& irLoader = modules.get<NewAmpIRLoader>();
    NewAmpLimiter& limiter = modules.get<NewAmpLimiter>();

    // The model of a family (stomp or amp) with a type index; nullptr for none.
    ModuleModel* modelOf (ModuleRole family, int type) noexcept { return modules.find (family, type); }

private:
    using PresetVersion = statexml::PresetVersion;
    enum class PatchMode
    {
        bank,
        preset
    };

    // Where the converters of the older binary programs and banks plug in: a
    // chunk of one of their record sizes is offered first, and read as XML
    // when it is declined (false).
    bool convertLegacyChunk (const void* data, int sizeInBytes, bool bank);

    // setStateInformation (bank) and setCurrentProgramStateInformation.
    void restoreState (const void* data, int sizeInBytes, bool bank);
    void readStateDocument (const juce::XmlElement* document, bool bank);
    int readPatchXml (const juce::XmlElement& root, PatchMode mode, PresetVersion version);
    void readProgramXml (const juce::XmlElement& root, PresetVersion version);
    void readChannelValues (const juce::XmlElement* first, PresetProgram& program, int channel, PresetVersion version);
    void applyPresetValues (const juce::XmlElement* first, PresetVersion version);
    bool differsFromPatchXml (const juce::XmlElement* root, PresetVersion version) const;
    void readStaticParameters (const juce::XmlElement* first);
    void writeChannelValues (juce::XmlElement& parent, int program, int channel) const;
    void writeStaticParameters (juce::XmlElement& root) const;

    void createParameters();
    void initialiseProgramTable();
    void allocateScratch (int numSamples, bool grow);
    void prepareUnderControlLock (double sampleRate, int samplesPerBlock);
    // The parameter object's value, within 0..1; while it holds one that is not a number
    // (a host's, until the listener puts it right), the last value it accepted.
    float parameterValue (int index) const noexcept
    {
        const float v = parameters[(size_t) index]->getValue();
        return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : acceptedValues[(size_t) index].load (std::memory_order_relaxed);
    }
    int choiceIndex (int index) const noexcept;
    // One block through the chain; with hostBypassed, as with the chain switched off.
    void runBlock (juce::AudioBuffer<float>&, bool hostBypassed);
    bool processChunk (float* left, float* right, int n, int numIn, bool stereoOut, bool hostBypassed);
    // Passed on, the input still goes through the limiter (its output unused), so that
    // its delay lines and level follow the input: the chain resumes from them.
    void keepLimiterCurrent (const float* left, const float* right, int n, bool stereoOut);
    // Start of a block: tells the models whether the host renders offline, and then
    // dispatches at once what the real-time path leaves to the timer.
    void prepareBlockBoundary();
    ModelCrossfade& crossfadeOf (ModuleRole family) noexcept { return family == ModuleRole::stomp ? stompCrossfade : ampCrossfade; }
    void commitModelParameter (ModuleRole family, int moduleIndex);
    void startCrossfade (ModuleRole family);
    void applyAllModuleParameters (bool forceAll);
    // After a call into the impulse-response stage: a file it refused since the last
    // look leaves the program table and the current texts with the path the stage kept
    // (under controlMutex), and the panel is told.
    void followIrRefusals();
    unsigned irRefusalsSeen = 0; // under controlMutex
    void runModelStage (ModuleRole family, float* left, float* right, bool stereo, int n, float* copyLeft, float* copyRight);

    std::array<juce::RangedAudioParameter*, numHostParameters> parameters {};
    // The value each parameter last accepted from its listener (finite, within 0..1).
    std::array<std::atomic<float>, numHostParameters> acceptedValues {};
    // The value a change brings, as the parameter may hold it: within 0..1; nothing for
    // a value that is not a finite number, which the parameter gives back (listener).
    std::optional<float> acceptValue (int index, float value) noexcept;
    std::vector<ParameterInfo> parameterInfos;
    std::vector<TextParameterInfo> textParameterInfos;
    std::vector<StaticParameterProperty> staticParameters;
    std::array<juce::String, numTextParameters> currentTexts;
    std::array<PresetProgram, numPrograms> programs;
    // Written under controlMutex; read anywhere.
    std::atomic<int> currentProgram { 0 };
    int currentProgramIndex() const noexcept { return currentProgram.load (std::memory_order_relaxed); }

    GuiFlags flags;
    std::atomic<bool> parameterCommitsEnabled { false };

    int blockSize = 512;
    int maxPreparedBlockSize = 0;
    // Set once by the first prepareToPlay (a host thread); read by every thread.
    std::atomic<bool> prepared { false };
    int rampLength = 2048;
    float rampStep = 1.0f / 2048.0f;
    float inputMeterDecay = 0.0f;
    float clipHoldStep = 0.0f;
    std::atomic<float> inputMeterLevel { 0.0f };
    std::atomic<float> outputClipLevel { 0.0f };
    float clipHoldTime = 1.0f;
    bool processingOn = true; // audio thread only

    // Serialises the control side (the editor's and the host's threads, the deferred
    // dispatch): the modules' commits, the program switch and the state calls (save,
    // restore, preset load and comparison) never interleave. The audio thread never
    // takes it. Recursive: a program change dispatches parameters.
    std::recursive_mutex controlMutex;

    // The thread inside the host's process call (none between calls), and how deeply
    // it is marked: written by that thread only.
    std::atomic<std::thread::id> processCallThread {};
    std::atomic<int> processCallDepth { 0 };
    // The thread that has run every block so far (none before the first). Once blocks
    // have run on two threads (a host's pool, a restarted device), no thread is the one
    // that runs them.
    std::atomic<std::thread::id> blocksThread {};
    std::atomic<bool> blocksOnSeveralThreads { false };
    void noteBlockThread() noexcept; // processBlock
    // No other thread can be running blocks while the calling thread, outside a process
    // call, is in the listener: it runs them all, or none has run yet and it is the
    // message thread.
    bool noOtherThreadRunsBlocks (std::thread::id self) const noexcept;
    // The message thread, as last seen (the constructor, the timer): the thread
    // questions are answered from these ids, without a lock.
    std::atomic<std::thread::id> messageThread {};
    bool isMessageThread (std::thread::id) const noexcept;

    // The item of each choice parameter that the modules were last told to play
    // (committed or applied; control side, under controlMutex). A change that rounds
    // to it commits nothing.
    std::array<int, numHostParameters> committedChoices {};
    bool choiceChanged (int index);

    // Parameter changes waiting for the message thread: the latest value of each (of
    // every change, waiting or not), and the set of those waiting, dispatched in index
    // order.
    std::array<std::atomic<float>, numHostParameters> deferredValues {};
    RequestSet<numHostParameters, RequestOrder::kind> deferredChanges;
    // Changes already stored whose commits wait (see parameterValueChanged), in the
    // order they were made.
    RequestSet<numHostParameters> pendingCommits;
    void storeParameterChange (int index, float value);
    void commitParameterNow (int index);
    void runPendingCommits();      // under controlMutex
    void dispatchWaitingChanges(); // under controlMutex
    void timerCallback() override;

    // The chain's delay, after a change of the rate (under controlMutex, on any thread
    // but inside a block): the pass-through paths take it at their next block, the
    // host is told it by reportLatency.
    void updateLatency();
    // Tells the host the chain's delay if it has not been told it yet. On control
    // threads only, never under controlMutex (the host may answer by preparing the
    // plug-in again); a report already under way on another thread leaves it to the
    // timer's next tick.
    void reportLatency();
    std::atomic<int> chainLatency { 0 };
    std::mutex latencyReportMutex;
    int reportedLatency = 0; // guarded by latencyReportMutex
    // The input delayed by the chain's delay, for the paths that pass it on (the
    // chain switched off and faded out, the host's bypass).
    PassThroughDelay passThrough;

    LinearRamp inputGainRamp, mixRamp, outputGainRamp;
    LatestValue<ChainJump> chainJumps; // posted under controlMutex
    ModelCrossfade stompCrossfade, ampCrossfade;
    std::vector<float> dryLeft, dryRight, stompCopyLeft, stompCopyRight, ampCopyLeft, ampCopyRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TornavelLurioAudioProcessor)
};

} // namespace lurio
