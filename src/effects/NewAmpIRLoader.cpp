#include "effects/NewAmpIRLoader.h"

#include <cstring>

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

// Until the next load the stage is silent and counts one channel.
void NewAmpIRLoader::forgetResponseLocked()
{
    numIrChannels.store (1, std::memory_order_relaxed);
    builder.clear();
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
    // Reloads whether the stage is on or off (off, it loads nothing and nothing is heard).
    const std::lock_guard<std::mutex> lock (controlMutex);
    loadImpulseResponseLocked();
    fade.commitSwitch();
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
    // file. It is passed over as a missing file is.
    pathRefused = bytes > (size_t) maxPathBytes;
    if (! pathRefused)
        std::memcpy (pathStore.data(), utf8, bytes);
    pathSet = bytes > 0;
    // Until the file is loaded: on while a path is set.
    fade.setSwitch (pathSet);
}

void NewAmpIRLoader::commitTextParameter (int index)
{
    if (index != 0)
        return;
    const std::lock_guard<std::mutex> lock (controlMutex);
    updateLocked();
}

juce::String NewAmpIRLoader::getTextParameter (int index) const
{
    if (index != 0)
        return {};
    const std::lock_guard<std::mutex> lock (controlMutex);
    return juce::String::fromUTF8 (pathStore.data());
}

void NewAmpIRLoader::applyAllParameters()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    // The file first, so that the fade jumps to the state the file allows.
    if (pathSet)
        loadImpulseResponseLocked();
    fade.applyAll (rampLengthForRate (sampleRate));
}

// With a path, the file is loaded (again): newly usable, it fades in; usable before
// and now, the audio side switches at its next block without a fade; no longer usable
// (or the path cleared, which loads nothing), the old response fades out.
void NewAmpIRLoader::updateLocked()
{
    if (pathSet)
        loadImpulseResponseLocked();
    fade.commitSwitch();
}

void NewAmpIRLoader::loadImpulseResponseLocked()
{
    IrLoadResult result = IrLoadResult::pathTooLong;
    bool usable = false;
    try
    {
        if (pathRefused)
            builder.clear();
        else
            result = builder.build (pathStore.data(), autoResampleOn.load (std::memory_order_relaxed), sampleRate,
                                    convolver.getResponseLength());

        // A file that gives no response is passed over like one that cannot be read.
        usable = result == IrLoadResult::loaded && builder.getLength() > 0;
        if (usable)
        {
            numIrChannels.store (builder.getNumChannels(), std::memory_order_relaxed);
            convolver.loadResponse (builder.getLeft(), builder.getRight(), builder.getLength());
        }
    }
    catch (...)
    {
        result = IrLoadResult::outOfMemory;
        usable = false;
    }
    lastReadResult.store (pathRefused ? WavResult::ok : builder.getReadResult(), std::memory_order_relaxed);
    lastLoadResult.store (result, std::memory_order_relaxed);
    // Otherwise the convolution keeps the response it has (the one a fade-out still
    // plays) and the stage passes the signal on.
    fileRefused.store (pathSet && ! usable, std::memory_order_relaxed);
    fade.setSwitch (pathSet && usable);
}

} // namespace lurio
