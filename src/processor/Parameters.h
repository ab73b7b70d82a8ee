#pragma once

// The host parameter table, the per-parameter descriptors, the text parameter,
// the lockable parameter and the program table records.

#include <array>
#include <juce_core/juce_core.h>

namespace lurio
{

enum class ParameterKind
{
    Bool,
    Choice,
    Float
};

struct ParameterDescription
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float defaultValue;  // bool: 0/1; choice: index; float: value
    const char* choices; // choice texts separated by '|', or nullptr
};

inline constexpr int numHostParameters = 44;
inline constexpr int numTextParameters = 1;
inline constexpr int numPrograms = 24;

// Host parameter indices, in table order.
namespace param
{
enum Index
{
    bypass,
    inChannel,
    inputVol,
    gateOn,
    gateThr,
    gateAtt,
    gateDec,
    hiq,
    fxOn,
    fxType,
    fxDrive,
    fxTone,
    fxLevel,
    ampOn,
    ampType,
    ampChannel,
    ampGain,
    ampLow,
    ampMid,
    ampHigh,
    ampMaster,
    cabIrType,
    cabOn1,
    cabType1,
    micType1,
    micAngle1,
    micAxis1,
    micDistance1,
    micPhase1,
    micVol1,
    micPan1,
    cabOn2,
    cabType2,
    micType2,
    micAngle2,
    micAxis2,
    micDistance2,
    micPhase2,
    micVol2,
    micPan2,
    micRatio,
    outputVol,
    limiterOn,
    autoResample
};
}

const std::array<ParameterDescription, numHostParameters>& parameterDescriptions();

// Descriptor of one host parameter, kept beside the parameter objects.
struct ParameterInfo
{
    int parameterIndex = 0;
    juce::String name;
    int numSteps = 0;
    bool isChoice = false;
    float defaultValue = 0.0f;

    // Normalised default, computed in 32-bit float as the stored format expects.
    float normalisedDefault() const noexcept;
    // Normalised value of a step index (choice) or plain value.
    float normalise (float plain) const noexcept;

    static ParameterInfo fromDescription (int index, const ParameterDescription&);
};

struct TextParameterInfo
{
    int index = 0;
    juce::String name;
    juce::String defaultText;
};

// A parameter that may keep its value across preset loads and the A/B switch.
struct StaticParameterProperty
{
    juce::String name;
    bool locked = false;
    int parameterIndex = 0;
};

struct ChannelState
{
    std::array<float, numHostParameters> values {};
    std::array<juce::String, numTextParameters> texts;
};

struct PresetProgram
{
    int activeChannel = 0;
    std::array<juce::String, 2> presetName;
    std::array<ChannelState, 2> channel;
};

inline constexpr const char* defaultPresetName = "Midcut Sharp Amp.blp";

} // namespace lurio
