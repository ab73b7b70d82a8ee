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
// A file that is not there to be read (missing, a folder, a FIFO, a read error, no
// memory) is passed over: the stage passes the signal on as if no path were set, while
// the path stays as set (a preset or project made on another machine keeps naming its
// file, and committing the path again tries the file again). Going from a file that
// plays to one that is passed over fades the old response out exactly as clearing the
// path does. isFileRefused says that the path set is passed over.
//
// A file refused for what it is or holds (a path too long for the 260-byte store, a
// format or samples that cannot be used: isFileRefusal) never stays named:
//   - a new path committed (commitTextParameter, update) that names one is not taken:
//     the path, the response and the switch stay those of before, as if it had never
//     been set;
//   - a path loaded again (applyAllParameters: a prepare, a program change, a state
//     load; a commit of "autoResampleOn"; the same path committed again) whose file is
//     now refused is dropped: the path becomes empty and the stage passes the signal on
//     (the old response fades out, or is gone at once in applyAllParameters).
// Each such refusal is recorded (getLastRefusal) and counted (getRefusalCount), so that
// the owner can take the path back (getTextParameter) and say why. The channel count
// of the last good load is kept; getLastLoadResult says what the last load made of
// its file.
//
// Threads (docs/threads.md): the control calls, file reading and resampling included,
// are serialised by the frame's lock; the refusal record has a lock of its own (never
// held while a file is read); the channel count the processor reads on the audio
// thread is atomic.

#include <array>
#include <atomic>

#include "effects/ConvolutionModuleFrame.h"
#include "effects/dsp/IrFileResponseBuilder.h"

namespace lurio
{

inline constexpr ModuleParameterSpec irLoaderParameterTable[] = { { "autoResampleOn", 0.0f } };

// A file the loader refused for what it is or holds, and why.
struct IrRefusal
{
    juce::String path; // as it was set
    IrLoadResult result = IrLoadResult::loaded;
    WavResult readResult = WavResult::ok;
    // The reader's words for what it did not understand (see WavFileReader::explainLastResult).
    juce::String readExplanation;
};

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

    // A path is set but its file was passed over at the last load (not there to be
    // read): the stage passes the signal on. Safe to read on any thread.
    bool isFileRefused() const noexcept { return fileRefused.load (std::memory_order_relaxed); }

    // Files refused for what they are or hold, counted since construction (any
    // thread), and the last of them (control threads, the message thread included).
    unsigned getRefusalCount() const noexcept { return refusalCount.load (std::memory_order_acquire); }
    IrRefusal getLastRefusal() const;

    // Inspection (editor, tests).
    IrLoadResult getLastLoadResult() const noexcept { return lastLoadResult.load (std::memory_order_relaxed); }
    WavResult getLastReadResult() const noexcept { return lastReadResult.load (std::memory_order_relaxed); }
    bool isAutoResampleOn() const noexcept { return autoResampleOn.load (std::memory_order_relaxed); }
    // Samples the convolution uses at the rate last set: 4096 below 68000 Hz, else 8192.
    int getMaxResponseLength() const noexcept { return convolver.getResponseLength(); }
    // The response of the last load, as built (only while no load runs).
    const IrFileResponseBuilder& getResponseBuilder() const noexcept { return builder; }

private:
    // A path offered by a commit, whose refused file leaves everything as it was; or
    // one loaded again, whose refused file is dropped.
    enum class LoadKind
    {
        offered,
        again
    };

    void forgetResponseLocked() override;
    // Loads the file when a path is set, and commits the switch (a fade in or out
    // when the stage's sound turns on or off).
    void updateLocked() override;
    // Loads the path's file (the response stays as it was when the file cannot be
    // used) and sets the switch: on when the path is set and the file gave a response.
    // False when the file was refused for what it holds (see the top of this file),
    // which has then been undone as `kind` says.
    bool loadImpulseResponseLocked (LoadKind kind);
    // The path, switch and state of a settled load (or a cleared path) become what a
    // refused offer goes back to.
    void keepLocked();
    void recordRefusal (IrLoadResult result, WavResult readResult, const juce::String& explanation);

    struct PathState
    {
        std::array<char, maxPathBytes + 1> store {};
        juce::String text;        // as set (also when too long for the store)
        bool set = false;         // the text is not empty
        bool tooLong = false;     // too long for the store: refused
        bool switchOn = false;    // the stage's switch as the path left it
        bool passedOver = false;  // the file was passed over (isFileRefused)
    };

    // Guarded by controlMutex: the path set, and the one of the last settled load.
    PathState path, kept;
    IrFileResponseBuilder builder;

    mutable std::mutex refusalMutex; // guards lastRefusal only
    IrRefusal lastRefusal;
    std::atomic<unsigned> refusalCount { 0 };

    std::atomic<bool> autoResampleOn { false };
    std::atomic<int> numIrChannels { 1 };
    std::atomic<bool> fileRefused { false };
    std::atomic<IrLoadResult> lastLoadResult { IrLoadResult::noPath };
    std::atomic<WavResult> lastReadResult { WavResult::ok };
};

} // namespace lurio
