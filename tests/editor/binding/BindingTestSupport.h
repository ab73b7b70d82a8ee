/*
 * Provides a minimal processor with a float parameter, a bool parameter and two choice parameters,
 * plus a listener that logs what a host would see of one of them. Tests bind controls to the
 * public parameter pointers, attach a HostRecorder by parameter index, act, then compare summary()
 * or values. clear() resets the log between steps.
 */
#pragma once

// A small processor with one parameter of each kind the panel binds, and a listener
// that records what a host sees of them: gesture begins, values, gesture ends.

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace lurio::testing
{

struct TestProcessor : public juce::AudioProcessor
{
    // addParameter hands ownership to the processor, and the order here makes level, type, on and
    // hiq parameter indices 0 to 3; the raw pointers are kept only for direct access.
    TestProcessor()
    {
        addParameter (level = new juce::AudioParameterFloat (juce::ParameterID { "level", 1 }, "level",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f, 0.00001f), 0.5f));
        addParameter (type = new juce::AudioParameterChoice (juce::ParameterID { "type", 1 }, "type",
                                                             juce::StringArray { "I", "II", "III" }, 0));
        addParameter (on = new juce::AudioParameterBool (juce::ParameterID { "on", 1 }, "on", false));
        addParameter (hiq = new juce::AudioParameterChoice (juce::ParameterID { "hiq", 1 }, "hiq",
                                                            juce::StringArray { "1 x", "2 x", "4 x", "8 x" }, 1));
    }

    // Empty overrides that only satisfy AudioProcessor's pure virtual interface; no audio or state
    // passes through this processor.
    const juce::String getName() const override { return "test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioParameterFloat* level = nullptr;
    juce::AudioParameterChoice* type = nullptr;
    juce::AudioParameterBool* on = nullptr;
    juce::AudioParameterChoice* hiq = nullptr;
};

// What the host hears of one parameter: "begin", "value <normalised>", "end".
struct HostRecorder : public juce::AudioProcessorListener
{
    // Registers itself on construction and unregisters on destruction, so the processor must
    // outlive the recorder.
    HostRecorder (juce::AudioProcessor& p, int index) : processor (p), parameterIndex (index) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Events for other parameters are ignored. Each value event also stores its normalised
        // value in values, in the same order.
        if (index == parameterIndex)
        {
            events.push_back ("value");
            values.push_back (value);
        }
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ("begin");
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ("end");
    }

    // Events with runs of values collapsed: "begin value* end" -> "begin values end".
    std::string summary() const
    {
        // A value is dropped when the event before it was also a value, and is written as values
        // when the next event is a value too. So begin, value, value, value, end gives "begin
        // values end", while a lone value stays "value".
        std::string s;
        for (size_t i = 0; i < events.size(); ++i)
        {
            if (events[i] == "value" && i > 0 && events[i - 1] == "value")
                continue;
            s += (s.empty() ? "" : " ") + (events[i] == "value" && i + 1 < events.size() && events[i + 1] == "value" ? std::string ("values") : events[i]);
        }
        return s;
    }

    void clear()
    {
        events.clear();
        values.clear();
    }

    juce::AudioProcessor& processor;
    int parameterIndex;
    std::vector<std::string> events;
    std::vector<float> values;
};

} // namespace lurio::testing
