// Cost of a press on the preset or impulse-response name: the folder tree is listed
// again from disk and the popup menu built from it (the popup's window is not shown
// here). Trees of 10 000 preset files in three shapes, argument 0: 100 folders of 100
// files; 1: one folder of 10 000 files; 2: 10 levels deep, 1000 files per level. The
// files are in the page cache after the first run, as they are after the first press.
// selectFile (listing plus lookup, no menu) is what each preset-name refresh costs.

#include <benchmark/benchmark.h>

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/menus/BrevinPresetMenu.h"
#include "editor/menus/FolderTreeScan.h"

namespace
{
class PresetTrees
{
public:
    static PresetTrees& get()
    {
        static PresetTrees trees;
        return trees;
    }

    juce::File shape (int index) const { return roots[(size_t) index]; }

private:
    PresetTrees()
    {
        for (int f = 0; f < 100; ++f)
            for (int i = 0; i < 100; ++i)
                touch (roots[0].getChildFile ("Folder " + juce::String (f)).getChildFile ("Preset " + juce::String (i) + ".blp"));

        for (int i = 0; i < 10000; ++i)
            touch (roots[1].getChildFile ("Preset " + juce::String (i) + ".blp"));

        auto level = roots[2];
        for (int depth = 0; depth < 10; ++depth, level = level.getChildFile ("Level " + juce::String (depth)))
            for (int i = 0; i < 1000; ++i)
                touch (level.getChildFile ("Preset " + juce::String (i) + ".blp"));
    }

    ~PresetTrees() { base.deleteRecursively (false); }

    static void touch (const juce::File& f)
    {
        f.getParentDirectory().createDirectory();
        f.create();
    }

    juce::File base = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("lurio-menu-bench", {}, false);
    std::array<juce::File, 3> roots { base.getChildFile ("folders"), base.getChildFile ("flat"), base.getChildFile ("deep") };
};

void BM_ScanAndBuildMenu (benchmark::State& state)
{
    const auto root = PresetTrees::get().shape ((int) state.range (0));
    lurio::FolderScanOptions options;
    options.wildcard = "*.blp";
    const auto current = root.getChildFile ("Folder 50/Preset 50.blp");

    for (auto _ : state)
    {
        const auto scan = lurio::scanFolderTree (root, options, current);
        auto menu = scan.createMenu (scan.currentItemId);
        benchmark::DoNotOptimize (menu);
        if (scan.numItems() != 10000 || scan.truncated)
            state.SkipWithError ("the tree did not list completely");
    }
    state.SetItemsProcessed (state.iterations() * 10000);
}
BENCHMARK (BM_ScanAndBuildMenu)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void BM_ScanOnly (benchmark::State& state)
{
    const auto root = PresetTrees::get().shape ((int) state.range (0));
    lurio::FolderScanOptions options;
    options.wildcard = "*.blp";

    for (auto _ : state)
        benchmark::DoNotOptimize (lurio::scanFolderTree (root, options, {}));
    state.SetItemsProcessed (state.iterations() * 10000);
}
BENCHMARK (BM_ScanOnly)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void BM_PresetMenuSelectFile (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    lurio::BrevinPresetMenu menu ("presetMenu_");
    menu.setRootFolder (PresetTrees::get().shape (0));
    menu.setWildcard ("*.blp");

    for (auto _ : state)
        menu.selectFile ("Folder 50/Preset 50.blp");
    if (menu.getSelectedIndex() == 0)
        state.SkipWithError ("the preset was not found");
}
BENCHMARK (BM_PresetMenuSelectFile)->Unit (benchmark::kMillisecond);
} // namespace
