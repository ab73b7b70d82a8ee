// What the test programs get from scripts/test.sh for tests that need a screen:
// an X display (an Xvfb server, DISPLAY exported) and a folder for the pictures
// they make (LURIO_ARTEFACTS_DIR). This uses both the way editor tests do, in
// every stage of the script, sanitizers included: a window opens on the display,
// the message loop paints it and runs a timer, and its picture lands in the folder.

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{

class PaintedWindow : public juce::Component, private juce::Timer
{
public:
    PaintedWindow()
    {
        setSize (240, 160);
        startTimer (10);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkorange);
        g.setColour (juce::Colours::white);
        g.fillRect (getLocalBounds().reduced (60, 40));
        ++paints;
    }

    int paints = 0;
    int ticks = 0;

private:
    void timerCallback() override { ++ticks; }
};

TEST (TestDisplay, AWindowOpensIsPaintedAndItsPictureIsKept)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (scripts/test.sh provides one)";

    PaintedWindow window;
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);

    lurio::testing::runMessageLoopUntil ([&] { return window.paints > 0 && window.ticks >= 3; });
    EXPECT_GT (window.paints, 0) << "the window was never painted";
    EXPECT_GE (window.ticks, 3) << "the timer did not run";

    const auto picture = window.createComponentSnapshot (window.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (120, 80), juce::Colours::white);
    EXPECT_EQ (picture.getPixelAt (5, 5), juce::Colours::darkorange);

    if (const char* folder = std::getenv ("LURIO_ARTEFACTS_DIR"))
    {
        ASSERT_TRUE (juce::File (folder).createDirectory());
        const auto file = juce::File (folder).getChildFile ("test-display-window.png");
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        }
        const auto reloaded = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (reloaded.isValid());
        EXPECT_EQ (reloaded.getPixelAt (120, 80), juce::Colours::white);
    }
    window.removeFromDesktop();
}

} // namespace
