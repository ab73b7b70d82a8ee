/*
 * Convolves one or two channels with a long impulse response by uniformly partitioned FFT
 * convolution. The response is cut into numPartitions pieces of N/2 samples (N the FFT size), each
 * transformed into a pending spectrum and made live by commitImpulse. Input is gathered in
 * N/2-sample blocks. Each full block is transformed, multiplied by every partition spectrum, and
 * the products are parked at staggered slots of a spectrum ring. Each block then sums its due
 * terms, inverts them and overlap-adds the result into an N-sample output ring, so output lags
 * input by N/2 samples.
 */
#include "dsp/PartitionedConvolver.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace lurio
{

namespace
{
// Runs in the member initialiser list, so a bad configuration throws before storage is allocated.
int validatedPartitions (int numPartitions, int fftSize, int numSpectra)
{
    if (! PartitionedConvolver::isValidConfiguration (numPartitions, fftSize, numSpectra))
        throw std::invalid_argument ("PartitionedConvolver: invalid partition count, FFT size or ring length");
    return numPartitions;
}

// Ring slot offset of partition k's product relative to the block that makes it, and
// of the j-th term a block reads: t + k + k(k+1)/2 written, t + j(j+1)/2 read.
constexpr int writeOffset (int k) noexcept { return k + k * (k + 1) / 2; }
// Block t writes partition k's product to slot t + writeOffset(k). Block t + k reads its term j =
// k at (t + k) + readOffset(k), the same slot, so each block sums partition k applied to the input
// from k blocks back. With k = 2: written at t + 5, read by block t + 2 at t + 2 + 3.
constexpr int readOffset (int j) noexcept { return j * (j + 1) / 2; }

// Complex products of count bins held as separate real and imaginary arrays.
LURIO_VECTOR_CLONES
void multiplyBins (const float* __restrict aRe, const float* __restrict aIm, const float* __restrict bRe,
                   const float* __restrict bIm, float* __restrict rRe, float* __restrict rIm, int count) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const float re = aRe[k] * bRe[k] - aIm[k] * bIm[k];
        const float im = aRe[k] * bIm[k] + aIm[k] * bRe[k];
        rRe[k] = re;
        rIm[k] = im;
    }
}

LURIO_VECTOR_CLONES
void addInto (float* __restrict sum, const float* __restrict term, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        sum[i] += term[i];
}

// current[i] += y[i] * scale and freed[i] = y[half + i] * scale, i < half.
LURIO_VECTOR_CLONES
void overlapAdd (const float* __restrict y, float* __restrict current, float* __restrict freed, int half,
                 float scale) noexcept
{
    for (int i = 0; i < half; ++i)
        current[i] += y[i] * scale;
    for (int i = 0; i < half; ++i)
        freed[i] = y[half + i] * scale;
}
} // namespace

bool PartitionedConvolver::isValidConfiguration (int numPartitions, int fftSize, int numSpectra) noexcept
{
    if (numPartitions < 1 || numPartitions > 1024 || ! RealFft::isValidSize (fftSize))
        return false;
    // The ring length must be a power of two, because slots are found by masking with numSpectra -
    // 1.
    if (numSpectra < 1 || (numSpectra & (numSpectra - 1)) != 0)
        return false;
    // Every product must fit in the ring before it is read. With 4 partitions the last is written
    // writeOffset(3) = 9 slots ahead, so numSpectra must be at least 16.
    return numSpectra > writeOffset (numPartitions - 1);
}

