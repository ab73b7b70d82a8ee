#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include "ci/XlibLikeAHost.h"

// Several module bases (action broadcasters, timers) need JUCE's message manager.
// Tests that open windows find Xlib prepared as a host would have it.
int main (int argc, char** argv)
{
    lurio::test::prepareXlibLikeAHost();
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
