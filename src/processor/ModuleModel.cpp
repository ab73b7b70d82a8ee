/*
 * Routes a block to the mono or stereo path by input channel count; mono results are mirrored into
 * the second buffer.
 */
#include "processor/ModuleModel.h"

#include <algorithm>

namespace lurio
{

void ModuleModel::process (float* in, float* out, int numSamples)
{
    const int channels = getNumInputChannels();
    if (channels == 1)
    {
        processMono (in, numSamples);
        if (numSamples > 0)
            std::copy (in, in + numSamples, out);
    }
    else if (channels == 2)
    {
        processStereo (in, out, numSamples);
    }
}

} // namespace lurio
