/*
 * Holds every factory preset as one static, read-only table, grouped under the folders Clean,
 * Crunch, Lead and High Gain, and listed in the order they are written. Each entry gives a folder,
 * a name and a list of settings. A setting written with a number picks Setting's knob constructor,
 * and one written with a string picks its text constructor. relativePath() on an entry turns it
 * into a file path: "Clean" and "Glass Clean" give "Clean/Glass Clean.blp", while the first
 * entry's empty folder gives just "Midcut Sharp Amp.blp". The four presets that set cabIrType to
 * "on" give each cabinet its own micVol and micPan and leave micRatio out.
 */
#include "FactoryPresets.h"

// The factory presets. Anything a preset does not list keeps the value of a fresh
// processor. Knob positions are 0..1 (0.5 is twelve o'clock). The output volumes are
// set so that every preset plays the guitar test signal at about the same level
// (see README.md: factory_preset_generator --levels).
//
// A few notes on the choices:
//   - Amplifier channels: "1" clean, "2" lead, "3" lead boost.
//   - Two microphones on one cabinet, mixed in mono with micRatio (the share of
//     microphone B), is the usual studio way; the stereo presets put two cabinets
//     left and right instead.
//   - The microphone pad: micAxis 0.5 is the centre of the cone (brightest), towards
//     0 or 1 the edge (darker); micDistance 0 is at the grille (most bass), 1 a
//     metre back (more room).
//   - Gate threshold: T = knob cubed, so 0.17 opens at about -46 dBFS of input.

