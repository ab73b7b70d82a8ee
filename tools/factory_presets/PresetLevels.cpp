/*
 * Measures a preset by playing a rendered guitar signal through a new processor twice: once as
 * loaded, collecting RMS, peak and two one-pole band energies over the part after the lead-in, and
 * once with the limiter parameter forced off, keeping only the peak. play loads the file, prepares
 * the processor and feeds the mono signal block by block, gathering both output channels.
 * measurePresetLevels turns those samples into dB figures.
 */
#include "PresetLevels.h"

#include <cmath>
#include <vector>

#include "GuitarSignal.h"
#include "processor/PluginProcessor.h"

namespace factory_presets
{
namespace
{
double toDb (double linear)
{
    // Anything at or below 1e-10, silence included, maps to -200 dB instead of the log of zero;
    // 0.1 gives -20 dB.
    return linear > 1.0e-10 ? 20.0 * std::log10 (linear) : -200.0;
}

struct Output
{
    int loadResult = 0;
    std::vector<float> left, right;
};

Output play (const juce::File& presetFile, const std::vector<float>& guitar, bool limiterOff)
{
    // A new processor per call, so the limited and unlimited runs share no state.
    lurio::TornavelLurioAudioProcessor processor;
    Output out;
    out.loadResult = processor.loadPresetFile (presetFile.getFullPathName());
    // The switch is set before prepareToPlay, so the run starts with the limiter already off.
    if (limiterOff)
        processor.parameter (lurio::param::limiterOn).setValueNotifyingHost (0.0f);

    processor.setPlayConfigDetails (2, 2, levelSampleRate, levelBlockSize);
    processor.prepareToPlay (levelSampleRate, levelBlockSize);
    out.left.reserve (guitar.size());
    out.right.reserve (guitar.size());

    juce::AudioBuffer<float> buffer (2, levelBlockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < guitar.size(); start += (size_t) levelBlockSize)
    {
        // The last block may be short: 452,025 samples give 882 full blocks and a final one of
        // 441, which setSize shrinks to without reallocating.
        const int n = (int) std::min ((size_t) levelBlockSize, guitar.size() - start);
        buffer.setSize (2, n, false, false, true);
        buffer.copyFrom (0, 0, guitar.data() + start, n);
        buffer.clear (1, 0, n);
        processor.processBlock (buffer, midi);
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
    }
    processor.releaseResources();
    return out;
}
} // namespace

PresetLevels measurePresetLevels (const juce::File& presetFile)
{
    const auto guitar = GuitarSignal::render (levelSampleRate);
    // 0.25 s at 44,100 Hz is 11,025 samples; they still run through the filters so those settle,
    // but stay out of every sum and peak.
    const auto first = (size_t) std::lround (GuitarSignal::leadInSeconds * levelSampleRate);

    PresetLevels levels;
    const auto out = play (presetFile, guitar, false);
    levels.loadResult = out.loadResult;
    levels.finite = true;
    double sum = 0.0, lowSum = 0.0, highSum = 0.0, peak = 0.0;
    // One-pole splits: a low band below about 250 Hz and a high band above about 3 kHz.
    const double lowCoefficient = 1.0 - std::exp (-2.0 * 3.14159265358979 * 250.0 / levelSampleRate);
    // The coefficient is 1 − e^(−2π·fc/fs): about 0.035 for 250 Hz and 0.348 for 3 kHz at this
    // rate.
    const double highCoefficient = 1.0 - std::exp (-2.0 * 3.14159265358979 * 3000.0 / levelSampleRate);
    for (const auto* channel : { &out.left, &out.right })
    {
        double low = 0.0, belowHigh = 0.0;
        for (size_t i = 0; i < channel->size(); ++i)
        {
            const double x = (*channel)[i];
            // A non-finite sample marks the result and is skipped before it can reach the filter
            // state.
            if (! std::isfinite (x))
            {
                levels.finite = false;
                continue;
            }
            low += lowCoefficient * (x - low);
            belowHigh += highCoefficient * (x - belowHigh);
            if (i < first)
                continue;
            sum += x * x;
            lowSum += low * low;
            // The high band is the sample minus its 3 kHz low-pass.
            highSum += (x - belowHigh) * (x - belowHigh);
            peak = std::max (peak, std::abs (x));
        }
    }
    const double count = 2.0 * (double) (out.left.size() - first);
    levels.rmsDb = toDb (std::sqrt (sum / count));
    levels.peakDb = toDb (peak);
    // Band figures are energy ratios, hence 10·log10; the 1e-30 floor gives an empty band about
    // -300 dB rather than minus infinity.
    levels.lowDb = sum > 0.0 ? 10.0 * std::log10 (std::max (lowSum, 1.0e-30) / sum) : -200.0;
    levels.highDb = sum > 0.0 ? 10.0 * std::log10 (std::max (highSum, 1.0e-30) / sum) : -200.0;

    const auto unlimited = play (presetFile, guitar, true);
    double chainPeak = 0.0;
    for (const auto* channel : { &unlimited.left, &unlimited.right })
        for (size_t i = first; i < channel->size(); ++i)
            if (std::isfinite ((*channel)[i]))
                chainPeak = std::max (chainPeak, (double) std::abs ((*channel)[i]));
    levels.chainPeakDb = toDb (chainPeak);
    return levels;
}

} // namespace factory_presets
