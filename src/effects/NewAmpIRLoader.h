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
// 260-byte store, one that gives no response, ...) is passed over: the stage passes
// the signal on as if no path were set, while the path stays as set (a preset or
// project made on another machine keeps naming its file, and committing the path
// again tries the file again). Going from a file that plays to one that cannot be
// used fades the old response out exactly as clearing the path does. The channel
// count of the last good load is kept; isFileRefused and getLastLoadResult say
// what happened.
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

    // Loads the file when a path is set, then ends any fade in the state the file
    // allows (on only when it gave a response).
    void applyAllParameters() override;

    // Channel count of the last successful load (1 or 2); 1 after prepare. Safe to
    // read on the audio thread.
    int getNumIrChannels() const noexcept { return numIrChannels.load (std::memory_order_relaxed); }

    // A path is set but its file could not be used at the last load: the stage
    // passes the signal on. Safe to read on any thread.
    bool isFileRefused() const noexcept { return fileRefused.load (std::memory_order_relaxed); }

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
    // Loads the file when a path is set, and commits the switch (a fade in or out
    // when the stage's sound turns on or off).
    void updateLocked() override;
    // Loads the path's file (the response stays as it was when the file cannot be
    // used) and sets the switch: on when the path is set and the file gave a response.
    void loadImpulseResponseLocked();

    // Guarded by controlMutex.
    std::array<char, maxPathBytes + 1> pathStore {};
    bool pathSet = false;     // the text is not empty
    bool pathRefused = false; // the last path set was too long for the store
    IrFileResponseBuilder builder;

    std::atomic<bool> autoResampleOn { false };
    std::atomic<int> numIrChannels { 1 };
    std::atomic<bool> fileRefused { false };
    std::atomic<IrLoadResult> lastLoadResult { IrLoadResult::noPath };
    std::atomic<WavResult> lastReadResult { WavResult::ok };
};

} // namespace lurio
