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
    loadImpulseResponseLocked (LoadKind::again);
    fade.commitSwitch();
    keepLocked();
}

void NewAmpIRLoader::setTextParameter (int index, const juce::String& value)
{
    if (index != 0)
        return;
    const std::lock_guard<std::mutex> lock (controlMutex);
    const char* utf8 = value.toRawUTF8();
    const size_t bytes = std::strlen (utf8);
    path.store.fill ('\0');
    path.text = value;
    // A path that does not fit is refused, never cut: a cut path could name another
    // file.
    path.tooLong = bytes > (size_t) maxPathBytes;
    if (! path.tooLong)
        std::memcpy (path.store.data(), utf8, bytes);
    path.set = bytes > 0;
    // Until the file is loaded: on while a path is set.
    fade.setSwitch (path.set);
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
    return juce::String::fromUTF8 (path.store.data());
}

IrRefusal NewAmpIRLoader::getLastRefusal() const
{
    const std::lock_guard<std::mutex> lock (refusalMutex);
    return lastRefusal;
}

void NewAmpIRLoader::applyAllParameters()
{
    const std::lock_guard<std::mutex> lock (controlMutex);
    // The file first, so that the fade jumps to the state the file allows.
    if (path.set)
        loadImpulseResponseLocked (LoadKind::again);
    else
        fileRefused.store (false, std::memory_order_relaxed);
    fade.applyAll (rampLengthForRate (sampleRate));
    keepLocked();
}

// With a path, the file is loaded (again): newly usable, it fades in; usable before
// and now, the audio side switches at its next block without a fade; passed over now
// (or the path cleared, which loads nothing), the old response fades out. A new path
// whose file is refused changes nothing.
void NewAmpIRLoader::updateLocked()
{
    if (path.set)
    {
        const bool samePath = kept.set && ! path.tooLong && path.store == kept.store;
        loadImpulseResponseLocked (samePath ? LoadKind::again : LoadKind::offered);
    }
    else
    {
        fileRefused.store (false, std::memory_order_relaxed);
    }
    fade.commitSwitch();
    keepLocked();
}

void NewAmpIRLoader::keepLocked()
{
    path.switchOn = fade.isSwitchOn();
    path.passedOver = fileRefused.load (std::memory_order_relaxed);
    kept = path;
}

void NewAmpIRLoader::recordRefusal (IrLoadResult result, WavResult readResult, const juce::String& explanation)
{
    {
        const std::lock_guard<std::mutex> lock (refusalMutex);
        lastRefusal = { path.text, result, readResult, explanation };
    }
    refusalCount.fetch_add (1, std::memory_order_release);
}

bool NewAmpIRLoader::loadImpulseResponseLocked (LoadKind kind)
{
    IrLoadResult result = IrLoadResult::pathTooLong;
    bool usable = false;
    try
    {
        if (path.tooLong)
            builder.clear();
        else
            result = builder.build (path.store.data(), autoResampleOn.load (std::memory_order_relaxed), sampleRate,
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
    const WavResult read = path.tooLong ? WavResult::ok : builder.getReadResult();
    lastReadResult.store (read, std::memory_order_relaxed);
    lastLoadResult.store (result, std::memory_order_relaxed);

    if (path.set && isFileRefusal (result, read))
    {
        // Nothing was given to the convolution: it keeps the response it has.
        juce::String explanation;
        if (result == IrLoadResult::unreadableFile)
        {
            try
            {
                explanation = juce::String (builder.explainReadResult());
            }
            catch (...)
            {
            }
        }
        recordRefusal (result, read, explanation);
        path = kind == LoadKind::offered ? kept : PathState {};
        fileRefused.store (path.passedOver, std::memory_order_relaxed);
        fade.setSwitch (path.switchOn);
        return false;
    }

    // Otherwise the convolution keeps the response it has (the one a fade-out still
    // plays) and the stage passes the signal on.
    fileRefused.store (path.set && ! usable, std::memory_order_relaxed);
    fade.setSwitch (path.set && usable);
    return true;
}

} // namespace lurio
