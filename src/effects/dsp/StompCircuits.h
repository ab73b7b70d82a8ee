#pragma once

// What the three overdrive pedals do to one sample, and the oversampled circuit that
// runs it.
//
// Per (sub-)sample x, with HP the 20 Hz one-pole high-pass and level the level ramp:
//
//   TS:  a = HP(2x); d = TSDrive(a); c = quarticClip(1.25 d)
//        f = twentiethClip((c + 5a) * 0.15)      (a enters twice: clipped and direct)
//        x = 0.5 * level(4 * TSTone(f))
//   OC:  d = OCDrive(HP(2x)); c = quarticClip(d)
//        x = 0.5 * level(0.5 * OCTone(OCPostClip(c)))
//   CB:  d = CBDrive(HP(2x)); c = quarticClip(0.125 d)
//        x = -0.5 * level(1.7 * CBTone(c))        (CB inverts)
//
// StompCircuit<Chain> carries the high-pass, the chain's networks, the level ramp and
// the oversampler, and knows the order in which they are set up. It is a plain
// single-threaded object: its owner (the stomp module) decides which thread may touch
// it when.

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/OnePole.h"
#include "dsp/OversamplingBase2.h"
#include "dsp/SignalGuard.h"
#include "dsp/SmoothVolume.h"
#include "effects/dsp/StompNetworks.h"

namespace lurio
{

//==============================================================================
// Soft clippers: odd, 0 at 0, tending to +-1. Where the power overflows (only for
// absurd inputs, or an infinite one) the limit +-1 is returned instead of the 0 or NaN
// that x / inf or inf / inf would give.

inline double quarticClip (double b) noexcept
{
    const double sum = ((b * b) * b) * b + 1.0;
    if (sum == std::numeric_limits<double>::infinity())
        return b > 0.0 ? 1.0 : -1.0;
    return b / std::pow (sum, 0.25);
}

inline double twentiethClip (double e) noexcept
{
    const double e5 = e * e * e * e * e;
    const double e10 = e5 * e5;
    const double sum = e10 * e10 + 1.0;
    if (sum == std::numeric_limits<double>::infinity())
        return e > 0.0 ? 1.0 : -1.0;
    return e / std::pow (sum, 0.05);
}

//==============================================================================
// Lengths in host-rate frames. Each is at least 1 (0 for the pre-roll) and at most
// maxStompLength, whatever the rate (a rate of 0, NaN or 1e30 included).
constexpr int maxStompLength = 1 << 24;

// The on/off fade: trunc(fs * 0.0045) with the product in single precision (4.5 ms).
int stompSwitchFadeLength (float sampleRate) noexcept;
// The fades to and from silence around a factor change: trunc(fs * 0.25), double.
int stompSilenceFadeLength (float sampleRate) noexcept;
// Frames of silence that settle a cleared circuit: trunc(fs * 0.35) in single
// precision (15435 at 44100 Hz, where the double product would give 15434).
int stompPreRollLength (float sampleRate) noexcept;

//==============================================================================
// The three per-sample chains. Each holds its networks and runs one (sub-)sample
// through them with the owner's high-pass and level ramp.

struct TSChain
{
    TSDrive driveNetwork;
    TSTone toneNetwork;

    // Every network, in the order they are set up and cleared.
    template <typename F>
    void forEachNetwork (F&& f)
    {
        f (driveNetwork);
        f (toneNetwork);
    }

    void commitCoefficients() noexcept
    {
        driveNetwork.commitCoefficients();
        toneNetwork.commitCoefficients();
    }

    static double clip (double a, double d) noexcept
    {
        const double c = quarticClip (1.25 * d);
        return twentiethClip ((c + 5.0 * a) * 0.15);
    }

    void mono (double* x, OnePole& highPass, SmoothVolume& level) noexcept
    {
        double a = 2.0 * *x;
        highPass.highPassMono (&a);
        double d = a;
        driveNetwork.processMono (&d);
        double t = clip (a, d);
        toneNetwork.processMono (&t);
        double y = 4.0 * t;
        level.processMono (&y);
        *x = 0.5 * y;
    }