namespace factory_presets
{

// Builds the vector once, on the first call, as a function-local static; C++11 makes that first
// initialisation safe even if two threads call at once. It then returns the same object by const
// reference, so callers share the entries and do not copy them unless they choose to. Knob values
// are written as decimals, 0.0 and 1.0, rather than bare 0 or 1. A bare 0 is both an int and a
// null pointer constant, so it would match the double and the const char* constructors equally
// well and would not compile. Because the default program's settings list is empty, applying it
// changes nothing on a fresh processor.
const std::vector<FactoryPreset>& factoryPresetTable()
{
    // clang-format off
    static const std::vector<FactoryPreset> table {
        //======================================================================
        // The default program, exactly as a fresh processor holds it, at the top of the
        // folder under the name a fresh processor carries: the first start and a new
        // insert in a host show that name, unmarked.
        { "", "Midcut Sharp Amp", {} },

        //======================================================================
        // Clean
        { "Clean", "Glass Clean", {
            { "ampType", "I" }, { "ampChannel", "1" },
            { "ampGain", 0.35 }, { "ampLow", 0.45 }, { "ampMid", 0.5 }, { "ampHigh", 0.6 }, { "ampMaster", 0.5 },
            { "cabType1", "Modern US (4 x 12)" }, { "micType1", "Condenser 1" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.3 },
            { "cabType2", "Modern US (4 x 12)" }, { "micType2", "Ribbon 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.5 }, { "micDistance2", 0.6 },
            { "micRatio", 0.3 },
            { "outputVol", 0.443 } } },

        { "Clean", "Warm Jazz", {
            { "ampType", "II" }, { "ampChannel", "1" },
            { "ampGain", 0.3 }, { "ampLow", 0.6 }, { "ampMid", 0.55 }, { "ampHigh", 0.3 }, { "ampMaster", 0.5 },
            { "cabType1", "Modern US (4 x 12)" }, { "micType1", "Ribbon 1" }, { "micAngle1", "off" },
            { "micAxis1", 0.5 }, { "micDistance1", 0.4 },
            { "cabType2", "Modern US (4 x 12)" }, { "micType2", "Dynamic 441" }, { "micAngle2", "off" },
            { "micAxis2", 0.3 }, { "micDistance2", 0.2 },
            { "micRatio", 0.25 },
            // 1.3 dB under the others: the clean bass transients would otherwise peak at 0 dBFS.
            { "outputVol", 0.52 } } },

        { "Clean", "Wide Stereo Clean", {
            { "ampType", "III" }, { "ampChannel", "1" },
            { "ampGain", 0.4 }, { "ampLow", 0.5 }, { "ampMid", 0.55 }, { "ampHigh", 0.55 }, { "ampMaster", 0.5 },
            { "cabIrType", "on" },
            { "cabType1", "Modern US (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.2 }, { "micVol1", 0.5 }, { "micPan1", 0.1 },
            { "cabType2", "Vintage British (4 x 12)" }, { "micType2", "Condenser 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.5 }, { "micDistance2", 0.5 }, { "micVol2", 0.5 }, { "micPan2", 0.9 },
            { "outputVol", 0.413 } } },

        { "Clean", "Edge of Breakup", {
            { "fxOn", "on" }, { "fxType", "B" }, { "fxDrive", 0.25 }, { "fxTone", 0.55 }, { "fxLevel", 0.6 },
            { "ampType", "I" }, { "ampChannel", "1" },
            { "ampGain", 0.5 }, { "ampLow", 0.5 }, { "ampMid", 0.55 }, { "ampHigh", 0.5 }, { "ampMaster", 0.35 },
            { "cabType1", "Standard British (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.3 }, { "micDistance1", 0.15 },
            { "cabType2", "Standard British (4 x 12)" }, { "micType2", "Ribbon 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.5 }, { "micDistance2", 0.5 },
            { "micRatio", 0.35 },
            { "outputVol", 0.241 } } },

        //======================================================================
        // Crunch
        { "Crunch", "British Crunch", {
            { "ampType", "II" }, { "ampChannel", "2" },
            { "ampGain", 0.45 }, { "ampLow", 0.5 }, { "ampMid", 0.65 }, { "ampHigh", 0.55 }, { "ampMaster", 0.3 },
            { "cabType1", "Vintage British (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.3 }, { "micDistance1", 0.1 },
            { "cabType2", "Vintage British (4 x 12)" }, { "micType2", "Ribbon 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.5 }, { "micDistance2", 0.5 },
            { "micRatio", 0.35 },
            { "outputVol", 0.326 } } },

        { "Crunch", "Blues Drive", {
            { "fxOn", "on" }, { "fxType", "A" }, { "fxDrive", 0.45 }, { "fxTone", 0.5 }, { "fxLevel", 0.6 },
            { "ampType", "I" }, { "ampChannel", "1" },
            { "ampGain", 0.55 }, { "ampLow", 0.5 }, { "ampMid", 0.6 }, { "ampHigh", 0.5 }, { "ampMaster", 0.3 },
            { "cabType1", "Standard British (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.1 },
            { "cabType2", "Standard British (4 x 12)" }, { "micType2", "Dynamic 441" }, { "micAngle2", "on" },
            { "micAxis2", 0.4 }, { "micDistance2", 0.3 },
            { "micRatio", 0.4 },
            { "outputVol", 0.290 } } },

        { "Crunch", "Rhythm Crunch", {
            { "ampType", "III" }, { "ampChannel", "2" },
            { "ampGain", 0.3 }, { "ampLow", 0.55 }, { "ampMid", 0.6 }, { "ampHigh", 0.5 }, { "ampMaster", 0.3 },
            { "cabType1", "Modern British (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.1 },
            { "cabType2", "Modern British (4 x 12)" }, { "micType2", "Condenser 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.4 }, { "micDistance2", 0.6 },
            { "micRatio", 0.3 },
            { "outputVol", 0.377 } } },

        { "Crunch", "Dirty Pedal", {
            { "fxOn", "on" }, { "fxType", "C" }, { "fxDrive", 0.6 }, { "fxTone", 0.45 }, { "fxLevel", 0.5 },
            { "ampType", "III" }, { "ampChannel", "1" },
            { "ampGain", 0.45 }, { "ampLow", 0.5 }, { "ampMid", 0.55 }, { "ampHigh", 0.5 }, { "ampMaster", 0.25 },
            { "cabType1", "Vintage British (4 x 12)" }, { "micType1", "Dynamic 441" }, { "micAngle1", "off" },
            { "micAxis1", 0.4 }, { "micDistance1", 0.15 },
            { "cabType2", "Vintage British (4 x 12)" }, { "micType2", "Ribbon 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.5 }, { "micDistance2", 0.45 },
            { "micRatio", 0.3 },
            { "outputVol", 0.247 } } },

        //======================================================================
        // Lead
        { "Lead", "Singing Lead", {
            { "gateOn", "on" }, { "gateThr", 0.12 }, { "gateAtt", 0.0 }, { "gateDec", 0.3 },
            { "ampType", "I" }, { "ampChannel", "3" },
            { "ampGain", 0.6 }, { "ampLow", 0.5 }, { "ampMid", 0.7 }, { "ampHigh", 0.5 }, { "ampMaster", 0.3 },
            { "cabType1", "Modern British (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "on" },
            { "micAxis1", 0.4 }, { "micDistance1", 0.1 },
            { "cabType2", "Modern British (4 x 12)" }, { "micType2", "Ribbon 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.5 }, { "micDistance2", 0.4 },
            { "micRatio", 0.3 },
            { "outputVol", 0.378 } } },

        { "Lead", "Smooth Lead", {
            { "gateOn", "on" }, { "gateThr", 0.12 }, { "gateAtt", 0.0 }, { "gateDec", 0.3 },
            { "ampType", "II" }, { "ampChannel", "3" },
            { "ampGain", 0.55 }, { "ampLow", 0.5 }, { "ampMid", 0.65 }, { "ampHigh", 0.35 }, { "ampMaster", 0.3 },
            { "cabType1", "Vintage British (4 x 12)" }, { "micType1", "Ribbon 1" }, { "micAngle1", "off" },
            { "micAxis1", 0.5 }, { "micDistance1", 0.3 },
            { "cabType2", "Vintage British (4 x 12)" }, { "micType2", "Dynamic 57" }, { "micAngle2", "off" },
            { "micAxis2", 0.3 }, { "micDistance2", 0.1 },
            { "micRatio", 0.4 },
            { "outputVol", 0.336 } } },

        { "Lead", "Boosted Lead", {
            { "gateOn", "on" }, { "gateThr", 0.14 }, { "gateAtt", 0.0 }, { "gateDec", 0.25 },
            { "fxOn", "on" }, { "fxType", "A" }, { "fxDrive", 0.15 }, { "fxTone", 0.6 }, { "fxLevel", 0.8 },
            { "ampType", "III" }, { "ampChannel", "2" },
            { "ampGain", 0.55 }, { "ampLow", 0.5 }, { "ampMid", 0.6 }, { "ampHigh", 0.5 }, { "ampMaster", 0.3 },
            { "cabType1", "Modern US (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.1 },
            { "cabType2", "Modern US (4 x 12)" }, { "micType2", "Condenser 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.45 }, { "micDistance2", 0.5 },
            { "micRatio", 0.3 },
            { "outputVol", 0.380 } } },

        { "Lead", "Stereo Lead", {
            { "gateOn", "on" }, { "gateThr", 0.12 }, { "gateAtt", 0.0 }, { "gateDec", 0.3 },
            { "ampType", "II" }, { "ampChannel", "3" },
            { "ampGain", 0.6 }, { "ampLow", 0.5 }, { "ampMid", 0.6 }, { "ampHigh", 0.45 }, { "ampMaster", 0.3 },
            { "cabIrType", "on" },
            { "cabType1", "Modern British (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.1 }, { "micVol1", 0.5 }, { "micPan1", 0.2 },
            { "cabType2", "Vintage British (4 x 12)" }, { "micType2", "Ribbon 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.5 }, { "micDistance2", 0.35 }, { "micVol2", 0.5 }, { "micPan2", 0.8 },
            { "outputVol", 0.374 } } },

        //======================================================================
        // High Gain
        { "High Gain", "Modern Metal", {
            { "gateOn", "on" }, { "gateThr", 0.17 }, { "gateAtt", 0.0 }, { "gateDec", 0.15 },
            { "hiq", "4 x" },
            { "fxOn", "on" }, { "fxType", "A" }, { "fxDrive", 0.0 }, { "fxTone", 0.6 }, { "fxLevel", 0.75 },
            { "ampType", "III" }, { "ampChannel", "3" },
            { "ampGain", 0.6 }, { "ampLow", 0.6 }, { "ampMid", 0.45 }, { "ampHigh", 0.55 }, { "ampMaster", 0.3 },
            { "cabType1", "Metal US (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.05 },
            { "cabType2", "Metal US (4 x 12)" }, { "micType2", "Dynamic 441" }, { "micAngle2", "off" },
            { "micAxis2", 0.5 }, { "micDistance2", 0.3 },
            { "micRatio", 0.35 },
            { "outputVol", 0.415 } } },

        { "High Gain", "Tight Rhythm", {
            { "gateOn", "on" }, { "gateThr", 0.17 }, { "gateAtt", 0.0 }, { "gateDec", 0.12 },
            { "hiq", "4 x" },
            { "fxOn", "on" }, { "fxType", "B" }, { "fxDrive", 0.1 }, { "fxTone", 0.6 }, { "fxLevel", 0.7 },
            { "ampType", "II" }, { "ampChannel", "3" },
            { "ampGain", 0.55 }, { "ampLow", 0.45 }, { "ampMid", 0.5 }, { "ampHigh", 0.5 }, { "ampMaster", 0.3 },
            { "cabType1", "Modern US (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.05 },
            { "cabType2", "Modern US (4 x 12)" }, { "micType2", "Condenser 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.4 }, { "micDistance2", 0.4 },
            { "micRatio", 0.25 },
            { "outputVol", 0.467 } } },

        { "High Gain", "Scooped Thrash", {
            { "gateOn", "on" }, { "gateThr", 0.18 }, { "gateAtt", 0.0 }, { "gateDec", 0.1 },
            { "hiq", "4 x" },
            { "ampType", "I" }, { "ampChannel", "3" },
            { "ampGain", 0.65 }, { "ampLow", 0.65 }, { "ampMid", 0.2 }, { "ampHigh", 0.6 }, { "ampMaster", 0.3 },
            { "cabType1", "Metal US (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.4 }, { "micDistance1", 0.05 },
            { "cabType2", "Metal US (4 x 12)" }, { "micType2", "Condenser 1" }, { "micAngle2", "off" },
            { "micAxis2", 0.35 }, { "micDistance2", 0.5 },
            { "micRatio", 0.25 },
            { "outputVol", 0.430 } } },

        { "High Gain", "Stereo Wall", {
            { "gateOn", "on" }, { "gateThr", 0.17 }, { "gateAtt", 0.0 }, { "gateDec", 0.15 },
            { "hiq", "4 x" },
            { "ampType", "III" }, { "ampChannel", "2" },
            { "ampGain", 0.7 }, { "ampLow", 0.5 }, { "ampMid", 0.5 }, { "ampHigh", 0.5 }, { "ampMaster", 0.3 },
            { "cabIrType", "on" },
            { "cabType1", "Metal US (4 x 12)" }, { "micType1", "Dynamic 57" }, { "micAngle1", "off" },
            { "micAxis1", 0.35 }, { "micDistance1", 0.05 }, { "micVol1", 0.5 }, { "micPan1", 0.0 },
            { "cabType2", "Modern British (4 x 12)" }, { "micType2", "Dynamic 441" }, { "micAngle2", "off" },
            { "micAxis2", 0.4 }, { "micDistance2", 0.15 }, { "micVol2", 0.5 }, { "micPan2", 1.0 },
            { "outputVol", 0.350 } } },
    };
    // clang-format on
    return table;
}

} // namespace factory_presets
