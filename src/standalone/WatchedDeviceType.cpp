#include "standalone/WatchedDeviceType.h"

namespace lurio
{

WatchedDevice::WatchedDevice (std::unique_ptr<juce::AudioIODevice> d, WatchedDeviceType& o, bool watchCallbacks)
    : juce::AudioIODevice (d->getName(), d->getTypeName()),
      inner (std::move (d)),
      owner (o),
      watchesCallbacks (watchCallbacks)
{
}

WatchedDevice::~WatchedDevice()
{
    // A device that only became silent is closed and deleted like any other (see the
    // header).
    if (stoppedOnItsOwn())
    {
        // Stopped already; the device is left as it is, for the thread that may still
        // be inside it (or deleted, where its type says that no thread can be).
        target.store (nullptr);
        owner.keep (std::move (inner));
        return;
    }

    stop();
}

bool WatchedDevice::hasStoppedByItself() const
{
    return silent || stoppedOnItsOwn();
}

bool WatchedDevice::stoppedOnItsOwn() const
{
    return stoppedByItself.load() || (opened && ! inner->isOpen());
}

bool WatchedDevice::becameSilent (juce::uint32 now, juce::uint32 limitMs)
{
    if (! watchesCallbacks || silent)
        return false;

    const auto calls = numCallbacks.load (std::memory_order_relaxed);

    // Timed from the first look that finds the device playing, and again from every
    // look that finds a callback since the last one.
    if (! inner->isPlaying() || ! silenceTimed || calls != callbacksSeen)
    {
        silenceTimed = inner->isPlaying();
        callbacksSeen = calls;
        silentSince = now;
        return false;
    }

    silent = now - silentSince >= limitMs; // elapsed time: the clock wraps round
    return silent;
}

juce::String WatchedDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                  double sampleRate, int bufferSizeSamples)
{
    auto error = inner->open (inputChannels, outputChannels, sampleRate, bufferSizeSamples);
    opened = error.isEmpty();
    return error;
}

void WatchedDevice::close()
{
    // Closed after it stopped by itself: it is still such a device (see ~WatchedDevice).
    if (opened && ! inner->isOpen())
        stoppedByItself.store (true);

    opened = false;
    stop();
    inner->close();
}

void WatchedDevice::start (juce::AudioIODeviceCallback* callback)
{
    if (callback == nullptr)
    {
        stop();
        return;
    }

    // Another callback: the one playing is told that it stopped first.
    if (target.load() != callback)
        stop();

    target.store (callback);
    inner->start (this);
}

void WatchedDevice::stop()
{
    // The inner device tells its callback (this) that it stopped, which tells the target.
    inner->stop();
    target.store (nullptr);
}

void WatchedDevice::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                      int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext& context)
{
    numCallbacks.fetch_add (1, std::memory_order_relaxed);

    if (auto* t = target.load())
    {
        t->audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
    }
    else
    {
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear (outputs[i], numSamples);
    }
}

void WatchedDevice::audioDeviceAboutToStart (juce::AudioIODevice*)
{
    if (auto* t = target.load())
        t->audioDeviceAboutToStart (this);
}

void WatchedDevice::audioDeviceStopped()
{
    const bool byItself = ! juce::MessageManager::existsAndIsCurrentThread();

    if (auto* t = target.load())
        t->audioDeviceStopped();

    // Last: from here the message thread may let this device go.
    if (byItself)
        stoppedByItself.store (true);
}

void WatchedDevice::audioDeviceError (const juce::String& message)
{
    if (auto* t = target.load())
        t->audioDeviceError (message);
}

//==============================================================================
WatchedDeviceType::WatchedDeviceType (std::unique_ptr<juce::AudioIODeviceType> t, Options o)
    : juce::AudioIODeviceType (t->getTypeName()),
      inner (std::move (t)),
      options (o)
{
    inner->addListener (this);
}

WatchedDeviceType::~WatchedDeviceType()
{
    inner->removeListener (this);
}

int WatchedDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    if (auto* watched = dynamic_cast<WatchedDevice*> (device))
        device = &watched->getInner();

    return inner->getIndexOfDevice (device, asInput);
}

juce::AudioIODevice* WatchedDeviceType::createDevice (const juce::String& outputDeviceName,
                                                      const juce::String& inputDeviceName)
{
    std::unique_ptr<juce::AudioIODevice> device (inner->createDevice (outputDeviceName, inputDeviceName));
    return device != nullptr ? new WatchedDevice (std::move (device), *this, options.watchCallbacks) : nullptr;
}

} // namespace lurio
