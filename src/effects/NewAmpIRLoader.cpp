#include "effects/NewAmpIRLoader.h"

#include <cstring>

#include "dsp/SampleRateBands.h"

namespace lurio
{

NewAmpIRLoader::NewAmpIRLoader()
{
    setName ("IRLoader 3");
    allocateValues (1);
    for (int i = 0; i < getNumParameters(); ++i)
        setParameter (i, getParameterDefault (i));
    setTextParameter (0, getTextParameterDefault (0));
    clearState();
    initialise();
}

NewAmpIRLoader::~NewAmpIRLoader() = default;

void NewAmpIRLoader::setSampleRate (float hz)
{
    // No reload here: the processor applies all parameters after every rate change.
    const std::lock_guard<std::mutex> lock (controlMutex);
    sampleRate = hz;
    convolver.setSampleRate (hz);
}

void NewAmpIRLoader::prepare()
{
    clearState();
    initialise();
}

void NewAmpIRLoader::clearState()
{
    audioRequests.fetch_or (clearHistories, std::memory_order_release);
}

void NewAmpIRLoader::initialise()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    initialiseLocked();
}

void NewAmpIRLoader::initialiseLocked()
{
    numIrChannels.store (1, std::memory_order_relaxed);
    builder.clear();
    // Silent until the next load: a build not yet picked up is dropped, and the audio
    // side drops the response it runs with (and the engines' running state).
    convolver.discardPendingBuild();
    audioRequests.fetch_or (resetConvolution, std::memory_order_release);
}

void NewAmpIRLoader::update()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    commitSwitchLocked();
}

void NewAmpIRLoader::setParameter (int index, float value)
{
    if (storeValue (index, value) && index == 0)
        autoResampleOn.store (value > 0.0f, std::memory_order_relaxed);
}

void NewAmpIRLoader::commitParameter (int index)
{
    if (index != 0)
        return;
    // Reloads whether the stage is on or off (off, it loads silence and nothing is heard).
    const std::lock_guard<std::mutex> lock (controlMutex);
    loadImpulseResponseLocked();
}

void NewAmpIRLoader::setBlockSize (int numSamples, bool reallocate)
{
    blockSize = numSamples;
    allocateBuffers (numSamples, reallocate);
}

void NewAmpIRLoader::allocateBuffers (int numSamples, bool reallocate)
{
    fade.allocate (numSamples, reallocate);
}

void NewAmpIRLoader::applyAllParameters()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    fade.applyAll (rampLengthForRate (sampleRate));
    // The switch is settled now, so this reloads the file when a path is set.
    commitSwitchLocked();
}

void NewAmpIRLoader::setTextParameter (int index, const juce::String& value)
{
    if (index != 0)
        return;
    const std::lock_guard<std::mutex> lock (controlMutex);
    const char* utf8 = value.toRawUTF8();
    const size_t bytes = std::strlen (utf8);
    pathStore.fill ('\0');
    // A path that does not fit is refused, never cut: a cut path could name another
    // file. The stage still counts as on (the text is not empty) and stays silent.
    pathRefused = bytes > (size_t) maxPathBytes;
    if (! pathRefused)
        std::memcpy (pathStore.data(), utf8, bytes);
    fade.setSwitch (bytes > 0);
}

void NewAmpIRLoader::commitTextParameter (int index)
{
    if (index != 0)
        return;
    const std::lock_guard<std::mutex> lock (controlMutex);
    commitSwitchLocked();
}

juce::String NewAmpIRLoader::getTextParameter (int index) const
{
    if (index != 0)
        return {};
    const std::lock_guard<std::mutex> lock (controlMutex);
    return juce::String::fromUTF8 (pathStore.data());
}

// Newly on: load, then fade in. Newly off: fade the old response out, no load. On
// and unchanged: load the (possibly new) file in place; the audio side switches at
// its next block without a fade.
void NewAmpIRLoader::commitSwitchLocked()
{
    const bool on = fade.isSwitchOn();
    if (on != fade.wasSwitchOn())
    {
        if (on)
            loadImpulseResponseLocked();
        fade.commitSwitch();
    }
    else if (on)
    {
        loadImpulseResponseLocked();
    }
}

void NewAmpIRLoader::loadImpulseResponseLocked()
{
    try
    {
        IrLoadResult result = IrLoadResult::pathTooLong;
        if (pathRefused)
            builder.clear();
        else
            result = builder.build (pathStore.data(), autoResampleOn.load (std::memory_order_relaxed), sampleRate,
                                    convolver.getResponseLength());

        if (result == IrLoadResult::loaded && builder.getNumChannels() > 0)
            numIrChannels.store (builder.getNumChannels(), std::memory_order_relaxed);
        lastReadResult.store (pathRefused ? WavResult::ok : builder.getReadResult(), std::memory_order_relaxed);
        lastLoadResult.store (result, std::memory_order_relaxed);

        // A refused file leaves zeros: the stage is silent until another path.
        convolver.loadResponse (builder.getLeft(), builder.getRight(), builder.getLength());
    }
    catch (...)
    {
        lastLoadResult.store (IrLoadResult::outOfMemory, std::memory_order_relaxed);
    }
}

void NewAmpIRLoader::takeAudioRequests() noexcept
{
    if (audioRequests.load (std::memory_order_relaxed) == 0)
        return;
    const unsigned requests = audioRequests.exchange (0, std::memory_order_acquire);
    if ((requests & resetConvolution) != 0)
        convolver.resetProcessing();
    else if ((requests & clearHistories) != 0)
        convolver.clearState();
}

void NewAmpIRLoader::processStereo (float* left, float* right, int numSamples)
{
    takeAudioRequests();
    fade.processStereo (left, right, numSamples,
                        [this] (float* l, float* r, int count) { convolver.convolveStereo (l, r, count); });
}

void NewAmpIRLoader::processMono (float* samples, int numSamples)
{
    takeAudioRequests();
    fade.processMono (samples, numSamples, [this] (float* x, int count) { convolver.convolveMono (x, count); });
}

} // namespace lurio
