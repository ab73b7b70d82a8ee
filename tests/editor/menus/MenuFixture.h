#pragma once

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <functional>
#include <vector>

#include "editor/files/TemporaryFolder.h"
#include "editor/menus/BrevinOptionMenuTree.h"
#include "editor/menus/MenuTestHelpers.h"

namespace lurio::test
{

// Records what the label's listeners are told: the label text and the current file at
// each notification.
struct RecordingListener : juce::Label::Listener
{
    struct Heard
    {
        juce::String text, currentFile;
    };

    void labelTextChanged (juce::Label* label) override
    {
        auto* menu = dynamic_cast<BrevinOptionMenuTree*> (label);
        heard.push_back ({ label->getText(), menu != nullptr ? menu->getCurrentFile() : juce::String() });
        if (onHeard != nullptr)
            onHeard();
    }

    std::vector<Heard> heard;
    std::function<void()> onHeard;
};

// Stands in for the popup: keeps what showMenu hands over, so a test can answer later.
struct CapturedPopup
{
    void attach (BrevinOptionMenuTree& menu)
    {
        menu.setMenuPresenter ([this] (juce::PopupMenu m, const juce::PopupMenu::Options& o, std::function<void (int)> done) {
            ++shows;
            shown = describeMenu (m);
            itemHeight = o.getStandardItemHeight();
            target = o.getTargetComponent();
            callback = std::move (done);
        });
    }

    int shows = 0;
    juce::String shown;
    int itemHeight = 0;
    juce::Component* target = nullptr;
    std::function<void (int)> callback;
};

// The preset folder of the usual example: Clean/{b.blp, a.blp} and z.blp.
inline void makeExampleTree (const TemporaryFolder& temp, const juce::String& rootName)
{
    temp.file (rootName + "/Clean/b.blp");
    temp.file (rootName + "/Clean/a.blp");
    temp.file (rootName + "/z.blp");
}

} // namespace lurio::test
