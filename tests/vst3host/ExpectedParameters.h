/*
 * Lists the plug-in's host parameters in index order, each with a name, a kind, a default and, for
 * choice parameters, its '|'-separated items, for tests to compare against what a host reports.
 * choiceCount derives an item count from those texts, and numOwnParameters takes the table's
 * length. Adding or removing a row therefore changes the count and shifts every later index, which
 * saved projects and automation depend on.
 */
#pragma once

// The host parameters as saved projects and automation refer to them: by
// index, with these names, kinds, defaults and choice texts.

#include <iterator>

namespace lurio::vst3host
{

// Decides how defaultValue is read and whether choices is used.
enum class Kind
{
    Bool,
    Choice,
    Float
};

// One row of the table; its position in expectedParameters is the parameter's index.
struct ExpectedParameter
{
    const char* name;
    Kind kind;
    float defaultValue;  // bool 0/1, choice index, float value
    const char* choices; // '|'-separated, choice parameters only
};

// Shared by both cabinet slots, so their choice lists stay identical.
inline constexpr const char* cabinets =
    "Metal US (4 x 12)|Modern US (4 x 12)|Modern British (4 x 12)|Vintage British (4 x 12)|Standard British (4 x 12)";
inline constexpr const char* mics = "Dynamic 57|Dynamic 441|Condenser 1|Ribbon 1";

// clang-format off
inline const ExpectedParameter expectedParameters[] = {
    { "bypass",       Kind::Bool,   1.0f,     nullptr },
    { "inChannel",    Kind::Choice, 0.0f,     "Input L|Input R|Sum L+R|Stereo" },
    { "inputVol",     Kind::Float,  0.5f,     nullptr },
    { "gateOn",       Kind::Bool,   0.0f,     nullptr },
    { "gateThr",      Kind::Float,  0.0f,     nullptr },
    { "gateAtt",      Kind::Float,  0.0f,     nullptr },
    { "gateDec",      Kind::Float,  0.0f,     nullptr },
    { "hiq",          Kind::Choice, 1.0f,     "1 x|2 x|4 x|8 x" },
    { "fxOn",         Kind::Bool,   0.0f,     nullptr },
    { "fxType",       Kind::Choice, 1.0f,     "A|B|C" },
    { "fxDrive",      Kind::Float,  0.5f,     nullptr },
    { "fxTone",       Kind::Float,  0.5f,     nullptr },
    { "fxLevel",      Kind::Float,  0.5f,     nullptr },
    { "ampOn",        Kind::Bool,   1.0f,     nullptr },
    { "ampType",      Kind::Choice, 0.0f,     "I|II|III" },
    { "ampChannel",   Kind::Choice, 1.0f,     "1|2|3" },
    { "ampGain",      Kind::Float,  0.71414f, nullptr },
    { "ampLow",       Kind::Float,  0.575f,   nullptr },
    { "ampMid",       Kind::Float,  0.0f,     nullptr },
    { "ampHigh",      Kind::Float,  0.34f,    nullptr },
    { "ampMaster",    Kind::Float,  0.38f,    nullptr },
    { "cabIrType",    Kind::Bool,   0.0f,     nullptr },
    { "cabOn1",       Kind::Bool,   1.0f,     nullptr },
    { "cabType1",     Kind::Choice, 0.0f,     cabinets },
    { "micType1",     Kind::Choice, 0.0f,     mics },
    { "micAngle1",    Kind::Bool,   1.0f,     nullptr },
    { "micAxis1",     Kind::Float,  0.23636f, nullptr },
    { "micDistance1", Kind::Float,  0.75f,    nullptr },
    { "micPhase1",    Kind::Bool,   0.0f,     nullptr },
    { "micVol1",      Kind::Float,  0.5f,     nullptr },
    { "micPan1",      Kind::Float,  0.0f,     nullptr },
    { "cabOn2",       Kind::Bool,   1.0f,     nullptr },
    { "cabType2",     Kind::Choice, 2.0f,     cabinets },
    { "micType2",     Kind::Choice, 0.0f,     mics },
    { "micAngle2",    Kind::Bool,   0.0f,     nullptr },
    { "micAxis2",     Kind::Float,  0.5f,     nullptr },
    { "micDistance2", Kind::Float,  0.0f,     nullptr },
    { "micPhase2",    Kind::Bool,   0.0f,     nullptr },
    { "micVol2",      Kind::Float,  0.5f,     nullptr },
    { "micPan2",      Kind::Float,  1.0f,     nullptr },
    { "micRatio",     Kind::Float,  0.44554f, nullptr },
    { "outputVol",    Kind::Float,  0.495f,   nullptr },
    { "limiterOn",    Kind::Bool,   0.0f,     nullptr },
    { "autoResample", Kind::Bool,   0.0f,     nullptr },
};
// clang-format on
// Items of a choice parameter; 0 for the others.
inline int choiceCount (const ExpectedParameter& p)
{
    // Non-choice kinds give 0 even if choices is set, and a choice row with null choices also
    // gives 0.
    if (p.kind != Kind::Choice || p.choices == nullptr)
        return 0;
    // Starts at 1 and adds one per separator. Example: "1 x|2 x|4 x|8 x" has three bars, giving 4,
    // and cabinets has four, giving 5. An empty string still counts as 1.
    int n = 1;
    for (auto* c = p.choices; *c != 0; ++c)
        n += *c == '|' ? 1 : 0;
    return n;
}

// Counted at compile time from the table: 44 rows as listed.
inline constexpr int numOwnParameters = (int) std::size (expectedParameters);
// Set by hand rather than derived from the table.
inline constexpr int numPrograms = 24;

} // namespace lurio::vst3host
