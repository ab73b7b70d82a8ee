#pragma once

// User impulse-response loader (placeholder: passes the signal through and keeps
// its path until the loader lands).

#include "processor/PassThroughModule.h"

namespace lurio
{

inline constexpr ModuleParameterSpec irLoaderParameterTable[] = { { "autoResampleOn", 0.0f } };

class NewAmpIRLoader : public PassThroughModule<1>, public TextParameterModel
{
public:
    NewAmpIRLoader() : PassThroughModule ("IRLoader 3", irLoaderParameterTable) {}

    void setTextParameter (int index, const juce::String& value) override
    {
        if (index == 0)
            path = value;
    }
    void commitTextParameter (int) override {}
    juce::String getTextParameter (int index) const override { return index == 0 ? path : juce::String(); }
    juce::String getTextParameterName (int index) const override { return index == 0 ? "irPathText" : ""; }
    juce::String getTextParameterDefault (int) const override { return {}; }
    int getNumTextParameters() const override { return 1; }

    // Channel count of the loaded response; 1 when none is loaded.
    int getNumIrChannels() const noexcept { return 1; }

private:
    juce::String path;
};

} // namespace lurio