PartitionedConvolver::PartitionedConvolver (int numPartitionsIn, int fftSizeIn, int numSpectraIn)
    : numPartitions (validatedPartitions (numPartitionsIn, fftSizeIn, numSpectraIn)),
      fftSize (fftSizeIn),
      numSpectra (numSpectraIn),
      blockLength (fftSizeIn / 2),
      partitionLength (fftSizeIn / 2),
      fftMask (fftSizeIn - 1),
      ringMask (numSpectraIn - 1),
      processFft (fftSizeIn),
      loadFft (fftSizeIn)
{
    const size_t n = (size_t) fftSize;
    // Per channel this holds the pending and active spectra, the ring and five N-float work
    // buffers, plus one shared load block. Example: 4 partitions, N = 256, 16 spectra gives 29 ×
    // 256 = 7424 floats per channel and 15104 in all.
    const size_t perChannel = (2 * (size_t) numPartitions + (size_t) numSpectra + 5) * n;
    const size_t total = 2 * perChannel + n;

    storage = fftwf_alloc_real (total);
    if (storage == nullptr)
        throw std::bad_alloc();

    float* next = storage;
    auto take = [&next] (size_t count) {
        float* p = next;
        next += count;
        return p;
    };

    // resetProcessing and clearHistory zero from active or ring through blockOutput with one
    // memset each, so this carving order must stay.
    for (Channel* channel : { &left, &right })
    {
        channel->pending = take ((size_t) numPartitions * n);
        channel->active = take ((size_t) numPartitions * n);
        channel->ring = take ((size_t) numSpectra * n);
        channel->output = take (n);
        channel->inputBlock = take (n);
        channel->inputSpectrum = take (n);
        channel->sumSpectrum = take (n);
        channel->blockOutput = take (n);
    }
    loadBlock = take (n);

    reset();
}

PartitionedConvolver::~PartitionedConvolver()
{
    fftwf_free (storage);
}

void PartitionedConvolver::reset() noexcept
{
    blockCounter = 0;
    readPosition = 0;
    inputCount = 0;
    clearBuffers();
}

void PartitionedConvolver::clearBuffers() noexcept
{
    const size_t perChannel = (2 * (size_t) numPartitions + (size_t) numSpectra + 5) * (size_t) fftSize;
    // Also zeroes the pending spectra, so the impulse must be loaded and committed again.
    std::memset (storage, 0, sizeof (float) * (2 * perChannel + (size_t) fftSize));
}

// Silences the live impulse and all signal history but keeps the pending spectra, so a later
// commitImpulse restores the last loaded response.
void PartitionedConvolver::resetProcessing() noexcept
{
    blockCounter = 0;
    readPosition = 0;
    inputCount = 0;
    // Per channel the active spectra, the ring and the five work buffers follow each
    // other in storage.
    const size_t count = ((size_t) numPartitions + (size_t) numSpectra + 5) * (size_t) fftSize;
    for (Channel* channel : { &left, &right })
        std::memset (channel->active, 0, sizeof (float) * count);
}

void PartitionedConvolver::clearHistory() noexcept
{
    blockCounter = 0;
    readPosition = 0;
    inputCount = 0;
    // Per channel the ring and the five work buffers follow each other in storage.
    const size_t count = ((size_t) numSpectra + 5) * (size_t) fftSize;
    for (Channel* channel : { &left, &right })
        std::memset (channel->ring, 0, sizeof (float) * count);
}

void PartitionedConvolver::loadImpulseLeft (const float* response, int offset) noexcept
{
    loadImpulse (left, response, offset);
}

void PartitionedConvolver::loadImpulseRight (const float* response, int offset) noexcept
{
    loadImpulse (right, response, offset);
}

void PartitionedConvolver::loadImpulse (Channel& channel, const float* response, int offset) noexcept
{
    // response must hold offset + numPartitions × N/2 samples. Only pending spectra change here,
    // so the live response is untouched until commitImpulse.
    const float* segment = response + offset;
    for (int k = 0; k < numPartitions; ++k)
    {
        std::memcpy (loadBlock, segment + (size_t) k * (size_t) partitionLength, sizeof (float) * (size_t) partitionLength);
        // Padding each piece to N samples makes the circular product with a padded input block
        // equal their linear convolution.
        std::fill (loadBlock + partitionLength, loadBlock + fftSize, 0.0f);
        loadFft.forward (loadBlock, channel.pending + (size_t) k * (size_t) fftSize);
    }
}

void PartitionedConvolver::commitImpulse() noexcept
{
    const size_t count = sizeof (float) * (size_t) numPartitions * (size_t) fftSize;
    std::memcpy (left.active, left.pending, count);
    std::memcpy (right.active, right.pending, count);
}

