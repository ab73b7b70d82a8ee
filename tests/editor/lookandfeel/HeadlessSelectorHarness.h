/*
 * The device manager obtains its device from TestDeviceType::createDevice, and the test reaches it
 * through lastCreated. Once the manager has called start, deliverInput pushes a block straight
 * into the stored callback on the calling thread; before start, or after stop, deliverInput does
 * nothing. HeadlessWindow::show adds the window to the desktop, which calls createNewPeer and
 * installs a HeadlessPeer that records bounds and ignores drawing. collectDescendants then finds
 * components inside the shown tree.
 */
#pragma once

// A real juce::AudioDeviceSelectorComponent, run without a display:
// - TestDeviceType / TestDevice: an audio device type whose device the test feeds
//   with input blocks by hand, so the device manager measures a chosen input level;
// - HeadlessWindow: a top-level component with an in-process window peer that draws
//   nothing, so the selector counts as showing (its level meter only follows the
//   input while it is showing).

#include <juce_audio_utils/juce_audio_utils.h>

#include <vector>

namespace lurio::testing
{

class TestDevice : public juce::AudioIODevice
{
public:
    TestDevice() : juce::AudioIODevice ("Test device", "Test") {}
    ~TestDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }

    // Accepts any channel masks and ignores the requested rate and buffer size. Returning an empty
    // string tells JUCE the open succeeded.
    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double, int) override
    {
        activeInputs = ins;
        activeOutputs = outs;
        opened = true;
        return {};
    }
    // stop runs first, so a running callback receives audioDeviceStopped before the device reports
    // itself closed.
    void close() override { stop(); opened = false; }
    bool isOpen() override { return opened; }
    // The callback is prepared with audioDeviceAboutToStart before it is stored, so any block
    // delivered afterwards reaches a started callback.
    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);
        callback = cb;
    }
    void stop() override
    {
        // The stored callback is cleared before it is notified, so a second stop, or close after
        // stop, does nothing.
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 44100.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // One block of constant input on both channels, delivered as the audio thread would.
    void deliverInput (float amplitude, int numSamples)
    {
        if (callback == nullptr)
            return;
        // Both input channels share one constant buffer, while each output channel gets its own
        // zeroed scratch buffer.
        std::vector<float> in ((size_t) numSamples, amplitude), out0 ((size_t) numSamples), out1 ((size_t) numSamples);
        const float* inputs[] = { in.data(), in.data() };
        float* outputs[] = { out0.data(), out1.data() };
        // Runs synchronously on the caller's thread with a default-constructed context, so the
        // device manager's input level reflects this block by the time the call returns.
        callback->audioDeviceIOCallbackWithContext (inputs, 2, outputs, 2, numSamples, {});
    }

private:
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
    bool opened = false;
};

class TestDeviceType : public juce::AudioIODeviceType
{
public:
    TestDeviceType() : juce::AudioIODeviceType ("Test") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Test device" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    // Any non-null device reports index 0, the only name on offer.
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        // Each call makes a new device and overwrites lastCreated, so lastCreated always points at
        // the most recent one.
        lastCreated = new TestDevice();
        return lastCreated;
    }

    TestDevice* lastCreated = nullptr; // owned by the device manager
};

// A window peer that exists only in this process: no native window, no drawing.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& c, int styleFlags) : juce::ComponentPeer (c, styleFlags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    // Bounds are only stored here. The coordinate conversions below offset points by their
    // position.
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // Hit-testing uses coordinates local to the peer, hence the zero-origin rectangle.
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

private:
    juce::Rectangle<int> bounds;
};

class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow() { setOpaque (true); }
    // Removing the window from the desktop deletes its peer while the component still exists.
    ~HeadlessWindow() override { removeFromDesktop(); }

    void show()
    {
        setVisible (true);
        // addToDesktop calls createNewPeer, which gives this window a HeadlessPeer, so it counts
        // as on screen without a display.
        addToDesktop (0);
    }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }
};

// Every descendant of `root` (depth first) that satisfies `pred`.
template <typename Pred>
void collectDescendants (juce::Component& root, Pred&& pred, std::vector<juce::Component*>& out)
{
    // Pre-order, depth-first traversal. root itself is never tested against pred.
    for (auto* child : root.getChildren())
    {
        if (pred (*child))
            out.push_back (child);
        collectDescendants (*child, pred, out);
    }
}

} // namespace lurio::testing
