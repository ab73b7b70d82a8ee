#pragma once

// A program table in which every program, channel, name, path and active
// channel differs from the defaults, with values the stored documents carry
// exactly. Shared by the state tests and the fuzzers' seed writer.

#include "processor/PluginProcessor.h"

namespace lurio::test
{

// A value the documents carry exactly: 0/1, a choice item, or five decimals.
inline float distinctValue (const ParameterInfo& info, int program, int channel)
{
    const int seed = program * 7 + channel * 3 + info.parameterIndex;
    if (info.numSteps == 0)
        return (float) (seed % 2);
    if (info.isChoice)
        return info.normalise ((float) (seed % (info.numSteps + 1)));
    return (float) ((seed * 2311) % 100000) / 100000.0f;
}

// Every program, channel, name, path and active channel different from the defaults.
inline void fillDistinctTable (TornavelLurioAudioProcessor& p)
{
    const auto& infos = p.getParameterInfos();
    for (int program = 0; program < numPrograms; ++program)
    {
        auto& record = p.getProgram (program);
        record.activeChannel = program % 2;
        for (int c = 0; c < 2; ++c)
        {
            record.presetName[(size_t) c] = "Preset " + juce::String (program) + (c == 0 ? " A" : " B") + ".blp";
            for (const auto& info : infos)
                record.channel[(size_t) c].values[(size_t) info.parameterIndex] = distinctValue (info, program, c);
            record.channel[(size_t) c].texts[0] = (program + c) % 3 == 0 ? juce::String()
                                                                         : "/irs/p" + juce::String (program) + "c" + juce::String (c) + ".wav";
        }
    }
    // Characters the XML writer has to escape, and some beyond ASCII.
    p.getProgram (3).presetName[1] = juce::String::fromUTF8 ("/home/u/A & B <x> \"q\" 'a' \xc3\xa9\xe2\x82\xac.blp");
    p.getProgram (3).channel[1].texts[0] = juce::String::fromUTF8 ("C:\\IR\\r\xc3\xa4um & <hall>.wav");
}

} // namespace lurio::test
