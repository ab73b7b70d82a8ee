#pragma once

// Shared by the standalone host's tests: a private configuration folder for each
// test, the settings file in it, and the processor's states to compare with.

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "JuceGtest.h"
#include "standalone/StandaloneSettings.h"
#include "standalone/StateText.h"
#include "MessageLoop.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace lurio::testing
{

// Points XDG_CONFIG_HOME (and HOME) at fresh temporary folders for the life of the
// object, and puts the old values back afterwards.
class ScopedConfigHome
{
public:
    ScopedConfigHome()
        : root (juce::File::createTempFile ("lurio-standalone")),
          oldConfig (get ("XDG_CONFIG_HOME")),
          oldHome (get ("HOME"))
    {
        root.createDirectory();
        configHome().createDirectory();
        home().createDirectory();
        setenv ("XDG_CONFIG_HOME", configHome().getFullPathName().toRawUTF8(), 1);
        setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigHome()
    {
        restore ("XDG_CONFIG_HOME", oldConfig);
        restore ("HOME", oldHome);
        root.setReadOnly (false, true);
        root.deleteRecursively();
    }

    juce::File configHome() const { return root.getChildFile ("config"); }
    juce::File home() const { return root.getChildFile ("home"); }
    juce::File settingsFolder() const { return configHome().getChildFile ("Brevin"); }
    juce::File settingsFile() const { return settingsFolder().getChildFile ("TornavelLurio.settings"); }

private:
    static std::optional<std::string> get (const char* name)
    {
        if (const char* v = std::getenv (name))
            return std::string (v);
        return std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }

    juce::File root;
    std::optional<std::string> oldConfig, oldHome;
};

// The settings file read the way the program reads it.
inline std::unique_ptr<juce::PropertiesFile> readSettings (const juce::File& file)
{
    auto options = settings::fileOptions ("TornavelLurio");
    options.doNotSave = true;
    return std::make_unique<juce::PropertiesFile> (file, options);
}

inline void writeSettings (const juce::File& file, const juce::StringPairArray& values)
{
    auto options = settings::fileOptions ("TornavelLurio");
    options.millisecondsBeforeSaving = -1;
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile props (file, options);

    for (const auto& key : values.getAllKeys())
        props.setValue (key, values[key]);

    ASSERT_TRUE (props.save());
}

inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    return data;
}

// The state of a processor that was only constructed.
inline juce::MemoryBlock defaultState()
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    return stateOf (*processor);
}

// A state that differs from the default: another current program and an input
// volume off its default.
inline juce::MemoryBlock changedState()
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setCurrentProgram (7);
    processor->getParameters()[2]->setValueNotifyingHost (0.25f);
    return stateOf (*processor);
}

inline juce::MemoryBlock decodedFilterState (juce::PropertiesFile& props)
{
    juce::MemoryBlock data;
    EXPECT_TRUE (state_text::decode (props.getValue (settings::filterStateKey), data));
    return data;
}

// Lets queued messages (asynchronous callbacks, repaints) run.
inline void pumpMessages (int milliseconds = 50)
{
    lurio::testing::runMessageLoopFor (milliseconds);
}

} // namespace lurio::testing
