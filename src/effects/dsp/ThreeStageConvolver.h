#pragma once

// Zero-delay convolution of a stream (mono or stereo) with a response of up to 8192
// samples, scaled by 0.2.
//
// The first B taps run as a direct filter; two partitioned FFT engines carry the
// rest. Each engine answers one block late, so its segment starts one block into the
// response and the three parts add up to the full convolution without added delay:
//
//   rate          direct taps   engine 1 (FFT, segment)   engine 2 (FFT, segment)   length
//   < 68000 Hz    0 .. 63       128,  64 .. 511           1024,  512 .. 4095        4096
//   >= 68000 Hz   0 .. 127      256, 128 .. 1023          2048, 1024 .. 8191        8192
//
// A new response is built on a control thread (loadResponse) and taken over by the
// audio thread at the start of its next convolve call (BuildHandOver; see
// docs/threads.md): the audio thread never waits, and keeps the old response for a
// block while a build is being written.

#include "dsp/PartitionedConvolver.h"
#include "dsp/threading/BuildHandOver.h"

#include <array>
#include <atomic>
#include <memory>

namespace lurio
{

class ThreeStageConvolver
{
public:
    static constexpr int maxResponseLength = 8192;
    static constexpr float lowRateLimit = 68000.0f;
    static constexpr float outputGain = 0.2f;

    ThreeStageConvolver();
    ~ThreeStageConvolver();

    ThreeStageConvolver (const ThreeStageConvolver&) = delete;
    ThreeStageConvolver& operator= (const ThreeStageConvolver&) = delete;

    // Chooses the split: below 68000 Hz the 4096-sample layout, else 8192. Takes
    // effect at once; the engines of the new rate keep what they were last loaded
    // with until the next build.
    void setSampleRate (float sampleRate) noexcept;
    bool isLowRate() const noexcept { return lowRate.load (std::memory_order_relaxed); }
    // Number of response samples the current rate uses (4096 or 8192).
    int getResponseLength() const noexcept { return isLowRate() ? 4096 : maxResponseLength; }

    // The owner's clearState, initialise and prepare. They touch state the audio
    // thread uses, so they are called only while no convolve call is running.
    void clearState() noexcept; // what the input left: histories, the engines' input (not the response)
    void initialise();          // response and direct taps zeroed, pending build dropped
    void prepare();             // clearState, initialise, then every engine reset

    // Builds a new response from numSamples samples per channel (the rest is zero,
    // samples beyond 8192 are ignored); right may be null or equal to left for a
    // response that is the same on both channels. Any non-audio thread; blocks while
    // another build runs.
    void loadResponse (const float* left, const float* right, int numSamples);

    // For owners whose clearState and prepare may run while blocks are processed: the
    // audio thread acts on these at the start of its next convolve call.
    // requestClearState: what clearState clears. requestReset: a build not
    // taken yet is dropped at once; the audio side then clears what prepare clears on
    // its side (input histories, direct taps, the engines' running state and active
    // responses) before it takes any later build. The engines' pending spectra are
    // kept, so a build made after the request is taken as usual: when both happen
    // between blocks, the result equals prepare() then the build.
    void requestClearState() noexcept;
    void requestReset();

    // True while a finished build waits for the audio thread.
    bool isResponsePending() const noexcept { return handOver.isReady(); }

    // Audio thread, in place. Mono runs the left response only.
    void convolveMono (float* samples, int numSamples) noexcept;
    void convolveStereo (float* left, float* right, int numSamples) noexcept;

private:
    enum AudioRequest : unsigned
    {
        clearHistories = 1u,
        resetProcessingState = 2u
    };

    static constexpr int maxDirectTaps = 128;
    static constexpr int chunkLength = 64;

    // Input history of the direct filter as one linear run: the last B - 1 inputs,
    // then room for the chunk being processed.
    template <int numTaps>
    struct History
    {
        std::array<float, numTaps - 1 + chunkLength> samples {};
    };

    struct Scratch
    {
        std::array<float, chunkLength> engine1 {};
        std::array<float, chunkLength> engine2 {};
        std::array<float, chunkLength> direct {};
    };

    void clearResponse() noexcept;
    void loadEngines() noexcept;
    // Audio side, start of a convolve call: the requests, then a finished build
    // (committing the engines of the rate in use).
    void takeOver (bool low) noexcept;
    void resetProcessing() noexcept;

    template <int numTaps>
    void runDirect (History<numTaps>& history, const float* taps, const float* input, int count, float* out) noexcept;

    template <int numTaps>
    void convolveMonoAt (History<numTaps>& history, PartitionedConvolver& engine1, PartitionedConvolver& engine2,
                         float* samples, int numSamples) noexcept;
    template <int numTaps>
    void convolveStereoAt (History<numTaps>& historyLeft, History<numTaps>& historyRight,
                           PartitionedConvolver& engine1, PartitionedConvolver& engine2,
                           float* left, float* right, int numSamples) noexcept;

    // Staging state of the builds (held through handOver).
    std::unique_ptr<float[]> responseLeft;
    std::unique_ptr<float[]> responseRight;

    // Audio side.
    std::array<float, maxDirectTaps> directTapsLeft {};
    std::array<float, maxDirectTaps> directTapsRight {};
    History<64> historyLeftLow, historyRightLow;
    History<128> historyLeftHigh, historyRightHigh;
    Scratch scratchLeft, scratchRight;

    // Created in this order: 128 and 1024 serve the low rates, 256 and 2048 the high.
    PartitionedConvolver engine128 { 7, 128, 32 };
    PartitionedConvolver engine1024 { 7, 1024, 32 };
    PartitionedConvolver engine256 { 7, 256, 32 };
    PartitionedConvolver engine2048 { 7, 2048, 32 };

    std::atomic<bool> lowRate { true };
    BuildHandOver handOver;
};

} // namespace lurio
