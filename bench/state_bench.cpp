// Cost of the stored state: writing the whole bank (hosts ask for it on every
// project save and some on every autosave), restoring it, and loading a preset
// file. Restores run on an unprepared processor (argument 0) and on one prepared
// at 48 kHz (argument 1), where the selected program is also re-applied to every
// module.

#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"

namespace
{
// Every program different, so that no value is a default.
void fillTable (lurio::TornavelLurioAudioProcessor& p)
{
    for (int program = 0; program < lurio::numPrograms; ++program)
    {
        auto& record = p.getProgram (program);
        record.activeChannel = program % 2;
        for (int c = 0; c < 2; ++c)
        {
            record.presetName[(size_t) c] = "Preset " + juce::String (program) + ".blp";
            for (const auto& info : p.getParameterInfos())
            {
                const int seed = program * 7 + c * 3 + info.parameterIndex;
                record.channel[(size_t) c].values[(size_t) info.parameterIndex] =
                    info.numSteps == 0 ? (float) (seed % 2)
                    : info.isChoice    ? info.normalise ((float) (seed % (info.numSteps + 1)))
                                       : (float) ((seed * 2311) % 100000) / 100000.0f;
            }
            record.channel[(size_t) c].texts[0] = "/home/user/IR/room " + juce::String (program) + ".wav";
        }
    }
}

void prepareIfAsked (lurio::TornavelLurioAudioProcessor& p, const benchmark::State& state)
{
    if (state.range (0) != 0)
    {
        p.setPlayConfigDetails (2, 2, 48000.0, 128);
        p.prepareToPlay (48000.0, 128);
    }
}

void BM_GetStateBank (benchmark::State& state)
{
    lurio::TornavelLurioAudioProcessor processor;
    fillTable (processor);
    juce::MemoryBlock block;
    for (auto _ : state)
    {
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["bytes"] = (double) block.getSize();
}

void BM_SetStateBank (benchmark::State& state)
{
    lurio::TornavelLurioAudioProcessor source;
    fillTable (source);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    lurio::TornavelLurioAudioProcessor processor;
    prepareIfAsked (processor, state);
    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());
}

void BM_LoadPresetFile (benchmark::State& state)
{
    lurio::TornavelLurioAudioProcessor source;
    fillTable (source);
    source.setCurrentProgram (3);
    juce::TemporaryFile temp (".blp");
    source.createPatchXml (true)->writeTo (temp.getFile());

    lurio::TornavelLurioAudioProcessor processor;
    prepareIfAsked (processor, state);
    const auto path = temp.getFile().getFullPathName();
    for (auto _ : state)
        benchmark::DoNotOptimize (processor.loadPresetFile (path));
}
} // namespace

BENCHMARK (BM_GetStateBank)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SetStateBank)->ArgName ("prepared")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadPresetFile)->ArgName ("prepared")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
