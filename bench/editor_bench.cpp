// The editor panel's cost: opening it (construction to its first paint into an image)
// and an open editor at rest (its 50 ms timer tick without the master flag, and a
// full refresh of every control). An idle editor's share of a core is the tick's time
// x 20 ticks per second.
//
// The editor's folders point into a temporary folder holding 16 presets, as after the
// factory-preset copy; no display is needed.

#include <benchmark/benchmark.h>

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/TornavelLurioAudioProcessorEditor.h"
#include "editor/files/EditorFolders.h"
#include "editor/settings/EditorSettingsFile.h"
#include "processor/PluginProcessor.h"
#include "resources/PanelPictureStore.h"

namespace
{
using lurio::TornavelLurioAudioProcessor;
using lurio::TornavelLurioAudioProcessorEditor;

// JUCE's GUI, and the editor's folders in a temporary place, for the whole run.
class Setting
{
public:
    static Setting& get()
    {
        static Setting setting;
        return setting;
    }

    TornavelLurioAudioProcessor& processor() { return *audioProcessor; }

private:
    Setting()
    {
        base.createDirectory();
        audioProcessor = std::make_unique<TornavelLurioAudioProcessor>();
        audioProcessor->setPlayConfigDetails (2, 2, 48000.0, 512);
        audioProcessor->prepareToPlay (48000.0, 512);

        const auto presets = lurio::EditorFolders::userPresetFolder();
        for (int i = 0; i < 16; ++i)
        {
            audioProcessor->parameter (lurio::param::ampGain).setValueNotifyingHost ((float) i / 16.0f);
            const auto file = presets.getChildFile (i < 8 ? "Clean" : "Lead").getChildFile ("Preset " + juce::String (i) + ".blp");
            file.getParentDirectory().createDirectory();
            file.replaceWithText (audioProcessor->createPatchXml (true)->toString());
        }
        audioProcessor->setCurrentPresetName ("Lead/Preset 9.blp");
        lurio::settings::writeFactoryPresetsCopied (lurio::EditorFolders::settingsFile(), true);
    }

    ~Setting()
    {
        audioProcessor.reset();
        base.deleteRecursively (false);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File base = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("lurio-editor-bench", {}, false);
    lurio::ScopedEditorFolderRoots roots { base.getChildFile ("Documents"), base.getChildFile ("opt") };
    std::unique_ptr<TornavelLurioAudioProcessor> audioProcessor;
};

double secondsSince (juce::int64 start)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
}

// First argument 0: the pictures are decoded already (every opening but the first in
// a process); 1: they are decoded again (the first opening). Second argument 0: to the
// first paint; 1: to the complete panel (the first refresh tick, which draws the
// microphones, and a paint after it).
void BM_EditorOpen (benchmark::State& state)
{
    auto& processor = Setting::get().processor();
    const bool decodePictures = state.range (0) != 0;
    const bool complete = state.range (1) != 0;
    for (auto _ : state)
    {
        if (decodePictures)
            lurio::pictures::releaseAll();

        const auto start = juce::Time::getHighResolutionTicks();
        auto editor = std::make_unique<TornavelLurioAudioProcessorEditor> (processor);
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        if (complete)
        {
            editor->timerCallback();
            image = editor->createComponentSnapshot (editor->getLocalBounds());
        }
        state.SetIterationTime (secondsSince (start));

        benchmark::DoNotOptimize (image.getPixelAt (325, 325));
        editor.reset(); // closing (and writing the settings file) is not timed
    }
}
BENCHMARK (BM_EditorOpen)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);

// An open editor after its first refresh ticks, at rest.
std::unique_ptr<TornavelLurioAudioProcessorEditor> restingEditor()
{
    auto editor = std::make_unique<TornavelLurioAudioProcessorEditor> (Setting::get().processor());
    editor->stopTimer(); // ticked by hand
    for (int i = 0; i < 5; ++i)
        editor->timerCallback();
    return editor;
}

// The share of one core that ticks of this cost take at 20 ticks per second, in percent.
void reportShareOfACore (benchmark::State& state, juce::int64 start)
{
    if (state.iterations() > 0)
        state.counters["core_percent_at_20_per_s"] = secondsSince (start) / (double) state.iterations() * 20.0 * 100.0;
}

void BM_EditorIdleTick (benchmark::State& state)
{
    auto editor = restingEditor();
    const auto start = juce::Time::getHighResolutionTicks();
    for (auto _ : state)
        editor->timerCallback();
    reportShareOfACore (state, start);
}
BENCHMARK (BM_EditorIdleTick)->Unit (benchmark::kMicrosecond);

// A tick with every refresh flag up: every control re-read, the pads placed, the
// preset name looked up on disk and compared with the preset file.
void BM_EditorFullRefresh (benchmark::State& state)
{
    auto editor = restingEditor();
    auto& processor = Setting::get().processor();
    const auto start = juce::Time::getHighResolutionTicks();
    for (auto _ : state)
    {
        processor.markGuiRefreshNeeded();
        processor.markPresetNameChanged();
        processor.markAbChannelChanged();
        processor.markCabAChanged();
        processor.markCabBChanged();
        processor.markStereoCabIrChanged();
        processor.markMicAChanged();
        processor.markMicBChanged();
        editor->timerCallback();
    }
    reportShareOfACore (state, start);
}
BENCHMARK (BM_EditorFullRefresh)->Unit (benchmark::kMicrosecond);

// A full refresh of the controls alone: a parameter change that is not a preset load
// (the preset name is only marked modified).
void BM_EditorParameterRefresh (benchmark::State& state)
{
    auto editor = restingEditor();
    auto& processor = Setting::get().processor();
    const auto start = juce::Time::getHighResolutionTicks();
    for (auto _ : state)
    {
        processor.markGuiRefreshNeeded();
        editor->timerCallback();
    }
    reportShareOfACore (state, start);
}
BENCHMARK (BM_EditorParameterRefresh)->Unit (benchmark::kMicrosecond);

} // namespace
