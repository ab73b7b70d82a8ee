#pragma once

// Plays the guitar test signal through a preset file and measures the output, so the
// factory presets can be set to sit at one level.

#include <juce_core/juce_core.h>

namespace factory_presets
{

// Where every factory preset's output sits with the guitar test signal.
struct LevelBand
{
    static constexpr double targetRmsDb = -20.0;
    static constexpr double toleranceDb = 1.5;     // every preset within target +- this
    static constexpr double maxChainPeakDb = -1.0; // the chain's peak before the limiter
};

struct PresetLevels
{
    int loadResult = 0;          // the processor's preset load result code
    bool finite = false;         // every output sample finite
    double rmsDb = -200.0;       // RMS of the performance, both channels, dBFS
    double peakDb = -200.0;      // sample peak of the output, dBFS
    double chainPeakDb = -200.0; // sample peak with the limiter switched off, dBFS
    double lowDb = -200.0;       // share below about 250 Hz, dB relative to the whole
    double highDb = -200.0;      // share above about 3 kHz, dB relative to the whole
};

inline constexpr double levelSampleRate = 44100.0;
inline constexpr int levelBlockSize = 512;

// Loads the file into a fresh processor (stereo in and out, the guitar on the left
// input), plays the signal at 44.1 kHz in blocks of 512 and measures the output.
PresetLevels measurePresetLevels (const juce::File& presetFile);

} // namespace factory_presets
