/*
 * Recognises a legacy program or bank chunk by its version range, exact size and magic, and only
 * then writes into the processor's program table. Each decoded record lands in both channels of
 * its program and is built on top of that program's active channel. The current program is then
 * selected again so that playback follows.
 */
#include "processor/LegacyConverters.h"

#include "processor/LegacyRecords.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

namespace
{
// Records store little-endian words.
bool hostSwapsBytes() noexcept
{
    // A big-endian host must reverse each stored word and the bank's 16-bit version.
    return juce::ByteOrder::isBigEndian();
}

void writeBothChannels (PresetProgram& program, const legacy::DecodedProgram& decoded)
{
    for (int c = 0; c < 2; ++c)
    {
        program.presetName[(size_t) c] = decoded.name;
        program.channel[(size_t) c] = decoded.channel;
    }
}
} // namespace

bool convertLegacyProgram (TornavelLurioAudioProcessor& processor, const void* data, std::size_t size, int version)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (version < 1 || version > 3 || size != legacy::programSizes[version] || ! legacy::hasProgramMagic (bytes, size))
        return false;

    auto& program = processor.getCurrentProgramRecord();
    // The active channel's values fill whatever the record leaves undecoded; both channels are
    // then overwritten.
    const auto& previous = program.channel[(size_t) (program.activeChannel & 1)];
    writeBothChannels (program, legacy::decodeProgram (bytes, version, hostSwapsBytes(), false, previous));
    processor.setCurrentProgram (processor.getCurrentProgram());
    return true;
}

bool convertLegacyBank (TornavelLurioAudioProcessor& processor, const void* data, std::size_t size, int version)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    const bool swap = hostSwapsBytes();
    if (version < 1 || version > 3 || size != legacy::bankSizes[version] || ! legacy::hasBankMagic (bytes, size, version, swap))
        return false;

    const std::size_t recordSize = legacy::programSizes[version];
    for (int k = 0; k < numPrograms; ++k)
    {
        auto& program = processor.getProgram (k);
        const auto& previous = program.channel[(size_t) (program.activeChannel & 1)];
        // Records follow an 8-byte header (6 magic bytes and a 16-bit version) back to back:
        // version 3's program 5 starts at 8 + 5 × 468 = 2348.
        writeBothChannels (program, legacy::decodeProgram (bytes + 8 + (std::size_t) k * recordSize, version, swap, true, previous));
    }
    // The restored bank must also be what is heard: apply the current program as a
    // program change does.
    processor.setCurrentProgram (processor.getCurrentProgram());
    return true;
}

} // namespace lurio
