#include "dsp/SampleRateBands.h"

namespace lurio
{

int rampLengthForRate (double sampleRate) noexcept
{
    if (sampleRate < 34050.0)
        return 1024;
    if (sampleRate < 68000.0)
        return 2048;
    if (sampleRate < 136000.0)
        return 4096;
    return 8192;
}

} // namespace lurio
