#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include "ci/XlibLikeAHost.h"

// The VST3 hosting code asserts that state calls come from the message thread
// and the plug-in's own parameter dispatch runs on its timers: this thread
// becomes the message thread before any check runs.
int main (int argc, char** argv)
{
    lurio::test::prepareXlibLikeAHost(); // as a host does before a plug-in opens a window
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
