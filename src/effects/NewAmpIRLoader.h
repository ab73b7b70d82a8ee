#pragma once

// User impulse-response stage, after the cabinet: convolves the audio with a WAV file
// the user chose, without added delay.
//
// The file is named by the text parameter "irPathText" (the processor forwards its
// own path to it); the stage is on exactly while that path is not empty, and turning
// it on or off crossfades over the rate band's length. "autoResampleOn" converts the
// file from its own rate to the running rate. Loading reads the file, resamples it
// when asked, cuts it to 4096 samples below 68000 Hz (8192 above) and fades its tail
// after the peak (IrFileResponseBuilder); the convolution picks the new response up
// at its next block. Loads happen on a committing text parameter (a new path or
// the same one again), on a commit of "autoResampleOn", and on every
// applyAllParameters while a path is set: so each prepare, program change and state
// load reads the file from disk again, resampled for the current rate.
//
// A file that cannot be used (missing, damaged, a folder, a path too long for the
// 260-byte store, ...) leaves the stage silent while it stays on; the channel count
// of the last good load is kept, and getLastLoadResult says why.
//
// Threads (docs/threads.md): the control calls, file reading and resampling included,
// are serialised by the frame's lock; the channel count the processor reads on the
// audio thread is atomic.

#include <array>
#include <atomic>

#include "effects/ConvolutionModuleFrame.h"
#include "effects/dsp/IrFileResponseBuilder.h"

namespace lurio
{

inline constexpr ModuleParameterSpec irLoaderParameterTable[] = { { "autoResampleOn", 0.0f } };

class NewAmpIRLoader : public ConvolutionModuleFrame, public TextParameterModel
{
public:
    // Bytes of UTF-8 the path store holds (a terminating zero follows them).
    static constexpr int maxPathBytes = 260;

    NewAmpIRLoader();

    // FxBase
    void setParameter (int index, float value) override;
    void commitParameter (int index) override;
    float getParameterDefault (int index) const override { return specDefault (irLoaderParameterTable, index); }
    const char* getParameterName (int index) const override { return specName (irLoaderParameterTable, index); }

    // TextParameterModel: index 0 is "irPathText".
    void setTextParameter (int index, const juce::String& value) override;
    void commitTextParameter (int index) override;
    juce::String getTextParameter (int index) const override;
    juce::String getTextParameterName (int index) const override { return index == 0 ? "irPathText" : ""; }
    juce::String getTextParameterDefault (int) const override { return {}; }
    int getNumTextParameters() const override { return 1; }

    // Channel count of the last successful load (1 or 2); 1 after prepare. Safe to
    // read on the audio thread.
    int getNumIrChannels() const noexcept { return numIrChannels.load (std::memory_order_relaxed); }

    // Inspection (editor, tests).
    IrLoadResult getLastLoadResult() const noexcept { return lastLoadResult.load (std::memory_order_relaxed); }
    WavResult getLastReadResult() const noexcept { return lastReadResult.load (std::memory_order_relaxed); }
    bool isAutoResampleOn() const noexcept { return autoResampleOn.load (std::memory_order_relaxed); }
    // Samples the convolution uses at the rate last set: 4096 below 68000 Hz, else 8192.
    int getMaxResponseLength() const noexcept { return convolver.getResponseLength(); }
    // The response of the last load, as built (only while no load runs).
    const IrFileResponseBuilder& getResponseBuilder() const noexcept { return builder; }

private:
    void forgetResponseLocked() override;
    // Commits the switch, loading the file as the switch requires.
    void updateLocked() override;
    void loadImpulseResponseLocked();

    // Guarded by controlMutex.
    std::array<char, maxPathBytes + 1> pathStore {};
    bool pathRefused = false; // the last path set was too long for the store
    IrFileResponseBuilder builder;

    std::atomic<bool> autoResampleOn { false };
    std::atomic<int> numIrChannels { 1 };
    std::atomic<IrLoadResult> lastLoadResult { IrLoadResult::noPath };
    std::atomic<WavResult> lastReadResult { WavResult::ok };
};

} // namespace lurio
