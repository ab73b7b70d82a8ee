#pragma once

// The robustness check the WAV reader must pass on any byte image, shared by the
// deterministic mutation test and the libFuzzer target: the image is copied into a
// heap block of exactly its size (so an address sanitizer catches any read past
// it), checked and loaded with several frame limits, and whatever the reader says
// must be consistent: a refusal leaves nothing loaded, a success gives a sane
// channel count, the expected number of samples, all finite, integer formats
// within -1..1.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "dsp/WavFileReader.h"

namespace lurio::testing
{

// Returns an empty string when every invariant holds, else what went wrong.
inline std::string checkWavReaderOn (const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<std::uint8_t[]> exact (new std::uint8_t[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy (exact.get(), data, size);

    WavFileReader reader;
    const bool headerOk = reader.checkMemory (exact.get(), size);
    const WavResult headerResult = reader.getLastResult();
    if (headerOk != (headerResult == WavResult::ok))
        return "check verdict and result code disagree";
    if (reader.isLoaded() || reader.getSamples() != nullptr)
        return "check left samples loaded";

    const std::int64_t limits[] = { WavFileReader::defaultMaxFrames, 1, 4096 };
    for (const std::int64_t limit : limits)
    {
        const bool loaded = reader.loadFromMemory (exact.get(), size, limit);
        const WavResult result = reader.getLastResult();
        if (loaded != (result == WavResult::ok))
            return "load verdict and result code disagree";
        if (! loaded)
        {
            if (reader.isLoaded() || reader.getSamples() != nullptr || reader.getNumSamples() != 0)
                return "a refused load left samples";
            if (headerOk && result != WavResult::outOfMemory)
                return "the header passed the check but the load was refused: "
                       + std::string (describeWavResult (result));
            if (! headerOk && result != headerResult)
                return "check and load give different reasons";
            continue;
        }
        if (! headerOk)
            return "a load succeeded where the check failed";

        const int channels = reader.getNumChannels();
        if (channels != 1 && channels != 2)
            return "channel count out of range";
        const std::int64_t frames = std::min (reader.getNumFramesInFile(), limit);
        if ((std::int64_t) reader.getNumSamples() != frames * channels)
            return "sample count differs from the frames read";
        const auto& h = reader.getHeader();
        const std::uint64_t dataBytes = (std::uint64_t) reader.getNumFramesInFile() * h.blockAlign;
        if (dataBytes > size)
            return "more data accepted than the image holds";
        if (h.sampleFormat != 1 && h.sampleFormat != 3)
            return "samples read in a format neither PCM nor IEEE float";
        if (h.formatTag == 0xfffe && (h.validBitsPerSample == 0 || h.validBitsPerSample > h.bitsPerSample))
            return "valid bits accepted that do not fit the container";
        const bool integer = ! (h.sampleFormat == 3 && h.bitsPerSample == 32);
        const double* samples = reader.getSamples();
        for (int i = 0; i < reader.getNumSamples(); ++i)
        {
            if (! std::isfinite (samples[i]))
                return "a sample is not finite";
            if (integer && std::abs (samples[i]) > 1.0)
                return "an integer sample beyond full scale";
        }
        if (reader.getSample (-1) != 0.0 || reader.getSample (reader.getNumSamples()) != 0.0)
            return "a sample outside the range was answered";
        reader.freeSamples();
        if (reader.isLoaded())
            return "still loaded after freeSamples";
    }
    return {};
}

} // namespace lurio::testing
