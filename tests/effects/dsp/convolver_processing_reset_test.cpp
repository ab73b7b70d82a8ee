// Clearing a convolution from the audio thread while builds are made on another:
// the processing state goes, a pending response stays, a response built after the
// request is heard.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "dsp/PartitionedConvolver.h"
#include "effects/dsp/ThreeStageConvolver.h"

using namespace lurio;

namespace
{
std::vector<float> decaying (int length, float scale)
{
    std::vector<float> h ((size_t) length);
    for (int i = 0; i < length; ++i)
        h[(size_t) i] = scale * (i % 3 == 0 ? 1.0f : -0.5f) / (1.0f + 0.01f * (float) i);
    return h;
}

std::vector<float> impulseAnswer (ThreeStageConvolver& c, int length)
{
    std::vector<float> x ((size_t) length, 0.0f);
    x[0] = 1.0f;
    for (int pos = 0; pos < length; pos += 100)
        c.convolveMono (x.data() + pos, std::min (100, length - pos));
    return x;
}
} // namespace

TEST (PartitionedConvolverReset, ProcessingResetKeepsThePendingResponse)
{
    PartitionedConvolver engine (7, 128, 32);
    const auto h = decaying (7 * 64, 1.0f);
    engine.loadImpulseLeft (h.data(), 0);
    engine.loadImpulseRight (h.data(), 0);
    engine.commitImpulse();
    std::vector<float> x (300, 0.7f);
    engine.processBlockMono (x.data(), 300); // state and active response in use

    engine.resetProcessing();
    std::vector<float> silent (200, 0.0f);
    silent[0] = 1.0f;
    engine.processBlockMono (silent.data(), 200);
    for (float v : silent)
        ASSERT_EQ (0.0f, v); // no active response, no old input

    engine.commitImpulse(); // the pending spectra are still there
    std::vector<float> y (600, 0.0f);
    y[0] = 1.0f;
    engine.processBlockMono (y.data(), 600);
    for (int i = 0; i < 64; ++i)
        ASSERT_NEAR (0.0f, y[(size_t) i], 1e-6f) << i; // rounding of the transforms only
    for (int i = 0; i < 7 * 64; ++i)
        ASSERT_NEAR (h[(size_t) i], y[(size_t) (64 + i)], 1e-5f) << i;
}

TEST (ThreeStageConvolverReset, ResetThenBuildEqualsPrepareThenBuild)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        const auto old = decaying (8192, 0.5f), fresh = decaying (8192, -0.25f);
        ThreeStageConvolver viaPrepare, viaRequest;
        for (auto* c : { &viaPrepare, &viaRequest })
        {
            c->setSampleRate (rate);
            c->prepare();
            c->loadResponse (old.data(), nullptr, 8192);
            auto noise = decaying (3000, 1.0f);
            c->convolveMono (noise.data(), 3000);
        }

        viaPrepare.prepare();
        viaPrepare.loadResponse (fresh.data(), nullptr, 8192);

        // What an owner does when prepare may meet a running block: a reset request
        // drops the pending build at once and clears the processing state at the
        // start of the next block, before the build made after it is taken.
        viaRequest.loadResponse (old.data(), nullptr, 8192); // a build nobody picked up
        viaRequest.requestReset();
        EXPECT_FALSE (viaRequest.isResponsePending());
        viaRequest.loadResponse (fresh.data(), nullptr, 8192);

        const auto a = impulseAnswer (viaPrepare, 9000);
        const auto b = impulseAnswer (viaRequest, 9000);
        EXPECT_EQ (a, b) << rate;
        EXPECT_NEAR (0.2f * fresh[0], b[0], 1e-7f);
    }
}

TEST (ThreeStageConvolverReset, ResetWithoutBuildIsSilence)
{
    ThreeStageConvolver c;
    c.setSampleRate (48000.0f);
    c.prepare();
    const auto h = decaying (8192, 1.0f);
    c.loadResponse (h.data(), nullptr, 8192);
    auto x = decaying (500, 1.0f);
    c.convolveMono (x.data(), 500);
    c.requestReset();
    for (float v : impulseAnswer (c, 5000))
        ASSERT_EQ (0.0f, v);
}

TEST (ThreeStageConvolverReset, ClearRequestActsAtTheNextBlockLikeClearState)
{
    const auto h = decaying (8192, 1.0f);
    ThreeStageConvolver direct, viaRequest;
    for (auto* c : { &direct, &viaRequest })
    {
        c->setSampleRate (44100.0f);
        c->prepare();
        c->loadResponse (h.data(), nullptr, 8192);
        auto x = decaying (150, 1.0f);
        c->convolveMono (x.data(), 150);
    }
    direct.clearState();
    viaRequest.requestClearState();
    EXPECT_EQ (impulseAnswer (direct, 3000), impulseAnswer (viaRequest, 3000));
}

// What the input left goes, the response stays: after NaN and infinite input and a
// clear, the convolver answers as one that never heard them.
TEST (ThreeStageConvolverReset, ClearStateForgetsWhatTheInputLeftAndKeepsTheResponse)
{
    for (float rate : { 48000.0f, 96000.0f })
    {
        const auto h = decaying (8192, 0.7f);
        ThreeStageConvolver heard, fresh;
        for (auto* c : { &heard, &fresh })
        {
            c->setSampleRate (rate);
            c->prepare();
            c->loadResponse (h.data(), nullptr, 8192);
        }
        std::vector<float> bad (5000, 1.0e30f);
        for (size_t i = 0; i < bad.size(); i += 3)
            bad[i] = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        heard.convolveMono (bad.data(), 5000);
        heard.clearState();
        fresh.convolveMono (bad.data(), 0); // takes its build too
        EXPECT_EQ (impulseAnswer (fresh, 12000), impulseAnswer (heard, 12000)) << rate;
    }
}
