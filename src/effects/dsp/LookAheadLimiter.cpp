/*
 * Picks the limiter's look-ahead window and coefficients from the sample rate, and runs the
 * limiter in place over mono or stereo blocks. The constructor applies the 44100 Hz setup, which
 * setSetup can replace, and run reads the setup at the start of each block. Four 128-slot rings
 * hold the delayed inputs, the raised peaks and the smoothed values. The write position, peak age
 * and envelope are copied into locals for the block and stored back at its end, so consecutive
 * blocks continue one signal.
 */
#include "effects/dsp/LookAheadLimiter.h"

#include "dsp/SignalGuard.h"

#include <algorithm>
#include <cmath>

namespace lurio
{

// Returns the window of the first band whose upper rate exceeds fs: 44100 gives 22, 48000 gives 24
// and 96000 gives 48. Rates of 184200 and above give 96, and so does NaN, since every comparison
// with it is false; 96 still fits the 128-slot rings.
int limiterWindowForRate (float fs) noexcept
{
    // About 0.25 ms of look-ahead; the rate bands keep W even above 34 kHz.
    static constexpr struct
    {
        float below;
        int window;
    } bands[] = { { 23025.0f, 11 }, { 34050.0f, 12 }, { 46000.0f, 22 }, { 68000.0f, 24 }, { 92000.0f, 44 }, { 136200.0f, 48 }, { 184200.0f, 88 } };
    for (const auto& band : bands)
        if (fs < band.below)
            return band.window;
    return 96;
}

namespace
{
// x^n by repeated squaring.
double powerBySquaring (double x, int n) noexcept
{
    double result = 1.0;
    // Each set bit of n, lowest first, multiplies in the matching power x^(2^k), so n = 5 (binary
    // 101) gives x * x^4. An n of 0 or below returns 1.
    while (n > 0)
    {
        if ((n & 1) != 0)
            result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}

inline float usableOrZero (float x) noexcept { return signal_guard::isUsable (x) ? x : 0.0f; }
} // namespace

LimiterSetup limiterSetupForRate (float fs) noexcept
{
    LimiterSetup s;
    s.window = limiterWindowForRate (fs);
    s.ceiling = (double) expf (-0.0115129258f);

    // The smoother covers 1/101 of its distance per W + 1 samples.
    const double c = std::exp (std::log (0.00990099009900991) / (double) (s.window + 1));
    // c^(W+1) = 1/101, so at W = 22 c is about 0.818 and the attack coefficient about 0.182.
    s.attackCoefficient = 1.0 - c;

    // This is c again, so the loop forms the geometric sum c^2 .. c^(W+1); at W = 22 that sum is
    // about 3.64, giving A ≈ 0.165.
    const double factor = 1.0 - s.attackCoefficient;
    double sum = 0.0;
    for (int d = 2; d <= s.window + 1; ++d)
        sum += powerBySquaring (factor, d);
    s.averageFactor = (1.0 / (double) s.window) * sum;

    const float releaseSamples = fs * 0.1f;
    // At 44100 Hz this is 4410 samples, giving about 0.99977. A rate of 0, a negative rate or NaN
    // fails the test and leaves 0, so on release the smoother then copies g at once.
    s.releaseCoefficient = releaseSamples > 0.0f ? std::exp (-1.0 / (double) releaseSamples) : 0.0;
    return s;
}

LookAheadLimiter::LookAheadLimiter()
    : inputLeft (std::make_unique<double[]> (ringSize)),
      inputRight (std::make_unique<double[]> (ringSize)),
      smoothRing (std::make_unique<double[]> (ringSize)),
      peakRing (std::make_unique<double[]> (ringSize)),
      setup (limiterSetupForRate (44100.0f))
{
    clear();
}

void LookAheadLimiter::clear() noexcept
{
    for (auto* ring : { inputLeft.get(), inputRight.get(), smoothRing.get(), peakRing.get() })
        std::fill (ring, ring + ringSize, 0.0);
    // 255 exceeds every possible W - 1 (at most 127), so the first sample after clear rescans the
    // window rather than trusting a stale age.
    peakAge = peakAgeAfterClear;
    envelope = 0.0;
    writeIndex = 0;
}

void LookAheadLimiter::processMono (float* samples, int numSamples) noexcept
{
    run<false> (samples, nullptr, numSamples);
}

void LookAheadLimiter::processStereo (float* left, float* right, int numSamples) noexcept
{
    run<true> (left, right, numSamples);
}

template <bool stereo>
void LookAheadLimiter::run (float* left, float* right, int numSamples) noexcept
{
    const int W = std::clamp (setup.window, 1, ringSize);
    const double A = setup.averageFactor;
    const double oneMinusA = 1.0 - A;
    const double attack = setup.attackCoefficient;
    const double release = setup.releaseCoefficient;
    const double ceiling = setup.ceiling;

    double* const inL = inputLeft.get();
    double* const inR = inputRight.get();
    double* const smooth = smoothRing.get();
    double* const peaks = peakRing.get();

    int index = writeIndex;
    int age = peakAge;
    double env = envelope;

    for (int n = 0; n < numSamples; ++n)
    {
        const int i = index & ringMask;

        // 1e-20 keeps silence away from denormals (added in single precision).
        inL[i] = (double) (usableOrZero (left[n]) + 1e-20f);
        double v = std::fabs (inL[i]);
        if constexpr (stereo)
        {
            inR[i] = (double) (usableOrZero (right[n]) + 1e-20f);
            v = std::max (v, std::fabs (inR[i]));
        }

        // Example: with env 0 and A ≈ 0.165, v = 1 becomes about 1.198. Once env equals v, raised
        // equals v; above v it falls below v and the max keeps v.
        const double raised = (v - A * env) / oneMinusA;
        peaks[i] = std::max (v, raised);

        // Running maximum of the last W peaks; a full scan only when the maximum
        // has left the window. Ties go to the older entry, which stays longer.
        if (age > W - 1)
        {
            int best = W - 1;
            double bestValue = peaks[(i - best) & ringMask];
            for (int d = W - 2; d >= 0; --d)
            {
                const double p = peaks[(i - d) & ringMask];
                if (p > bestValue)
                {
                    bestValue = p;
                    best = d;
                }
            }
            age = best;
        }
        else if (peaks[i] >= peaks[(i - age) & ringMask])
        {
            // The new peak is at least the held maximum, so it takes over; as the newest entry it
            // stays in the window longest.
            age = 0;
        }
        const double g = peaks[(i - age) & ringMask];
        ++age;

        const double k = g > env ? attack : release;
        smooth[i] = k * smooth[(i - 1) & ringMask] + (1.0 - k) * g;

        double sum = 0.0;
        for (int d = 0; d < W; ++d)
            sum += smooth[(i - d) & ringMask];
        env = sum / (double) W;

        // min(1, 1/envelope), without dividing by an envelope of 0.
        const double gain = env > 1.0 ? 1.0 / env : 1.0;
        // This slot lies W - 1 samples back, the oldest one still in the window; with W = 1 there
        // is no delay.
        const int delayed = (i - W + 1) & ringMask;
        left[n] = (float) (gain * inL[delayed] * ceiling);
        if constexpr (stereo)
            right[n] = (float) (gain * inR[delayed] * ceiling);

        index = i + 1;
    }

    writeIndex = index;
    peakAge = age;
    envelope = env;
}

} // namespace lurio
