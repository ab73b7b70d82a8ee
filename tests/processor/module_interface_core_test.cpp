/*
 * Checks the shared module interface with small modules of its own. TwoParameterModule fills
 * FxBase's hooks with a two-entry parameter table and a scratch buffer; CountingBase logs the
 * order in which prepare and reset reach the clearing and initialising hooks; Unnamed shows the
 * bare DspBase defaults. The last test maps sample rates to the ramp length that rampLengthForRate
 * picks, probing each band edge.
 */
#include <gtest/gtest.h>

#include <vector>
#include "processor/DspBase.h"
#include "dsp/SampleRateBands.h"

using namespace lurio;

namespace
{
// A minimal concrete module: two parameters, one scratch buffer.
class TwoParameterModule : public FxBase
{
public:
    TwoParameterModule()
    {
        setName ("Two");
        // The count given here is what getNumParameters reports and what bounds the indices the
        // out-of-range test expects to be dropped.
        allocateValues (2);
    }

    void processStereo (float*, float*, int) override {}
    void processMono (float*, int) override {}
    void setParameter (int index, float value) override { storeValue (index, value); }
    void commitParameter (int) override {}
    float getParameterDefault (int index) const override { return specDefault (table, index); }
    const char* getParameterName (int index) const override { return specName (table, index); }
    void setBlockSize (int n, bool reallocate) override
    {
        blockSize = n;
        allocateBuffers (n, reallocate);
    }
    // With reallocate the buffer becomes n long; without it the size stays and only entries 0..n-1
    // are zeroed, so n must not exceed the current size. Example: size 8 filled with 3, then n = 4
    // leaves entries 0..3 at 0 and 4..7 at 3.
    void allocateBuffers (int n, bool reallocate) override
    {
        if (reallocate)
            buffer.assign ((size_t) n, 1.0f);
        // Zeroing runs after assign, so a reallocated buffer ends all 0, not 1.
        std::fill (buffer.begin(), buffer.begin() + n, 0.0f);
    }
    void applyAllParameters() override {}

    std::vector<float> buffer;
    // Index order is parameter order; the test expects specName and specDefault to give "" and 0
    // for indices outside the table.
    static constexpr ModuleParameterSpec table[] = { { "OnBypass", 1.0f }, { "Drive", 0.25f } };
};

class CountingBase : public DspBase
{
public:
    // One letter per hook call, so the string records call order.
    void clearState() override { calls += "c"; }
    void initialise() override { calls += "i"; }
    std::string calls;
};

class Unnamed : public DspBase
{};
} // namespace

TEST (ModuleInterface, BaseDefaults)
{
    Unnamed unnamed;
    EXPECT_STREQ ("", unnamed.getName());
    EXPECT_FLOAT_EQ (44100.0f, unnamed.getSampleRate());
    EXPECT_STREQ ("ModuleBase", ModuleBase().getName());

    TwoParameterModule m;
    EXPECT_STREQ ("Two", m.getName());
    EXPECT_FLOAT_EQ (120.0f, m.getFloatSetting());
    EXPECT_EQ (0, m.getBlockSize());
    EXPECT_EQ (2, m.getNumParameters());
}

TEST (ModuleInterface, PrepareClearsThenInitialises)
{
    CountingBase b;
    b.prepare();
    b.reset();
    // prepare is expected to give "ci" (clear, then initialise), and reset only "c".
    EXPECT_EQ ("cic", b.calls);
}

TEST (ModuleInterface, SetParameterIgnoresOutOfRangeIndices)
{
    TwoParameterModule m;
    m.setParameter (0, 0.5f);
    m.setParameter (1, 0.75f);
    m.setParameter (-1, 0.9f);
    m.setParameter (2, 0.9f);
    EXPECT_FLOAT_EQ (0.5f, m.getParameter (0));
    EXPECT_FLOAT_EQ (0.75f, m.getParameter (1));
    EXPECT_STREQ ("", m.getParameterName (2));
    EXPECT_STREQ ("", m.getParameterName (-1));
    EXPECT_FLOAT_EQ (0.0f, m.getParameterDefault (7));
    EXPECT_FLOAT_EQ (0.25f, m.getParameterDefault (1));
}

TEST (ModuleInterface, SetBlockSizeWithoutReallocationClearsOnlyTheFirstEntries)
{
    TwoParameterModule m;
    m.setBlockSize (8, true);
    std::fill (m.buffer.begin(), m.buffer.end(), 3.0f);
    m.setBlockSize (4, false);
    EXPECT_EQ (8u, m.buffer.size());
    EXPECT_EQ (4, m.getBlockSize());
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (i < 4 ? 0.0f : 3.0f, m.buffer[(size_t) i]) << i;
}

TEST (ModuleInterface, RampLengthByRateBand)
{
    const struct
    {
        double rate;
        int length;
    } cases[] = {
        { 8000, 1024 },
        { 32000, 1024 },
        { 34049.9, 1024 },
        { 34050, 2048 },
        { 44100, 2048 },
        { 48000, 2048 },
        { 67999, 2048 },
        { 68000, 4096 },
        { 96000, 4096 },
        { 135999, 4096 },
        { 136000, 8192 },
        { 192000, 8192 },
    };
    // Each band edge (34050, 68000, 136000) starts the next doubled length, and a rate just below
    // an edge, such as 34049.9, keeps the shorter one.
    for (auto c : cases)
        EXPECT_EQ (c.length, rampLengthForRate (c.rate)) << c.rate;
}
