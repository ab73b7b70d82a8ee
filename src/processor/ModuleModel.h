#pragma once

// Base of every user-visible module of the signal chain, and the interface of
// string-valued parameters.

#include <juce_events/juce_events.h>
#include "processor/DspBase.h"

namespace lurio
{

class ModuleModel : public FxBase, public juce::ActionBroadcaster
{
public:
    ModuleModel() noexcept { setName ("ModuleModel"); }

    void processStereo (float*, float*, int) override {}
    void processMono (float*, int) override {}

    virtual void setNumInputChannels (int n) { numInputChannels = n; }
    virtual int getNumInputChannels() const { return numInputChannels; }
    virtual void setNumOutputChannels (int n) { numOutputChannels = n; }
    virtual int getNumOutputChannels() const { return numOutputChannels; }
    virtual bool queryCapability() const { return false; }
    virtual void setIntSettingA (int v) { intSettingA = v; }
    virtual int getIntSettingA() const { return intSettingA; }
    virtual void setIntSettingB (int v) { intSettingB = v; }
    virtual int getIntSettingB() const { return intSettingB; }
    virtual bool isMarked() const { return marked; }
    virtual void setMarked() { marked = true; }
    virtual void clearMarked() { marked = false; }

    // One input channel: the mono path on `in`, then `out` becomes a copy of it.
    // Two: the stereo path on (in, out) as left and right. Anything else: nothing.
    virtual void process (float* in, float* out, int numSamples);

protected:
    bool marked = false;
    int intSettingA = 0;
    int intSettingB = 0;
    int numInputChannels = 1;
    int numOutputChannels = 1;
};

class TextParameterModel
{
public:
    virtual ~TextParameterModel() = default;
    virtual void setTextParameter (int index, const juce::String& value) = 0;
    virtual void commitTextParameter (int index) = 0;
    virtual juce::String getTextParameter (int index) const = 0;
    virtual juce::String getTextParameterName (int index) const = 0;
    virtual juce::String getTextParameterDefault (int index) const = 0;
    virtual int getNumTextParameters() const = 0;
};

} // namespace lurio
