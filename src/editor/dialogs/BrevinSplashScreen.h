#pragma once

// The about box: the about picture with the version text. While shown it holds the
// modal state; a mouse press anywhere on it closes it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

class BrevinSplashScreen : public juce::Component
{
public:
    explicit BrevinSplashScreen (const juce::String& name);
    ~BrevinSplashScreen() override;

    virtual void show();
    virtual void hide();
    void setVersionText (const juce::String& text);
    juce::String getVersionText() const { return versionLabel_.getText(); }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel_; }

    void paint (juce::Graphics&) override;
    // Windows other than the panel's stay usable while the dialog is modal.
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::Image picture;
    juce::Label versionLabel_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinSplashScreen)
};

} // namespace lurio
