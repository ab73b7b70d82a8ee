#pragma once

// Turns a user's impulse-response file into the response pair the convolution runs
// with: read (WavFileReader), optionally resampled to the running rate
// (LagrangeResampler), cut to the convolution length, and faded out after its peak
// with the falling half of a Hamming window whose middle sits on the peak and whose
// last point (0.08) on the last kept sample.
//
// A mono file gives the same response on both channels; a stereo file one per
// channel (the peak is the first sample of the largest magnitude over both, and both
// get the same window).
//
// Every refusal leaves an all-zero response and says why. The file is read only as
// far as the response can use: the kept length, or with resampling the input frames
// that length needs. Samples beyond +-1e6 (only a float file can hold them) are
// refused: a response that large could overflow the convolution's 32-bit sums; so
// are NaN and infinite samples, which say that the file is damaged.
//
// Framework-free; runs on a control thread, never on the audio thread. Not
// thread-safe: its owner serialises builds.

#include <string>
#include <vector>

#include "dsp/WavFileReader.h"

namespace lurio
{

enum class IrLoadResult : int
{
    loaded = 0,
    noPath,            // nothing to load: the response is silence
    pathTooLong,       // the path does not fit the store and was refused
    unreadableFile,    // the reader refused the file (see the read result)
    badSampleRate,     // resampling asked for with a file or running rate of 0 Hz
    samplesOutOfRange, // a sample beyond +-1e6
    outOfMemory,
    samplesNotFinite, // a float sample that is NaN or infinite
};

const char* describeIrLoadResult (IrLoadResult result) noexcept;

// Whether a build refused the file for what it is or holds (its path too long, a format
// or samples that cannot be used): it can never play as it is. Otherwise the file was
// passed over for now (missing, not a regular file, a read error, no memory) and may
// play another time.
bool isFileRefusal (IrLoadResult result, WavResult readResult) noexcept;

// First index of the largest magnitude over one or two channels (right may be null);
// 0 for an empty or all-zero response.
int findResponsePeak (const float* left, const float* right, int length) noexcept;

// Multiplies samples [0, length) by the tail window for a peak at `peak`:
// T = 2 (length - peak) - 1, w[k] = 0.54 - 0.46 cos(2 pi (k - length + T) / (T - 1)),
// computed in double and rounded to float. A peak on the last sample (T = 1) leaves
// the samples as they are.
void applyTailWindow (float* samples, int length, int peak) noexcept;

class IrFileResponseBuilder
{
public:
    static constexpr int maxLength = 8192;
    static constexpr double maxSampleMagnitude = 1.0e6;

    IrFileResponseBuilder();

    // Builds from the file at pathUtf8 (empty or null: silence). With autoResample
    // the file is converted from its own rate to int(sampleRate). The response is
    // cut to maxResponseLength (at most 8192) samples.
    IrLoadResult build (const char* pathUtf8, bool autoResample, float sampleRate, int maxResponseLength);

    // Zeroes the response (a refused build).
    void clear() noexcept;

    const float* getLeft() const noexcept { return left.data(); }
    const float* getRight() const noexcept { return right.data(); }
    // Samples kept (0 after a refusal or for a file that resamples to nothing).
    int getLength() const noexcept { return length; }
    // Channels of the last successful build (1 or 2); 0 after a refusal.
    int getNumChannels() const noexcept { return numChannels; }
    int getPeakIndex() const noexcept { return peak; }
    // What the reader said about the file of the last build, and the same in its words
    // (naming what it did not understand where the file says it).
    WavResult getReadResult() const noexcept { return readResult; }
    std::string explainReadResult() const { return reader.explainLastResult(); }

private:
    IrLoadResult buildFrom (const char* pathUtf8, bool autoResample, float sampleRate, int maxResponseLength);

    WavFileReader reader;
    std::vector<float> left, right;
    int length = 0;
    int numChannels = 0;
    int peak = 0;
    WavResult readResult = WavResult::ok;
};

} // namespace lurio