    void stereo (double* left, double* right, OnePole& highPass, SmoothVolume& level) noexcept
    {
        double al = 2.0 * *left, ar = 2.0 * *right;
        highPass.highPassStereo (&al, &ar);
        double dl = al, dr = ar;
        driveNetwork.processStereo (&dl, &dr);
        double tl = clip (al, dl), tr = clip (ar, dr);
        toneNetwork.processStereo (&tl, &tr);
        double yl = 4.0 * tl, yr = 4.0 * tr;
        level.processStereo (&yl, &yr);
        *left = 0.5 * yl;
        *right = 0.5 * yr;
    }
};

struct OCChain
{
    OCDrive driveNetwork;
    OCPostClip postClip;
    OCTone toneNetwork;

    template <typename F>
    void forEachNetwork (F&& f)
    {
        f (driveNetwork);
        f (postClip);
        f (toneNetwork);
    }

    // The post-clip network is fixed: its design switches at once.
    void commitCoefficients() noexcept
    {
        driveNetwork.commitCoefficients();
        toneNetwork.commitCoefficients();
    }

    void mono (double* x, OnePole& highPass, SmoothVolume& level) noexcept
    {
        double d = 2.0 * *x;
        highPass.highPassMono (&d);
        driveNetwork.processMono (&d);
        double t = quarticClip (d);
        postClip.processMono (&t);
        toneNetwork.processMono (&t);
        double y = 0.5 * t;
        level.processMono (&y);
        *x = 0.5 * y;
    }

    void stereo (double* left, double* right, OnePole& highPass, SmoothVolume& level) noexcept
    {
        double dl = 2.0 * *left, dr = 2.0 * *right;
        highPass.highPassStereo (&dl, &dr);
        driveNetwork.processStereo (&dl, &dr);
        double tl = quarticClip (dl), tr = quarticClip (dr);
        postClip.processStereo (&tl, &tr);
        toneNetwork.processStereo (&tl, &tr);
        double yl = 0.5 * tl, yr = 0.5 * tr;
        level.processStereo (&yl, &yr);
        *left = 0.5 * yl;
        *right = 0.5 * yr;
    }
};

struct CBChain
{
    CBDrive driveNetwork;
    CBTone toneNetwork;

    template <typename F>
    void forEachNetwork (F&& f)
    {
        f (driveNetwork);
        f (toneNetwork);
    }

    void commitCoefficients() noexcept
    {
        driveNetwork.commitCoefficients();
        toneNetwork.commitCoefficients();
    }

    void mono (double* x, OnePole& highPass, SmoothVolume& level) noexcept
    {
        double d = 2.0 * *x;
        highPass.highPassMono (&d);
        driveNetwork.processMono (&d);
        double t = quarticClip (0.125 * d);
        toneNetwork.processMono (&t);
        double y = 1.7 * t;
        level.processMono (&y);
        *x = -0.5 * y;
    }

    void stereo (double* left, double* right, OnePole& highPass, SmoothVolume& level) noexcept
    {
        double dl = 2.0 * *left, dr = 2.0 * *right;
        highPass.highPassStereo (&dl, &dr);
        driveNetwork.processStereo (&dl, &dr);
        double tl = quarticClip (0.125 * dl), tr = quarticClip (0.125 * dr);
        toneNetwork.processStereo (&tl, &tr);
        double yl = 1.7 * tl, yr = 1.7 * tr;
        level.processStereo (&yl, &yr);
        *left = -0.5 * yl;
        *right = -0.5 * yr;
    }
};

//==============================================================================
// A pedal's circuit: input high-pass, chain, level ramp, oversampler.
//
// Set-up order (the owner's):
//   setSampleRate (host rate)                 every member at the host rate
//   setDrive / setTone / setLevel             store (the knobs of the networks, the
//                                             level target); nothing is heard yet
//   setFactorIndex (0..3)                     store
//   design()                                  factor capped and applied, every member
//                                             at the oversampled rate, all state
//                                             cleared, networks designed, level ramp
//                                             started
//   preRoll (frames)                          frames of silence through the circuit
// Knob commits: updateDrive / updateTone (a coefficient ramp from the next block on),
// startLevelRamp. Blocks: processOversampledMono / processOversampledStereo.
template <class Chain>
class StompCircuit : public OversamplingBase2
{
public:
    static constexpr float highPassCutoff = 20.0f;

    StompCircuit()
    {
        StompCircuit::clearState();
        StompCircuit::initialise();
    }

    void setSampleRate (float hz) noexcept
    {
        setMemberRates (hz);
        OversamplingBase2::setSampleRate (hz);
    }

    void setDrive (float value) noexcept
    {
        drive = value;
        chain.driveNetwork.setDrive (value);
    }

