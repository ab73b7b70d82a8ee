/*
 * Loads the built VST3 bundle through JUCE's VST3 format and gives the checks their host-side
 * helpers: instance creation, bus layouts, parameter reads and gesture-wrapped writes, state round
 * trips, preset files, a synthetic plucked-string signal and block-wise processing. The state
 * helpers work as a set: stateOf returns JUCE's host state, componentChunk takes the base64
 * IComponent text out of it, hostStateAround wraps a chunk back into that form, and settle polls
 * componentChunk while it pumps the message loop. runThrough expects an instance already prepared
 * with prepareToPlay.
 */
#include "HostedPlugin.h"

#include <algorithm>
#include <cmath>

#include <sys/utsname.h>

#include <gtest/gtest.h>

namespace lurio::vst3host
{

juce::File bundleFile()
{
    // The path comes from the LURIO_VST3_BUNDLE macro, so it is fixed when the program is built.
    return juce::File (LURIO_VST3_BUNDLE);
}

juce::File bundleSharedObject()
{
    struct utsname machine;
    if (uname (&machine) != 0)
        return {};
    // For a machine reporting "x86_64" and a bundle "X.vst3", this gives
    // X.vst3/Contents/x86_64-linux/X.so; if uname fails the result is an empty File.
    return bundleFile().getChildFile ("Contents").getChildFile (juce::String (machine.machine) + "-linux").getChildFile (bundleFile().getFileNameWithoutExtension() + ".so");
}

juce::OwnedArray<juce::PluginDescription> describeBundle()
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;
    // Leaves `found` empty if the bundle cannot be scanned, which createInstance reports as an
    // error.
    format.findAllTypesForFile (found, bundleFile().getFullPathName());
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (juce::String& error, double sampleRate, int blockSize)
{
    auto found = describeBundle();
    if (found.isEmpty())
    {
        error = "no plug-in found in " + bundleFile().getFullPathName();
        return nullptr;
    }
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    // Only the first description is instantiated; on failure the format writes its message into
    // `error` and nullptr comes back.
    return formats.createPluginInstance (*found.getFirst(), sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> makeInstance()
{
    juce::String error;
    auto instance = createInstance (error);
    if (instance == nullptr)
        ADD_FAILURE() << error;
    return instance;
}

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* p : instance.getParameters())
        values.push_back (p->getValue());
    return values;
}

void setParameter (juce::AudioPluginInstance& instance, int index, float value)
{
    auto* p = instance.getParameters()[index];
    jassert (p != nullptr);
    // The begin/end gesture pair brackets the change as a host's automation or editor does.
    p->beginChangeGesture();
    p->setValueNotifyingHost (value);
    p->endChangeGesture();
}

void settle (juce::AudioPluginInstance& instance)
{
    constexpr int sliceMs = 10; // the plug-in's dispatch timer period
    constexpr int stableSlices = 8;
    constexpr int longestMs = 3000;
    auto last = componentChunk (stateOf (instance));
    int stable = 0;
    // Runs the loop in 10 ms slices until the chunk is unchanged for 8 slices in a row (at least
    // 80 ms) or 3000 ms have passed; a change at slice 3 resets the run, so the earliest stop is
    // then slice 11.
    for (int waited = 0; stable < stableSlices && waited < longestMs; waited += sliceMs)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (sliceMs);
        auto now = componentChunk (stateOf (instance));
        stable = now == last ? stable + 1 : 0;
        last = std::move (now);
    }
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
{
    instance.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock componentChunk (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    // If the data is not JUCE's binary XML, or has no IComponent child, the chunk comes back
    // empty.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}

juce::MemoryBlock hostStateAround (const juce::MemoryBlock& chunk)
{
    // The element names are those of JUCE's VST3 host state.
    juce::XmlElement state ("VST3PluginState");
    // Only the component element is written; the controller's part of the host state is left out.
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

namespace
{
// getExtensions calls visitVST3Client only for a VST3 instance, so for any other the preset stays
// empty.
struct PresetReader : juce::ExtensionsVisitor
{
    juce::MemoryBlock preset;
    void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
};

struct PresetWriter : juce::ExtensionsVisitor
{
    explicit PresetWriter (const juce::MemoryBlock& p) : preset (p) {}
    // A reference to the caller's block, so the writer must not outlive it; loadPresetFile keeps
    // both on its stack.
    const juce::MemoryBlock& preset;
    bool loaded = false;
    void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (preset); }
};
} // namespace

juce::MemoryBlock presetFileOf (juce::AudioPluginInstance& instance)
{
    PresetReader reader;
    instance.getExtensions (reader);
    return reader.preset;
}

bool loadPresetFile (juce::AudioPluginInstance& instance, const juce::MemoryBlock& preset)
{
    PresetWriter writer (preset);
    instance.getExtensions (writer);
    return writer.loaded;
}

// Each note lasts half a second and cycles through the eight pitches; at 44100 Hz, sample 30000
// falls in note 1 (110 Hz) at t = 7950/44100 ≈ 0.18 s. The result is scaled so its largest
// magnitude equals `peak`, and an all-zero result is left unscaled.
std::vector<float> pluckedNotes (double sampleRate, int numSamples, int channel, float peak)
{
    // Open strings and fretted notes of a low register, one every half second.
    constexpr double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 98.0, 123.47 };
    constexpr int numHarmonics = 16;
    const double pluckPosition = channel == 0 ? 0.18 : 0.27; // where along the string
    const double detune = channel == 0 ? 1.0 : 1.003;
    const double pi = juce::MathConstants<double>::pi;
    const int noteLength = (int) (0.5 * sampleRate);

    std::vector<float> out ((size_t) std::max (0, numSamples));
    for (int n = 0; n < numSamples; ++n)
    {
        const int note = n / noteLength;
        const double t = (double) (n - note * noteLength) / sampleRate;
        const double f0 = notes[note % (int) std::size (notes)] * detune;
        double x = 0.0;
        // Partials at or above 0.45 of the sample rate are dropped; at 44100 Hz the limit is 19845
        // Hz, so even 329.63 Hz keeps all 16 (16 × 329.63 ≈ 5274 Hz).
        for (int k = 1; k <= numHarmonics && k * f0 < 0.45 * sampleRate; ++k)
        {
            const double amplitude = std::sin (pi * k * pluckPosition) / k;
            const double decay = std::exp (-t * (1.5 + 0.6 * k)); // upper partials die first
            x += amplitude * decay * std::sin (2.0 * pi * k * f0 * t);
        }
        out[(size_t) n] = (float) x;
    }
    float largest = 0.0f;
    for (auto v : out)
        largest = std::max (largest, std::abs (v));
    if (largest > 0.0f)
        for (auto& v : out)
            v *= peak / largest;
    return out;
}

std::vector<std::vector<float>> runThrough (juce::AudioPluginInstance& instance,
                                            const std::vector<std::vector<float>>& input,
                                            const std::vector<int>& blockSizes)
{
    const int numIn = instance.getTotalNumInputChannels();
    const int numOut = instance.getTotalNumOutputChannels();
    // JUCE processes in place, so one buffer must hold both the input and the output channels.
    const int numChannels = std::max (numIn, numOut);
    // The length is taken from the first input channel.
    const int length = input.empty() ? 0 : (int) input.front().size();
    const int largestBlock = *std::max_element (blockSizes.begin(), blockSizes.end());

    // Allocated once at the largest block size; each block below views its first n samples, so
    // nothing is allocated per block.
    juce::AudioBuffer<float> storage (numChannels, largestBlock);
    juce::MidiBuffer midi;
    std::vector<std::vector<float>> output ((size_t) numOut, std::vector<float> ((size_t) length));

    size_t next = 0;
    for (int start = 0; start < length;)
    {
        const int n = std::min (blockSizes[next], length - start);
        // Sizes are cycled and the last block is trimmed: sizes {1, 7, 333} over 700 samples give
        // 1, 7, 333, 1, 7, 333, 1, 7, 10.
        next = (next + 1) % blockSizes.size();

        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, n);
        // Clearing matters because the plug-in left output in these channels; channels without
        // input start silent.
        block.clear();
        for (int c = 0; c < numIn && c < (int) input.size(); ++c)
            block.copyFrom (c, 0, input[(size_t) c].data() + start, n);
        instance.processBlock (block, midi);
        for (int c = 0; c < numOut; ++c)
            std::copy_n (block.getReadPointer (c), n, output[(size_t) c].begin() + start);
        start += n;
    }
    return output;
}

} // namespace lurio::vst3host
