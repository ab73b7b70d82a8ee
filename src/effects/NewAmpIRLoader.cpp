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
    // Reloads whether the stage is on or off (off, it loads silence and nothing is heard).
    const std::lock_guard<std::mutex> lock (controlMutex);
    loadImpulseResponseLocked();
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
    updateLocked();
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
// its next block without a fade. After applyAllParameters the switch is settled, so
// this reloads the file when a path is set.
void NewAmpIRLoader::updateLocked()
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

} // namespace lurio
