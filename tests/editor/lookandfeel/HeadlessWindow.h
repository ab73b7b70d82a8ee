#pragma once

// A top-level component with an in-process window peer that draws nothing: its
// children count as showing (isShowing) without a display, and the peer counts the
// repaint requests that reach it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace lurio::testing
{

// A window peer that exists only in this process: no native window, no drawing.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& c, int styleFlags) : juce::ComponentPeer (c, styleFlags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return focused; }
    void grabFocus() override { focused = true; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override { ++repaints; }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

    int repaints = 0; // repaint requests that reached the window

private:
    juce::Rectangle<int> bounds;
    bool focused = false;
};

class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow() { setOpaque (true); }
    ~HeadlessWindow() override { removeFromDesktop(); }

    void show()
    {
        setVisible (true);
        addToDesktop (0);
    }

    // Repaint requests from this window and its children since it was shown.
    int repaintCount() const
    {
        auto* peer = dynamic_cast<HeadlessPeer*> (getPeer());
        return peer != nullptr ? peer->repaints : 0;
    }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }
};

// Every descendant of `root` (depth first) that satisfies `pred`.
template <typename Pred>
void collectDescendants (juce::Component& root, Pred&& pred, std::vector<juce::Component*>& out)
{
    for (auto* child : root.getChildren())
    {
        if (pred (*child))
            out.push_back (child);
        collectDescendants (*child, pred, out);
    }
}

} // namespace lurio::testing
