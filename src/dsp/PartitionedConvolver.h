#pragma once

// Uniformly partitioned FFT convolution of a stream with one segment of an impulse
// response, mono or stereo.
//
// With P partitions, FFT size N and a ring of S spectra the engine realises a filter
// of P * N/2 taps with a latency of exactly N/2 samples: its output equals the
// direct convolution with response[offset .. offset + P*N/2 - 1] delayed by N/2.
//
// Every N/2 input samples the collected block is transformed, multiplied with each
// partition's spectrum and the products are written into a ring of spectra at
// triangular offsets: the product of block t with partition k lands in slot
// t + k + k(k+1)/2, which is exactly the slot that block t + k reads back as its
// k-th term (slots t + j(j+1)/2, j = 0 .. P-1). No slot is ever accumulated into, so
// each block's sum is exactly sum_k X(t-k) H(k), and a change of response needs no
// clearing: products already made keep the response they were made with.
//
// Threads (docs/threads.md): loading writes only the pending spectra (with a transform
// of its own), so it may run on a control thread while audio is processed;
// commitImpulse and processing are the audio thread's, and the owner keeps a load from
// meeting a commit (ThreeStageConvolver does it with a BuildHandOver). Nothing here
// allocates or locks after construction.

#include "dsp/RealFft.h"

namespace lurio
{

class PartitionedConvolver
{
public:
    // fftSize: a power of two of at least 2; numPartitions at least 1; numSpectra a
    // power of two larger than the largest ring offset (P-1) + (P-1)P/2 (32 for 7
    // partitions). Throws std::invalid_argument for any other configuration.
    PartitionedConvolver (int numPartitions, int fftSize, int numSpectra);
    ~PartitionedConvolver();

    PartitionedConvolver (const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator= (const PartitionedConvolver&) = delete;

    // Rewinds the block counter and read positions and clears every buffer.
    void reset() noexcept;
    // Zeroes every buffer, the pending and active spectra included: afterwards the
    // engine holds no response and outputs silence until the next load and commit.
    void clearBuffers() noexcept;
    // Rewinds and zeroes everything processing runs with (input, ring, output and the
    // active spectra) but keeps the pending spectra, so a response loaded meanwhile is
    // still there for the next commit. Audio thread.
    void resetProcessing() noexcept;
    // Rewinds and zeroes what the input has left (input, ring, output) and keeps both
    // responses: the engine goes on as if it had heard silence so far. Audio thread.
    void clearHistory() noexcept;

    // Fill one channel's pending spectra from response[offset .. offset + P*N/2 - 1];
    // the array must hold that many samples. Audio keeps the active set meanwhile.
    void loadImpulseLeft (const float* response, int offset) noexcept;
    void loadImpulseRight (const float* response, int offset) noexcept;

    // Makes both channels' pending spectra active, between two samples. The ring
    // and the output buffer are kept.
    void commitImpulse() noexcept;

    // One sample in place: the input is replaced by the engine's output. An engine is
    // used either mono (left response only) or stereo from one reset to the next.
    void processMono (float* sample) noexcept;
    void processStereo (float* left, float* right) noexcept;

    // Runs of samples in place; identical to calling the per-sample forms in order.
    void processBlockMono (float* samples, int numSamples) noexcept;
    void processBlockStereo (float* left, float* right, int numSamples) noexcept;

    // result = a * b bin by bin in the spectrum layout of RealFft; result may not
    // alias a or b.
    void multiplySpectra (const float* a, const float* b, float* result) const noexcept;

    int getNumPartitions() const noexcept { return numPartitions; }
    int getFftSize() const noexcept { return fftSize; }
    int getNumSpectra() const noexcept { return numSpectra; }
    int getLatency() const noexcept { return blockLength; }
    int getNumTaps() const noexcept { return numPartitions * partitionLength; }

    static bool isValidConfiguration (int numPartitions, int fftSize, int numSpectra) noexcept;

private:
    struct Channel
    {
        float* pending = nullptr;       // P spectra of N
        float* active = nullptr;        // P spectra of N
        float* ring = nullptr;          // S spectra of N
        float* output = nullptr;        // N, read circularly
        float* inputBlock = nullptr;    // N, upper half always 0
        float* inputSpectrum = nullptr; // N
        float* sumSpectrum = nullptr;   // N
        float* blockOutput = nullptr;   // N, inverse transform of the sum
    };

    void loadImpulse (Channel& channel, const float* response, int offset) noexcept;
    void processBlockOf (Channel& channel) noexcept;
    static void copyRun (Channel& channel, float* samples, int inputIndex, int readIndex, int count) noexcept;

    const int numPartitions;
    const int fftSize;
    const int numSpectra;
    const int blockLength;     // N/2: samples per block
    const int partitionLength; // N/2: taps per partition
    const int fftMask;         // N - 1
    const int ringMask;        // S - 1

    float* storage = nullptr;   // one aligned allocation that all buffers are carved from
    float* loadBlock = nullptr; // N, used only by loading
    Channel left, right;

    RealFft processFft; // audio thread (both channels, one after the other)
    RealFft loadFft;    // loading thread

    int blockCounter = 0; // t
    int readPosition = 0; // r
    int inputCount = 0;   // c
};

} // namespace lurio