void PartitionedConvolver::multiplySpectra (const float* a, const float* b, float* result) const noexcept
{
    const int half = fftSize / 2;
    // DC and Nyquist are taken as real only. The real parts of bins 1..half-1 follow DC, and their
    // imaginary parts follow Nyquist.
    result[0] = a[0] * b[0];
    result[half] = a[half] * b[half];

    multiplyBins (a + 1, a + half + 1, b + 1, b + half + 1, result + 1, result + half + 1, half - 1);
}

void PartitionedConvolver::processBlockOf (Channel& channel) noexcept
{
    const size_t n = (size_t) fftSize;
    const int t = blockCounter;

    processFft.forward (channel.inputBlock, channel.inputSpectrum);

    // Partition 0 lands at slot t itself and is read straight back as the first term of the sum.
    for (int k = 0; k < numPartitions; ++k)
        multiplySpectra (channel.inputSpectrum,
                         channel.active + (size_t) k * n,
                         channel.ring + (size_t) ((t + writeOffset (k)) & ringMask) * n);

    float* sum = channel.sumSpectrum;
    std::memcpy (sum, channel.ring + (size_t) (t & ringMask) * n, sizeof (float) * n);
    for (int j = 1; j < numPartitions; ++j)
        addInto (sum, channel.ring + (size_t) ((t + readOffset (j)) & ringMask) * n, fftSize);

    processFft.inverse (sum, channel.blockOutput);

    // The block's linear convolution is N - 1 samples long. Its first half adds to
    // the tail the previous block left at the read position; its second half goes
    // to the N/2 positions read since the previous block, which are free again.
    // The inverse transform is unscaled; 1/N is a power of two, so scaling here is
    // exact and the same as scaling the transform.
    overlapAdd (channel.blockOutput, channel.output + readPosition,
                channel.output + ((readPosition + blockLength) & fftMask), blockLength, 1.0f / (float) fftSize);

    std::fill (channel.inputBlock, channel.inputBlock + blockLength, 0.0f);
}

void PartitionedConvolver::copyRun (Channel& channel, float* samples, int inputIndex, int readIndex, int count) noexcept
{
    float* __restrict in = channel.inputBlock + inputIndex;
    const float* __restrict out = channel.output + readIndex;
    for (int i = 0; i < count; ++i)
    {
        in[i] = samples[i];
        samples[i] = out[i];
    }
}

void PartitionedConvolver::processBlockMono (float* samples, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        // readPosition and inputCount advance together and differ by 0 or N/2, so a run never
        // crosses the end of the output ring. Example, N = 256: block 0 is processed with
        // readPosition 128. Its first half lands at output[128..255], which is read out over the
        // next 128 samples.
        if (readPosition > fftMask)
            readPosition = 0;
        // A full block is processed only when the next sample arrives, not as soon as it fills.
        if (inputCount > blockLength - 1)
        {
            blockCounter &= ringMask;
            processBlockOf (left);
            ++blockCounter;
            inputCount = 0;
        }
        const int run = std::min (numSamples, blockLength - inputCount);
        copyRun (left, samples, inputCount, readPosition, run);
        inputCount += run;
        readPosition += run;
        samples += run;
        numSamples -= run;
    }
}

void PartitionedConvolver::processBlockStereo (float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        if (readPosition > fftMask)
            readPosition = 0;
        if (inputCount > blockLength - 1)
        {
            blockCounter &= ringMask;
            processBlockOf (left);
            processBlockOf (right);
            ++blockCounter;
            inputCount = 0;
        }
        const int run = std::min (numSamples, blockLength - inputCount);
        copyRun (left, leftSamples, inputCount, readPosition, run);
        copyRun (right, rightSamples, inputCount, readPosition, run);
        inputCount += run;
        readPosition += run;
        leftSamples += run;
        rightSamples += run;
        numSamples -= run;
    }
}

void PartitionedConvolver::processMono (float* sample) noexcept
{
    // Single samples go through the block path and share its counters, so per-sample and block
    // calls can be mixed freely.
    processBlockMono (sample, 1);
}

void PartitionedConvolver::processStereo (float* leftSample, float* rightSample) noexcept
{
    processBlockStereo (leftSample, rightSample, 1);
}

} // namespace lurio