    void setTone (float value) noexcept
    {
        tone = value;
        chain.toneNetwork.setTone (value);
    }

    void setLevel (float value) noexcept
    {
        level = value;
        levelVolume.setTarget (value);
    }

    float getDrive() const noexcept { return drive; }
    float getTone() const noexcept { return tone; }
    float getLevel() const noexcept { return level; }

    void updateDrive() { chain.driveNetwork.update(); }
    void updateTone() { chain.toneNetwork.update(); }
    void startLevelRamp() noexcept { levelVolume.startRamp(); }

    // Filter histories of every member and of the oversampler; designs stay.
    void clearState() override
    {
        inputHighPass.clearState();
        chain.forEachNetwork ([] (auto& n) { n.clearState(); });
        levelVolume.clearState();
        OversamplingBase2::clearState();
    }

    // Members back to their start: networks silent until designed, the next design and
    // level ramp applied at once.
    void initialise() override
    {
        inputHighPass.initialise();
        chain.forEachNetwork ([] (auto& n) { n.initialise(); });
        levelVolume.initialise();
        OversamplingBase2::initialise();
    }

    void design() override
    {
        OversamplingBase2::applyFactor();
        setDrive (drive);
        setTone (tone);
        setLevel (level);
        setMemberRates (getOversampledRate());
        OversamplingBase2::design();
        clearState();
        inputHighPass.setCutoff (highPassCutoff);
        inputHighPass.update();
        chain.forEachNetwork ([] (auto& n) { n.update(); });
        levelVolume.startRamp();
    }

    // Feeds `frames` host frames of silence through the stereo circuit (every
    // sub-sample at the applied factor). Coefficient ramps already running go on;
    // designs waiting for a commit stay waiting.
    void preRoll (int frames) noexcept
    {
        constexpr int chunk = 128;
        float left[chunk], right[chunk];
        for (int done = 0; done < frames; done += chunk)
        {
            const int n = std::min (chunk, frames - done);
            std::fill (left, left + n, 0.0f);
            std::fill (right, right + n, 0.0f);
            runStereo (left, right, n);
        }
    }

    // One block in place: the networks' waiting designs start ramping, then every host
    // sample runs through the oversampled chain. Unusable input samples (signal_guard)
    // enter as silence; a block whose output has run away anyway is silenced where it
    // did, and the circuit cleared, so the next block starts afresh.
    void processOversampledMono (float* samples, int numSamples) noexcept
    {
        chain.commitCoefficients();
        signal_guard::zeroUnusable (samples, numSamples);
        oversampleBlockMono (samples, numSamples,
                             [this] (double* x) noexcept { chain.mono (x, inputHighPass, levelVolume); });
        clearIfRunAway (samples, nullptr, numSamples);
    }

    void processOversampledStereo (float* left, float* right, int numSamples) noexcept
    {
        chain.commitCoefficients();
        signal_guard::zeroUnusable (left, right, numSamples);
        runStereo (left, right, numSamples);
        clearIfRunAway (left, right, numSamples);
    }

    // One sub-sample: anti-imaging filter, chain, anti-aliasing filter.
    void processSampleMono (double* x) noexcept
    {
        upsampleMono (x);
        chain.mono (x, inputHighPass, levelVolume);
        downsampleMono (x);
    }

    void processSampleStereo (double* left, double* right) noexcept
    {
        upsampleStereo (left, right);
        chain.stereo (left, right, inputHighPass, levelVolume);
        downsampleStereo (left, right);
    }

    OnePole inputHighPass;
    Chain chain;
    SmoothVolume levelVolume;

private:
    void setMemberRates (float hz) noexcept
    {
        inputHighPass.setSampleRate (hz);
        chain.forEachNetwork ([hz] (auto& n) { n.setSampleRate (hz); });
        levelVolume.setSampleRate (hz);
    }

    void runStereo (float* left, float* right, int numSamples) noexcept
    {
        oversampleBlockStereo (left, right, numSamples, [this] (double* l, double* r) noexcept {
            chain.stereo (l, r, inputHighPass, levelVolume);
        });
    }

    float drive = 0.5f;
    float tone = 0.5f;
    float level = 0.0f;
};

using TSCircuit = StompCircuit<TSChain>;
using OCCircuit = StompCircuit<OCChain>;
using CBCircuit = StompCircuit<CBChain>;

extern template class StompCircuit<TSChain>;
extern template class StompCircuit<OCChain>;
extern template class StompCircuit<CBChain>;

} // namespace lurio
