/*
 * Loads a WAV impulse response into two fixed 8192-sample float buffers and reports each outcome
 * as an IrLoadResult. build resets state, runs buildFrom inside a try block, then releases the
 * reader's samples and zeroes everything again unless the result is loaded. buildFrom checks the
 * header, reads only the frames it needs, refuses non-finite or oversized samples, deinterleaves
 * and optionally resamples each channel, then finds one shared peak and fades the tail. The free
 * functions describe and classify results and do the peak search and windowing for buildFrom.
 */
#include "effects/dsp/IrFileResponseBuilder.h"

#include <algorithm>
#include <cmath>

#include "dsp/LagrangeResampler.h"

namespace lurio
{

const char* describeIrLoadResult (IrLoadResult result) noexcept
{
    switch (result)
    {
        case IrLoadResult::loaded: return "loaded";
        case IrLoadResult::noPath: return "no file chosen";
        case IrLoadResult::pathTooLong: return "the path is too long";
        case IrLoadResult::unreadableFile: return "the file cannot be read as a WAV impulse response";
        case IrLoadResult::badSampleRate: return "the sample rate cannot be converted";
        case IrLoadResult::samplesOutOfRange: return "the file holds samples far beyond full scale";
        case IrLoadResult::outOfMemory: return "not enough memory";
        case IrLoadResult::samplesNotFinite: return "the file holds samples that are not finite numbers";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown";
}

bool isFileRefusal (IrLoadResult result, WavResult readResult) noexcept
{
    switch (result)
    {
        case IrLoadResult::loaded:
        case IrLoadResult::noPath:
        case IrLoadResult::outOfMemory: return false;
        case IrLoadResult::unreadableFile:
            // The refusal is temporary when the file could not be opened, was not a regular file,
            // failed to read or ran out of memory; any other reader result means the file's
            // content itself was refused.
            return ! (readResult == WavResult::cannotOpen || readResult == WavResult::notRegularFile
                      || readResult == WavResult::readError || readResult == WavResult::outOfMemory);
        case IrLoadResult::pathTooLong:
        case IrLoadResult::badSampleRate:
        case IrLoadResult::samplesOutOfRange:
        case IrLoadResult::samplesNotFinite: return true;
    }
    return false;
}

int findResponsePeak (const float* left, const float* right, int length) noexcept
{
    int peak = 0;
    double largest = 0.0;
    for (int k = 0; k < length; ++k)
    {
        double magnitude = std::abs ((double) left[k]);
        if (right != nullptr)
            magnitude = std::max (magnitude, std::abs ((double) right[k]));
        // Strict > keeps the first index of a tie, and an all-zero response never beats 0, so the
        // peak stays 0.
        if (magnitude > largest)
        {
            largest = magnitude;
            peak = k;
        }
    }
    return peak;
}

void applyTailWindow (float* samples, int length, int peak) noexcept
{
    if (length <= 0 || peak < 0 || peak >= length)
        return;
    // Length 8192 with peak 100 gives T = 16183; at k = 100 the cosine argument is 8091/16182 =
    // 0.5, so w = 0.54 + 0.46 = 1, and at k = 8191 it is 1, so w = 0.54 - 0.46 = 0.08.
    const double t = 2.0 * (double) (length - peak) - 1.0;
    // A peak on the last sample leaves a window of one point: nothing to fade (and
    // the formula would divide by zero).
    if (t <= 1.0)
        return;
    constexpr double twoPi = 6.283185307179586476925286766559;
    for (int k = 0; k < length; ++k)
    {
        const double w = 0.54 - 0.46 * std::cos (twoPi * ((double) k - (double) length + t) / (t - 1.0));
        samples[k] *= (float) w;
    }
}

// Both vectors are sized to maxLength once; builds only overwrite their contents.
IrFileResponseBuilder::IrFileResponseBuilder()
    : left ((size_t) maxLength, 0.0f), right ((size_t) maxLength, 0.0f)
{
}

void IrFileResponseBuilder::clear() noexcept
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    length = 0;
    peak = 0;
}

IrLoadResult IrFileResponseBuilder::build (const char* pathUtf8, bool autoResample, float sampleRate,
                                           int maxResponseLength)
{
    clear();
    numChannels = 0;
    readResult = WavResult::ok;
    // A build that throws before setting the result, such as a failed vector allocation, reports
    // outOfMemory.
    IrLoadResult result = IrLoadResult::outOfMemory;
    try
    {
        // Clamped to 0..8192, so buildFrom never writes past the buffers.
        result = buildFrom (pathUtf8, autoResample, sampleRate, std::clamp (maxResponseLength, 0, maxLength));
    }
    catch (...)
    {
        result = IrLoadResult::outOfMemory;
    }
    // Runs on every outcome, so read samples are not held between builds.
    reader.freeSamples();
    if (result != IrLoadResult::loaded)
    {
        // A refusal after partial writes still leaves an all-zero response of length 0.
        clear();
        numChannels = 0;
    }
    return result;
}

IrLoadResult IrFileResponseBuilder::buildFrom (const char* pathUtf8, bool autoResample, float sampleRate,
                                               int maxResponseLength)
{
    if (pathUtf8 == nullptr || *pathUtf8 == '\0')
        return IrLoadResult::noPath;

    // The running rate as the resampler takes it: truncated to whole hertz.
    const double outputRate = std::isfinite (sampleRate) && sampleRate >= 1.0f && sampleRate < 2.0e9f
                                  ? std::floor ((double) sampleRate)
                                  : 0.0;

    // The file's rate is known only from its header, so it is checked first; then
    // only the frames the response can use are read, from the same open file.
    RegularFile file (pathUtf8);
    if (! reader.checkFile (file))
    {
        readResult = reader.getLastResult();
        return IrLoadResult::unreadableFile;
    }
    const int fileRate = (int) reader.getHeader().sampleRate;
    if (autoResample && (fileRate <= 0 || outputRate <= 0.0))
        return IrLoadResult::badSampleRate;

    std::int64_t framesNeeded = maxResponseLength;
    if (autoResample)
    {
        // Enough input for maxResponseLength outputs: the last one interpolates
        // forward from floor((len - 1) * step), and with this many frames the
        // conversion gives at least len outputs when the file has them.
        const double needed = std::ceil ((double) maxResponseLength * (double) fileRate / outputRate) + 4.0;
        // 8192 outputs from a 48000 Hz file at 96000 Hz need ceil(4096) + 4 = 4100 frames; from
        // 96000 Hz down to 48000 Hz, 16388.
        framesNeeded = (std::int64_t) std::min (needed, (double) WavFileReader::defaultMaxFrames);
    }
    if (framesNeeded <= 0)
    {
        // Without resampling this is a maxResponseLength of 0; the build counts as loaded, with
        // length 0 and the header's channel count.
        numChannels = reader.getHeader().numChannels; // nothing can be kept: silence
        return IrLoadResult::loaded;
    }

    if (! reader.load (file, framesNeeded))
    {
        readResult = reader.getLastResult();
        // Only a memory failure in the reader maps to outOfMemory; every other read failure is
        // unreadableFile.
        return readResult == WavResult::outOfMemory ? IrLoadResult::outOfMemory : IrLoadResult::unreadableFile;
    }

    if (reader.getNumNonFiniteSamples() > 0)
        return IrLoadResult::samplesNotFinite;
    const int channels = reader.getNumChannels();
    const int numSamples = reader.getNumSamples();
    const double* samples = reader.getSamples();
    for (int i = 0; i < numSamples; ++i)
        if (! (std::abs (samples[i]) <= maxSampleMagnitude))
            return IrLoadResult::samplesOutOfRange;

    // Samples are interleaved: frame i of channel c is samples[i * channels + c].
    const int frames = numSamples / channels;
    if (autoResample)
    {
        const int outRate = (int) outputRate;
        std::vector<double> channel ((size_t) frames);
        for (int c = 0; c < channels; ++c)
        {
            for (int i = 0; i < frames; ++i)
                channel[(size_t) i] = samples[(size_t) i * (size_t) channels + (size_t) c];
            LagrangeResampler resampler (channel.data(), frames, fileRate, outRate, maxResponseLength);
            const double* out = resampler.resample();
            const int produced = out != nullptr ? resampler.getOutputLength() : 0;
            // No output where the resampler predicted at least one is treated as an allocation
            // failure; a file too short for any output instead loads with length 0.
            if (produced == 0 && resampler.getUnboundedOutputLength() >= 1.0)
                return IrLoadResult::outOfMemory;
            // The left channel's length is the response length (both are equal).
            if (c == 0)
                length = std::min (produced, maxResponseLength);
            float* target = c == 0 ? left.data() : right.data();
            // The right channel copies at most the left's length, so both channels hold the same
            // number of samples.
            for (int k = 0; k < std::min (produced, length); ++k)
                target[k] = (float) out[k];
        }
    }
    else
    {
        length = std::min (maxResponseLength, frames);
        for (int k = 0; k < length; ++k)
        {
            left[(size_t) k] = (float) samples[(size_t) k * (size_t) channels];
            // A mono file writes only left here; the mono branch below copies it to right.
            if (channels == 2)
                right[(size_t) k] = (float) samples[(size_t) k * 2 + 1];
        }
    }

    numChannels = channels;
    if (channels == 1)
    {
        peak = findResponsePeak (left.data(), nullptr, length);
        applyTailWindow (left.data(), length, peak);
        // Windowing before the copy gives both channels the identical faded response.
        std::copy (left.begin(), left.begin() + length, right.begin());
    }
    else
    {
        // One peak over both channels, so the same window shape fades each.
        peak = findResponsePeak (left.data(), right.data(), length);
        applyTailWindow (left.data(), length, peak);
        applyTailWindow (right.data(), length, peak);
    }
    return IrLoadResult::loaded;
}

} // namespace lurio
