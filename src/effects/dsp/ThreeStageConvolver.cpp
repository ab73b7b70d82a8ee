/*
 * Convolves each call in chunks of at most 64 samples, summing a direct filter over the first taps
 * and two partitioned FFT engines, then scaling by outputGain. Builds are written into the staging
 * response arrays under handOver and loaded into the engines' pending spectra. At the start of
 * each convolve call the audio thread first acts on posted requests, then copies the direct taps
 * and commits the engines of the current rate. The rate flag picks which history pair and engine
 * pair run; the other pair is not touched.
 */
#include "effects/dsp/ThreeStageConvolver.h"

#include <algorithm>
#include <cstring>

namespace lurio
{

namespace
{
// out[i] = sum over k of taps[k] * x[i - k], k = 0 .. numTaps - 1 (numTaps a multiple
// of four; x[-numTaps + 1 .. count - 1] readable), accumulated in ascending k like a
// per-sample loop would, but over the whole chunk at once: the inner loop runs across
// independent outputs, so it vectorises without reordering any sum.
LURIO_VECTOR_CLONES
void directFilter (const float* __restrict taps, const float* __restrict x, int numTaps, int count,
                   float* __restrict out) noexcept
{
    // The tap loop below only accumulates, so out must start at zero.
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
    // Taps go four at a time: with numTaps 64 the outer loop runs 16 times, each pass adding four
    // products per output in ascending k.
    for (int k = 0; k < numTaps; k += 4)
    {
        const float t0 = taps[k], t1 = taps[k + 1], t2 = taps[k + 2], t3 = taps[k + 3];
        // x0[i] is x[i - k]; x1 to x3 reach one to three samples further back, down to x[-numTaps
        // + 1] in the last group.
        const float* x0 = x - k;
        const float* x1 = x0 - 1;
        const float* x2 = x0 - 2;
        const float* x3 = x0 - 3;
        for (int i = 0; i < count; ++i)
            out[i] = (((out[i] + t0 * x0[i]) + t1 * x1[i]) + t2 * x2[i]) + t3 * x3[i];
    }
}
} // namespace

ThreeStageConvolver::ThreeStageConvolver()
    : responseLeft (new float[maxResponseLength]()),
      responseRight (new float[maxResponseLength]())
{
}

ThreeStageConvolver::~ThreeStageConvolver() = default;

void ThreeStageConvolver::setSampleRate (float sampleRate) noexcept
{
    // Only this flag is shared, so a relaxed store suffices: 48000 Hz selects the low layout,
    // 96000 Hz the high.
    lowRate.store (sampleRate < lowRateLimit, std::memory_order_relaxed);
}

void ThreeStageConvolver::clearState() noexcept
{
    historyLeftLow = {};
    historyRightLow = {};
    historyLeftHigh = {};
    historyRightHigh = {};
    // The engines' input too: after it nothing heard before (NaN, say) comes out again.
    for (auto* engine : { &engine128, &engine1024, &engine256, &engine2048 })
        engine->clearHistory();
}

void ThreeStageConvolver::initialise()
{
    // clearResponse runs inside withdraw, so it cannot interleave with a build writing the same
    // arrays.
    handOver.withdraw ([this] { clearResponse(); });
}

void ThreeStageConvolver::requestClearState() noexcept
{
    handOver.request (clearHistories);
}

void ThreeStageConvolver::requestReset()
{
    // Withdrawing before posting drops an untaken build first; a later build is still taken,
    // because takeOver handles requests before the build.
    handOver.withdraw();
    handOver.request (resetProcessingState);
}

void ThreeStageConvolver::resetProcessing() noexcept
{
    clearState();
    // Only the audio-side taps are zeroed; the staging response stays, so the next take refills
    // them.
    directTapsLeft.fill (0.0f);
    directTapsRight.fill (0.0f);
    for (auto* engine : { &engine128, &engine1024, &engine256, &engine2048 })
        engine->resetProcessing();
}

void ThreeStageConvolver::prepare()
{
    clearState();
    // The engine resets clear the pending spectra too, so they happen with the staging
    // state held: a build on another thread waits instead of being torn.
    handOver.withdraw ([this] {
        clearResponse();
        for (auto* engine : { &engine128, &engine1024, &engine256, &engine2048 })
            engine->reset();
    });
}

void ThreeStageConvolver::clearResponse() noexcept
{
    // The whole 8192 samples are cleared at either rate, so a rate switch finds zeros beyond any
    // loaded data.
    std::fill (responseLeft.get(), responseLeft.get() + maxResponseLength, 0.0f);
    std::fill (responseRight.get(), responseRight.get() + maxResponseLength, 0.0f);
    directTapsLeft.fill (0.0f);
    directTapsRight.fill (0.0f);
}

void ThreeStageConvolver::loadResponse (const float* left, const float* right, int numSamples)
{
    // With left null, count becomes 0 and both arrays are only zero-filled; numSamples 10000 gives
    // 8192, and -5 gives 0.
    if (right == nullptr)
        right = left;
    const int count = left != nullptr ? std::clamp (numSamples, 0, maxResponseLength) : 0;

    handOver.publish ([&] {
        // copy returns the end of the copied range, and the fill from there zeroes what an older,
        // longer response left.
        std::fill (std::copy (left, left + count, responseLeft.get()), responseLeft.get() + maxResponseLength, 0.0f);
        std::fill (std::copy (right, right + count, responseRight.get()), responseRight.get() + maxResponseLength, 0.0f);
        // loadEngines reads the rate when the build runs, so only that rate's engines get the new
        // spectra.
        loadEngines();
    });
}

void ThreeStageConvolver::loadEngines() noexcept
{
    // Each engine's segment starts one engine block into the response, so its block
    // delay lands it exactly where its taps belong. The segments end at 4096 (low
    // rate) and 8192 samples, inside the response arrays.
    const float* l = responseLeft.get();
    const float* r = responseRight.get();
    // Each pointer offset is the segment start from the header table: 64 and 512 at the low rate,
    // 128 and 1024 at the high.
    if (isLowRate())
    {
        engine128.loadImpulseLeft (l, 64);
        engine128.loadImpulseRight (r, 64);
        engine1024.loadImpulseLeft (l, 512);
        engine1024.loadImpulseRight (r, 512);
    }
    else
    {
        engine256.loadImpulseLeft (l, 128);
        engine256.loadImpulseRight (r, 128);
        engine2048.loadImpulseLeft (l, 1024);
        engine2048.loadImpulseRight (r, 1024);
    }
}

void ThreeStageConvolver::takeOver (bool low) noexcept
{
    // A reset already includes clearState, so when both bits are set only the reset runs.
    const unsigned requests = handOver.takeRequests();
    if ((requests & resetProcessingState) != 0)
        resetProcessing();
    else if ((requests & clearHistories) != 0)
        clearState();

    handOver.take ([&] {
        // All 128 taps are copied at either rate; the low-rate filter reads only the first 64.
        std::copy (responseLeft.get(), responseLeft.get() + maxDirectTaps, directTapsLeft.begin());
        std::copy (responseRight.get(), responseRight.get() + maxDirectTaps, directTapsRight.begin());
        if (low)
        {
            engine128.commitImpulse();
            engine1024.commitImpulse();
        }
        else
        {
            engine256.commitImpulse();
            engine2048.commitImpulse();
        }
    });
}

// The input chunk is appended to the history, filtered, and the last numTaps - 1
// inputs are kept for the next chunk.
template <int numTaps>
void ThreeStageConvolver::runDirect (History<numTaps>& history, const float* taps, const float* input, int count,
                                     float* out) noexcept
{
    static_assert (numTaps % 4 == 0, "the direct filter is unrolled by four taps");
    float* x = history.samples.data();
    // New input goes right after the numTaps - 1 history samples, and directFilter gets a pointer
    // to the first new sample, so its negative indices reach back into the history.
    std::copy (input, input + count, x + numTaps - 1);
    directFilter (taps, x + numTaps - 1, numTaps, count, out);
    // The ranges overlap, hence memmove: with numTaps 128 and count 64, x[64..190] moves to
    // x[0..126].
    std::memmove (x, x + count, sizeof (float) * (numTaps - 1));
}

template <int numTaps>
void ThreeStageConvolver::convolveMonoAt (History<numTaps>& history, PartitionedConvolver& engine1,
                                          PartitionedConvolver& engine2, float* samples, int numSamples) noexcept
{
    Scratch& s = scratchLeft;
    while (numSamples > 0)
    {
        // 64 bounds the scratch arrays: a call of 150 samples runs chunks of 64, 64 and 22.
        const int count = std::min (numSamples, chunkLength);
        // The engines process in place, so each gets its own copy; the direct filter reads samples
        // itself before they are overwritten below.
        std::copy (samples, samples + count, s.engine1.begin());
        std::copy (samples, samples + count, s.engine2.begin());
        engine1.processBlockMono (s.engine1.data(), count);
        engine2.processBlockMono (s.engine2.data(), count);
        // Mono always uses the left taps.
        runDirect (history, directTapsLeft.data(), samples, count, s.direct.data());

        for (int i = 0; i < count; ++i)
            samples[i] = (s.engine2[(size_t) i] + s.engine1[(size_t) i] + s.direct[(size_t) i]) * outputGain;

        samples += count;
        numSamples -= count;
    }
}

template <int numTaps>
void ThreeStageConvolver::convolveStereoAt (History<numTaps>& historyLeft, History<numTaps>& historyRight,
                                            PartitionedConvolver& engine1, PartitionedConvolver& engine2,
                                            float* left, float* right, int numSamples) noexcept
{
    Scratch& l = scratchLeft;
    Scratch& r = scratchRight;
    while (numSamples > 0)
    {
        const int count = std::min (numSamples, chunkLength);
        std::copy (left, left + count, l.engine1.begin());
        std::copy (left, left + count, l.engine2.begin());
        std::copy (right, right + count, r.engine1.begin());
        std::copy (right, right + count, r.engine2.begin());
        engine1.processBlockStereo (l.engine1.data(), r.engine1.data(), count);
        engine2.processBlockStereo (l.engine2.data(), r.engine2.data(), count);
        runDirect (historyLeft, directTapsLeft.data(), left, count, l.direct.data());
        runDirect (historyRight, directTapsRight.data(), right, count, r.direct.data());

        for (int i = 0; i < count; ++i)
        {
            left[i] = (l.engine2[(size_t) i] + l.engine1[(size_t) i] + l.direct[(size_t) i]) * outputGain;
            right[i] = (r.engine2[(size_t) i] + r.engine1[(size_t) i] + r.direct[(size_t) i]) * outputGain;
        }

        left += count;
        right += count;
        numSamples -= count;
    }
}

void ThreeStageConvolver::convolveMono (float* samples, int numSamples) noexcept
{
    // The rate is read once per call, so takeOver commits the same engines that then process, even
    // if setSampleRate runs meanwhile.
    const bool low = isLowRate();
    takeOver (low);
    if (low)
        convolveMonoAt (historyLeftLow, engine128, engine1024, samples, numSamples);
    else
        convolveMonoAt (historyLeftHigh, engine256, engine2048, samples, numSamples);
}

void ThreeStageConvolver::convolveStereo (float* left, float* right, int numSamples) noexcept
{
    const bool low = isLowRate();
    takeOver (low);
    if (low)
        convolveStereoAt (historyLeftLow, historyRightLow, engine128, engine1024, left, right, numSamples);
    else
        convolveStereoAt (historyLeftHigh, historyRightHigh, engine256, engine2048, left, right, numSamples);
}

} // namespace lurio
