#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The standalone host's in-process tests. They open real windows (run them under
// Xvfb: see with_display.sh) and real audio-device types, which must find no device
// here: no JACK server of that name, and ALSA with an empty configuration, which
// knows no device, not even a sound card's.
int main (int argc, char** argv)
{
    const auto pid = std::to_string ((long) getpid());
    const auto emptyAlsaConfig = "/tmp/lurio-standalone-tests-alsa-" + pid + ".conf";

    if (auto* f = std::fopen (emptyAlsaConfig.c_str(), "w"))
        std::fclose (f);

    setenv ("ALSA_CONFIG_PATH", emptyAlsaConfig.c_str(), 1);
    setenv ("JACK_DEFAULT_SERVER", ("lurio-standalone-tests-none-" + pid).c_str(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);

    // Tell JUCE that this process is a standalone program, as the real one is: JUCE
    // then handles X errors itself (a bare X server makes JUCE ask for properties
    // whose atoms do not exist) instead of leaving them to Xlib, which ends the process.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    std::remove (emptyAlsaConfig.c_str());
    return result;
}
