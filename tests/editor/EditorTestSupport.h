#pragma once

// A processor and its editor, with the editor's folders in a temporary place (never
// the real home or /opt), and helpers to drive the 50 ms refresh by hand.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <memory>

#include "editor/TornavelLurioAudioProcessorEditor.h"
#include "editor/files/EditorFolders.h"
#include "editor/files/TemporaryFolder.h"
#include "editor/layout/PanelLayout.h"
#include "editor/menus/BrevinIrMenu.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "editor/panel/PanelRows.h"
#include "processor/PluginProcessor.h"

namespace lurio::test
{

// Stands in for the desktop's opener: records what it is asked to open.
struct RecordingOpener
{
    ExternalOpener opener()
    {
        return [this] (const juce::String& target) {
            opened.add (target);
            return answer;
        };
    }

    juce::StringArray opened;
    juce::Result answer = juce::Result::ok();
};

// Stands in for the popup: keeps the menu and its callback, to answer later.
struct HeldMenu
{
    BrevinOptionMenuTree::MenuPresenter presenter()
    {
        return [this] (juce::PopupMenu m, const juce::PopupMenu::Options& o, std::function<void (int)> done) {
            ++shows;
            menu = std::move (m);
            target = o.getTargetComponent();
            itemHeight = o.getStandardItemHeight();
            callback = std::move (done);
        };
    }

    int shows = 0;
    juce::PopupMenu menu;
    juce::Component* target = nullptr;
    int itemHeight = 0;
    std::function<void (int)> callback;
};

// The item texts of a menu in order, separators as "-", ticked items with "[x] ".
inline juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSeparator ? juce::String ("-") : (item.isTicked ? "[x] " : "") + item.text);
    }
    return items;
}

class EditorFixture : public ::testing::Test
{
protected:
    ~EditorFixture() override { closeEditor(); }

    void prepare (double sampleRate = 48000.0, int blockSize = 512)
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    TornavelLurioAudioProcessorEditor& openEditor()
    {
        editor = std::make_unique<TornavelLurioAudioProcessorEditor> (processor);
        editor->stopTimer(); // the tests tick by hand
        editor->setExternalOpener (opener.opener());
        editor->setMenuPresenter (fileMenu.presenter());
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    // The framework's splash shows over the first editor of a process for a few seconds
    // (and repaints it while it fades).
    bool hasSplash() const
    {
        for (auto* c : editor->getChildren())
            if (dynamic_cast<juce::JUCESplashScreen*> (c) != nullptr)
                return true;
        return false;
    }

    // One refresh tick.
    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->timerCallback();
    }

    template <typename T = juce::Component>
    T& child (int row) const { return editor->getPanel().get<T> (row); }

    juce::RangedAudioParameter& parameter (int index) { return processor.parameter (index); }
    void set (int index, float normalised) { processor.parameter (index).setValueNotifyingHost (normalised); }
    void setChoice (int index, int choice)
    {
        auto& p = processor.parameter (index);
        p.setValueNotifyingHost (p.convertTo0to1 ((float) choice));
    }

    juce::File presetFolder() const { return EditorFolders::userPresetFolder(); }
    juce::File writePreset (const juce::String& relativePath)
    {
        const auto file = presetFolder().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        const auto xml = processor.createPatchXml (true);
        file.replaceWithText (xml->toString());
        return file;
    }

    TemporaryEditorFolders folders;
    TornavelLurioAudioProcessor processor;
    RecordingOpener opener;
    HeldMenu fileMenu;
    std::unique_ptr<TornavelLurioAudioProcessorEditor> editor;
};

} // namespace lurio::test
