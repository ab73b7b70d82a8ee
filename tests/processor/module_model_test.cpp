/*
 * Checks PassThroughModule's fresh state and how process routes a buffer pair by input channel
 * count. The subclass logs which path ran ("m" or "s") and adds a fixed offset to every sample it
 * touches, so the buffers afterwards show what was written.
 */
#include <gtest/gtest.h>

#include <vector>
#include "processor/PassThroughModule.h"

using namespace lurio;

namespace
{
// Its 1.0 default is the value getParameter (0) reads on a fresh module.
constexpr ModuleParameterSpec testTable[] = { { "OnBypass", 1.0f } };

// Records which path ran and marks the samples it touched.
class RecordingModule : public PassThroughModule<1>
{
public:
    RecordingModule() : PassThroughModule ("Recording", testTable) {}
    void processMono (float* s, int n) override
    {
        path += "m";
        for (int i = 0; i < n; ++i) s[i] += 1.0f;
    }
    void processStereo (float* l, float* r, int n) override
    {
        path += "s";
        for (int i = 0; i < n; ++i)
        {
            l[i] += 1.0f;
            // Different offsets per channel (+1 left, +2 right) tell which buffer the stereo path
            // used as which channel.
            r[i] += 2.0f;
        }
    }
    std::string path;
};
} // namespace

TEST (ModuleModel, FreshModuleState)
{
    RecordingModule m;
    EXPECT_STREQ ("Recording", m.getName());
    EXPECT_EQ (1, m.getNumInputChannels());
    EXPECT_EQ (1, m.getNumOutputChannels());
    EXPECT_FALSE (m.isMarked());
    EXPECT_FALSE (m.queryCapability());
    EXPECT_FLOAT_EQ (120.0f, m.getFloatSetting());
    EXPECT_FLOAT_EQ (1.0f, m.getParameter (0));
    m.setMarked();
    EXPECT_TRUE (m.isMarked());
    m.clearMarked();
    EXPECT_FALSE (m.isMarked());
}

TEST (ModuleModel, ProcessDispatchesByInputChannelCount)
{
    // clang-format off
    const struct { int channels; std::string path; float in0; float out0; } cases[] = {
        { 1, "m", 1.0f, 1.0f },  // mono on `in`, `out` an exact copy
        { 2, "s", 1.0f, 2.0f },  // stereo on (in, out)
        { 3, "", 0.0f, 0.0f },   // any other count: untouched
        { 0, "", 0.0f, 0.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // A fresh module per case, so path starts empty.
        RecordingModule m;
        m.setNumInputChannels (c.channels);
        std::vector<float> in (4, 0.0f), out (4, 0.0f);
        m.process (in.data(), out.data(), 4);
        EXPECT_EQ (c.path, m.path) << c.channels;
        // Index 3 is the last of the 4 samples, so a match shows the whole block was handled, not
        // only its start.
        EXPECT_FLOAT_EQ (c.in0, in[3]) << c.channels;
        EXPECT_FLOAT_EQ (c.out0, out[3]) << c.channels;
    }
}
