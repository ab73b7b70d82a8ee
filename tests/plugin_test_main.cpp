#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

// Several module bases (action broadcasters, timers) need JUCE's message manager.
int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
