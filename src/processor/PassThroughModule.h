/*
 * A ModuleModel that takes its name and parameter table from a compile-time spec array. It stores
 * parameter values without acting on them and keeps two scratch buffers sized to the block.
 */
#pragma once

// A module with its real name and parameter table that leaves the audio as it is.
// Stands in the chain for a module that is not built yet.

#include <vector>
#include "processor/ModuleModel.h"

namespace lurio
{

template <std::size_t N>
class PassThroughModule : public ModuleModel
{
public:
    // Each parameter starts at its spec default before clearState and initialise run.
    PassThroughModule (const char* displayName, const ModuleParameterSpec (&specTable)[N])
        : table (specTable)
    {
        setName (displayName);
        allocateValues ((int) N);
        for (int i = 0; i < (int) N; ++i)
            setParameter (i, getParameterDefault (i));
        clearState();
        initialise();
    }

    void setParameter (int index, float value) override { storeValue (index, value); }
    void commitParameter (int) override {}
    float getParameterDefault (int index) const override { return specDefault (table, index); }
    const char* getParameterName (int index) const override { return specName (table, index); }

    void setBlockSize (int numSamples, bool reallocate) override
    {
        blockSize = numSamples;
        allocateBuffers (numSamples, reallocate);
    }

    void allocateBuffers (int numSamples, bool reallocate) override
    {
        // A negative count is taken as 0.
        if (numSamples < 0)
            numSamples = 0;
        // Buffers only grow unless reallocate is set, which also sizes them to exactly numSamples;
        // either way the first numSamples are zeroed.
        if (reallocate || bufferA.size() < (size_t) numSamples)
        {
            bufferA.assign ((size_t) numSamples, 0.0f);
            bufferB.assign ((size_t) numSamples, 0.0f);
        }
        std::fill (bufferA.begin(), bufferA.begin() + numSamples, 0.0f);
        std::fill (bufferB.begin(), bufferB.begin() + numSamples, 0.0f);
    }

    void applyAllParameters() override {}

private:
    // A reference: the spec array must outlive the module.
    const ModuleParameterSpec (&table)[N];
    std::vector<float> bufferA, bufferB;
};

} // namespace lurio
