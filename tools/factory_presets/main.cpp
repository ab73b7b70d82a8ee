// Writes the factory presets: every preset of the table set on a fresh processor
// and saved in the processor's own preset form.
//
//   factory_preset_generator <output folder> [--levels]
//
// The output is the same on every run (no dates, no random numbers). --levels also
// plays the guitar test signal through every written preset and prints its level,
// peak and tonal balance, and the output volume that would put it on the target.
// Any error (an unknown parameter or choice, a file that cannot be written) writes a
// message and exits with 1.

#include <cmath>
#include <cstdio>

#include <juce_events/juce_events.h>

#include "FactoryPresets.h"
#include "PresetLevels.h"
#include "PresetWriter.h"

namespace
{
double outputVolumeOf (const factory_presets::FactoryPreset& preset)
{
    for (const auto& s : preset.settings)
        if (s.parameter == "outputVol")
            return s.number;
    return 0.495; // the processor's default
}

bool reportLevels (const juce::File& folder)
{
    using factory_presets::LevelBand;
    std::printf ("%-34s %8s %8s %10s %7s %7s %10s\n", "preset", "RMS dB", "peak dB", "chain pk", "low", "high", "outputVol");
    bool inBand = true;
    for (const auto& preset : factory_presets::factoryPresetTable())
    {
        const auto levels = factory_presets::measurePresetLevels (folder.getChildFile (preset.relativePath()));
        const double volume = outputVolumeOf (preset);
        const double suggested = volume * std::pow (10.0, (LevelBand::targetRmsDb - levels.rmsDb) / 20.0);
        const bool ok = levels.loadResult == 1 && levels.finite
                        && std::abs (levels.rmsDb - LevelBand::targetRmsDb) <= LevelBand::toleranceDb
                        && levels.chainPeakDb <= LevelBand::maxChainPeakDb;
        inBand = inBand && ok;
        std::printf ("%-34s %8.2f %8.2f %10.2f %7.1f %7.1f %5.3f->%.3f %s\n", preset.relativePath().c_str(),
                     levels.rmsDb, levels.peakDb, levels.chainPeakDb, levels.lowDb, levels.highDb, volume, suggested,
                     ok ? "" : "  <- outside the band");
    }
    std::printf ("target %.1f dBFS RMS +- %.1f dB, chain peak at most %.1f dBFS\n", LevelBand::targetRmsDb,
                 LevelBand::toleranceDb, LevelBand::maxChainPeakDb);
    return inBand;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <output folder> [--levels]\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const bool levels = argc > 2 && juce::String (argv[2]) == "--levels";

    const auto error = factory_presets::writeFactoryPresets (folder);
    if (error.isNotEmpty())
    {
        std::fprintf (stderr, "factory presets: %s\n", error.toRawUTF8());
        return 1;
    }
    if (levels && ! reportLevels (folder))
        return 1;
    return 0;
}
