/*
 * Defines the 44 host parameters as a constant table of id, name, kind, default and choice texts.
 * Each row becomes a ParameterInfo whose step count drives normalisation. Defaults are plain: a
 * choice stores its index, so the normalised default is derived through normalise, which divides
 * by the step count.
 */
#include "processor/Parameters.h"

namespace lurio
{

namespace
{
// Five cabinets, so each cabinet choice has numSteps 4; cabType2's default index 2 normalises to 2
// / 4.000001.
constexpr const char* cabinetChoices =
    "Metal US (4 x 12)|Modern US (4 x 12)|Modern British (4 x 12)|Vintage British (4 x 12)|Standard British (4 x 12)";
// Four microphones: numSteps 3.
constexpr const char* micChoices = "Dynamic 57|Dynamic 441|Condenser 1|Ribbon 1";

using K = ParameterKind;

// clang-format off
const std::array<ParameterDescription, numHostParameters> table { {
    { "TLuo_000000", "bypass",       K::Bool,   1.0f,     nullptr },
    { "TLuo_000010", "inChannel",    K::Choice, 0.0f,     "Input L|Input R|Sum L+R|Stereo" },
    { "TLuo_000020", "inputVol",     K::Float,  0.5f,     nullptr },
    { "TLuo_000030", "gateOn",       K::Bool,   0.0f,     nullptr },
    { "TLuo_000040", "gateThr",      K::Float,  0.0f,     nullptr },
    { "TLuo_000050", "gateAtt",      K::Float,  0.0f,     nullptr },
    { "TLuo_000060", "gateDec",      K::Float,  0.0f,     nullptr },
    { "TLuo_000070", "hiq",          K::Choice, 1.0f,     "1 x|2 x|4 x|8 x" },
    { "TLuo_000080", "fxOn",         K::Bool,   0.0f,     nullptr },
    { "TLuo_000090", "fxType",       K::Choice, 1.0f,     "A|B|C" },
    { "TLuo_000100", "fxDrive",      K::Float,  0.5f,     nullptr },
    { "TLuo_000110", "fxTone",       K::Float,  0.5f,     nullptr },
    { "TLuo_000120", "fxLevel",      K::Float,  0.5f,     nullptr },
    { "TLuo_000130", "ampOn",        K::Bool,   1.0f,     nullptr },
    { "TLuo_000140", "ampType",      K::Choice, 0.0f,     "I|II|III" },
    { "TLuo_000150", "ampChannel",   K::Choice, 1.0f,     "1|2|3" },
    { "TLuo_000160", "ampGain",      K::Float,  0.71414f, nullptr },
    { "TLuo_000170", "ampLow",       K::Float,  0.575f,   nullptr },
    { "TLuo_000180", "ampMid",       K::Float,  0.0f,     nullptr },
    { "TLuo_000190", "ampHigh",      K::Float,  0.34f,    nullptr },
    { "TLuo_000200", "ampMaster",    K::Float,  0.38f,    nullptr },
    { "TLuo_000210", "cabIrType",    K::Bool,   0.0f,     nullptr },
    { "TLuo_000220", "cabOn1",       K::Bool,   1.0f,     nullptr },
    { "TLuo_000230", "cabType1",     K::Choice, 0.0f,     cabinetChoices },
    { "TLuo_000240", "micType1",     K::Choice, 0.0f,     micChoices },
    { "TLuo_000250", "micAngle1",    K::Bool,   1.0f,     nullptr },
    { "TLuo_000260", "micAxis1",     K::Float,  0.23636f, nullptr },
    { "TLuo_000270", "micDistance1", K::Float,  0.75f,    nullptr },
    { "TLuo_000280", "micPhase1",    K::Bool,   0.0f,     nullptr },
    { "TLuo_000290", "micVol1",      K::Float,  0.5f,     nullptr },
    { "TLuo_000300", "micPan1",      K::Float,  0.0f,     nullptr },
    { "TLuo_000310", "cabOn2",       K::Bool,   1.0f,     nullptr },
    { "TLuo_000320", "cabType2",     K::Choice, 2.0f,     cabinetChoices },
    { "TLuo_000330", "micType2",     K::Choice, 0.0f,     micChoices },
    { "TLuo_000340", "micAngle2",    K::Bool,   0.0f,     nullptr },
    { "TLuo_000350", "micAxis2",     K::Float,  0.5f,     nullptr },
    { "TLuo_000360", "micDistance2", K::Float,  0.0f,     nullptr },
    { "TLuo_000370", "micPhase2",    K::Bool,   0.0f,     nullptr },
    { "TLuo_000380", "micVol2",      K::Float,  0.5f,     nullptr },
    { "TLuo_000390", "micPan2",      K::Float,  1.0f,     nullptr },
    { "TLuo_000400", "micRatio",     K::Float,  0.44554f, nullptr },
    { "TLuo_000410", "outputVol",    K::Float,  0.495f,   nullptr },
    { "TLuo_000420", "limiterOn",    K::Bool,   0.0f,     nullptr },
    { "TLuo_000430", "autoResample", K::Bool,   0.0f,     nullptr },
} };
// clang-format on
} // namespace

// The table's row order must match param::Index, which every lookup by index relies on.
const std::array<ParameterDescription, numHostParameters>& parameterDescriptions()
{
    return table;
}

ParameterInfo ParameterInfo::fromDescription (int index, const ParameterDescription& d)
{
    ParameterInfo info;
    info.parameterIndex = index;
    info.name = d.name;
    info.isChoice = d.kind == ParameterKind::Choice;
    switch (d.kind)
    {
        // Bools keep plain 0/1 as their normalised value.
        case ParameterKind::Bool: info.numSteps = 0; break;
        // Steps between choices: "A|B|C" gives 3 - 1 = 2.
        case ParameterKind::Choice: info.numSteps = juce::StringArray::fromTokens (d.choices, "|", "").size() - 1; break;
        // Float ranges are already 0..1, so dividing by 1 leaves the value as it is.
        case ParameterKind::Float: info.numSteps = 1; break;
    }
    info.defaultValue = d.defaultValue;
    return info;
}

float ParameterInfo::normalise (float plain) const noexcept
{
    // A negative step count normalises anything to 0.
    if (numSteps < 0)
        return 0.0f;
    if (numSteps == 0)
        return plain;
    // The 0.000001 keeps the top index just below 1: hiq's default 1 gives 1 / 3.000001 ≈
    // 0.33333322, and fxType's last index 2 gives about 0.9999995.
    if (isChoice)
        return plain / ((float) numSteps + 0.000001f);
    return plain / (float) numSteps;
}

float ParameterInfo::normalisedDefault() const noexcept
{
    // ampGain, a float, gives its plain 0.71414; inChannel, a choice, gives 0 / 3.000001 = 0.
    return normalise (defaultValue);
}

} // namespace lurio
