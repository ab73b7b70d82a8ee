// Cost of the stored state: writing the whole bank (hosts ask for it on every
// project save and some on every autosave), restoring it, and loading a preset
// file. Restores run on an unprepared processor (argument 0) and on one prepared
// at 48 kHz (argument 1), where the selected program is also re-applied to every
// module. Then documents crafted to be costly, which are refused: the time to
// refuse one, its size, and how far the process's memory rose meanwhile.

#include <benchmark/benchmark.h>

#include "processor/HostileDocuments.h"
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

// Argument: 0 = a state of 400,000 more attributes, 1 = of 1,000,000, 2 = of 100 MB of text,
// 3 = of 400,000 more attributes of ten names.
void BM_RefuseCostlyState (benchmark::State& state)
{
    const auto text = lurio::test::stateDocumentText();
    const auto kind = state.range (0);
    const auto block = lurio::test::wrapBytes (kind == 3   ? lurio::test::withManyAttributes (text, 400000, 10)
                                               : kind == 2 ? lurio::test::withLongText (text, 100u << 20)
                                               : kind == 1 ? lurio::test::withManyAttributes (text, 1000000)
                                                           : lurio::test::withManyAttributes (text, 400000));
    lurio::TornavelLurioAudioProcessor processor;
    const auto restore = [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); };
    const auto rise = lurio::test::peakMemoryRise (restore);
    for (auto _ : state)
        restore();
    state.counters["input_MB"] = (double) block.getSize() / 1.0e6;
    state.counters["peak_rise_MB"] = (double) rise / 1.0e6;
}

// Argument: 0 = a preset file of 300,000 more attributes (3.5 MB), 1 = of 40,000 more
// attributes of ten names (0.3 MB, a size a preset may have).
void BM_RefuseCostlyPreset (benchmark::State& state)
{
    juce::TemporaryFile temp (".blp");
    const auto text = lurio::test::presetDocumentText();
    const auto bytes = state.range (0) == 0 ? lurio::test::withManyAttributes (text, 300000)
                                            : lurio::test::withManyAttributes (text, 40000, 10);
    temp.getFile().replaceWithData (bytes.getData(), bytes.getSize());
    const auto path = temp.getFile().getFullPathName();

    lurio::TornavelLurioAudioProcessor processor;
    const auto rise = lurio::test::peakMemoryRise ([&] { processor.loadPresetFile (path); });
    for (auto _ : state)
        benchmark::DoNotOptimize (processor.loadPresetFile (path));
    state.counters["input_MB"] = (double) bytes.getSize() / 1.0e6;
    state.counters["peak_rise_MB"] = (double) rise / 1.0e6;
}
} // namespace

BENCHMARK (BM_GetStateBank)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SetStateBank)->ArgName ("prepared")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadPresetFile)->ArgName ("prepared")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefuseCostlyState)->ArgName ("kind")->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefuseCostlyPreset)->ArgName ("kind")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
